#include "core/events/EventDispatcher.h"

#include <algorithm>

namespace core {
namespace {
// Handles are unique for the process, across every dispatcher.
std::uint64_t nextHandleId = 1;
}  // namespace

EventDispatcher& EventDispatcher::Instance() {
    static EventDispatcher* instance = new EventDispatcher();  // never destroyed, on purpose
    return *instance;
}

EventHandle EventDispatcher::AddListener(std::string_view eventName, EventHandler handler) {
    if (!handler) throw std::invalid_argument("event \"" + std::string(eventName) + "\": empty handler");
    auto it = dic_.find(eventName);
    if (it == dic_.end()) it = dic_.emplace(std::string(eventName), std::vector<Entry>{}).first;
    EventHandle handle{nextHandleId++};
    it->second.push_back(Entry{handle.id, std::make_shared<const EventHandler>(std::move(handler))});
    return handle;
}

bool EventDispatcher::RemoveListener(std::string_view eventName, EventHandle handle) {
    std::vector<Entry>* list = Find(eventName);
    if (list == nullptr || !handle) return false;
    auto it = std::find_if(list->begin(), list->end(), [&](const Entry& e) { return e.id == handle.id; });
    if (it == list->end()) return false;
    list->erase(it);  // the list itself stays in the map, even when empty
    return true;
}

void EventDispatcher::DispatcherDelegate(std::string_view eventName, const EventArgs& args) {
    std::vector<Entry>* list = Find(eventName);
    if (list != nullptr) Raise(*list, args);
}

std::vector<EventDispatcher::Entry>* EventDispatcher::Find(std::string_view eventName) {
    auto it = dic_.find(eventName);
    return it == dic_.end() ? nullptr : &it->second;
}

void EventDispatcher::Raise(std::vector<Entry>& list, const EventArgs& args) {
    // The list lives in the map for the rest of the process (entries are never erased and map
    // values keep their address on rehash), so the reference stays good while handlers run.
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::shared_ptr<const EventHandler> handler = list[i].handler;
        (*handler)(args);
    }
}

void EventDispatcher::CheckArg(const std::string& name, std::size_t index, const void* p, const std::type_info& want,
                               const std::any& got) {
    if (p != nullptr) return;
    throw EventArgumentError("event \"" + name + "\": argument " + std::to_string(index) + " is " +
                             (got.has_value() ? got.type().name() : "empty") + ", handler expects " + want.name());
}

}  // namespace core
