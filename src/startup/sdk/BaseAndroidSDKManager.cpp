/*
 * Forwards SDK requests to methods of a Java object, by name, through the Android bridge. Each
 * manager method runs the base class's step first and then calls the helper, which needs its own
 * Init to have found the object. Answers come back separately, such as the login result handled in
 * LoginSuccess.
 */
#include "startup/sdk/BaseAndroidSDKManager.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "platform/log/Logger.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "startup/sdk/JsonFields.h"

namespace sdk {

namespace {
constexpr int kLoginTypeKestrel = 4;
sdkbridge::IAndroidSide* Side() { return sdkbridge::AndroidBridge::Instance().Side(); }
}  // namespace

// Blocks while the answer is AskAgain. Without an Android side it counts as not granted.
bool AndroidSDKHelper::AskPermission() {
    sdkbridge::IAndroidSide* side = Side();
    if (side == nullptr) return false;
    sdkbridge::PermissionAnswer answer;
    do {
        answer = side->RequestPermission("android.permission.READ_PHONE_STATE");
    } while (answer == sdkbridge::PermissionAnswer::AskAgain);
    return answer == sdkbridge::PermissionAnswer::Granted;
}

void AndroidSDKHelper::Init() {
    javaClass = "com.vessa3d.player.VessaPlayer";
    // Without an Android side the object stays empty, and later calls only log a warning.
    javaObject = Side() ? Side()->StaticObject(javaClass, "currentActivity", false) : std::nullopt;
}

void AndroidSDKHelper::Init(const std::string& className, const std::string& staticMethod) {
    javaClass = className;
    javaObject = Side() ? Side()->StaticObject(javaClass, staticMethod, true) : std::nullopt;
}

// Drops the method's result; use CallReturn where it matters.
void AndroidSDKHelper::Call(const std::string& method, const std::vector<std::string>& args) { CallReturn(method, args); }

std::optional<std::string> AndroidSDKHelper::CallReturn(const std::string& method, const std::vector<std::string>& args) {
    // The side is fetched anew for each call, so it is checked again even when an object was found
    // earlier.
    if (!javaObject || Side() == nullptr) {
        engine::Logger::Warning("no Android object for " + method);
        return std::nullopt;
    }
    return Side()->CallObject(*javaObject, method, args);
}

BaseAndroidSDKManager::BaseAndroidSDKManager(std::shared_ptr<const SDKServices> services)
    : BaseSDKManager(std::move(services)) {}

bool BaseAndroidSDKManager::Init() {
    BaseSDKManager::Init();
    if (!helper.AskPermission()) {
        // The base Init has already set the flag to true, so a refused permission has to clear it.
        initSuccess_ = false;
        return false;
    }
    // The helper must find its object before the first Call, or "Init" would never reach Java.
    helper.Init();
    helper.Call("Init");
    SDKChangeAccListener();
    initSuccess_ = true;
    return true;
}

void BaseAndroidSDKManager::TestCall() {
    BaseSDKManager::TestCall();
    helper.Call("TestCall");
}
void BaseAndroidSDKManager::Login() {
    BaseSDKManager::Login();
    helper.Call("Login");
}
void BaseAndroidSDKManager::ChangeAccount() {
    BaseSDKManager::ChangeAccount();
    helper.Call("ChangeAccount");
}
void BaseAndroidSDKManager::SDKChangeAccListener() {
    BaseSDKManager::SDKChangeAccListener();
    helper.Call("SDKChangeAccListener");
}
void BaseAndroidSDKManager::Exit() {
    BaseSDKManager::Exit();
    helper.Call("Exit");
}
void BaseAndroidSDKManager::SetData(const SetDataParam& p) {
    BaseSDKManager::SetData(p);
    // The parameters travel as one JSON string argument.
    helper.Call("SetData", {p.ToJsonString()});
}
// Always throws, after the base step has run.
void BaseAndroidSDKManager::StartPay() {
    BaseSDKManager::StartPay();
    throw std::logic_error("payment is not implemented by the generic Android SDK manager");
}
void BaseAndroidSDKManager::LoginSuccess(const std::string& json) {
    BaseSDKManager::LoginSuccess(json);
    // Parsing with exceptions off yields a discarded value for malformed text. That is not an
    // object, so the token is empty, and sdkLogin is still called if set.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    const std::string token = j.is_object() ? TextField(j, "token") : std::string();
    if (services().sdkLogin) services().sdkLogin(token, kLoginTypeKestrel, "", "");
}

}  // namespace sdk
