#pragma once
// Task classes by full type name, as tree assets name them: the runtime's own under
// "TreeWright.Runtime.Tasks.", the game's without namespace. Lookups are cached by the caller's
// asset, so a miss costs one map search per load.

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "battle/ai/tree/Task.h"

namespace battle::ai {

class TaskRegistry {
public:
    using Factory = std::function<std::unique_ptr<Task>()>;

    static TaskRegistry& Instance();

    template <class T>
    void Register(const std::string& fullName) {
        factories_[fullName] = [] { return std::unique_ptr<Task>(new T()); };
        renewers_[std::type_index(typeid(T))] = &RenewAs<T>;
    }
    // Null when no class has the name.
    [[nodiscard]] std::unique_ptr<Task> Create(std::string_view fullName) const;
    [[nodiscard]] bool Has(std::string_view fullName) const;
    // Makes task a newly constructed object of its own class in its own storage, as Create would
    // make it; false (task untouched) when its class was never registered.
    bool Renew(Task& task) const;
    [[nodiscard]] bool CanRenew(const Task& task) const;

private:
    template <class T>
    static void RenewAs(Task& task) {
        T* self = static_cast<T*>(&task);
        self->~T();
        ::new (static_cast<void*>(self)) T();
    }
    TaskRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
    std::unordered_map<std::type_index, void (*)(Task&)> renewers_;
};


}  // namespace battle::ai
