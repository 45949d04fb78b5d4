#pragma once
// The second channel's manager and its bridge class. The channel's real bridge is not part of
// the client: every SdkInterface method only writes its debug text. SDKController never makes
// this manager; it is kept complete for the build that ships through that channel.

#include <optional>
#include <string>
#include <utility>

#include "startup/sdk/BaseSDKManager.h"

namespace sdk {

struct SdkInterface {
    static void init(const std::string& callbackObject, const std::string& callbackMethod);
    static void login(const std::string& callback, const std::string& logoutCallback);
    static void logout();
    static void loadRewardVideoAd(const std::string& placement, const std::string& extra, const std::string& callback);
    static void showRewardVideoAd(const std::string& placement, const std::string& extra, const std::string& callback);
    static void buy(const std::string& payJson, const std::string& callback);
    static void onLoginResp(const std::string& token);
    static void postEvent(const std::string& eventName, const std::string& parameterJson);
    static void LoadPraise(const std::string&) {}
    static void exit(const std::string& callback);
};

class VkSDKManager : public BaseSDKManager {
public:
    explicit VkSDKManager(std::shared_ptr<const SDKServices> services = nullptr);

    SetDataParam playerData;
    std::string appid_id;

    bool Init() override;
    void Login() override;
    void StartPay() override;
    void SetData(const SetDataParam& p) override;
    void OpenMoment() override;
    void GetMomentMsgNum() override { BaseSDKManager::GetMomentMsgNum(); }
    void Blind(int event) override;
    void OnLoginResp(const std::string& token) override;
    void OnLogout() override;
    void LoadAD();

    void InitCallBack(const std::string& message);
    void LoginCallBack(const std::string& message);
    void LogoutCallBack(const std::string& message);
    void LoadADCallBack(const std::string& message);
    void ShowADCallBack(const std::string& message);
    void BuyCallBack(const std::string& message);

    bool HandleAnswer(const std::string& method, const std::string& message) override;
    // The ready routine: looks for the login manager every 0.1 s of real time.
    void Update(double realTime) override;

    std::string PayRecord() const;
    std::string RoleRecord() const;

private:
    void StartReady(int appId, int id);

    std::optional<std::pair<int, int>> ready_;
    double nextReadyCheck_ = 0;
    double now_ = 0;
};

}  // namespace sdk
