#include "startup/sdk/VkSDKManager.h"

#include <nlohmann/json.hpp>

#include "platform/log/Logger.h"
#include "startup/sdk/JsonFields.h"

namespace sdk {

namespace {
constexpr int kLoginTypeVkSDK = 6;
}  // namespace

void SdkInterface::init(const std::string&, const std::string&) { engine::Logger::Info("init"); }
void SdkInterface::login(const std::string&, const std::string&) { engine::Logger::Info("login"); }
void SdkInterface::logout() { engine::Logger::Info("logout"); }
void SdkInterface::loadRewardVideoAd(const std::string&, const std::string&, const std::string&) {
    engine::Logger::Info("loadRewardVideoAd");
}
void SdkInterface::showRewardVideoAd(const std::string&, const std::string&, const std::string&) {
    engine::Logger::Info("showRewardVideoAd");
}
void SdkInterface::buy(const std::string& payJson, const std::string&) { engine::Logger::Info(payJson); }
void SdkInterface::onLoginResp(const std::string&) { engine::Logger::Info("onLoginResp"); }
void SdkInterface::postEvent(const std::string&, const std::string&) { engine::Logger::Info("postEvent"); }
void SdkInterface::exit(const std::string&) { engine::Logger::Info("exit"); }

VkSDKManager::VkSDKManager(std::shared_ptr<const SDKServices> services) : BaseSDKManager(std::move(services)) {}

bool VkSDKManager::Init() {
    SdkInterface::init("MySDKManager", "InitCallBack");
    return BaseSDKManager::Init();
}

void VkSDKManager::Login() {
    SdkInterface::login("LoginCallBack", "LogoutCallBack");
    BaseSDKManager::Login();
}

void VkSDKManager::LoadAD() { SdkInterface::loadRewardVideoAd("R1", "extra", "LoadADCallBack"); }

void VkSDKManager::OpenMoment() {
    BaseSDKManager::OpenMoment();
    SdkInterface::showRewardVideoAd("R1", "extra", "ShowADCallBack");
}

std::string VkSDKManager::PayRecord() const {
    nlohmann::ordered_json j;
    j["cpOrderNo"] = GetPlayerInfo(playerData.cpOrderNo);
    j["totalCharge"] = GetPlayerInfo(playerData.totalCharge);
    j["productId"] = GetPlayerInfo(playerData.productId);
    j["productName"] = GetPlayerInfo(playerData.productId);
    j["productAmount"] = GetPlayerInfo(playerData.productAmount);
    j["productDesc"] = "1";
    j["roleId"] = GetPlayerInfo(playerData.roleId);
    j["roleName"] = GetPlayerInfo(playerData.roleName);
    j["roleLevel"] = "1";
    j["vipLevel"] = "1";
    j["serverId"] = "1";
    j["serverName"] = "1";
    j["unionName"] = "1";
    j["balance"] = "1";
    j["asyncCallbackUrl"] = playerData.asyncCallbackUrl;
    j["extend"] = "";
    return j.dump();
}

std::string VkSDKManager::RoleRecord() const {
    nlohmann::ordered_json j;
    j["server_id"] = GetPlayerInfo(playerData.serverId);
    j["server_name"] = GetPlayerInfo(playerData.serverName);
    j["role_id"] = GetPlayerInfo(playerData.roleId);
    j["role_name"] = GetPlayerInfo(playerData.roleName);
    j["role_level"] = GetPlayerInfo(playerData.roleLevel);
    j["balance"] = GetPlayerInfo(playerData.roleBalance);
    return j.dump();
}

void VkSDKManager::StartPay() {
    BaseSDKManager::StartPay();
    SdkInterface::buy(PayRecord(), "BuyCallBack");
}

void VkSDKManager::Blind(int event) {
    BaseSDKManager::Blind(event);
    if (event == 1) SdkInterface::postEvent("createRole", RoleRecord());
    else if (event == 0) SdkInterface::postEvent("roleLogin", RoleRecord());
}

void VkSDKManager::SetData(const SetDataParam& p) {
    BaseSDKManager::SetData(p);
    playerData = p;
}

void VkSDKManager::OnLoginResp(const std::string& token) {
    BaseSDKManager::OnLoginResp(token);
    SdkInterface::onLoginResp(token);
}

void VkSDKManager::OnLogout() {
    BaseSDKManager::OnLogout();
    SdkInterface::logout();
}

void VkSDKManager::StartReady(int appId, int id) {
    ready_ = std::make_pair(appId, id);
    nextReadyCheck_ = now_;
    Update(now_);
}

void VkSDKManager::Update(double realTime) {
    now_ = realTime;
    if (!ready_ || realTime < nextReadyCheck_) return;
    if (!services().loginManagerExists || !services().loginManagerExists()) {
        nextReadyCheck_ = realTime + 0.1;
        return;
    }
    const auto [appId, id] = *ready_;
    ready_.reset();
    if (services().onInitSDKCallBack) services().onInitSDKCallBack(appId, std::to_string(id));
}

void VkSDKManager::InitCallBack(const std::string& message) {
    if (message.empty()) {
        if (services().onInitNull) services().onInitNull();
        return;
    }
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (a->code == -1) {
        engine::Logger::Info("SDK初始化失败");
        initSuccess_ = false;
        if (services().onInitFailed) services().onInitFailed("SDK初始化失败");
        return;
    }
    if (a->code != 0) return;
    const nlohmann::json j = nlohmann::json::parse(message);
    if (TextField(j, "app_id").empty()) {
        StartReady(0, 0);
        return;
    }
    const std::optional<int> appId = IntField(j, "app_id");
    const std::optional<int> id = IntField(j, "ld");
    if (!appId || !id) {
        engine::Logger::Error("SDK initialisation answer without integer app_id and ld: " + message);
        return;
    }
    appid_id = std::to_string(*appId) + "|" + std::to_string(*id);
    StartReady(*appId, *id);
}

void VkSDKManager::LoginCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (a->code == -1) {
        engine::Logger::Info("登录失败");
        if (services().onVkSDKLoginFail) services().onVkSDKLoginFail();
    } else if (a->code == 0) {
        const nlohmann::json j = nlohmann::json::parse(message);
        if (services().sdkLogin) services().sdkLogin(TextField(j, "openId"), kLoginTypeVkSDK, TextField(j, "authCode"), appid_id);
    }
}

void VkSDKManager::LogoutCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (a->code == -1) {
        engine::Logger::Info("登出失败");
    } else if (a->code == 0) {
        if (services().lobbyDisconnect) services().lobbyDisconnect();
        if (services().setRealTimer) {
            std::shared_ptr<const SDKServices> s = sharedServices();
            s->setRealTimer(
                [s] {
                    if (s->onChangeLogin) s->onChangeLogin();
                },
                2.0f);
        }
    }
}

void VkSDKManager::LoadADCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (a->code == -1) {
        engine::Logger::Info("激励视频加载失败");
        RaiseEvent("GameEventOnLoadADFail");
    } else if (a->code == 0) {
        engine::Logger::Info("激励视频加载成功");
    }
}

void VkSDKManager::ShowADCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    switch (a->code) {
        case 200: engine::Logger::Info("加载成功"); break;
        case 201:
            RaiseEvent("GameEventOnBuyFail");
            engine::Logger::Info("关闭广告");
            break;
        case 202: engine::Logger::Info("广告点击"); break;
        case 204:
            RaiseEvent("GameEventOnWatchSucces");
            engine::Logger::Info("激励视频奖励发放");
            break;
        case 205: engine::Logger::Info("视频播放开始"); break;
        case 206: engine::Logger::Info("视频播放完毕"); break;
        case 207: engine::Logger::Info("广告播放开始"); break;
        case -1:
            engine::Logger::Info("播放失败");
            RaiseEvent("GameEventOnPlayADFial");
            break;
        default: break;
    }
}

void VkSDKManager::BuyCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (a->code == 0) {
        RaiseEvent("GameEventOnBuySucces");
        Toast("支付成功");
    } else if (a->code == 102 || a->code == -1) {
        Toast("支付失败");
        RaiseEvent("GameEventOnBuyFail");
        if (services().rechargePayFail) services().rechargePayFail();
    }
}

bool VkSDKManager::HandleAnswer(const std::string& method, const std::string& message) {
    if (method == "InitCallBack") InitCallBack(message);
    else if (method == "LoginCallBack") LoginCallBack(message);
    else if (method == "LogoutCallBack") LogoutCallBack(message);
    else if (method == "LoadADCallBack") LoadADCallBack(message);
    else if (method == "ShowADCallBack") ShowADCallBack(message);
    else if (method == "BuyCallBack") BuyCallBack(message);
    else return BaseSDKManager::HandleAnswer(method, message);
    return true;
}

}  // namespace sdk
