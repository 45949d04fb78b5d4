#pragma once
// Base of scene components that listen on the event bus. It keeps the one registration it made
// per event name and takes them all off the bus when the component is destroyed (they stay
// recorded) or returned to a pool (the record is cleared too, so the reused component starts
// with no listeners). Derived classes that override OnDestroy or ResetObj call the base.

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/events/EventDispatcher.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"

namespace core {

class EventBehaviour : public engine::Behaviour, public IPoolObj {
public:
    // Registers on the bus and records the registration. A second registration of the same name
    // fails with "该事件已经被注册：" + name and leaves the first in place.
    EventHandle AddListener(std::string_view eventName, EventHandler handler);
    template <typename... A, typename F>
        requires(sizeof...(A) <= EventArgs::kMax && std::is_invocable_v<F&, const A&...>)
    EventHandle AddListener(std::string_view eventName, F&& handler) {
        CheckNotRegistered(eventName);
        EventHandle h = EventDispatcher::Instance().AddListener<A...>(eventName, std::forward<F>(handler));
        delegateDic_.emplace(std::string(eventName), h);
        return h;
    }

    // Takes this component's registration under the name off the bus; nothing when there is none.
    void RemoveListener(std::string_view eventName);

    // The bus calls behind AddListener and RemoveListener.
    static EventHandle AddListenerToEventDispathcer(std::string_view eventName, EventHandler handler);
    static void RemoveListenerFromEventDispathcer(std::string_view eventName, EventHandle handle);

    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

    const std::map<std::string, EventHandle, std::less<>>& Registrations() const { return delegateDic_; }

protected:
    void OnDestroy() override;

private:
    void CheckNotRegistered(std::string_view eventName) const;
    void RemoveAllFromBus();

    std::map<std::string, EventHandle, std::less<>> delegateDic_;
};

}  // namespace core
