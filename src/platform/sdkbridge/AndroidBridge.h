#pragma once
// The application's bridge to its Android side, as the game sees it. Requests are static calls
// of a named method on a named Java class with string arguments, or calls on an object reached
// through a class; answers come back as (object name, method name, one string) and are
// delivered on the main thread to the receiver registered under that object name.
//
// There is no Java runtime on this machine: whatever plays the Android side (the stand-in
// channel SDK of ChannelStandIn.h, a recorder in tests) implements IAndroidSide and is
// installed here. Answers may be sent from any thread; Deliver() runs them in arrival order.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdkbridge {

enum class PermissionAnswer : std::uint8_t { Granted, Denied, AskAgain };

class IAndroidSide {
public:
    virtual ~IAndroidSide() = default;
    // A static method `method(args...)` of `className`; false when the class or method is not there.
    virtual bool CallStatic(const std::string& className, const std::string& method,
                            const std::vector<std::string>& args) = 0;
    // An object handle: a static field of a class ("currentActivity"), or the result of a
    // static method without arguments; empty when there is none.
    virtual std::optional<std::string> StaticObject(const std::string& className, const std::string& member,
                                                    bool isMethod) = 0;
    // A method of an object got from StaticObject; the method's result as text (empty for void),
    // nothing when the call failed.
    virtual std::optional<std::string> CallObject(const std::string& object, const std::string& method,
                                                  const std::vector<std::string>& args) = 0;
    virtual PermissionAnswer RequestPermission(const std::string& permission) = 0;
};

class AndroidBridge {
public:
    using Receiver = std::function<void(const std::string& method, const std::string& message)>;

    static AndroidBridge& Instance();

    // The Android side; null: no Android side (every request fails).
    void Install(IAndroidSide* side);
    IAndroidSide* Side() const { return side_; }

    // False when no Android side is installed or it refused the call.
    bool CallStatic(const std::string& className, const std::string& method, const std::vector<std::string>& args);

    // The platform's message to a named scene object; safe from any thread.
    void SendMessage(const std::string& objectName, const std::string& method, const std::string& message);
    // Main thread, once per frame: runs the queued answers in arrival order (answers queued while
    // delivering wait for the next call). An answer for an object without a receiver is dropped
    // with a warning, as the platform drops a message to a missing object. Returns how many ran.
    std::size_t Deliver();
    std::size_t Pending() const;

    void SetReceiver(const std::string& objectName, Receiver receiver);
    void RemoveReceiver(const std::string& objectName);

    // Tests: no side, no receivers, no queued answers.
    void Reset();

private:
    struct Answer {
        std::string object, method, message;
    };
    IAndroidSide* side_ = nullptr;
    std::map<std::string, Receiver> receivers_;
    mutable std::mutex mutex_;
    std::vector<Answer> queue_;
};

}  // namespace sdkbridge
