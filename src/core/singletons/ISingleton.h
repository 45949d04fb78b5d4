#pragma once

namespace core {

// Managers made by SingletonManager that need a start hook: Init() runs once, right after the
// component is created.
class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void Init() = 0;
};

}  // namespace core
