/*
 * Keeps one descriptor for each component class, found by name or by type id, and derives short
 * class names from type information. Add fills both maps under the lock that both Find overloads
 * take. The name map owns the descriptors and the id map only points at them.
 */
#include "platform/engine/ComponentRegistry.h"

#include <cstdlib>
#include <cxxabi.h>

#include "platform/engine/Component.h"

namespace engine {

std::string UnqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. The text is copied before the buffer,
    // which comes from malloc, is freed.
    std::string name = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    // Cut at the last "::" outside template brackets.
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // "engine::Foo<a::B>" is cut after "engine::" and gives "Foo<a::B>", because the inner
        // "::" is at depth 1.
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType& ComponentRegistry::Add(std::string name, std::type_index id,
                                            std::function<std::unique_ptr<Component>()> factory,
                                            const std::function<FieldList<Component>()>& fields) {
    std::lock_guard lock(mutex_);
    if (const auto it = byId_.find(id); it != byId_.end()) {
        // Repeating a registration returns the first descriptor; the new factory and fields are
        // ignored.
        if (it->second->Name() == name) return *it->second;
        throw std::logic_error("component class " + it->second->Name() + " cannot be registered again as " + name);
    }
    if (byName_.contains(name)) {
        throw std::logic_error("component name " + name + " is already taken by another class");
    }
    // fields() runs with the lock held. The last argument numbers classes in order of
    // registration, from 0.
    auto type = std::unique_ptr<ComponentType>(new ComponentType(name, id, std::move(factory), fields(), byId_.size()));
    // Taken before type is moved into the map; the descriptor stays at the same heap address.
    const ComponentType& ref = *type;
    byName_.emplace(std::move(name), std::move(type));
    byId_.emplace(id, &ref);
    return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index id) const {
    std::lock_guard lock(mutex_);
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

}  // namespace engine
