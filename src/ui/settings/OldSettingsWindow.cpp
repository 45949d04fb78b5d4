// The older single-page settings window.

#include <random>
#include <stdexcept>

#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/SettingNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/login/EmailNotifications.h"
#include "ui/settings/Settings.h"
#include "ui/settings/SettingsParts.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
constexpr int kSinglePlayerChoice = 3;
constexpr int kLoadReplayChoice = 2;
constexpr int kTourist = 0;

SettingsServices& SettingsHooks() { return NewSettingNotification::services; }

// Calling an empty std::function throws std::bad_function_call, so a hook that nobody filled is
// skipped here.
void RunIfSet(const std::function<void()>& f) {
    if (f) f();
}

void Warn(const char* text) { Popups::ShowWarningNotification(GetTranslationSafely("提示"), GetTranslationSafely(text), true); }

// A version-4 GUID in its 36-character text form.
std::string NewGuid() {
    static std::random_device device;
    // Both bounds are inclusive, so each draw is a valid index into the sixteen digits below.
    std::uniform_int_distribution<int> hex(0, 15);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 36; ++i) {
        // Hyphens at these positions split the text into groups of 8, 4, 4, 4 and 12 characters.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            out += '-';
        } else if (i == 14) {
            out += '4';
        } else if (i == 19) {
            // The variant digit must be 8, 9, a or b. The mask keeps the two low bits of the draw
            // and 8 is added: a draw of 13 gives 13 & 3 = 1, index 9, and so the character '9'.
            out += digits[8 + (hex(device) & 3)];
        } else {
            out += digits[hex(device)];
        }
    }
    return out;
}

}  // namespace

void SettingNotification::Awake() {
    Instance = this;
    const std::string me = "SettingNotification";
    bind::SettingNotification w;
    w.Bind(*this);  // the joystick images are bound and never changed
    closeBtn_ = w.sClose;
    staticJoystickBtn_ = w.sStatic;
    dynamicJoystickBtn_ = w.sDynamic;
    bgmSlider_ = w.sBgm;
    soundEffectSlider_ = w.sEff;
    changeAccountBtn_ = w.sChange;
    leaveRoomBtn_ = w.sLeave;
    bindingWithEmailBtn_ = w.sEmail;
    bindingWithGooglePlayBtn_ = w.sGoogle;
    bindingWithFacebookBtn_ = w.sFacebook;
    bindingObj_ = w.sBinding;
    cancelDebugBtn_ = w.sDebug;

    // Handlers keep a weak reference to this flag, which dies with the component. They test it
    // before touching any member, because a button, the popup or a sign-in reply may call them
    // later than that.
    std::weak_ptr<bool> alive = alive_;
    const auto on = [this, alive](engine::Button& b, void (SettingNotification::*f)()) {
        settings::OnClick(b, [this, alive, f] {
            if (!alive.expired()) (this->*f)();
        });
    };
    on(*closeBtn_, &SettingNotification::OnClose);
    on(*staticJoystickBtn_, &SettingNotification::Redraw);
    on(*dynamicJoystickBtn_, &SettingNotification::Redraw);
    on(*changeAccountBtn_, &SettingNotification::OnChangeAccount);
    on(*leaveRoomBtn_, &SettingNotification::OnLeave);
    on(*bindingWithEmailBtn_, &SettingNotification::OnBindingWithEmail);
    on(*bindingWithGooglePlayBtn_, &SettingNotification::OnBindingWithGooglePlay);
    on(*bindingWithFacebookBtn_, &SettingNotification::OnBindingWithFacebook);
    // The volume handlers go straight to the account store and capture nothing, so they need no
    // alive test.
    bgmSlider_->onValueChanged.Connect([](float v) { UIUtils::Account().SetBgmVolume(v); });
    soundEffectSlider_->onValueChanged.Connect([](float v) { UIUtils::Account().SetEffectSoundVolume(v); });
    cancelDebugBtn_->GetGameObject().SetActive(false);

    notification_ = GetComponent<engine::Popup>();
    // The connections below dereference the popup, so a window without one stops here with its
    // object's name in the message.
    if (!notification_) throw std::runtime_error(me + ": no popup on " + GetGameObject().Name());
    // The order of the two push_back calls matters: OnDestroy takes entry 0 off onShowStarted and
    // entry 1 off onHideStarted.
    popupConnections_.push_back(notification_->onShowStarted.Connect([this, alive] {
        if (alive.expired()) return;
        Redraw();
        if (SettingsHooks().stopSinglePlayer) SettingsHooks().stopSinglePlayer(true);
    }));
    popupConnections_.push_back(notification_->onHideStarted.Connect([alive] {
        if (!alive.expired() && SettingsHooks().stopSinglePlayer) SettingsHooks().stopSinglePlayer(false);
    }));
}

void SettingNotification::OnDestroy() {
    // If Awake threw for want of a popup, nothing was connected and at(0) would throw as well.
    if (notification_) {
        notification_->onShowStarted.Disconnect(popupConnections_.at(0));
        notification_->onHideStarted.Disconnect(popupConnections_.at(1));
    }
    popupConnections_.clear();
    // A window that woke later may have replaced Instance, and its pointer must survive the
    // destruction of this one.
    if (Instance == this) Instance = nullptr;
}

void SettingNotification::Redraw() {
    player::UserDataManager& store = UIUtils::Account();
    // Loading the stored volumes without notification keeps the slider handlers from writing them
    // back to the store.
    bgmSlider_->SetValueWithoutNotify(store.bgmVolume());
    soundEffectSlider_->SetValueWithoutNotify(store.effectSoundVolume());
    // Exactly one of the two buttons shows: change account in the lobby, leave in every other
    // scene.
    const bool lobby = settings::SceneName() == "Lobby";
    leaveRoomBtn_->GetGameObject().SetActive(!lobby);
    changeAccountBtn_->GetGameObject().SetActive(lobby);
    const bool android = SettingsHooks().androidChannelSdk && SettingsHooks().androidChannelSdk();
    // The binding row needs all three conditions: the lobby, a guest login and no Android channel
    // SDK. An unset SDK hook counts as none.
    bindingObj_->SetActive(lobby && store.data().loginType == kTourist && !android);
}

void SettingNotification::BindingSuccess() { bindingObj_->SetActive(false); }

void SettingNotification::OnClose() { UINotificationUtil::HideNotification(UINotificationUtil::SettingNotificationPath); }

void SettingNotification::OnChangeAccount() {
    OnClose();
    RunIfSet(SettingsHooks().disconnect);
    RunIfSet(SettingsHooks().changeAccount);
}

void SettingNotification::OnLeave() {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Room2" passes and "BigRoom" does not.
    if (settings::SceneName().rfind("Room", 0) == 0) {
        RunIfSet(SettingsHooks().leaveWaitingRoom);
        OnClose();
        return;
    }
    // The mode is read before any leave hook runs, so a hook that changes the replay state cannot
    // alter the branch below. An unset hook gives 0, which takes the branch for matches that are
    // not single-player.
    const int mode = SettingsHooks().replayMode ? SettingsHooks().replayMode() : 0;
    RunIfSet(SettingsHooks().sendForcedSettlement);
    RunIfSet(SettingsHooks().raiseForceQuit);
    RunIfSet(SettingsHooks().sendOutgoingCommands);
    // Mode 3 ends the single-player run and saves no record. Mode 2 saves the record, leaves the
    // room and then also ends the local game; other modes stop after leaving the room.
    if (mode == kSinglePlayerChoice) {
        RunIfSet(SettingsHooks().endSinglePlayer);
    } else {
        RunIfSet(SettingsHooks().saveRecord);
        RunIfSet(SettingsHooks().leaveMatchRoom);
        if (mode == kLoadReplayChoice) RunIfSet(SettingsHooks().singlePlayerEndGame);
    }
    RunIfSet(SettingsHooks().clearRecordFlag);
    OnClose();
}

void SettingNotification::OnBindingWithEmail() { Popups::ShowEmailRegisterNotification(true); }

void SettingNotification::OnBindingWithGooglePlay() {
    // A filled hook overrides the helper's own check, and the helper is asked only when the hook
    // is unset.
    const bool available = SettingsHooks().playServicesAvailable ? SettingsHooks().playServicesAvailable() : GoogleHelper::CheckPlayServicesAvailable();
    if (!available) return Warn("该系统不支持Google服务");
    // The helper is a member, not a local, because the success callback uses it again after this
    // method has returned.
    if (!googleHelper_) googleHelper_ = std::make_unique<GoogleHelper>(SettingsHooks().googleSignIn, SettingsHooks().googleWebClientId);
    std::weak_ptr<bool> alive = alive_;
    googleHelper_->SignIn(
        [this, alive](const GoogleSignInUser& user) {
            // This test has to come first, since googleHelper_ is itself a member of the window
            // that may be gone.
            if (alive.expired()) return;
            googleHelper_->SignOut();
            // The ID token, which the game server verifies, not the bare user id.
            if (SettingsHooks().bindGooglePlay) SettingsHooks().bindGooglePlay(user.idToken);
        },
        [] { Warn("Google登录失败"); });
}

void SettingNotification::OnBindingWithFacebook() {
    // The identity is not written to the log.
    if (SettingsHooks().bindFacebook) SettingsHooks().bindFacebook(NewGuid());
}

}  // namespace ui
