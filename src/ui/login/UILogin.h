#pragma once
// The login screen of the "Login" scene: the agreement tick, the channel login button with its
// five-minute time-out, the guest, e-mail and Google options and the legal footer. Every login
// goes through the session's LoginManager; the channel SDK, web pages, beacons and the music
// come through LoginScreenServices, which the client fills.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/login/GoogleHelper.h"

namespace engine {
class World;
}

namespace session {
class LoginManager;
}

namespace ui {

struct LoginScreenServices {
    session::LoginManager* login = nullptr;
    std::function<void()> channelLogin;    // the channel SDK's login
    // A login could not even start connecting (no server address, no network).
    std::function<void()> connectFailed;
    std::function<void()> changeAccount;   // the channel SDK's account change
    // The channel SDK manager is the Android channel bridge.
    std::function<bool()> isAndroidBridge;
    std::function<std::string()> assetVersion;
    std::function<void(const std::string& url)> openUrl;
    std::function<void(int event, const std::vector<std::string>& values)> beacon;
    std::function<void(const std::string& music)> playMusic;
    std::string appId;               // the account store's channel app id, for the beacons
    std::string customerServiceUrl;  // opened from the time-out's confirm popup
    // What the Google sign-in stand-in asks; null: sign-in fails.
    GoogleHelper::SignInBackend googleSignIn;
};

class UILogin : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Login.UILogin.prefab";
    static constexpr float kLoginTimeoutSeconds = 300.0f;
    static constexpr int kAnnouncement = 42;

    static void DescribeFields(engine::FieldList<UILogin>& f) { f.Add("isSupportGoogle", &UILogin::isSupportGoogle); }

    // Set by the client before the panel is made; read at creation and on each click. login is
    // required (a login click without it reports it unfilled); the other entries optional, each
    // doing nothing when unset.
    static LoginScreenServices services;
    // True until the first login screen is destroyed (the SDK start button logs in, later it
    // changes the account).
    static bool isFirst;

    bool isSupportGoogle = false;
    bool IsAgreeMent = false;
    bool TempAgreeMent = false;
    bool OnClick = true;
    std::string loadstr;
    int TimeIndex = -1;

    // The login screen on a canvas of its own (its object is the canvas's child).
    static UILogin& Open(engine::World& world, int pixelWidth, int pixelHeight);
    // Takes the screen and its canvas away (the scene change after a login).
    void Close();

    void OnVisitorLoginClick();
    void OnEmailLoginBtnClick();
    void OnStartGameBtnClick();
    void OnTapTapBtnClick();
    void OnSDKBtnClick();
    void OnChangeAccountBtnClick();
    void OnChangeLogin();
    void OnVkSDKBtnClick();
    void OnVkSDKLoginFail();
    // A refused login: the reason stays on the login panel, under its buttons, until the next
    // login starts; the screen takes a new login at once.
    void ShowRefusal(const std::string& reason);
    [[nodiscard]] std::string RefusalText() const;
    void OnSDKInitCallBackSuccess();
    void OnGooglePlayLoginBtnClick();
    void OnFaceBookLoginBtnClick() {}
    static void ShowFacebookLoginFailNotification();
    void OnHintBtnClick();
    void OnClickSureBtn();
    void OnClickPribacyBtn();
    void OnClickUserBtn();
    void RemoveTimeIndex();
    void UpdateView();

    // The widgets, by their place in the template's widget list.
    enum Widget : std::size_t {
        kGooglePlayLoginBtn, kFaceBookLoginBtn, kVersionText, kVisitorLoginBtn, kStartGameBtn, kChangeAccountBtn,
        kLoginPanelObj, kWelcomePanelObj, kEmailLoginBtn, kSdkPanel, kSdkStartGameBtn, kTaptapBtn, kLayoutBgRect,
        kVkSDKBtn, kLoginText, kHintBtn, kLoadingText, kSureBtn, kHook, kPribacyBtn, kUserBtn, kShieldingImg,
        kProtocolPanel, kTopText, kMidText, kDownText, kWidgetCount
    };
    [[nodiscard]] engine::GameObject* WidgetObject(Widget w) const { return widgets_[w].Get(); }
    [[nodiscard]] GoogleHelper* googleHelper() const { return googleHelper_.get(); }
    // The login panel's text "Image/Text" (the channel button's state).
    [[nodiscard]] std::string LoginPanelText() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnShow() override;
    void OnDestroy() override;

private:
    void Bind(Widget w, void (UILogin::*handler)());
    void SetActive(Widget w, bool active);
    void SetLoginPanelText(const std::string& text);
    void UpdateNotification();
    void OnLoginTimeout();

    std::vector<engine::Ref<engine::GameObject>> widgets_;
    std::unique_ptr<GoogleHelper> googleHelper_;
    float sinceCreation_ = 0.0f;
    bool nextSceneSet_ = false;
    float timeoutLeft_ = 0.0f;
    float pulse_ = 0.0f;
};

}  // namespace ui
