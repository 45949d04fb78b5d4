#pragma once
// The device-information provider and the server clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/messages/AllMessages.h"

namespace boot {

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual std::string GetDeviceID() = 0;
    virtual std::string GetClientVersion() = 0;
};

class PCDeviceInfo final : public IDeviceInfo {
public:
    // The global scene data's "ClientVersion" entry; set by whoever holds the global data.
    static inline std::function<std::optional<std::string>()> globalClientVersion;
    static inline std::string deviceUniqueIdentifier;

    std::string GetDeviceID() override { return deviceUniqueIdentifier; }
    // Read once and cached; std::out_of_range when the global data has no "ClientVersion".
    std::string GetClientVersion() override;

private:
    std::string clientVersion_;
};

class DeviceInfoManager {
public:
    static void Init() { Instance = std::make_shared<PCDeviceInfo>(); }
    static inline std::shared_ptr<IDeviceInfo> Instance;
};

// Estimates the game server's time from one request and reply: half the round trip is added to
// the server's answer, then a monotonic stopwatch runs on from there.
class ServerTimeManager {
public:
    // Local wall clock read as local time, in milliseconds since 1970 (ties to even).
    static inline std::function<double()> localMilliseconds;

    ServerTimeManager();
    ~ServerTimeManager();
    ServerTimeManager(const ServerTimeManager&) = delete;
    ServerTimeManager& operator=(const ServerTimeManager&) = delete;

    void CheckServerTime();
    void OnTimeCheckBack(const net::S2C_TimeCheck& protocol);
    bool isCheckServerTimeOnce() const { return isCheckServerTimeOnce_; }
    std::int64_t curServerTime() const;
    void Destroy();

    // The stopwatch; tests set it to a manual one.
    static inline std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };

private:
    static std::int64_t LocalMillis();
    bool isCheckServerTimeOnce_ = false;
    bool listening_ = false;
    bool running_ = false;
    std::chrono::steady_clock::time_point started_{};
    std::int64_t serverTime_ = 0;
};

}  // namespace boot
