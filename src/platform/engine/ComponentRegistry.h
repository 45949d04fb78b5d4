#pragma once
// The one registry of component classes: created by class name (scene files, classes named in
// config rows, "GameStart" found by name) and described by their fields.
//
// A class is registered on first AddComponent<T>() under its unqualified C++ name
// ("core::SceneDestroyBehaviour" -> "SceneDestroyBehaviour"), or explicitly, under any name,
// with Register<T>(name) before files or names refer to it. Component classes must be default
// constructible. Registration is meant for start-up on the main thread; lookups are locked.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/engine/Fields.h"

namespace engine {

class Component;

class ComponentType {
public:
    const std::string& Name() const { return name_; }
    std::type_index Id() const { return id_; }
    const FieldList<Component>& Fields() const { return fields_; }
    std::unique_ptr<Component> Create() const { return factory_(); }
    // Dense number of the class, in registration order (0, 1, ...): lets lookups keep a table per class.
    std::size_t Index() const { return index_; }

private:
    friend class ComponentRegistry;
    ComponentType(std::string name, std::type_index id, std::function<std::unique_ptr<Component>()> factory,
                  FieldList<Component> fields, std::size_t index)
        : name_(std::move(name)), id_(id), factory_(std::move(factory)), fields_(std::move(fields)), index_(index) {}
    std::string name_;
    std::type_index id_;
    std::function<std::unique_ptr<Component>()> factory_;
    FieldList<Component> fields_;
    std::size_t index_;
};

// Unqualified name of a type as the compiler spells it ("engine::Transform" -> "Transform").
std::string UnqualifiedTypeName(const std::type_info& type);

class ComponentRegistry {
public:
    static ComponentRegistry& Global();

    // Registers T under `name` (its unqualified name when empty). Registering the same T under
    // the same name again is harmless; another name for T, or the name for another class,
    // throws std::logic_error.
    template <class T>
    const ComponentType& Register(std::string name = {}) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        static_assert(std::is_default_constructible_v<T>, "components must be default constructible");
        if (name.empty()) name = UnqualifiedTypeName(typeid(T));
        return Add(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(new T()); },
                   [] { return FieldsOf<T>().template Rebase<Component>(); });
    }

    // The type of T, registering it under its unqualified name on first use.
    template <class T>
    const ComponentType& TypeOf() {
        // A class keeps its type once it has one (types are never dropped), so the global
        // registry's answer is kept per class: the lookup compares type names under the lock.
        static std::atomic<const ComponentType*> known{nullptr};
        const bool global = this == &Global();
        if (global) {
            if (const ComponentType* t = known.load(std::memory_order_acquire)) return *t;
        }
        const ComponentType* t = Find(typeid(T));
        if (!t) t = &Register<T>();
        if (global) known.store(t, std::memory_order_release);
        return *t;
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index id) const;

private:
    const ComponentType& Add(std::string name, std::type_index id,
                             std::function<std::unique_ptr<Component>()> factory,
                             const std::function<FieldList<Component>()>& fields);

    mutable std::recursive_mutex mutex_;
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, const ComponentType*> byId_;
};

}  // namespace engine
