#include "startup/sdk/BaseSDKManager.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "core/events/EventDispatcher.h"
#include "platform/log/Logger.h"

namespace sdk {

BaseSDKManager::BaseSDKManager(std::shared_ptr<const SDKServices> services)
    : services_(services ? std::move(services) : std::make_shared<const SDKServices>()) {}

bool BaseSDKManager::Init() {
    initSuccess_ = true;
    return true;
}

void BaseSDKManager::CancelExit() { engine::Logger::Info("CancelExit"); }
void BaseSDKManager::DidExit() { engine::Logger::Info("DidExit"); }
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

std::optional<Answer> ParseAnswer(const std::string& message) {
    const nlohmann::json j = nlohmann::json::parse(message, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto code = j.find("code");
    if (code == j.end()) return std::nullopt;
    Answer a;
    if (code->is_number_integer()) {
        const auto v = code->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        a.code = static_cast<int>(v);
    } else if (code->is_string()) {
        const std::string& s = code->get_ref<const std::string&>();
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), a.code);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (const auto data = j.find("data"); data != j.end()) {
        a.data = data->is_string() ? data->get<std::string>() : data->dump();
    }
    return a;
}

}  // namespace sdk
