#pragma once
// Task classes by full type name, as tree assets name them: the runtime's own under
// "TreeWright.Runtime.Tasks.", the game's without namespace. Lookups are cached by the caller's
// asset, so a miss costs one map search per load.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "battle/ai/tree/Task.h"

namespace battle::ai {

class TaskRegistry {
public:
    using Factory = std::function<std::unique_ptr<Task>()>;

    static TaskRegistry& Instance();

    template <class T>
    void Register(const std::string& fullName) {
        factories_[fullName] = [] { return std::unique_ptr<Task>(new T()); };
    }
    // Null when no class has the name.
    [[nodiscard]] std::unique_ptr<Task> Create(std::string_view fullName) const;
    [[nodiscard]] bool Has(std::string_view fullName) const;

private:
    TaskRegistry();
    std::map<std::string, Factory, std::less<>> factories_;
};


}  // namespace battle::ai
