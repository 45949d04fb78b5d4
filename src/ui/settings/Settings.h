#pragma once
// The settings window and its four tab pages (game, joystick, account, night patrol). Every
// control writes its stored setting through the account store at once, and the store applies
// it at once (volumes, lighting resolution, frame-rate counter, camera shake, effect caps; the
// joystick choices reach the HUD's controls through the store's events). The window lives in
// the kept cache and reopens on the tab last selected.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/login/GoogleHelper.h"
#include "ui/widgets/TalkBubble.h"

namespace engine {
class Popup;
}

namespace ui {

class GridLayoutGroupInit;

// What the settings panels reach outside the UI; the client fills these. Optional, each: an
// unset hook does nothing (a test records instead).
struct SettingsServices {
    // The active scene's name (default: the World's active scene).
    std::function<std::string()> sceneName;
    // Stops (true) or restarts the single-player clock; nothing outside single-player runs.
    std::function<void(bool stop)> stopSinglePlayer;
    // Change account: disconnect into the login scene, then the channel's account switch.
    std::function<void()> disconnect;
    std::function<void()> changeAccount;
    // Leave from the waiting room.
    std::function<void()> leaveWaitingRoom;
    // Leave a match, in the order the leave action calls them.
    std::function<int()> replayMode;  // 3 single-player, 2 watching a replay
    std::function<void()> sendForcedSettlement;
    std::function<void()> raiseForceQuit;
    std::function<void()> sendOutgoingCommands;
    std::function<void()> endSinglePlayer;
    std::function<void()> saveRecord;
    std::function<void()> stopHudTimer;
    std::function<void()> leaveMatchRoom;
    std::function<void()> singlePlayerEndGame;
    std::function<void()> clearRecordFlag;
    std::function<void()> refreshActors;
    // The local player's nick name (default: the room client's).
    std::function<std::string()> localNickName;
    std::function<void(const std::string& text)> setClipboard;
    std::function<void(const std::string& url)> openUrl;
    // The channel's account-transfer page (a setting of the deployment).
    std::string transferUrl;
    // The older window's bindings: whether the channel SDK is an Android one (no binding row
    // then), whether Google Play services exist (default: GoogleHelper's answer), the Google
    // sign-in backend, and the binding requests (the session's).
    std::function<bool()> androidChannelSdk;
    std::function<bool()> playServicesAvailable;
    std::function<void(const GoogleHelper::Configuration&, std::function<void(bool ok, GoogleSignInUser)> done)> googleSignIn;
    std::string googleWebClientId;
    std::function<void(const std::string& idToken)> bindGooglePlay;
    std::function<void(const std::string& cid)> bindFacebook;
};

// The toggle look of a settings button: the sprite of the "SettingNotification" atlas named as
// the current one up to its last '_' followed by "1" (on) or "0" (off).
void UpdateToggleBtn(engine::Image& image, bool on);
[[nodiscard]] bool ToggleLookOn(const engine::Image& image);

// A tab page of the settings window.
class MendUIPanel {
public:
    virtual ~MendUIPanel() = default;
    virtual void BindPage(engine::GameObject& page) = 0;
    virtual void OnShow() = 0;
    virtual void OnHide() = 0;
    virtual void Show() {}
    virtual void Update() {}
    virtual void Destroy() {}

protected:
    engine::Ref<engine::GameObject> gameObject;
};

class SettingSubPanel : public MendUIPanel {
public:
    void BindPage(engine::GameObject& page) override;
    void OnShow() override;
    void OnHide() override;
    void Redraw();
    void OnHighResolution();
    void OnShowFps();
    void OnShake();
    void OnChangeAccount();
    void OnLeave();

private:
    engine::Ref<engine::Slider> bgmSlider_, soundEffectSlider_;
    engine::Ref<engine::Button> highResolutionBtn_, showFPSBtn_, changeAccountBtn_, leaveRoomBtn_, shakeBtn_;
};

class ControlSubPanel : public MendUIPanel {
public:
    void BindPage(engine::GameObject& page) override;
    void OnShow() override;
    void OnHide() override;
    void ChooseType(int type);
    void RedrawJoystickType();

private:
    engine::Ref<engine::Slider> joystickSlider_, controlBtnSlider_;
    engine::Ref<engine::GameObject> joystickSliderObj_;
    std::vector<engine::Ref<engine::Image>> joystickBtnImageArray_;
};

class AccountSubPanel : public MendUIPanel {
public:
    void BindPage(engine::GameObject& page) override;
    void OnShow() override;
    void OnHide() override;
    void SetNickName(const std::string& name);
    void Redraw();
    void OnCopy();
    void OnTransfer();
    void OnChangePlayerHead(const net::S2C_ChangePlayerHead& m);
    void OnAssoc(const net::S2C_Assoc& m);
    [[nodiscard]] bool listening() const { return headReply_.active() && assocReply_.active(); }

private:
    void RedrawHead();
    engine::Ref<engine::Image> headImage_;
    engine::Ref<engine::Text> nickNameText_, bigMapFinishNumText_, towerFinishNumText_;
    engine::Ref<engine::Button> changeHeadFrameBtn_, emailBlindingBtn_, taptapBlindingBtn_, transerBlindingBtn_, renameBtn_,
        feedBackBtn_;
    engine::Ref<GridLayoutGroupInit> groupInit_;
    // Last: taken off before the page's widgets go.
    ReplyListening headReply_, assocReply_;
};

class GameSubPanel : public MendUIPanel {
public:
    void BindPage(engine::GameObject& page) override;
    void OnShow() override;
    void OnHide() override;
    void ChooseEffectLevel(int level);
    void ChooseSkillEffectShow(int choice);
    void ChooseAutoActive(int choice);

private:
    void RedrawEffectLevel();
    std::vector<engine::Ref<engine::Image>> effectBtnImageArray_, showbtnarrayImageArray_, cardAutoActiveImageArray_;
    std::vector<bool> isshowEffectArray_, iscardAutoActiveArray_;
};

class NewSettingNotification : public BaseUIPanel {
public:
    static inline SettingsServices services;
    static constexpr std::array<const char*, 4> titleTextStrArray = {"游戏设置", "摇杆设置", "账户设置", "巡夜设置"};

    void Show() override;
    void OnHideSettingPanel();
    void OnTapBtnClick(int index);
    [[nodiscard]] int curShowSubPanelIndex() const { return curShowSubPanelIndex_; }
    AccountSubPanel* accountSubPanel() const { return accountSubPanel_; }
    MendUIPanel& Page(int index) const { return *subUIPanelArray_.at(static_cast<std::size_t>(index)); }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    struct BaseTapBtn {
        engine::Ref<engine::Image> bgImage, iconImage;
        engine::Ref<engine::GameObject> textObj;
        bool isShow = true;
        void Init(engine::GameObject& button);
        void Show();
        void Hide();
    };
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::Text> titleText_;
    std::array<BaseTapBtn, 4> baseTapBtnArray_;
    std::array<std::unique_ptr<MendUIPanel>, 4> subUIPanelArray_;
    AccountSubPanel* accountSubPanel_ = nullptr;
    int curShowSubPanelIndex_ = 0;
    bool stopped_ = false;  // this window stopped the single-player clock
};

// The privacy agreement: agreeing closes it; refusing or closing quits the application.
class PrivacyAgreementNotification : public BaseUIPanel {
public:
    // Required: the client's desktop hooks fill it; called empty it reports itself unfilled and
    // the game goes on.
    static inline std::function<void()> quitApplication;
    void Show() override;

protected:
    void Awake() override;

private:
    void OpenPage(const char* row);
};

// After the guide's opening film: skip the guide into the lobby, or play it.
class SkipBootNotification : public BaseUIPanel {
public:
    // logEvent and appId optional (no analytics without them); loadLobby required (the guide run
    // fills it; called empty it reports itself unfilled and the guide stays).
    struct Services {
        std::function<void(int event, std::vector<std::string> values)> logEvent;
        std::function<std::string()> appId;
        std::function<void()> loadLobby;  // the scene loader's "LoadSceneAsync_Name_Lobby"
    };
    static inline Services services;
    bool IsSkip = true;
    bool IsBoot = false;
    void Show() override;
    void OnSkip();
    void OnEnter();

protected:
    void Awake() override;
    void OnShow() override;
};

// A loading page whose character says a random tip in a bubble that types itself out.
class NewLoadingUINotification : public BaseUIPanel {
public:
    // The draw of a tip candidate, 0 .. count-1. Optional: the engine's generator without it.
    static inline std::function<int(int count)> drawTip;
    void Show() override;
    void CloseLoadingPage();
    // The dissolve image burns away over a second, when it carries a dissolve.
    void PlayDissolveAnim();
    void OnTalk();
    void OnMask();
    void TextShow(const std::string& text);
    void TextHide(bool instant);
    [[nodiscard]] int curIndex() const { return curIndex_; }
    [[nodiscard]] bool isShow() const { return bubble_.isShow(); }
    [[nodiscard]] int timer() const { return timer_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::GameObject> talkGroup_, clickMask_, testImg_;
    engine::Ref<engine::Button> talkBtn_, maskBtn_;
    engine::Ref<engine::Text> content_;
    TalkBubble bubble_;
    std::shared_ptr<engine::Tween> scaleTween_;
    int curIndex_ = 0;
    int timer_ = 0;
};

// The older single-page settings window: volumes, change account or leave, and a guest's
// bindings to e-mail, Google or Facebook. A plain component beside its popup; the live one is
// Instance. It shares the tabbed window's services.
class SettingNotification : public engine::Behaviour {
public:
    static inline SettingNotification* Instance = nullptr;

    // A binding succeeded: the binding row goes.
    void BindingSuccess();
    void Redraw();
    void OnClose();
    void OnChangeAccount();
    void OnLeave();
    void OnBindingWithEmail();
    void OnBindingWithGooglePlay();
    void OnBindingWithFacebook();
    // Made on the first Google binding and kept.
    [[nodiscard]] const GoogleHelper* googleHelper() const { return googleHelper_.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> closeBtn_, staticJoystickBtn_, dynamicJoystickBtn_, changeAccountBtn_, leaveRoomBtn_,
        bindingWithEmailBtn_, bindingWithGooglePlayBtn_, bindingWithFacebookBtn_, cancelDebugBtn_;
    engine::Ref<engine::Slider> bgmSlider_, soundEffectSlider_;
    engine::Ref<engine::GameObject> bindingObj_;
    engine::Ref<engine::Popup> notification_;
    std::unique_ptr<GoogleHelper> googleHelper_;
    std::vector<std::uint64_t> popupConnections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void RegisterSettingsPanels();

}  // namespace ui
