#pragma once
// Creates config-named objects by their exact class name. One registry per family (skills,
// conditions, buff skills, bottles), so a name registered in another family is not found.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace battle::skills {

template <class Base>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    // familyName goes into the error text of an unknown class.
    explicit ClassRegistry(std::string familyName) : familyName_(std::move(familyName)) {}

    void Register(std::string className, Factory factory) {
        factories_[std::move(className)] = std::move(factory);
    }
    template <class Concrete>
    void Register(std::string className) {
        Register(std::move(className), [] { return std::make_unique<Concrete>(); });
    }

    [[nodiscard]] bool Contains(std::string_view className) const {
        return factories_.find(className) != factories_.end();
    }

    // Throws std::runtime_error for a name nobody registered; nothing falls back.
    [[nodiscard]] std::unique_ptr<Base> Create(std::string_view className) const {
        const auto it = factories_.find(className);
        if (it == factories_.end()) {
            throw std::runtime_error(familyName_ + " class not found: " + std::string(className));
        }
        return it->second();
    }

private:
    std::string familyName_;
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace battle::skills
