/*
 * Forwards requests straight to the installed Android side and holds its answers in a queue until
 * Deliver hands them to the receivers by object name. The mutex covers the queue alone; the side
 * pointer and the receiver map are used without it, so they belong to the thread that calls
 * Deliver.
 */
#include "platform/sdkbridge/AndroidBridge.h"

#include "platform/log/Logger.h"

namespace sdkbridge {

AndroidBridge& AndroidBridge::Instance() {
    static AndroidBridge bridge;
    return bridge;
}

void AndroidBridge::Install(IAndroidSide* side) { side_ = side; }

bool AndroidBridge::CallStatic(const std::string& className, const std::string& method,
                               const std::vector<std::string>& args) {
    if (side_ == nullptr) {
        engine::Logger::Warning("no Android side: " + className + "." + method + " was not called");
        return false;
    }
    return side_->CallStatic(className, method, args);
}

void AndroidBridge::SendMessage(const std::string& objectName, const std::string& method, const std::string& message) {
    std::lock_guard lock(mutex_);
    queue_.push_back({objectName, method, message});
}

std::size_t AndroidBridge::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t AndroidBridge::Deliver() {
    std::vector<Answer> due;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue at once lets receivers run without the lock. A receiver that
        // calls SendMessage would otherwise lock the same mutex twice; its message lands in the
        // emptied queue.
        due.swap(queue_);
    }
    for (const Answer& a : due) {
        auto it = receivers_.find(a.object);
        if (it == receivers_.end()) {
            engine::Logger::Warning("SendMessage: no object named " + a.object + " for " + a.method);
            continue;
        }
        // A copy: the receiver may replace itself.
        Receiver receiver = it->second;
        receiver(a.method, a.message);
    }
    return due.size();
}

void AndroidBridge::SetReceiver(const std::string& objectName, Receiver receiver) {
    receivers_[objectName] = std::move(receiver);
}

void AndroidBridge::RemoveReceiver(const std::string& objectName) { receivers_.erase(objectName); }

void AndroidBridge::Reset() {
    side_ = nullptr;
    receivers_.clear();
    std::lock_guard lock(mutex_);
    queue_.clear();
}

}  // namespace sdkbridge
