/*
 * Drives the login screen: it shows the panel that fits the player, starts a login by the chosen
 * route, and returns to a clickable state when the login fails or times out. Awake fills the
 * widgets_ table first, and nearly everything after it reaches the screen through that table by
 * Widget index. The work itself goes out through the static services, most of which are skipped
 * when unset. A channel login shuts the OnClick gate and starts a countdown that Update runs; a
 * refusal, a failure or the timeout opens the gate again.
 */
#include "ui/login/UILogin.h"

#include <stdexcept>

#include "config/meta/SettingReaders.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "session/LoginManager.h"
#include "ui/bind/UILogin.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/BattleHud.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

// This text and the footer below are shown as they stand, without going through the translation
// lookup.
constexpr const char* kHealthAdvice =
    "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防上当受骗。适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";
// The publication footer: the publisher's approval, ISBN, record and registration details.
constexpr const char* kPublicationFooter = "审批文号：待定  ISBN：待定  备案号：待定  出版单位：待定  著作权人：待定  软著登记号：待定";
constexpr const char* kAgreementPref = "IsAgreeMent";
// In seconds of unscaled time, counted from the first Update.
constexpr float kNextSceneDelay = 0.01f;
constexpr float kPulseHalf = 0.5f;

using core::Utils::GetTranslationSafely;

// Goes from the row id to the first entry of its value list, from there to the localization term,
// and then to the translated text. A missing row or an empty list throws with the id, rather than
// showing a blank message.
std::string BaseLocalize(const char* id) {
    const auto& row = config::BaseI2LocalizeConfig::Current().Get(id);
    if (!row || !row->value1_I2Localize || row->value1_I2Localize->empty()) {
        throw std::out_of_range(std::string("BaseI2LocalizeConfig ") + id + " has no text");
    }
    return GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[0]));
}

void Warn(const std::string& text) { Popups::ShowWarningNotification(GetTranslationSafely("提示"), text); }

}  // namespace

LoginScreenServices UILogin::services;
// True until a login screen has been destroyed once in this process. OnSDKBtnClick uses it to tell
// the first visit from a return to the screen.
bool UILogin::isFirst = true;

UILogin& UILogin::Open(engine::World& world, int pixelWidth, int pixelHeight) {
    engine::GameObject& screen = OpenScreenTemplate(world, kTemplate, pixelWidth, pixelHeight, 10);
    auto* login = screen.GetComponent<UILogin>();
    if (login == nullptr) throw std::runtime_error(std::string(kTemplate) + " carries no login screen");
    return *login;
}

void UILogin::Close() {
    engine::GameObject* parent = GetGameObject().Parent();
    // If the parent carries a Canvas, the parent is destroyed and takes the screen with it;
    // otherwise only the screen goes. Destroying just the screen would leave its empty canvas
    // behind.
    GetGameObject().GetWorld().Destroy(parent != nullptr && parent->GetComponent<engine::Canvas>() ? *parent : GetGameObject());
}

void UILogin::Awake() {
    BaseUIPanel::Awake();
    bind::UILogin w;
    w.Bind(*this);
    // Kept by the screen's widget names for WidgetObject.
    static_assert(bind::UILogin::kIds.size() == kWidgetCount, "one widget name a template id");
    // The order must follow the Widget enumerators, since later code indexes the table with them.
    // The assertion above compares only the number of entries, so two swapped lines would still
    // compile and put handlers on the wrong widgets.
    widgets_ = {&w.googlePlayLoginBtn->GetGameObject(),
                &w.faceBookLoginBtn->GetGameObject(),
                &w.versionText->GetGameObject(),
                &w.visitorLoginBtn->GetGameObject(),
                &w.startGameBtn->GetGameObject(),
                &w.changeAccountBtn->GetGameObject(),
                w.loginPanelObj.Get(),
                w.welcomePanelObj.Get(),
                &w.emailLoginBtn->GetGameObject(),
                w.sdkPanel.Get(),
                &w.sdkStartGameBtn->GetGameObject(),
                &w.taptapBtn->GetGameObject(),
                &w.layoutBgRect->GetGameObject(),
                &w.vkSDKBtn->GetGameObject(),
                &w.loginText->GetGameObject(),
                &w.hintBtn->GetGameObject(),
                &w.loadingtext->GetGameObject(),
                &w.sureBtn->GetGameObject(),
                &w.hook->GetGameObject(),
                &w.pribacyBtn->GetGameObject(),
                &w.userBtn->GetGameObject(),
                &w.shieldingImg->GetGameObject(),
                w.Protocolpanel.Get(),
                &w.TopText->GetGameObject(),
                &w.MidText->GetGameObject(),
                &w.DownText->GetGameObject()};

    // Without an assetVersion service the label reads just "Version:".
    if (engine::Text* version = widgets_[kVersionText]->GetComponent<engine::Text>()) {
        version->text = "Version:" + (services.assetVersion ? services.assetVersion() : std::string());
    }
    // The agreement's box and its tick: pictures over the template's colours.
    if (auto* box = w.sureBtn->GetGameObject().GetComponent<engine::Image>(); box && !box->sprite) {
        box->sprite = SpriteManager::LoadSpriteForce("CommonUI/checkBox");
    }
    // A sprite that the template already supplies is kept; the load only fills a gap.
    if (!w.hook->sprite) w.hook->sprite = SpriteManager::LoadSpriteForce("CommonUI/checkMark");
    Bind(kVisitorLoginBtn, &UILogin::OnVisitorLoginClick);
    Bind(kEmailLoginBtn, &UILogin::OnEmailLoginBtnClick);
    Bind(kStartGameBtn, &UILogin::OnStartGameBtnClick);
    Bind(kTaptapBtn, &UILogin::OnTapTapBtnClick);
    Bind(kSdkStartGameBtn, &UILogin::OnSDKBtnClick);
    Bind(kChangeAccountBtn, &UILogin::OnChangeAccountBtnClick);
    Bind(kVkSDKBtn, &UILogin::OnVkSDKBtnClick);
    Bind(kHintBtn, &UILogin::OnHintBtnClick);
    Bind(kSureBtn, &UILogin::OnClickSureBtn);
    Bind(kPribacyBtn, &UILogin::OnClickPribacyBtn);
    Bind(kUserBtn, &UILogin::OnClickUserBtn);
    // The template of this build has no persistent click bindings: the Google button is bound here.
    Bind(kGooglePlayLoginBtn, &UILogin::OnGooglePlayLoginBtnClick);
    SetActive(kVkSDKBtn, true);
    SetActive(kTaptapBtn, false);
    // This is the click gate of OnVkSDKBtnClick, not a handler: true means that a new channel
    // login may start.
    OnClick = true;
    if (engine::Text* loading = widgets_[kLoadingText]->GetComponent<engine::Text>()) loadstr = loading->text;
    if (auto* bg = widgets_[kLayoutBgRect]->GetComponent<engine::RectTransform>()) bg->sizeDelta = {522.0f, 160.0f};
    SetActive(kProtocolPanel, false);
    SetActive(kTopText, false);
    if (engine::Text* mid = widgets_[kMidText]->GetComponent<engine::Text>()) mid->text = kHealthAdvice;
    if (engine::Text* down = widgets_[kDownText]->GetComponent<engine::Text>()) down->text = kPublicationFooter;
    // Both calls switch widgets on and off through widgets_, so they must come after the table is
    // filled.
    UpdateView();
    UpdateNotification();
}

void UILogin::Start() {
    BaseUIPanel::Start();
    if (services.playMusic) services.playMusic("login");
}

void UILogin::OnShow() {
    BaseUIPanel::OnShow();
    const int announcement = core::PlayerPrefsManager::GetPlayerPrefs<int>(core::PlayerPrefsKey::Announcement, 0);
    // Written only when the stored number differs; a player with nothing stored reads as 0.
    if (announcement != kAnnouncement) {
        core::PlayerPrefsManager::SavePlayerPrefs<int>(core::PlayerPrefsKey::Announcement, kAnnouncement);
    }
    if (services.beacon) services.beacon(20011, {"0", "5", services.appId});
}

void UILogin::OnDestroy() {
    // Cleared when the screen goes, not when it opens, so the whole first visit still counts as
    // the first.
    isFirst = false;
    BaseUIPanel::OnDestroy();
}

void UILogin::Update() {
    // Unscaled time keeps the pulse and the login timeout running at real speed whatever the
    // game's time scale is.
    const float dt = GetGameObject().GetWorld().UnscaledDeltaTime();
    sinceCreation_ += dt;
    if (!nextSceneSet_ && sinceCreation_ >= kNextSceneDelay) {
        // Set before the conditions are tested, so this is tried once and not repeated on later
        // frames.
        nextSceneSet_ = true;
        if (GetGameObject().ActiveInHierarchy() && services.login != nullptr) services.login->nextScene = "Lobby";
    }
    // The call to log in pulses without end: up to 1.5 in half a second, back in the next half.
    pulse_ += dt;
    while (pulse_ >= 2 * kPulseHalf) pulse_ -= 2 * kPulseHalf;
    // The phase climbs from 0 to 1 and falls back. At pulse_ 0.3 it is 0.3 / 0.5 = 0.6, giving a
    // scale of 1.3; at 0.75 it is 2 - 1.5 = 0.5, giving 1.25. The loop above takes off whole
    // periods, so after a long frame 2.3 also ends up at 0.3.
    const float phase = pulse_ < kPulseHalf ? pulse_ / kPulseHalf : 2.0f - pulse_ / kPulseHalf;
    const float scale = 1.0f + 0.5f * phase;
    widgets_[kLoginText]->GetTransform().SetLocalScale({scale, scale, 1.0f});
    // A TimeIndex of -1 means that no login is being timed; OnVkSDKBtnClick sets it to 0 to start
    // the countdown.
    if (TimeIndex >= 0) {
        timeoutLeft_ -= dt;
        if (timeoutLeft_ <= 0.0f) OnLoginTimeout();
    }
}

void UILogin::Bind(Widget w, void (UILogin::*handler)()) {
    // Throws for a widget without a Button, so a template mismatch stops Awake instead of leaving
    // a button that does nothing.
    auto* button = widgets_[w]->GetComponent<engine::Button>();
    if (button == nullptr) throw std::runtime_error("UILogin: widget " + std::to_string(w) + " is no button");
    // The screen's own OnClick flag hides the base's helper.
    BaseUIPanel::OnClick(*button, handler);
}

void UILogin::SetActive(Widget w, bool active) { widgets_[w]->SetActive(active); }

// Picks the opening panel. The Android bridge goes straight to the login panel; elsewhere a
// remembered uid brings up the welcome panel, and without one the login panel shows. The two
// panels are never both switched on here.
void UILogin::UpdateView() {
    if (services.isAndroidBridge && services.isAndroidBridge()) {
        SetActive(kSdkPanel, false);
        SetActive(kWelcomePanelObj, false);
        SetActive(kLoginPanelObj, true);
    } else {
        SetActive(kSdkPanel, false);
        const bool last = services.login != nullptr && services.login->HaveLastUid();
        // With a remembered uid the shield is lifted at once; otherwise this method leaves it as
        // it is, and OnSDKInitCallBackSuccess lifts it.
        if (last) SetActive(kShieldingImg, false);
        SetActive(kWelcomePanelObj, last);
        SetActive(kLoginPanelObj, !last);
    }
    SetActive(kChangeAccountBtn, false);
}

void UILogin::UpdateNotification() {
    // The agreement starts out accepted with its tick shown, so the check in OnVkSDKBtnClick
    // passes until the player unticks the box. The flags and the tick must change together, as in
    // OnClickSureBtn.
    IsAgreeMent = TempAgreeMent = true;
    SetActive(kHook, true);
}

void UILogin::OnVisitorLoginClick() {
    // Clears the refusal of an earlier try. An empty reason does not touch the click gate or the
    // countdown.
    ShowRefusal("");
    // The order of the conditions matters: the login is tried only if the service is filled, and
    // connectFailed runs only after VisitorLogin has returned false.
    if (engine::RequiredHook(services.login, "LoginScreenServices.login", "the client's login (app::ClientSession)") && !services.login->VisitorLogin() && services.connectFailed)
        services.connectFailed();
}

void UILogin::OnEmailLoginBtnClick() {
    ShowRefusal("");
    UINotificationUtil::ShowEmailLoginNotification();
}

void UILogin::OnStartGameBtnClick() {
    if (services.channelLogin) services.channelLogin();
}

void UILogin::OnTapTapBtnClick() { OnStartGameBtnClick(); }

void UILogin::OnSDKBtnClick() {
    // On the first visit the button starts a channel login; after an earlier login screen has been
    // destroyed it asks for a change of account instead.
    if (isFirst) {
        OnStartGameBtnClick();
    } else if (services.changeAccount) {
        services.changeAccount();
    }
}

void UILogin::OnChangeAccountBtnClick() {
    if (services.changeAccount) services.changeAccount();
    OnChangeLogin();
}

// Swaps the welcome panel for the login panel without starting a login, so the player can choose
// another route.
void UILogin::OnChangeLogin() {
    SetActive(kWelcomePanelObj, false);
    SetActive(kChangeAccountBtn, false);
    SetActive(kLoginPanelObj, true);
}

void UILogin::OnVkSDKBtnClick() {
    // Tested before the gate, so a click without the agreement gets its hint and leaves the gate
    // open for the next one.
    if (!IsAgreeMent) {
        Popups::ShowToast(GetTranslationSafely("请同意用户协议及隐私"));
        return;
    }
    // Further clicks are ignored while a login is pending. The gate opens again in OnLoginTimeout
    // or OnVkSDKLoginFail.
    if (!OnClick) return;
    OnClick = false;
    if (services.channelLogin) services.channelLogin();
    engine::Preferences& prefs = core::PlayerPrefsManager::Store();
    prefs.SetString(kAgreementPref, "true");
    // Saved right away rather than left for a later save, so the acceptance is in the store before
    // the login finishes.
    prefs.Save();
    SetLoginPanelText(BaseLocalize("Loading"));
    TimeIndex = 0;
    timeoutLeft_ = kLoginTimeoutSeconds;
}

void UILogin::OnLoginTimeout() {
    // Stopped first, because Update would otherwise call this again on the next frame and stack up
    // dialogs.
    TimeIndex = -1;
    // Copied into the callback, which then needs nothing from this screen and still works if the
    // dialog outlives it.
    const std::string url = services.customerServiceUrl;
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), GetTranslationSafely("登录失败，请联系客服。"), [url] {
        if (services.openUrl && !url.empty()) services.openUrl(url);
    });
    SetLoginPanelText(GetTranslationSafely("点击登录"));
    OnClick = true;
    if (services.beacon) services.beacon(20011, {"0", "6", services.appId});
}

// Undoes what OnVkSDKBtnClick set up: the countdown, the loading caption and the closed gate.
// Leaving the countdown running would bring up the timeout dialog after the failure was already
// shown.
void UILogin::OnVkSDKLoginFail() {
    RemoveTimeIndex();
    SetLoginPanelText(GetTranslationSafely("点击登录"));
    OnClick = true;
}

void UILogin::RemoveTimeIndex() { TimeIndex = -1; }

void UILogin::OnSDKInitCallBackSuccess() { SetActive(kShieldingImg, false); }

void UILogin::OnGooglePlayLoginBtnClick() {
    if (!isSupportGoogle) {
        Warn(GetTranslationSafely("该系统不支持Google服务"));
        return;
    }
    // Created at the first click and then reused. It takes its own copy of the backend at that
    // moment, so a googleSignIn filled in later does not reach it.
    if (!googleHelper_) googleHelper_ = std::make_unique<GoogleHelper>(services.googleSignIn, std::string());
    googleHelper_->SignIn(
        WhileAlive([this](const GoogleSignInUser& user) {
            // The helper's signed-in mark is dropped straight away; only the token in user is
            // needed from here on. The callback uses this and is therefore wrapped in WhileAlive,
            // while the failure callback touches no member and needs no wrapping.
            googleHelper_->SignOut();
            // The ID token is what the game server verifies with the sign-in provider.
            if (services.login != nullptr) services.login->SDKLogin(user.idToken, session::LoginType::GooglePlay, "", "");
        }),
        [] { Warn(GetTranslationSafely("Google登录失败")); });
}

void UILogin::ShowFacebookLoginFailNotification() { Warn(GetTranslationSafely("Facebook登录失败，请重启客户端重试")); }

void UILogin::OnHintBtnClick() {
    Popups::ShowWarningNotification(BaseLocalize("AgeTip"), BaseLocalize("AgeTipContent"));
}

void UILogin::OnClickSureBtn() {
    // Both flags receive the opposite of the old IsAgreeMent, since the right-hand side is
    // evaluated first, and the tick then follows the result.
    IsAgreeMent = TempAgreeMent = !IsAgreeMent;
    SetActive(kHook, IsAgreeMent);
}

void UILogin::OnClickPribacyBtn() {
    if (services.openUrl) services.openUrl(config::SettingName("ProvacyAgreement", 0));
}

void UILogin::OnClickUserBtn() {
    if (services.openUrl) services.openUrl(config::SettingName("UserAgreement", 0));
}

// Shows the reason in the login panel, or hides the label when the reason is empty. A template
// without a RefusalText object makes the call do nothing.
void UILogin::ShowRefusal(const std::string& reason) {
    engine::GameObject* t = widgets_[kLoginPanelObj]->Find("RefusalText");
    if (t == nullptr) return;
    if (auto* label = t->GetComponent<engine::Text>()) label->text = reason;
    t->SetActive(!reason.empty());
    // A refusal also ends a pending channel login, so the player can click again without waiting
    // for the timeout.
    if (!reason.empty()) OnVkSDKLoginFail();
}

std::string UILogin::RefusalText() const {
    engine::GameObject* t = widgets_[kLoginPanelObj]->Find("RefusalText");
    // A hidden label counts as no refusal, which matches ShowRefusal hiding it for an empty
    // reason.
    auto* label = t && t->ActiveSelf() ? t->GetComponent<engine::Text>() : nullptr;
    return label ? label->text : std::string();
}

void UILogin::SetLoginPanelText(const std::string& text) {
    // The caption is optional: if the path or its Text is absent, the call changes nothing and
    // LoginPanelText returns an empty string.
    if (engine::GameObject* t = widgets_[kLoginPanelObj]->Find("Image/Text")) {
        if (auto* label = t->GetComponent<engine::Text>()) label->text = text;
    }
}

std::string UILogin::LoginPanelText() const {
    engine::GameObject* t = widgets_[kLoginPanelObj]->Find("Image/Text");
    auto* label = t ? t->GetComponent<engine::Text>() : nullptr;
    return label ? label->text : std::string();
}

}  // namespace ui
