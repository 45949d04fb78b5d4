/*
 * Supplies the client version and keeps an estimate of the server's clock. CheckServerTime sends
 * the local time, OnTimeCheckBack turns the reply into a base time and a stopwatch start, and
 * curServerTime adds the time elapsed since. The constructor registers the reply handler and
 * Destroy removes it.
 */
#include "startup/boot/DeviceInfo.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "net/NetSystemManager.h"
#include "platform/engine/Logger.h"

namespace boot {

// An unset provider and a missing entry both end in the exception. An empty version does not count
// as cached, so the next call asks again.
std::string PCDeviceInfo::GetClientVersion() {
    if (!clientVersion_.empty()) return clientVersion_;
    std::optional<std::string> v = globalClientVersion ? globalClientVersion() : std::nullopt;
    if (!v) throw std::out_of_range("ClientVersion");
    clientVersion_ = *v;
    return clientVersion_;
}

ServerTimeManager::ServerTimeManager() {
    net::NetSystemManager::Instance().AddListener<net::S2C_TimeCheck>(this, &ServerTimeManager::OnTimeCheckBack);
    listening_ = true;
}

ServerTimeManager::~ServerTimeManager() { Destroy(); }

// The flag lets an explicit call be followed by the destructor without removing the listener
// twice. The registration holds this object's address, so it has to go before the object does.
void ServerTimeManager::Destroy() {
    if (!listening_) return;
    net::NetSystemManager::Instance().RemoveListener<net::S2C_TimeCheck>(this, &ServerTimeManager::OnTimeCheckBack);
    listening_ = false;
}

std::int64_t ServerTimeManager::LocalMillis() {
    double ms = 0.0;
    if (localMilliseconds) {
        ms = localMilliseconds();
    } else {
        const auto nowTime = std::chrono::system_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(nowTime);
        std::tm local{};
        localtime_r(&t, &local);
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(nowTime.time_since_epoch()).count();
        // tm_gmtoff is in seconds east of UTC: at UTC+8 it adds 28800 * 1000 = 28,800,000 ms.
        ms = static_cast<double>(us) / 1000.0 + static_cast<double>(local.tm_gmtoff) * 1000.0;
    }
    return static_cast<std::int64_t>(std::nearbyint(ms));  // the default rounding mode: ties to even
}

void ServerTimeManager::CheckServerTime() {
    net::C2S_TimeCheck request;
    request.cTime = LocalMillis();
    net::NetSystemManager::Instance().SendMessage(request, false);
}

void ServerTimeManager::OnTimeCheckBack(const net::S2C_TimeCheck& protocol) {
    // Same clock as the request's cTime, so the zone offset cancels in the difference. With cTime
    // 1000, sTime 5000 and a reply read at 1200, the estimate is 5000 + 200 * 0.5 = 5100.
    const std::int64_t nowMs = LocalMillis();
    // In double throughout: the reply's times are outside values, their difference may not fit.
    // Real times are far below 2^53 ms, where this is exact as before.
    const double estimate =
        static_cast<double>(protocol.sTime) + (static_cast<double>(nowMs) - static_cast<double>(protocol.cTime)) * 0.5;
    // The bound lies below the int64 maximum of about 9.22e18, so the conversion further down
    // cannot overflow. A refused reply leaves an earlier estimate running.
    if (!(std::fabs(estimate) < 9.0e18)) {
        engine::Logger::Error("S2C_TimeCheck sTime " + std::to_string(protocol.sTime) + ", cTime " +
                              std::to_string(protocol.cTime) + ": no server time; refused");
        return;
    }
    serverTime_ = static_cast<std::int64_t>(std::nearbyint(estimate));
    started_ = now();
    running_ = true;
    isCheckServerTimeOnce_ = true;
}

// Returns 0 until a reply has been accepted. With a base of 5100 and 2500 ms on the stopwatch it
// gives 7600.
std::int64_t ServerTimeManager::curServerTime() const {
    if (!running_) return serverTime_;
    return serverTime_ + std::chrono::duration_cast<std::chrono::milliseconds>(now() - started_).count();
}

}  // namespace boot
