#include "startup/sdk/QVSDKManager.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>

#include "platform/log/Logger.h"
#include "startup/sdk/QVSDKInterface.h"

namespace sdk {

namespace {
constexpr int kLoginTypeQvSDK = 7;
}

QVSDKSettings& QVSDKSettings::Current() {
    static QVSDKSettings settings = [] {
        QVSDKSettings s;
        if (const char* id = std::getenv("GAME_CHANNEL_GAME_ID")) s.gameId = id;
        if (const char* key = std::getenv("GAME_CHANNEL_APP_KEY")) s.appKey = key;
        return s;
    }();
    return settings;
}

bool IsChannelAppKeyForm(const std::string& key) {
    if (key.size() != 32) return false;
    for (const char c : key) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
    }
    return true;
}

QVSDKManager::QVSDKManager(std::shared_ptr<const SDKServices> services) : BaseSDKManager(std::move(services)) {}

std::string QVSDKManager::InitRecord() const {
    const QVSDKSettings& s = QVSDKSettings::Current();
    nlohmann::ordered_json j;
    j["key"] = s.gameId;
    j["value"] = s.appKey;
    j["versions"] = "1.0";
    j["callbackgameobject"] = "MySDKManager";
    return j.dump();
}

std::optional<std::string> QVSDKManager::PayRecord() const {
    const std::optional<std::string> amount = ChannelAmount(playerData.totalCharge);
    if (!amount) return std::nullopt;
    nlohmann::ordered_json j;
    j["orderId"] = GetPlayerInfo(playerData.cpOrderNo);
    j["amount"] = *amount;
    j["goodsId"] = GetPlayerInfo(playerData.productId);
    j["goodsName"] = GetPlayerInfo(playerData.productId);
    j["roleId"] = GetPlayerInfo(playerData.roleId);
    j["roleName"] = GetPlayerInfo(playerData.roleName);
    j["roleLevel"] = services().hunterLevel ? services().hunterLevel() : 0;
    j["serverId"] = "1";
    j["serverName"] = "1";
    j["extend"] = "";
    j["payStatusCallBack"] = playerData.asyncCallbackUrl;
    return j.dump();
}

std::string QVSDKManager::RoleRecord() const {
    nlohmann::ordered_json j;
    j["role_id"] = GetPlayerInfo(playerData.roleId);
    j["role_name"] = GetPlayerInfo(playerData.roleName);
    j["server_id"] = "1";
    j["server_name"] = "1";
    j["role_level"] = services().hunterLevel ? services().hunterLevel() : 0;
    return j.dump();
}

bool QVSDKManager::Init() {
    const QVSDKSettings& s = QVSDKSettings::Current();
    if (!IsChannelAppKeyForm(s.appKey)) {
        engine::Logger::Error("the channel app key is not 32 lower-case hexadecimal characters");
        initSuccess_ = false;
        return false;
    }
    if (!QVSDKInterface::Init(InitRecord(), "InitCallBack")) {
        initSuccess_ = false;
        return false;
    }
    return BaseSDKManager::Init();
}

void QVSDKManager::Login() {
    QVSDKInterface::Login("1", "LoginCallBack");
    BaseSDKManager::Login();
}

void QVSDKManager::ChangeAccount() {
    QVSDKInterface::switchAccountClcik("1", "switchAccountCallBack");
    BaseSDKManager::ChangeAccount();
}

void QVSDKManager::LoadAD() { QVSDKInterface::loadVideoAd("1", "AdCallBack"); }

void QVSDKManager::OpenMoment() {
    BaseSDKManager::OpenMoment();
    QVSDKInterface::showVideoAd("1", "AdCallBack");
}

void QVSDKManager::StartPay() {
    if (const std::optional<std::string> record = PayRecord()) {
        QVSDKInterface::Pay(*record, "PayCallBack");
    } else {
        engine::Logger::Error("payment not sent: the price '" + playerData.totalCharge + "' is not a whole number");
        PayFailed("支付失败");
    }
    BaseSDKManager::StartPay();
}

void QVSDKManager::Blind(int event) {
    BaseSDKManager::Blind(event);
    switch (event) {
        case 1: QVSDKInterface::reportLoginRoleInfo(RoleRecord(), "SDKCallBack"); break;
        case 2: QVSDKInterface::createRole(RoleRecord(), "SDKCallBack"); break;
        case 3: QVSDKInterface::RoleLevleInfo(RoleRecord(), "SDKCallBack"); break;
        default: break;
    }
}

void QVSDKManager::OnLogout() {
    BaseSDKManager::OnLogout();
    QVSDKInterface::exit("1", "ExitCallBack");
}

void QVSDKManager::SetData(const SetDataParam& p) {
    BaseSDKManager::SetData(p);
    playerData = p;
}

void QVSDKManager::InitCallBack(const std::string& message) {
    if (message.empty()) return;
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (a->code == 1) {
        QVSDKInterface::GetChannelID("0", "GetChannelIDCallBack");
        return;
    }
    const std::string text = "初始化失败,通知玩家重启游戏";
    engine::Logger::Error(text);
    initSuccess_ = false;
    if (services().onInitFailed) services().onInitFailed(text);
}

void QVSDKManager::GetChannelIDCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    if (services().onInitSDKCallBack) services().onInitSDKCallBack(a->code, "0");
}

void QVSDKManager::LoginCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a || a->code != 1) return;
    engine::Logger::Error("登录成功");
    if (services().sdkLogin) services().sdkLogin(a->data, kLoginTypeQvSDK, "", "");
}

void QVSDKManager::switchAccountCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a || a->code != 1) return;
    const SDKServices& s = services();
    const auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    const std::string scene = s.activeScene ? s.activeScene() : std::string();
    if (scene.find("Lobby") != std::string::npos) {
        call(s.lobbyDisconnect);
        return;
    }
    if (scene.find("Login") != std::string::npos || scene.find("BeginnerGuide") != std::string::npos ||
        scene.find("prologueMap") != std::string::npos) {
        call(s.refreshActors);
        call(s.lobbyDisconnect);
        if (s.loadScene) s.loadScene("Login");
        return;
    }
    if (scene.rfind("Room", 0) == 0) {
        call(s.leaveRoom);
    } else {
        call(s.forceQuitMatch);
    }
    call(s.refreshActors);
    call(s.lobbyDisconnect);
}

void QVSDKManager::SDKCallBack(const std::string& message) {
    if (!ParseAnswer(message)) return;
    engine::Logger::Error("msg:" + message);
}

void QVSDKManager::ExitCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (a && a->code == 1) engine::Logger::Error("退出成功");
}

void QVSDKManager::PayFailed(const char* toast) {
    Toast(toast);
    RaiseEvent("GameEventOnBuyFail");
    if (services().rechargePayFail) services().rechargePayFail();
}

void QVSDKManager::PayCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    switch (a->code) {
        case 1:
            Toast("支付成功");
            RaiseEvent("GameEventOnBuySucces");
            break;
        case 2:
            RaiseEvent("GameEventOnBuyFail");
            if (services().rechargePayFail) services().rechargePayFail();
            Toast("取消支付");
            break;
        case -1: PayFailed("支付失败"); break;
        default: break;
    }
}

void QVSDKManager::AdCallBack(const std::string& message) {
    const auto a = ParseAnswer(message);
    if (!a) return;
    switch (a->code) {
        case 1: engine::Logger::Error("广告开始加载"); break;
        case 2: engine::Logger::Error("广告加载成功"); break;
        case 3:
            RaiseEvent("GameEventOnWatchSucces");
            LoadAD();
            break;
        case -2: RaiseEvent("GameEventOnBuyFail"); break;
        case -3: RaiseEvent("GameEventOnPlayADFial"); break;
        case -4: RaiseEvent("GameEventOnLoadADFail"); break;
        default: break;
    }
}

bool QVSDKManager::HandleAnswer(const std::string& method, const std::string& message) {
    if (method == "InitCallBack") InitCallBack(message);
    else if (method == "LoginCallBack") LoginCallBack(message);
    else if (method == "switchAccountCallBack") switchAccountCallBack(message);
    else if (method == "SDKCallBack") SDKCallBack(message);
    else if (method == "ExitCallBack") ExitCallBack(message);
    else if (method == "PayCallBack") PayCallBack(message);
    else if (method == "AdCallBack") AdCallBack(message);
    else if (method == "GetChannelIDCallBack") GetChannelIDCallBack(message);
    else return BaseSDKManager::HandleAnswer(method, message);
    return true;
}

}  // namespace sdk
