/*
 * Runs the settings window: four tab buttons paired with four pages, where opening a tab shows its
 * page and hides the rest. Awake binds the template and creates the pages, and Show reopens the
 * tab used last. Each page reads the player's values from the account store or UIUtils when it is
 * shown and writes changes straight back, so there is no apply step. Scene changes, clipboard,
 * links and the game clock go through hooks in the static services object, several of which may be
 * empty. A page must be bound before it is shown, since OnShow uses the widgets BindPage stored.
 */
#include <algorithm>
#include <any>
#include <stdexcept>

#include "config/tables/PlayerHeadConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/ui/Popup.h"
#include "player/store/Binding.h"
#include "net/ApiMessage.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewSettingNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/settings/Settings.h"
#include "ui/settings/SettingsParts.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
// The two replayMode values OnLeave treats specially; any other value, including the 0 used when
// the hook is empty, takes the plain match path.
constexpr int kSinglePlayer = 3;
constexpr int kLoadReplay = 2;

// One static set of hooks serves every page here, so a hook assigned once takes effect in all of
// them at the next call.
SettingsServices& S() { return NewSettingNotification::services; }
player::UserDataManager& Store() { return UIUtils::Account(); }

// Calling an empty std::function throws std::bad_function_call, so an unset hook is skipped here.
// Hooks that take arguments or return a value are tested where they are called.
void Run(const std::function<void()>& f) {
    if (f) f();
}

void HideWindow() { UINotificationUtil::HideNotification(UINotificationUtil::NewSettingNotification); }

}  // namespace

namespace settings {

// The hook, when set, overrides the engine's active scene, and every scene test in these pages
// goes through here, so they all agree on the answer.
std::string SceneName() {
    if (S().sceneName) return S().sceneName();
    return engine::World::Current().ActiveScene().Name();
}

std::vector<engine::GameObject*> Numbered(engine::GameObject& parent, std::string_view prefix, std::size_t most) {
    std::vector<engine::GameObject*> out;
    // Children count from 1 and the result from 0, so element k is the child numbered k + 1. With
    // most = 4 the search ends after the fourth child; with children 1 and 3 but no 2, the result
    // holds just the first.
    for (std::size_t i = 1; out.size() < most; ++i) {
        engine::GameObject* child = parent.Find(std::string(prefix) + std::to_string(i));
        if (child == nullptr) break;
        out.push_back(child);
    }
    return out;
}

// Accepts null so that it can take ParentOf's result directly, which is null for an object without
// a parent.
void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

engine::GameObject* ParentOf(engine::Component& c) {
    engine::Transform* parent = c.GetGameObject().GetTransform().Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

void OnClick(engine::Button& b, std::function<void()> f) { b.onClick.Connect(std::move(f)); }

}  // namespace settings

using namespace settings;

// ---- toggle looks ----

void UpdateToggleBtn(engine::Image& image, bool on) {
    // Derives the new picture from the current one by swapping the suffix. A path ending in
    // "Btn1_0" loses its folder, is cut after the last underscore to "Btn1_", and becomes
    // "SettingNotification/Btn1_1" when on. Calling it again with the same state gives the same
    // name.
    std::string name = social::SpritePathOf(image.GetGameObject());
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // An image with no sprite yet falls back to its object's name, so an object "Btn2" gets
    // "Btn2_1" or "Btn2_0".
    if (name.empty()) name = image.GetGameObject().Name();
    const auto cut = name.rfind('_');
    // A name without an underscore gets one appended, so the next call finds the cut in the same
    // place and the base stays stable.
    const std::string base = cut == std::string::npos ? name + "_" : name.substr(0, cut + 1);
    social::SetSprite(image, "SettingNotification/" + base + (on ? "1" : "0"));
    // Without the atlas the look is the tint.
    image.color = on ? engine::Color{1, 1, 1, 1} : engine::Color{0.45f, 0.45f, 0.5f, 1};
}

// Reads the state back from the suffix UpdateToggleBtn writes, not from the tint. An image without
// a sprite counts as off.
bool ToggleLookOn(const engine::Image& image) {
    const std::string path = social::SpritePathOf(image.GetGameObject());
    return !path.empty() && path.back() == '1';
}

// ---- the window ----

void NewSettingNotification::BaseTapBtn::Init(engine::GameObject& button) {
    // Looks up the three parts by child name and fails at once if one is missing, because Show and
    // Hide use them without checking.
    if (engine::GameObject* g = button.Find("Background")) bgImage = g->GetComponent<engine::Image>();
    textObj = button.Find("Label");
    if (engine::GameObject* g = button.Find("Icon")) iconImage = g->GetComponent<engine::Image>();
    if (!bgImage || !textObj || !iconImage) throw std::runtime_error(button.Name() + ": a tab button needs Background, Label and Icon");
    // The tab's own picture, named after its button ("Btn1" .. "Btn4"): templates name no atlas
    // pictures, and selecting a tab changes only the icon's place and alpha.
    social::SetSprite(*iconImage, "SettingNotification/" + button.Name() + "_1");
}

void NewSettingNotification::BaseTapBtn::Show() {
    // Skips the repaint when the tab is already selected; the page itself is still refreshed by
    // OnTapBtnClick.
    if (isShow) return;
    isShow = true;
    social::SetSprite(*bgImage, "SettingNotification/IconSetBar_1");
    bgImage->color = engine::Color{0.24f, 0.42f, 0.55f, 1};
    // The selected icon moves left to x = -10 to stand beside the label, which is visible just in
    // this state; Hide puts it at x = 24. An icon without a RectTransform keeps its place.
    if (auto* r = iconImage->GetGameObject().GetComponent<engine::RectTransform>()) r->anchoredPosition = {-10, 0};
    iconImage->color = engine::Color{1, 1, 1, 1};
    textObj->SetActive(true);
}

void NewSettingNotification::BaseTapBtn::Hide() {
    if (!isShow) return;
    isShow = false;
    social::SetSprite(*bgImage, "SettingNotification/IconSetBar_0");
    bgImage->color = engine::Color{0.16f, 0.2f, 0.25f, 1};
    if (auto* r = iconImage->GetGameObject().GetComponent<engine::RectTransform>()) r->anchoredPosition = {24, 0};
    iconImage->color = engine::Color{1, 1, 1, 0.7f};
    textObj->SetActive(false);
}

void NewSettingNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewSettingNotification";
    bind::NewSettingNotification w;
    // The binding comes before anything else because the steps below all use the widgets it finds.
    w.Bind(*this);
    closeBtn_ = w.nsClose;
    titleText_ = w.nsTitle;
    OnClick(*closeBtn_, &NewSettingNotification::OnHideSettingPanel);

    // Button i, page i and title i belong together by position, so a template that lacks one of
    // the eight children is refused instead of being shown with shifted tabs.
    const auto buttons = Numbered(*w.nsTapBtns, "Btn", 4);
    const auto pages = Numbered(*w.nsTapObjs, "Tap", 4);
    if (buttons.size() != 4 || pages.size() != 4) throw std::runtime_error(me + ": the template needs four tab buttons and four pages");
    for (int i = 0; i < 4; ++i) {
        baseTapBtnArray_[static_cast<std::size_t>(i)].Init(*buttons[static_cast<std::size_t>(i)]);
        auto* b = buttons[static_cast<std::size_t>(i)]->GetComponent<engine::Button>();
        if (b == nullptr) throw std::runtime_error(me + ": tab button " + std::to_string(i + 1) + " is no button");
        // Captures i by value, since the handler runs long after the loop variable is gone.
        OnClick(*b, [this, i] { OnTapBtnClick(i); });
    }
    // The order of the slots must match Tap1 to Tap4 in the template and the titles in
    // titleTextStrArray.
    subUIPanelArray_[0] = std::make_unique<SettingSubPanel>();
    subUIPanelArray_[1] = std::make_unique<ControlSubPanel>();
    auto account = std::make_unique<AccountSubPanel>();
    // A plain pointer to the account page, taken before the move; slot 2 keeps the ownership.
    accountSubPanel_ = account.get();
    subUIPanelArray_[2] = std::move(account);
    subUIPanelArray_[3] = std::make_unique<GameSubPanel>();
    // Binding may already draw and save: GameSubPanel applies the stored auto-activate choice
    // here, so the account store has to be usable by now.
    for (std::size_t i = 0; i < 4; ++i) subUIPanelArray_[i]->BindPage(*pages[i]);
    w.nsDebug->GetGameObject().SetActive(false);
}

void NewSettingNotification::Show() {
    social::PopupOf(*this).Show();
    // Goes through the click path so that the page redraws with current values on every opening,
    // even when the same tab was open before.
    OnTapBtnClick(curShowSubPanelIndex_);
}

void NewSettingNotification::OnTapBtnClick(int index) {
    // The index addresses three arrays below, so anything outside 0 to 3 is ignored and the open
    // tab stays.
    if (index < 0 || index > 3) return;
    // Walks all tabs in order: for index 1, tab 0 hides, tab 1 shows, then tabs 2 and 3 hide. A
    // page may therefore be shown before a later one is hidden, and pages must not depend on the
    // opposite order.
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i == index) {
            baseTapBtnArray_[k].Show();
            // Runs even if the button was already selected, so a page's OnShow must stand being
            // called repeatedly without a hide in between.
            subUIPanelArray_[k]->OnShow();
        } else {
            baseTapBtnArray_[k].Hide();
            subUIPanelArray_[k]->OnHide();
        }
    }
    // Remembered so that the next Show opens this tab again.
    curShowSubPanelIndex_ = index;
    titleText_->text = GetTranslationSafely(titleTextStrArray[static_cast<std::size_t>(index)]);
}

void NewSettingNotification::OnHideSettingPanel() {
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.IsVisible()) popup.Hide();
}

void NewSettingNotification::OnShow() {
    BaseUIPanel::OnShow();
    // One stop per showing: a second show without a hide does not stop the clock twice.
    if (!stopped_ && S().stopSinglePlayer) S().stopSinglePlayer(true);
    stopped_ = true;
}

void NewSettingNotification::OnHide() {
    // Restarts the clock just for a stop made by OnShow; a hide without a preceding show leaves it
    // alone.
    if (stopped_ && S().stopSinglePlayer) S().stopSinglePlayer(false);
    stopped_ = false;
    BaseUIPanel::OnHide();
}

void NewSettingNotification::OnDestroy() {
    // Covers a window destroyed while still showing, which would otherwise leave the game stopped.
    // After a normal hide stopped_ is false and nothing is called twice.
    if (stopped_ && S().stopSinglePlayer) S().stopSinglePlayer(false);
    stopped_ = false;
    // Pages get Destroy while their objects still exist, then the array releases them. A slot is
    // null if Awake did not get as far as filling it.
    for (auto& page : subUIPanelArray_) {
        if (page) page->Destroy();
    }
    subUIPanelArray_ = {};
    // Pointed into the array just emptied, so it must be cleared with it.
    accountSubPanel_ = nullptr;
    BaseUIPanel::OnDestroy();
}

// ---- game settings ----

void SettingSubPanel::BindPage(engine::GameObject& page) {
    gameObject = &page;
    bind::NewSettingNotification_Tap1 w;
    w.Bind(page, "SettingSubPanel");
    bgmSlider_ = w.t1Bgm;
    soundEffectSlider_ = w.t1Eff;
    highResolutionBtn_ = w.t1High;
    showFPSBtn_ = w.t1Fps;
    changeAccountBtn_ = w.t1Change;
    leaveRoomBtn_ = w.t1Leave;
    shakeBtn_ = w.t1Shake;
    // A slider writes to the store on each change while it is dragged. That is why Redraw has to
    // set the sliders without notifying.
    bgmSlider_->onValueChanged.Connect([](float v) { Store().SetBgmVolume(v); });
    soundEffectSlider_->onValueChanged.Connect([](float v) { Store().SetEffectSoundVolume(v); });
    // The handlers hold a bare pointer to this page object, so it must live as long as its buttons
    // can be clicked.
    OnClick(*highResolutionBtn_, [this] { OnHighResolution(); });
    OnClick(*showFPSBtn_, [this] { OnShowFps(); });
    OnClick(*changeAccountBtn_, [this] { OnChangeAccount(); });
    OnClick(*leaveRoomBtn_, [this] { OnLeave(); });
    OnClick(*shakeBtn_, [this] { OnShake(); });
}

void SettingSubPanel::OnShow() {
    gameObject->SetActive(true);
    Redraw();
}

void SettingSubPanel::OnHide() { gameObject->SetActive(false); }

namespace {
// The toggle look is drawn on the Image of the button's own object, not of a child. A button
// without one is a template error and throws.
engine::Image& ImageOf(engine::Button& b) {
    auto* image = b.GetGameObject().GetComponent<engine::Image>();
    if (image == nullptr) throw std::runtime_error(b.GetGameObject().Name() + ": a toggle button needs its image");
    return *image;
}
}  // namespace

void SettingSubPanel::Redraw() {
    // Leaving makes sense inside a match or room and changing account in the lobby, so exactly one
    // of the two buttons is shown.
    const bool lobby = SceneName() == "Lobby";
    leaveRoomBtn_->GetGameObject().SetActive(!lobby);
    changeAccountBtn_->GetGameObject().SetActive(lobby);
    player::UserDataManager& store = Store();
    // A notifying set would run the handlers from BindPage and write the value just read back into
    // the store.
    bgmSlider_->SetValueWithoutNotify(store.bgmVolume());
    soundEffectSlider_->SetValueWithoutNotify(store.effectSoundVolume());
    // Level 0 is the high setting, so the button looks on for 0 and off for 1.
    UpdateToggleBtn(ImageOf(*highResolutionBtn_), store.resolutionLevel() == 0);
    UpdateToggleBtn(ImageOf(*showFPSBtn_), store.isShowFPS());
    UpdateToggleBtn(ImageOf(*shakeBtn_), store.isShake());
}

void SettingSubPanel::OnHighResolution() {
    // Flips between the two levels: 0 becomes 1 and 1 becomes 0. The picture is then drawn from
    // the store again, so it shows what was kept and not what was asked for.
    Store().SetResolutionLevel((Store().resolutionLevel() + 1) % 2);
    UpdateToggleBtn(ImageOf(*highResolutionBtn_), Store().resolutionLevel() == 0);
}

void SettingSubPanel::OnShowFps() {
    Store().SetIsShowFPS(!Store().isShowFPS());
    UpdateToggleBtn(ImageOf(*showFPSBtn_), Store().isShowFPS());
}

void SettingSubPanel::OnShake() {
    Store().SetIsShake(!Store().isShake());
    UpdateToggleBtn(ImageOf(*shakeBtn_), Store().isShake());
}

void SettingSubPanel::OnChangeAccount() {
    // The window closes first, then the connection is dropped before the account change begins.
    HideWindow();
    Run(S().disconnect);
    Run(S().changeAccount);
}

void SettingSubPanel::OnLeave() {
    // A prefix test: "Room1" is a waiting room, while "TrainingRoom1" merely contains the word and
    // goes through the match path below.
    if (SceneName().rfind("Room", 0) == 0) {
        Run(S().leaveWaitingRoom);
    } else {
        // Read once before any hook runs, so that both later tests see the mode the match was left
        // in.
        const int mode = S().replayMode ? S().replayMode() : 0;
        // Settlement comes first in either kind of match, before the quit is raised and the room
        // is left.
        Run(S().sendForcedSettlement);
        if (mode == kSinglePlayer) {
            Run(S().raiseForceQuit);
            Run(S().sendOutgoingCommands);
            Run(S().endSinglePlayer);
        } else {
            // The training scene saves no record; its HUD timer is stopped instead.
            if (SceneName() != "TrainingRoom1") Run(S().saveRecord);
            else Run(S().stopHudTimer);
            // The quit is raised and outgoing commands are sent before leaveMatchRoom, while the
            // room is still joined.
            Run(S().raiseForceQuit);
            Run(S().sendOutgoingCommands);
            Run(S().leaveMatchRoom);
            // A replay being watched also needs its local game ended, after the room steps it
            // shares with online matches.
            if (mode == kLoadReplay) Run(S().singlePlayerEndGame);
        }
        // Comes after saveRecord, and is skipped for a waiting room, where no match was recorded.
        Run(S().clearRecordFlag);
    }
    Run(S().refreshActors);
    HideWindow();
}

// ---- joystick settings ----

void ControlSubPanel::BindPage(engine::GameObject& page) {
    gameObject = &page;
    const std::string me = "ControlSubPanel";
    bind::NewSettingNotification_Tap2 w;
    w.Bind(page, me);
    joystickSlider_ = w.t2Joy;
    controlBtnSlider_ = w.t2Btn;
    joystickSliderObj_ = w.t2JoyRow;
    engine::Button& joystickTips = *w.t2JoyTips;
    engine::Button& buttonTips = *w.t2BtnTips;
    // Takes up to three buttons and accepts fewer. A button's position is the joystick type it
    // stores, so the first stands for type 0.
    const auto buttons = Numbered(*w.t2Types, "Btn", 3);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = buttons[i]->GetComponent<engine::Button>();
        if (b == nullptr) throw std::runtime_error(me + ": joystick type " + std::to_string(i + 1) + " is no button");
        joystickBtnImageArray_.emplace_back(&ImageOf(*b));
        OnClick(*b, [this, i] { ChooseType(static_cast<int>(i)); });
    }
    controlBtnSlider_->onValueChanged.Connect([](float v) { Store().SetClickBtnOffset(v); });
    joystickSlider_->onValueChanged.Connect([](float v) { Store().SetStatickJoystickOffset(v); });
    using TA = TipsInit::TipsAndTargetAnchorPoint;
    using AL = TipsInit::Align;
    UIUtils::FastSetTipsBtn(joystickTips, "摇杆距离提示", static_cast<int>(TA::TipsDownAndTargetUp), static_cast<int>(AL::TipsRightAndTargetLeft), "提示");
    UIUtils::FastSetTipsBtn(buttonTips, "按键距离提示", static_cast<int>(TA::TipsDownAndTargetUp), static_cast<int>(AL::TipsRightAndTargetLeft), "提示");
}

void ControlSubPanel::OnShow() {
    gameObject->SetActive(true);
    // The type is redrawn first because it also decides whether the joystick slider's row is
    // visible.
    RedrawJoystickType();
    joystickSlider_->SetValueWithoutNotify(Store().statickJoystickOffset());
    controlBtnSlider_->SetValueWithoutNotify(Store().clickBtnOffset());
}

void ControlSubPanel::OnHide() { gameObject->SetActive(false); }

void ControlSubPanel::RedrawJoystickType() {
    const int t = Store().joystickType();
    for (std::size_t i = 0; i < joystickBtnImageArray_.size(); ++i) {
        // The reference yields null once its image is gone, and such an entry is skipped.
        if (engine::Image* image = joystickBtnImageArray_[i].Get()) UpdateToggleBtn(*image, static_cast<int>(i) == t);
    }
    // The distance slider belongs to type 0 alone. With t = 2 the third button looks on and the
    // row is hidden.
    joystickSliderObj_->SetActive(t == 0);
}

void ControlSubPanel::ChooseType(int type) {
    // The store must change before the redraw, which takes the type from there.
    Store().SetJoystickType(type);
    RedrawJoystickType();
}

// ---- account ----

namespace {

// One cell of the role grid on the account page. Init finds the widgets, and Update fills them
// from one element of the array that Redraw hands over.
class RoleItem : public IGridLayoutGroupItemInit {
public:
    void Init(engine::GameObject& go) override {
        bind::NewSettingNotification_RoleItem w;
        w.Bind(go, "RoleItem");
        headImage_ = w.riHead;
        roleLevelText_ = w.riLevel;
        talentLevelText_ = w.riTalent;
    }
    void Update(const std::any& data, int) override {
        // Throws std::bad_any_cast unless the element holds exactly a RolePtr, so Redraw must put
        // in the pointer itself and not the role it points to.
        const auto& role = std::any_cast<const player::RolePtr&>(data);
        if (!role) return;
        HeadIconUtil::SetHeadIcon(*headImage_, role->role.value_or(""), 0, "CommonUI", std::nullopt, false);
        // A level of -1 is drawn as 0, and the talent level beside it is then forced to "0"
        // whatever the role holds.
        roleLevelText_->text = std::to_string(std::max(0, role->roleLevel));
        talentLevelText_->text = role->roleLevel == -1 ? "0" : std::to_string(role->talentLevel);
    }

private:
    engine::Ref<engine::Image> headImage_;
    engine::Ref<engine::Text> roleLevelText_, talentLevelText_;
};

}  // namespace

void AccountSubPanel::BindPage(engine::GameObject& page) {
    gameObject = &page;
    // The reply listeners are prepared here but start in OnShow, so replies are handled while the
    // tab is open.
    headReply_ = ReplyListening::Of(*this, &AccountSubPanel::OnChangePlayerHead);
    assocReply_ = ReplyListening::Of(*this, &AccountSubPanel::OnAssoc);
    const std::string me = "AccountSubPanel";
    bind::NewSettingNotification_Tap3 w;
    w.Bind(page, me);
    headImage_ = w.t3Head;
    nickNameText_ = w.t3Nick;
    changeHeadFrameBtn_ = w.t3HeadBtn;
    bigMapFinishNumText_ = w.t3Map;
    towerFinishNumText_ = w.t3Tower;
    engine::GameObject& roles = *w.t3Roles;
    emailBlindingBtn_ = w.t3Copy;
    taptapBlindingBtn_ = w.t3TapTap;
    transerBlindingBtn_ = w.t3Transfer;
    renameBtn_ = w.t3Rename;
    feedBackBtn_ = w.t3Feedback;
    transerBlindingBtn_->GetGameObject().SetActive(true);
    SetShown(ParentOf(*transerBlindingBtn_), true);
    OnClick(*changeHeadFrameBtn_, [] { UINotificationUtil::ShowNewHeadIconInfoNotification(); });
    // Whatever its name suggests, this button copies the nickname.
    OnClick(*emailBlindingBtn_, [this] { OnCopy(); });
    OnClick(*transerBlindingBtn_, [this] { OnTransfer(); });
    OnClick(*renameBtn_, [] { UINotificationUtil::ShowNewRenameNotification(); });
    SetShown(ParentOf(*feedBackBtn_), false);
    groupInit_ = roles.GetComponent<GridLayoutGroupInit>();
    if (!groupInit_) throw std::runtime_error(me + ": the role grid has no GridLayoutGroupInit");
    // Gives the grid its cell factory before Redraw hands it data and asks for a refresh.
    groupInit_->createItemInitFunc = [] { return std::make_unique<RoleItem>(); };
}

void AccountSubPanel::OnShow() {
    gameObject->SetActive(true);
    Redraw();
    // Any scene name containing "Lobby" will do here, a looser test than the exact match Redraw
    // uses for the head frame row.
    renameBtn_->GetGameObject().SetActive(SceneName().find("Lobby") != std::string::npos);
    // From the tab's showing to its hiding, which the window's closing is not: one registration each.
    headReply_.Start();
    assocReply_.Start();
}

void AccountSubPanel::OnHide() {
    gameObject->SetActive(false);
    headReply_.Stop();
    assocReply_.Stop();
}

// Kept apart from Redraw so that a head change repaints one picture without rebuilding the role
// grid.
void AccountSubPanel::RedrawHead() {
    const auto row = config::PlayerHeadConfig::Current().Get(Store().data().playerHead);
    social::SetSprite(*headImage_, row->SpritePath);
}

void AccountSubPanel::Redraw() {
    SetShown(ParentOf(*taptapBlindingBtn_), false);
    SetShown(ParentOf(*changeHeadFrameBtn_), SceneName() == "Lobby");
    RedrawHead();
    const auto& passed = Store().data().passSpecialGameTypeTime;
    // The list may be shorter than two entries, and a missing one shows as 0: an empty list gives
    // 0 and 0, a list holding just 7 gives 7 and 0.
    bigMapFinishNumText_->text = std::to_string(passed.size() > 0 ? passed[0] : 0);
    towerFinishNumText_->text = std::to_string(passed.size() > 1 ? passed[1] : 0);
    // The grid takes untyped elements, so each role pointer is wrapped in std::any for
    // RoleItem::Update to unwrap.
    std::vector<std::any> roles;
    for (const auto& r : Store().data().roleDataArray) roles.emplace_back(r);
    groupInit_->dataArray = std::move(roles);
    groupInit_->Refresh();
    SetNickName(S().localNickName ? S().localNickName() : room::NuvonNetwork::playerName());
}

void AccountSubPanel::SetNickName(const std::string& name) { nickNameText_->text = name; }

void AccountSubPanel::OnCopy() {
    // Copies the text as drawn on the page, so the result is the name SetNickName set last.
    if (S().setClipboard) S().setClipboard(nickNameText_->text);
    Popups::ShowToast(GetTranslationSafely("复制成功"));
}

void AccountSubPanel::OnTransfer() {
    if (S().transferUrl.empty()) {
        engine::Logger::Warning("AccountSubPanel: no account-transfer page is set");
        return;
    }
    if (S().openUrl) S().openUrl(S().transferUrl);
}

void AccountSubPanel::OnChangePlayerHead(const net::S2C_ChangePlayerHead& m) {
    // The picture comes from the store and not from the message, so the store must already hold
    // the new head when this runs. A failed reply leaves the old picture.
    if (m.rtCode == net::ApiMessage::kSuccess) RedrawHead();
}

void AccountSubPanel::OnAssoc(const net::S2C_Assoc& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The bound type is the one the binding asked for, whichever screen sent it.
    player::OnBindingSucceeded(Store());
    SetShown(ParentOf(*taptapBlindingBtn_), false);
}

// ---- night patrol ----

void GameSubPanel::BindPage(engine::GameObject& page) {
    gameObject = &page;
    const std::string me = "GameSubPanel";
    bind::NewSettingNotification_Tap4 w;
    w.Bind(page, me);  // the mini-map button is bound and never wired
    engine::GameObject& effects = *w.t4Effects;
    engine::Button& tips = *w.t4EffTips;
    engine::GameObject& show = *w.t4Show;
    engine::GameObject& autoActive = *w.t4Auto;
    // Shared by the three button groups: it collects each button's image in order and wires the
    // click to the button's position, so image index and choice are the same number.
    auto bindGroup = [&](engine::GameObject& parent, std::size_t most, std::vector<engine::Ref<engine::Image>>& images,
                         std::function<void(int)> choose) {
        const auto buttons = Numbered(parent, "Btn", most);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            auto* b = buttons[i]->GetComponent<engine::Button>();
            if (b == nullptr) throw std::runtime_error(me + ": " + parent.Name() + " button " + std::to_string(i + 1) + " is no button");
            images.emplace_back(&ImageOf(*b));
            // choose and i are captured by value because the handler outlives this call and the
            // lambda's parameters.
            OnClick(*b, [choose, i] { choose(static_cast<int>(i)); });
        }
    };
    constexpr std::size_t kAll = 64;
    bindGroup(effects, 3, effectBtnImageArray_, [this](int i) { ChooseEffectLevel(i); });
    bindGroup(show, kAll, showbtnarrayImageArray_, [this](int i) { ChooseSkillEffectShow(i); });
    // Sized to the images, since ChooseSkillEffectShow walks both arrays with one index.
    isshowEffectArray_.assign(showbtnarrayImageArray_.size(), false);
    bindGroup(autoActive, kAll, cardAutoActiveImageArray_, [this](int i) { ChooseAutoActive(i); });
    iscardAutoActiveArray_.assign(cardAutoActiveImageArray_.size(), false);
    // Must follow the assign above, whose size is the range check. Stored true selects button 0
    // and false button 1; OnShow does not redraw this group, so its first look is set here.
    ChooseAutoActive(UIUtils::GetPlayerAutoActiveCard(false) ? 0 : 1);
    using TA = TipsInit::TipsAndTargetAnchorPoint;
    using AL = TipsInit::Align;
    UIUtils::FastSetTipsBtn(tips, "特效数量提示", static_cast<int>(TA::TipsDownAndTargetUp), static_cast<int>(AL::TipsRightAndTargetLeft), "提示");
}

void GameSubPanel::OnShow() {
    gameObject->SetActive(true);
    RedrawEffectLevel();
    // Reuses the click path to draw the stored choice, which also saves that same value again.
    ChooseSkillEffectShow(UIUtils::GetPlayerSkillEffectShow());
}

void GameSubPanel::OnHide() { gameObject->SetActive(false); }

void GameSubPanel::RedrawEffectLevel() {
    const int level = Store().effectNumLevel();
    for (std::size_t i = 0; i < effectBtnImageArray_.size(); ++i) {
        if (engine::Image* image = effectBtnImageArray_[i].Get()) UpdateToggleBtn(*image, static_cast<int>(i) == level);
    }
}

void GameSubPanel::ChooseEffectLevel(int level) {
    // Saved first, because the redraw reads the level back from the store.
    Store().SetEffectNumLevel(level);
    RedrawEffectLevel();
}

void GameSubPanel::ChooseSkillEffectShow(int choice) {
    for (std::size_t j = 0; j < showbtnarrayImageArray_.size(); ++j) {
        // The buttons act as a radio group: choosing 1 of three gives false, true, false, and the
        // pictures follow.
        isshowEffectArray_[j] = static_cast<int>(j) == choice;
        if (engine::Image* image = showbtnarrayImageArray_[j].Get()) UpdateToggleBtn(*image, isshowEffectArray_[j]);
    }
    UIUtils::SetPlayerSkillEffectShow(choice);
}

void GameSubPanel::ChooseAutoActive(int choice) {
    if (choice < 0 || static_cast<std::size_t>(choice) >= iscardAutoActiveArray_.size()) return;
    // Button 0 means on and every other button off: choice 0 stores and saves true, choice 1
    // stores and saves false.
    iscardAutoActiveArray_[static_cast<std::size_t>(choice)] = choice == 0;
    for (std::size_t j = 0; j < cardAutoActiveImageArray_.size(); ++j) {
        if (engine::Image* image = cardAutoActiveImageArray_[j].Get()) UpdateToggleBtn(*image, static_cast<int>(j) == choice);
    }
    UIUtils::SetPlayerAutoActiveCard(iscardAutoActiveArray_[static_cast<std::size_t>(choice)]);
}

}  // namespace ui
