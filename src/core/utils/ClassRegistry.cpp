/*
 * Keeps one process-wide table from class name to type and, per base class, a type-erased factory.
 * Add fills it, while Factory and Find read it, all under one mutex; Create runs the factory after
 * that lock is released.
 */
#include "core/utils/ClassRegistry.h"

namespace core {
namespace {
struct Entry {
    std::type_index type;
    std::map<std::type_index, std::any> factories;  // by base class
};
struct Registry {
    std::mutex mutex;
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, Entry, std::less<>> byName;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void ClassRegistry::Add(std::string name, std::type_index type, std::type_index base, std::any factory) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    if (it == R().byName.end()) {
        it = R().byName.emplace(name, Entry{type, {}}).first;
    } else if (it->second.type != type) {
        throw std::logic_error("class name " + name + " is already taken by another class");
    }
    // Registering the same class and base again replaces the earlier factory.
    it->second.factories.insert_or_assign(base, std::move(factory));
}

const std::any* ClassRegistry::Factory(std::string_view name, std::type_index base) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    if (it == R().byName.end()) return nullptr;
    auto f = it->second.factories.find(base);
    // Map nodes stay put when others are inserted, so the pointer outlives the lock.
    return f == it->second.factories.end() ? nullptr : &f->second;  // entries are never removed
}

std::optional<ClassRegistry::ClassInfo> ClassRegistry::Find(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    if (it == R().byName.end()) return std::nullopt;
    return ClassInfo{it->first, it->second.type};
}

}  // namespace core
