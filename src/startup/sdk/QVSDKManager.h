#pragma once
// The first channel's manager: requests through QVSDKInterface, answers by their code.
//
// Two things differ from a manager that trusts its first step. Init reports whether the
// channel was reached, and a failure the channel answers later clears isInitSuccess and is
// shown by the login flow (onInitFailed), instead of leaving the login screen waiting for a
// ready signal that never comes. The payment amount is the order's price in whole currency
// units with two decimals ("648" -> "6.48"): an integer division would charge 6 for 6.48 and
// 0 for 0.99. A price that is not a whole number of hundredths is not sent; the payment fails
// at once as a refused one does.

#include <string>

#include "startup/sdk/BaseSDKManager.h"

namespace sdk {

// The channel's numeric game id and app key: GAME_CHANNEL_GAME_ID and GAME_CHANNEL_APP_KEY when
// set, else the defaults below; the app or a test may set others.
struct QVSDKSettings {
    std::string gameId = "1";
    std::string appKey = "b7e1c04f93da2865fe0b7c3d91a4f582";
    static QVSDKSettings& Current();
};
// 32 lower-case hexadecimal characters.
bool IsChannelAppKeyForm(const std::string& key);

class QVSDKManager : public BaseSDKManager {
public:
    explicit QVSDKManager(std::shared_ptr<const SDKServices> services = nullptr);

    SetDataParam playerData;

    bool Init() override;
    void Login() override;
    void ChangeAccount() override;
    void StartPay() override;
    void SetData(const SetDataParam& p) override;
    void OpenMoment() override;
    void Blind(int event) override;
    void OnLogout() override;
    void LoadAD();

    void InitCallBack(const std::string& message);
    void LoginCallBack(const std::string& message);
    void switchAccountCallBack(const std::string& message);
    void SDKCallBack(const std::string& message);
    void ExitCallBack(const std::string& message);
    void PayCallBack(const std::string& message);
    void AdCallBack(const std::string& message);
    void GetChannelIDCallBack(const std::string& message);

    bool HandleAnswer(const std::string& method, const std::string& message) override;

    // The JSON records sent to the channel (compact, fields in the channel's order).
    std::string InitRecord() const;
    std::optional<std::string> PayRecord() const;
    std::string RoleRecord() const;

private:
    void PayFailed(const char* toast);
};

}  // namespace sdk
