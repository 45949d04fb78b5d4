#pragma once

namespace core {

// Pooled scene objects: the object pools call these when they hand an object out and take it back.
class IPoolObj {
public:
    virtual ~IPoolObj() = default;
    virtual void PoolStartImmediately() = 0;
    virtual void PoolStart() = 0;
    virtual void ResetObj() = 0;
};

}  // namespace core
