/*
 * Base behaviour shared by the SDK managers, with the JSON helpers for reading their messages. An
 * SDK answer arrives as a method name and a text; HandleAnswer picks the matching callback, which
 * here only logs and which a derived manager can replace. ParseAnswer and the field readers report
 * bad input through empty results, not exceptions.
 */
#include "startup/sdk/BaseSDKManager.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "core/events/EventDispatcher.h"
#include "startup/sdk/JsonFields.h"
#include "platform/log/Logger.h"

namespace sdk {

// A null argument is replaced by default services, so services_ is never null and Toast needs to
// check only the hook itself.
BaseSDKManager::BaseSDKManager(std::shared_ptr<const SDKServices> services)
    : services_(services ? std::move(services) : std::make_shared<const SDKServices>()) {}

bool BaseSDKManager::Init() {
    initSuccess_ = true;
    return true;
}

void BaseSDKManager::CancelExit() { engine::Logger::Info("CancelExit"); }
void BaseSDKManager::DidExit() { engine::Logger::Info("DidExit"); }
// Logs only; the success flag is set by Init and not by this answer.
void BaseSDKManager::InitSuccess() { engine::Logger::Info("InitSuccess"); }
void BaseSDKManager::InitFail() { engine::Logger::Info("InitFail"); }
void BaseSDKManager::LoginCancel() { engine::Logger::Info("LoginCancel"); }
void BaseSDKManager::LoginFail() { engine::Logger::Info("LoginFail"); }
void BaseSDKManager::LoginSuccess(const std::string& json) { engine::Logger::Info("LoginSuccess " + json); }
void BaseSDKManager::PayCancel() { engine::Logger::Info("PayCancel"); }
void BaseSDKManager::PayFail() { engine::Logger::Info("PayFail"); }
void BaseSDKManager::PaySuccess() { engine::Logger::Info("PaySuccess"); }
void BaseSDKManager::PayTransactionId(const std::string& id) { engine::Logger::Info("PayTransactionId " + id); }
void BaseSDKManager::SetDataFail() { engine::Logger::Info("SetDataFail"); }
void BaseSDKManager::SetDataSuccess() { engine::Logger::Info("SetDataSuccess"); }
void BaseSDKManager::DoSwitch() { engine::Logger::Info("DoSwitch"); }
void BaseSDKManager::TestCallBack() { engine::Logger::Info("TestCallBack"); }

// Names must match exactly, including case. Only LoginSuccess and PayTransactionId receive the
// message. An unknown name returns false without logging, which leaves the caller to deal with it.
// A new callback needs its own branch here.
bool BaseSDKManager::HandleAnswer(const std::string& method, const std::string& message) {
    if (method == "CancelExit") CancelExit();
    else if (method == "DidExit") DidExit();
    else if (method == "InitSuccess") InitSuccess();
    else if (method == "InitFail") InitFail();
    else if (method == "LoginCancel") LoginCancel();
    else if (method == "LoginFail") LoginFail();
    else if (method == "LoginSuccess") LoginSuccess(message);
    else if (method == "PayCancel") PayCancel();
    else if (method == "PayFail") PayFail();
    else if (method == "PaySuccess") PaySuccess();
    else if (method == "PayTransactionId") PayTransactionId(message);
    else if (method == "SetDataFail") SetDataFail();
    else if (method == "SetDataSuccess") SetDataSuccess();
    else if (method == "DoSwitch") DoSwitch();
    else if (method == "TestCallBack") TestCallBack();
    else return false;
    return true;
}

void BaseSDKManager::RaiseEvent(const char* name) const { core::EventDispatcher::Instance().Dispatcher(name); }

void BaseSDKManager::Toast(const std::string& text) const {
    if (services_->showToast) services_->showToast(text);
}

// Accepts an integer or its decimal text, so 5 and "5" both give 5. A missing key, a fraction such
// as 5.0, a boolean or null gives nothing.
std::optional<int> IntField(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto v = it->get<long long>();
        // Checked before narrowing: 3000000000 fits long long but not int, so it gives nothing and
        // is not cut down.
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (!it->is_string()) return std::nullopt;
    const std::string& s = it->get_ref<const std::string&>();
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be consumed: "12a" stops at the "a" and is rejected, as are " 12"
    // and "+12", while "-7" passes. Text beyond the range of int fails through ec.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// A missing key and null both give empty text. Other non-string values come back as JSON text: 7
// gives "7", and a nested object its serialized form.
std::string TextField(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The code is required and data is optional: {"code":"0","data":{"x":1}} gives code 0 and data
// {"x":1} as text, while {"data":"a"} gives nothing.
std::optional<Answer> ParseAnswer(const std::string& message) {
    const nlohmann::json j = nlohmann::json::parse(message, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const std::optional<int> code = IntField(j, "code");
    if (!code) return std::nullopt;
    return Answer{*code, TextField(j, "data")};
}

}  // namespace sdk
