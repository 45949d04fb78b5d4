#pragma once
// Plain (non-component) classes created by name: the classes that config rows name (skills,
// buffs, conditions). A class is registered once under a name, as a kind of one or more base
// classes; Create<Base>(name) makes a new one as that base. Component classes have their own
// registry (engine::ComponentRegistry). Registration is for start-up; lookups are locked.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace core {

class ClassRegistry {
public:
    struct ClassInfo {
        std::string name;
        std::type_index type;
    };

    // Registers T under name (its unqualified name when empty) as a Base. Registering the same T
    // again (as another base, too) is fine; the name for another class throws std::logic_error.
    template <class Base, class T>
    static void Register(std::string name = {}) {
        static_assert(std::is_base_of_v<Base, T>, "a registered class derives from its base");
        static_assert(std::is_default_constructible_v<T>, "classes created by name are default constructible");
        if (name.empty()) name = engine::UnqualifiedTypeName(typeid(T));
        std::function<std::unique_ptr<Base>()> make = [] { return std::unique_ptr<Base>(new T()); };
        Add(std::move(name), typeid(T), typeid(Base), std::any(std::move(make)));
    }

    // A new object of the class registered under name. std::invalid_argument when no class has
    // the name, or when it was not registered as a Base.
    template <class Base>
    static std::unique_ptr<Base> Create(std::string_view name) {
        const std::any* make = Factory(name, typeid(Base));
        if (!make) {
            throw std::invalid_argument("no class " + std::string(name) + " can be created as " +
                                        engine::UnqualifiedTypeName(typeid(Base)));
        }
        return std::any_cast<const std::function<std::unique_ptr<Base>()>&>(*make)();
    }

    static std::optional<ClassInfo> Find(std::string_view name);

private:
    static void Add(std::string name, std::type_index type, std::type_index base, std::any factory);
    static const std::any* Factory(std::string_view name, std::type_index base);
};

}  // namespace core
