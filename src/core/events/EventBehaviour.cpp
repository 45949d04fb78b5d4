/*
 * Pairs each bus registration with an entry in delegateDic_, which holds one handle per event
 * name. Adding checks the record before touching the bus, and removal uses the stored handle, so
 * other listeners of the same event are unaffected.
 */
#include "core/events/EventBehaviour.h"

#include <stdexcept>

namespace core {

void EventBehaviour::CheckNotRegistered(std::string_view eventName) const {
    if (delegateDic_.find(eventName) != delegateDic_.end()) {
        throw std::logic_error("该事件已经被注册：" + std::string(eventName));
    }
}

EventHandle EventBehaviour::AddListener(std::string_view eventName, EventHandler handler) {
    CheckNotRegistered(eventName);
    EventHandle h = AddListenerToEventDispathcer(eventName, std::move(handler));
    // Recorded only once the bus has accepted the handler; an empty one throws there and leaves no
    // entry.
    delegateDic_.emplace(std::string(eventName), h);
    return h;
}

void EventBehaviour::RemoveListener(std::string_view eventName) {
    auto it = delegateDic_.find(eventName);
    if (it == delegateDic_.end()) return;
    // Copied first, because erasing invalidates the iterator.
    EventHandle h = it->second;
    delegateDic_.erase(it);
    RemoveListenerFromEventDispathcer(eventName, h);
}

EventHandle EventBehaviour::AddListenerToEventDispathcer(std::string_view eventName, EventHandler handler) {
    return EventDispatcher::Instance().AddListener(eventName, std::move(handler));
}

void EventBehaviour::RemoveListenerFromEventDispathcer(std::string_view eventName, EventHandle handle) {
    EventDispatcher::Instance().RemoveListener(eventName, handle);
}

void EventBehaviour::RemoveAllFromBus() {
    // Leaves the record itself alone. Running it again is harmless, since handle ids are not
    // reused and the dispatcher ignores one it no longer finds.
    for (const auto& [name, handle] : delegateDic_) RemoveListenerFromEventDispathcer(name, handle);
}

void EventBehaviour::OnDestroy() { RemoveAllFromBus(); }

void EventBehaviour::ResetObj() {
    RemoveAllFromBus();
    delegateDic_.clear();
}

}  // namespace core
