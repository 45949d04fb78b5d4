#pragma once
// The first channel's requests: static calls of "com.vessa.newqvsdk.MainActivity" with the request
// JSON and the name of the manager method that is to receive the answer. Each returns false
// when the call did not reach the Android side.

#include <string>

namespace sdk {

struct QVSDKInterface {
    static constexpr const char* kActivityClass = "com.vessa.newqvsdk.MainActivity";

    static bool CallAndroidJavaClass(const std::string& callfun, const std::string& data, const std::string& callbackfun);

    static bool Init(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("init", data, cb); }
    static bool Login(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("login", data, cb); }
    static bool switchAccountClcik(const std::string& data, const std::string& cb) {
        return CallAndroidJavaClass("switchAccount", data, cb);
    }
    static bool loadVideoAd(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("loadVideoAd", data, cb); }
    static bool showVideoAd(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("ShowAd", data, cb); }
    static bool Pay(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("pay", data, cb); }
    static bool reportLoginRoleInfo(const std::string& data, const std::string& cb) {
        return CallAndroidJavaClass("reportLoginRoleInfo", data, cb);
    }
    static bool createRole(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("creatingRole", data, cb); }
    static bool RoleLevleInfo(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("levelLog", data, cb); }
    static bool exit(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("exit", data, cb); }
    static bool GetChannelID(const std::string& data, const std::string& cb) { return CallAndroidJavaClass("getChannelld", data, cb); }
};

}  // namespace sdk
