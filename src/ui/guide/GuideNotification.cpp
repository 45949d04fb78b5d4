/*
 * Runs the guided tours: an overlay of talk boxes, a pointing finger, a dimming layer with
 * cut-outs and story pages, played by coroutines. Show picks a flow by the first code of its array
 * and queues further arrays while one runs; CheckTypeArray takes the next from the queue or hides
 * the popup. The steps share one handshake: a routine sets canClick_ and waits, and Update clears
 * it on a tap. heightLightObjList holds the current step's targets and must be filled before a
 * line is shown, since both the highlight and the talk box's place are worked out from it. Pauses
 * go through PauseGame, so that OnDestroy can release one still held.
 */
#include "ui/guide/GuideNotification.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "battle/characters/PropertyHolder.h"
#include "platform/tween/Tween.h"
#include "ui/guide/TypedText.h"
#include "config/tables/ChannelIDConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/GuideNotification.h"
#include "ui/common/RevertMask.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/StartPanels.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

// Set in Awake and cleared in OnDestroy, so it is null while no overlay exists. It does not own
// the panel.
GuideNotification* g_instance = nullptr;

// The size handed to SetCamrigFollow wherever this code points the camera, so the view does not
// jump in scale between the hero and a tour's target.
constexpr float kFollowSize = 7.5f;
// Added to the target's point in canvas units: a target at (100, 200) puts the finger at (189,
// 136), to its right and below.
constexpr engine::Vector2 kFingerOffset{89.0f, -64.0f};
constexpr const char* kFingerSprite = "GuideNotification/guideFinger";
constexpr const char* kDefaultFace = "GuideNotification/headBig_Alice";
// The caption's height above the target's point when the target has no rectangle to measure; a
// widget's caption sits at its top edge instead.
constexpr float kCaptionRaise = 64.0f;

// The lobby tour's story pages after the first: picture (empty: unchanged), text, looked up.
struct StoryPage {
    const char* picture;
    const char* text;
    // True sends the text through the translation lookup; false shows it as written here.
    bool term;
};
constexpr StoryPage kLobbyStory[] = {
    {"GuideNotification/littleDraw_7", "在英雄弗拉德的掩护下，巡夜社的幸存者们终于搭乘方舟成功撤退\n但是弗拉德却失踪了，下落不明。", false},
    {"GuideNotification/littleDraw_8", "在长时间的飞行之后，众人终于找到了传说中的浮空城。", true},
    {"GuideNotification/littleDraw_9", "上古之神遗留的遗迹、遗失已久的魔法典籍\n这些强大的力量给了众人收复家园的希望。", false},
    {"GuideNotification/littleDraw_10", "日子一天天过去，巡夜社的力量逐渐恢复\n但众人还在等待，等待那个英雄临别时预言的希望之子。", false},
    {"GuideNotification/littleDraw_11", "偶然间，一个不起眼的少年出现了。", false},
    {"", "白发、红袍、熟悉的火焰法杖\n同样坚毅的眼神，甚至相同的名字弗拉德。", false},
    {"GuideNotification/littleDraw_12", "难道，他就是预言中的希望之子？\n面对茫茫的恶魔大军，希望和奇迹真的会存在吗？", false},
};

// Null while there is no local player, for instance before the character has been made; callers
// must test it.
engine::GameObject* LocalCharacterObject() {
    battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    return local ? &local->GetGameObject() : nullptr;
}

}  // namespace

// A sprite that does not load leaves the face the box already has, and a box without a head image
// is passed over.
void GuideNotification::SetFace(AliceTalkItem& item, const std::string& sprite) {
    if (!item.headImage) return;
    if (SpritePtr loaded = SpriteManager::LoadSpriteForce(sprite)) item.headImage->sprite = std::move(loaded);
}

GuideNotification* GuideNotification::Instance() { return g_instance; }

// One set for the whole process, shared by successive overlays. An entry may be empty, so each
// call tests it first and either skips the step or uses a built-in way.
GuideHooks& GuideNotification::Hooks() {
    static GuideHooks hooks;
    return hooks;
}

// ---- talk boxes ----

void GuideNotification::AliceTalkItem::Show(const std::string& str) {
    if (!gameObject) return;
    // A closed box is opened at full scale; an open one keeps its state and only has its running
    // line dropped. Either way the old tween must go before the new one starts, or two would write
    // the same text.
    if (!isShow) {
        gameObject->SetActive(true);
        gameObject->GetTransform().SetLocalScale({1, 1, 1});
        // A line still typing from before the box closed is dropped, not finished.
        if (textTween) textTween->Kill(false);
        isShow = true;
    } else if (textTween) {
        textTween->Kill(false);
    }
    textTween.reset();
    // The line types in over a second, a whole character at a time; a box still opening types
    // once it is open.
    const bool opening = gameObject->GetTransform().LocalScale().x != 1.0f;
    // The branch above sets a closed box to scale 1, so it types at once. The delay applies to a
    // box that was already marked shown but stands at another scale.
    textTween = TypeText(text, str, kTypeSeconds, opening ? delayTime : 0.0f);
}

// The argument is ignored: the box closes at once whatever is passed. A second call does nothing,
// because isShow is already false.
void GuideNotification::AliceTalkItem::Hide(bool) {
    if (!isShow || !gameObject) return;
    // Here the line is finished rather than dropped, the opposite of what Show does.
    if (textTween) textTween->Kill(true);
    textTween.reset();
    gameObject->SetActive(false);
    isShow = false;
}

// The exact comparison works because Show stores the literal 1. The line routines ask this to
// decide whether they must wait for the box to open.
bool GuideNotification::AliceTalkItem::isShowed() const {
    return gameObject && gameObject->ActiveInHierarchy() && gameObject->GetTransform().LocalScale().x == 1.0f;
}

// ---- creation ----

void GuideNotification::Awake() {
    BaseUIPanel::Awake();
    g_instance = this;
    Bind();
    // The connection's number is kept so that whichever comes first, the scene load or OnDestroy,
    // can end it; 0 means it has ended.
    beforeLoadConnection_ = GetGameObject().GetWorld().beforeSceneLoad.Connect(
        WhileAlive([this](const std::string&, engine::LoadMode) { BeforeSceneLoad(); }));
}

void GuideNotification::BeforeSceneLoad() {
    // The prologue moved the layer under "MasterCanvas"; the next scene's HUD expects it back.
    if (auto* follow = UIPanelManager::GetPanel<UIFollowObjManager>()) {
        if (engine::GameObject* game = GetGameObject().GetWorld().Find("GameCanvas")) {
            if (follow->GetGameObject().Parent() != game) follow->GetGameObject().SetParent(game, false);
        }
    }
    // Ends its own connection, so this runs for one load at most. Setting the number to 0 keeps
    // OnDestroy from disconnecting it a second time.
    if (beforeLoadConnection_ != 0) {
        GetGameObject().GetWorld().beforeSceneLoad.Disconnect(beforeLoadConnection_);
        beforeLoadConnection_ = 0;
    }
}

void GuideNotification::Bind() {
    bind::GuideNotification w;
    w.Bind(*this);
    // The finger and the anchors are placed by their rects.
    const auto rect = [](engine::GameObject& o) {
        auto* r = o.GetComponent<engine::RectTransform>();
        if (r == nullptr) throw std::runtime_error("GuideNotification: \"" + o.Name() + "\" has no RectTransform");
        return engine::Ref<engine::RectTransform>(r);
    };
    const auto object = [](const auto& widget) { return engine::Ref<engine::GameObject>(&widget->GetGameObject()); };
    maskedObj_ = object(w.gMasked);
    fingerRect_ = rect(w.gFinger->GetGameObject());
    maskObj_ = object(w.gMask);
    passBtn_ = w.gPass;
    storyImageObj_ = object(w.gStoryImg);
    friendObj_ = object(w.gFriend);
    fireObj_ = object(w.gFire);
    enemyObj_ = object(w.gEnemy);
    storyText_ = w.gStoryText;
    storyObj_ = w.gStory;
    mapBgImage_ = w.gMapBg;
    blackBg_ = object(w.gBlack);
    noTitleIntroduceObj_ = object(w.gCaption);
    noTitleIntroduceText_ = w.gCaptionText;
    fingerUIPosRect_ = rect(*w.gFingerUIPos);
    clickMaskObj_ = object(w.gClickMask);
    showRewardPosRect_ = rect(*w.gRewardPos);
    mask2Obj_ = object(w.gMask2);
    mask3Obj_ = object(w.gMask3);
    tasktost_ = object(w.gTask);
    tasktext_ = w.gTaskText;
    hinttost_ = object(w.gHint);
    hinttext_ = w.gHintText;
    hintimg_ = w.gHintImg;
    hinteffect_ = w.gHintEffect;
    movefinger_ = object(w.gMoveFinger);
    pvObj_ = object(w.gPv);
    pvPassBtn_ = w.gPvPass;
    effectRect_ = rect(w.gEffect->GetGameObject());
    // Both pointers draw the hand from the guide's atlas rather than a plain box.
    for (const engine::Ref<engine::Image>& finger : {w.gFinger, w.gMoveFinger}) {
        if (SpritePtr hand = SpriteManager::LoadSpriteForce(kFingerSprite)) finger->sprite = std::move(hand);
    }

    // Needs both objects bound above. It starts hidden, since the template may have been saved
    // with the layer showing.
    revertMask_ = std::make_unique<UIRevertMask>(*maskedObj_, *maskObj_);
    revertMask_->Hide();

    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error("GuideNotification: no popup on " + GetGameObject().Name());
    notification_ = popup;
    // Fills the slot that PanelOf reads; without it the openers below could not find this panel.
    popup->SetData(this);
    // The hide's start: the waiting announcement shows as the overlay goes, while the lobby that
    // asked for it still stands (the hide's animation may outlast it).
    hideConnection_ = popup->onHideStarted.Connect(WhileAlive([this] {
        OnContainerHidden();
    }));

    if (engine::GameObject* container = GetGameObject().Find("UIE - Notification Container")) {
        // Boxes are numbered from 1 without gaps, and the first missing number ends the search:
        // with boxes 1, 2 and 4, just two are taken. Box n lands at index n - 1, so TalkItem(2) is
        // "AliceTalkItem3".
        for (int n = 1;; ++n) {
            engine::GameObject* box = container->Find("AliceTalkItem" + std::to_string(n));
            if (box == nullptr) break;
            AliceTalkItem item;
            item.gameObject = box;
            // The template's place, which PlaceTalkItem returns to before each new search.
            if (const auto* place = box->GetComponent<engine::RectTransform>()) item.home = place->anchoredPosition;
            if (engine::GameObject* t = box->Find("Image/Text")) item.text = t->GetComponent<engine::Text>();
            if (engine::GameObject* h = box->Find("Image (2)")) item.headImage = h->GetComponent<engine::Image>();
            // Taken from the template, so a box saved as active counts as open and Hide will close
            // it.
            item.isShow = box->ActiveSelf();
            // A box whose tour keeps its face ("unchanged") shows the guide's own, Alice, rather
            // than the template's blank picture.
            if (item.headImage && !item.headImage->sprite) SetFace(item, kDefaultFace);
            talkItemArray_.push_back(item);
        }
    }
    OnClick(*passBtn_, &GuideNotification::OnPassBtnClick);
    OnClick(*pvPassBtn_, &GuideNotification::OnClickPvPassBtn);
    pvPassBtn_->GetGameObject().SetActive(false);
}

// Gives back what outlives the panel: the pause, the event listeners, the two signal connections
// and the camera tween. A number of 0 means there is nothing to remove. The base class comes last,
// while the members are still usable.
void GuideNotification::OnDestroy() {
    // A pause held by a tour that is cut short would otherwise stay, as the pause flag belongs to
    // TandemManager and not to this panel.
    if (holdsPause_) PauseGame(false);
    StopWeaponListener();
    if (bottleListener_ != 0) {
        core::EventDispatcher::Instance().RemoveListener(core::EventName::DailyTaskEvent::OnUseBottle, core::EventHandle{bottleListener_});
    }
    if (notification_ && hideConnection_ != 0) notification_->onHideStarted.Disconnect(hideConnection_);
    if (beforeLoadConnection_ != 0) GetGameObject().GetWorld().beforeSceneLoad.Disconnect(beforeLoadConnection_);
    KillCameraTween();
    // A newer overlay may already have put itself here; its pointer must not be cleared by the old
    // one.
    if (g_instance == this) g_instance = nullptr;
    BaseUIPanel::OnDestroy();
}

// ---- dispatch ----

std::string GuideNotification::SceneName() const { return GetGameObject().GetWorld().ActiveScene().Name(); }

// Starts the flow of the first code, or queues the whole array while another flow runs. An empty
// array throws before anything has changed, because the code is read without a further test.
void GuideNotification::Show(const std::vector<int>& typeArray) {
    if (typeArray.empty()) throw std::invalid_argument("GuideNotification: Show needs a guide code");
    if (isShowing_) {
        unshowTypeArrayQueue_.push_back(typeArray);
        return;
    }
    // Set before the flow starts, so that a Show called from inside it is queued. CheckTypeArray
    // clears it.
    isShowing_ = true;
    ShowOverlay();
    startedFlows_.push_back(typeArray[0]);
    engine::World& world = GetGameObject().GetWorld();
    switch (typeArray[0]) {
        case kStar:
            cameraFollowTra_ = &world.CreateObject("CameraFollowTra");
            flow_ = StartRoutine(StarCoroutine());
            break;
        // The same code means three things by scene: the first beginner stage plays the intro,
        // "prologueMap_001" starts no routine and just listens for a weapon, and any other scene
        // is taken for the lobby.
        case kLobbyFirst: {
            SetSettingButton(false);
            const std::string scene = SceneName();
            if (scene == "BeginnerGuideStage1") {
                core::AudioClipManager::ChangeBGMVolume(0.0f);
                fingerUIPosObjArray_.clear();
                for (engine::GameObject* f : fingerUIPosRect_->GetGameObject().Children()) fingerUIPosObjArray_.emplace_back(f);
                flow_ = StartRoutine(FirstCoroutine());
                Log(kNewPlayerStrandedSceneEvent, {"0", scene, "新手引导"});
                break;
            }
            if (scene == "prologueMap_001") {
                // One listener at most, even if this code is shown again in the same scene;
                // otherwise the event would be logged once for each.
                if (weaponListener_ == 0) {
                    weaponListener_ = core::EventDispatcher::Instance()
                                          .AddListener("GameEventOnWeaponChange",
                                                       WhileAlive([this](const core::EventArgs&) {
                                                           OnPrologueWeaponChange();
                                                       }))
                                          .id;
                }
                pvObj_->SetActive(false);
                Log(kNewPlayerStrandedSceneEvent, {"0", scene, "序章"});
                break;
            }
            engine::GameObject* fingers = world.Find("FingerPos");
            engine::GameObject* camera = world.Find("CameraFollowTra");
            // The lobby tour cannot go without these two, so a scene that lacks either stops here
            // with its name, before any routine has started.
            if (fingers == nullptr || camera == nullptr) {
                throw std::runtime_error("GuideNotification: the lobby scene " + scene + " has no FingerPos or CameraFollowTra");
            }
            fingerUIPosObjArray_.clear();
            // The children's order matters: LobbyFirstCoroutine picks its camera goal by index.
            for (engine::GameObject* f : fingers->Children()) fingerUIPosObjArray_.emplace_back(f);
            blackBg_->SetActive(false);
            storyObj_->SetActive(false);
            cameraFollowTra_ = camera;
            flow_ = StartRoutine(LobbyFirstCoroutine());
            pvObj_->SetActive(false);
            break;
        }
        case kBigMap:
            flow_ = StartRoutine(BigMapCoroutine());
            break;
        case -4:
            flow_ = StartRoutine(RoomCoroutine());
            break;
        case -5:
            flow_ = StartRoutine(SecondHunterLevelCoroutine());
            break;
        // Any other code is handled as an unlock tour, which receives the whole array and not just
        // its first entry.
        default: {
            if (engine::GameObject* camera = world.Find("CameraFollowTra")) {
                cameraFollowTra_ = camera;
            } else {
                // Scenes without a camera target get an empty object, so that camera moves have
                // something to move.
                cameraFollowTra_ = &world.CreateObject("CameraFollowTra");
            }
            flow_ = StartRoutine(UnlockItemCorouine(typeArray));
            break;
        }
    }
}

void GuideNotification::ShowOverlay() {
    // The ignored first hide is the container's own, before anything showed it; our popups
    // open shown, so once a flow shows the overlay every later hide counts.
    isFirstHide_ = false;
    BaseUIPanel::Show();
    notification_->PopupElement::Show();
}

// This way in neither looks at isShowing_ nor uses the queue, and its routine is not kept in
// flow_. The routine takes the message by value, so the caller's object need not outlive this
// call.
void GuideNotification::Show(const net::S2C_LevelUpHunter& protocol) {
    ShowOverlay();
    cameraFollowTra_ = &GetGameObject().GetWorld().CreateObject("CameraFollowTra");
    StartRoutine(LevelUpHunterCorouine(protocol));
}

void GuideNotification::CheckTypeArray() {
    // Must come before Show(next), which would otherwise find the overlay busy and put the same
    // array back at the end of the queue.
    isShowing_ = false;
    if (!unshowTypeArrayQueue_.empty()) {
        // Moved out before the pop, since popping destroys the front element. With {-4} and {-5}
        // waiting, {-4} starts now and {-5} stays for the next call.
        std::vector<int> next = std::move(unshowTypeArrayQueue_.front());
        unshowTypeArrayQueue_.pop_front();
        Show(next);
        return;
    }
    // With the queue empty the popup hides, which in turn fires OnContainerHidden and any waiting
    // announcement.
    UINotificationUtil::HideNotification(UINotificationUtil::GuideNotification);
}

// No "UIGame" panel means no lobby HUD in this scene, and nothing is done. A HUD without the
// button is a broken template and throws.
void GuideNotification::SetSettingButton(bool shown) {
    BaseUIPanel* game = UIPanelManager::GetPanel("UIGame");
    if (game == nullptr) return;
    engine::GameObject* button = game->GetGameObject().Find("TopBarBg/SettingBtn");
    if (button == nullptr) throw std::runtime_error("GuideNotification: the lobby HUD has no TopBarBg/SettingBtn");
    button->SetActive(shown);
}

void GuideNotification::Log(int event, std::vector<std::string> values) {
    if (Hooks().logEvent) Hooks().logEvent(event, values);
}

// Without a localUserId hook the message carries an empty uid, and without a send hook nothing
// leaves.
void GuideNotification::SendFinishGuide() {
    auto m = std::make_shared<net::C2S_FinishGuide>();
    m->uid = Hooks().localUserId ? Hooks().localUserId() : std::string();
    if (Hooks().send) Hooks().send(m);
}

// Kill(true) finishes the move instead of leaving the target halfway. The handle is dropped even
// when the tween has already ended, so calling this twice is harmless.
void GuideNotification::KillCameraTween() {
    if (cameraTween_) {
        if (cameraTween_->IsActive()) cameraTween_->Kill(true);
        cameraTween_.reset();
    }
}

// Every pause and release in this code goes through here, because holdsPause_ has to match the
// shared flag for OnDestroy to know what to undo.
void GuideNotification::PauseGame(bool pause) {
    sim::TandemManager::SetIsPauseGame(pause);
    holdsPause_ = pause;
}

// Three ways, in this order: the installed hook, the tour's own target placed on the hero, or the
// hero directly when there is no target. With no local character the camera stays as it is.
void GuideNotification::FollowLocalCharacter() {
    if (Hooks().followLocalCharacter) {
        Hooks().followLocalCharacter();
        return;
    }
    engine::GameObject* local = LocalCharacterObject();
    if (local == nullptr) return;
    if (!cameraFollowTra_) {
        core::Utils::SetCamrigFollow(local->GetTransform(), kFollowSize, false);
        return;
    }
    // The camera tracks the tour's target, which starts on the hero: the tour's camera moves
    // then move the view.
    cameraFollowTra_->GetTransform().SetPosition(local->GetTransform().Position());
    core::Utils::SetCamrigFollow(cameraFollowTra_->GetTransform(), kFollowSize, false);
}

// The common end of the lobby tour, reached from its last step and from the skip button. It must
// therefore undo the pause, the hidden settings button and the camera whichever step was reached.
void GuideNotification::FinishLobbyGuide() {
    // The move ends before the camera is handed back to the hero, so that no tween goes on
    // shifting a target the tour has finished with.
    KillCameraTween();
    if (Hooks().followLocalCharacter) {
        Hooks().followLocalCharacter();
    } else if (engine::GameObject* local = LocalCharacterObject()) {
        core::Utils::SetCamrigFollow(local->GetTransform(), kFollowSize, false);
    }
    PauseGame(false);
    SendFinishGuide();
    session::LogManager::Instance().OnRewardDiamond(UIUtils::Account().diamond(),
                                                    session::LogManager::RewardDiamondReason::GameBegin, "");
    if (Hooks().markFinished) {
        Hooks().markFinished();
    } else {
        UIUtils::Account().mutableData().isFinishGuide = true;
    }
    SetSettingButton(true);
    // Nothing is left to skip: the button would sit over the lobby's join button.
    if (passBtn_) passBtn_->GetGameObject().SetActive(false);
    // Last, because it may start the next queued flow or hide the popup; everything above belongs
    // to the finished tour.
    CheckTypeArray();
}

void GuideNotification::OnPrologueWeaponChange() {
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    const auto* equipment = local != nullptr ? local->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    // The event also comes for changes that leave the hero without an extra weapon; the listener
    // then stays and waits for the next one.
    if (equipment == nullptr || equipment->GetExtraWeaponNum() <= 0) return;
    Log(kNewGamePrologueEvent, {"0", "2"});
    // Logged once: the listener goes after the first extra weapon.
    StopWeaponListener();
}

// May be called at any time, since a number of 0 returns at once. Both the logged weapon change
// and OnDestroy use it.
void GuideNotification::StopWeaponListener() {
    if (weaponListener_ == 0) return;
    core::EventDispatcher::Instance().RemoveListener("GameEventOnWeaponChange", core::EventHandle{weaponListener_});
    weaponListener_ = 0;
}

void GuideNotification::OnPassBtnClick() {
    const std::string scene = SceneName();
    if (scene == "BeginnerGuideStage1" || scene == "BeginnerGuideStage2") {
        // Before the intro has begun the prologue starts over; after it, the lobby loads.
        if (flow_.IsValid()) {
            StopRoutine(flow_);
            flow_ = StartRoutine(FirstCoroutine());
        } else if (Hooks().loadLobby) {
            Hooks().loadLobby();
        }
    } else {
        if (flow_.IsValid()) StopRoutine(flow_);
        flow_ = {};
        FinishLobbyGuide();
    }
    // One press is all it takes: the button goes, whichever branch ran.
    passBtn_->GetGameObject().SetActive(false);
}

// Music that cannot be played is logged and the tour goes on in silence; an exception let through
// here would end the caller.
void GuideNotification::PlayGuideMusic(const char* name) {
    try {
        core::AudioClipManager::PlayBGM(name, true);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("GuideNotification: no music ") + name + ": " + e.what());
    }
}

void GuideNotification::OnClickPvPassBtn() {
    isPressSkipPv_ = true;
    pvObj_->SetActive(false);
    pvPassBtn_->GetGameObject().SetActive(false);
    PlayGuideMusic("sea2");
    Log(kNewGuideProcessRecordEvent, {"0", "0"});
}

// Runs as a hide starts. The first hide can be ignored through isFirstHide_, which ShowOverlay
// turns off, so that after an opening the announcement is no longer held back.
void GuideNotification::OnContainerHidden() {
    if (isFirstHide_) {
        isFirstHide_ = false;
        return;
    }
    if (isNeedShowAnnouncement) {
        // Cleared before the hook runs, so a hide caused by the announcement itself does not show
        // it again.
        isNeedShowAnnouncement = false;
        if (Hooks().showAnnouncement) Hooks().showAnnouncement();
    }
}

// ---- the tap and the per-frame layout ----

bool GuideNotification::TapThisFrame() const {
    const std::string scene = SceneName();
    const bool onlyOverUI = scene == "BeginnerGuideStage1" || scene == "BeginnerGuideStage2";
    for (const engine::Touch& touch : engine::Input::Touches()) {
        // Only the start of a touch counts; a finger that is held or dragged would otherwise tap
        // again on every frame.
        if (touch.phase != engine::TouchPhase::Began) continue;
        if (!onlyOverUI || engine::EventSystem::Raycast(touch.position) != nullptr) return true;
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        return !onlyOverUI || engine::EventSystem::Raycast(engine::Input::MousePosition()) != nullptr;
    }
    return false;
}

// The targets stay in heightLightObjList, and the effect is not touched: steps that switch the
// effect on have to switch it off themselves.
void GuideNotification::HideHighlight() {
    revertMask_->Hide();
    fingerRect_->GetGameObject().SetActive(false);
    noTitleIntroduceObj_->SetActive(false);
}

void GuideNotification::Update() {
    // The tap is handled before the layout below, so the layout sees the state the tap has left.
    // Clearing canClick_ is what releases the waiting routine.
    if (canClick_ && TapThisFrame()) {
        canClick_ = false;
        // False between the lines of a multi-line step, where a tap should bring the next line and
        // keep the highlight.
        if (clickHideHeightLight) HideHighlight();
    }
    // Laid out again each frame, so that finger, caption and cut-outs follow targets that move.
    // The cached arguments repeat the last call, without its sound. A step shown with mask type 1
    // has the layer off and keeps its first layout.
    if (maskedObj_->ActiveSelf() && !heightLightObjList.empty()) {
        ShowHeightLight(cacheShowMaskParam_, cacheTitleStrParam_, cacheOtherMaskObjParam_.Get(), false, 0);
    }
}

void GuideNotification::ShowHeightLight(bool showMask, const std::string& titleStr, engine::GameObject* otherMaskObj,
                                        bool isSound, int maskType) {
    if (isSound) core::AudioClipManager::PlayEffectSound("UI/highlightFousOn");
    cacheShowMaskParam_ = showMask;
    cacheTitleStrParam_ = titleStr;
    cacheOtherMaskObjParam_ = otherMaskObj;
    std::vector<engine::GameObject*> targets;
    // Targets may have been destroyed since they were listed; the dead ones are left out here and
    // the list itself is not changed.
    for (const auto& t : heightLightObjList) {
        if (t) targets.push_back(t.Get());
    }
    if (showMask) revertMask_->Show(targets, otherMaskObj);
    // Type 0 leaves the dimming layer on and type 1 turns it off. This comes after the mask's
    // Show, so it has the last word on the layer.
    maskedObj_->SetActive(maskType < 1);
    // Without a live target the mask may still be up, but finger, effect and caption stay where
    // they were. Lines that point at nothing rely on this.
    if (targets.empty()) return;
    // The cut-outs cover all targets, while the pointers and the caption go to the first one. The
    // order of the list therefore matters.
    engine::GameObject& first = *targets.front();
    engine::Canvas* canvas = engine::Canvas::Of(GetGameObject());
    if (canvas == nullptr) return;
    const engine::Vector2 screen = core::Utils::GetObjectScreenPosition(first);
    const engine::Vector2 p = canvas->ScreenToCanvas(screen);
    fingerRect_->SetPosition({p.x + kFingerOffset.x, p.y + kFingerOffset.y});
    // For these two buttons the effect takes the button's anchored position as it is instead of
    // the converted point.
    if (first.Name() == "upgrade" || first.Name() == "EnterBtn") {
        if (auto* r = first.GetComponent<engine::RectTransform>()) effectRect_->anchoredPosition = r->anchoredPosition;
    } else {
        effectRect_->SetPosition(p);
    }
    if (titleStr.empty()) return;
    engine::Vector2 at{p.x, p.y + kCaptionRaise};
    if (auto* r = first.GetComponent<engine::RectTransform>()) {
        if (const engine::Canvas* own = engine::Canvas::Of(first)) {
            // Puts the caption at the widget's top edge, measured in screen units from its pivot.
            // With a height of 100 on screen, a pivot of 0.5 and the point at y = 300, that is 300
            // + 50 = 350; a pivot of 1 is already the top and adds nothing.
            const engine::Vector2 h = core::Utils::GetUISizeToScreenPosLength(*own, r->Size());
            at = canvas->ScreenToCanvas({screen.x, screen.y + h.y * (1.0f - r->pivot.y)});
        }
    }
    if (auto* rt = noTitleIntroduceObj_->GetComponent<engine::RectTransform>()) rt->SetPosition(at);
    noTitleIntroduceObj_->SetActive(true);
    noTitleIntroduceText_->text = titleStr;
    // After the text is set, because the size is fitted to the text it finds.
    if (auto* sizer = noTitleIntroduceText_->GetComponent<AutoSetTextSize>()) sizer->AutoSet(true);
}

namespace {

float Area(const engine::Rect& r) { return r.width * r.height; }

// Room left between a moved talk box and what it stands clear of, in canvas units.
constexpr float kTalkBoxGap = 16.0f;

// A widget's rectangle in another canvas's units.
engine::Rect OnCanvas(const engine::RectTransform& rect, const engine::Canvas& own, const engine::Canvas& canvas) {
    const float k = own.scaleFactor / canvas.scaleFactor;
    const engine::Rect& o = rect.CanvasRect();
    return {o.x * k, o.y * k, o.width * k, o.height * k};
}

// The shown title of the popup a widget sits in: the popup's own title label, else its first
// shown object named "Title" (null: none, or the widget is in no popup).
const engine::GameObject* PanelTitleOf(const engine::GameObject& widget) {
    const auto* popup = widget.GetComponentInParent<engine::Popup>(true);
    if (popup == nullptr) return nullptr;
    if (popup->title && popup->title->GetGameObject().ActiveInHierarchy()) return &popup->title->GetGameObject();
    std::vector<const engine::GameObject*> level{&popup->GetGameObject()};
    while (!level.empty()) {
        std::vector<const engine::GameObject*> next;
        for (const engine::GameObject* o : level) {
            for (const engine::GameObject* child : o->Children()) {
                if (!child->ActiveInHierarchy()) continue;
                if (child->Name() == "Title" && child->GetComponent<engine::RectTransform>() != nullptr) return child;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

}  // namespace

// Moves a talk box off the things its line points at. It gathers rectangles to keep clear, lists
// candidate columns and rows, and takes the first place that covers none of them, or else the one
// that covers the least. heightLightObjList must already hold the step's targets.
void GuideNotification::PlaceTalkItem(AliceTalkItem& item, const engine::GameObject* otherMaskObj) const {
    auto* box = item.gameObject ? item.gameObject->GetComponent<engine::RectTransform>() : nullptr;
    const engine::RectTransform* parent = box ? box->ParentRect() : nullptr;
    const engine::Canvas* canvas = engine::Canvas::Of(GetGameObject());
    if (box == nullptr || parent == nullptr || canvas == nullptr) return;
    // Back to the template's place first; otherwise each step would start from where the last one
    // left the box.
    box->anchoredPosition = item.home;
    // What the line points at, in the overlay's canvas units: each target's own rectangle (a
    // widget's) and the cut-out that will open over it; the first target's whole extent.
    const engine::GameObject& cutOut = otherMaskObj != nullptr ? *otherMaskObj : *maskObj_;
    const auto* cutRect = cutOut.GetComponent<engine::RectTransform>();
    const engine::Vector2 cut = cutRect ? cutRect->sizeDelta : engine::Vector2{};
    std::vector<engine::Rect> aims;
    std::optional<engine::Rect> first;
    for (const auto& target : heightLightObjList) {
        if (!target) continue;
        engine::Vector2 at;
        // Marks where this target's own rectangles begin in aims, so that the union below can take
        // in both of them.
        const std::size_t before = aims.size();
        if (const auto* r = target->GetComponent<engine::RectTransform>()) {
            const engine::Canvas* own = engine::Canvas::Of(*target);
            // A widget on no canvas has no place on the screen, so it gives nothing to avoid.
            if (own == nullptr) continue;
            aims.push_back(OnCanvas(*r, *own, *canvas));
            at = canvas->ScreenToCanvas(own->CanvasToScreen(r->Position()));
        } else {
            at = canvas->ScreenToCanvas(core::Utils::GetObjectScreenPosition(*target));
        }
        // The cut-out is centred on the target's point: at (400, 300) with a size of 100 by 80 it
        // starts at (350, 260).
        aims.push_back({at.x - cut.x * 0.5f, at.y - cut.y * 0.5f, cut.x, cut.y});
        if (!first) {
            engine::Rect e = aims[before];
            for (std::size_t i = before + 1; i < aims.size(); ++i) {
                const engine::Rect& a = aims[i];
                const float x0 = std::min(e.x, a.x), y0 = std::min(e.y, a.y);
                // The smallest rectangle holding both: (0, 0) sized 10 by 10 with (5, 5) sized 20
                // by 20 gives (0, 0) sized 25 by 25.
                e = {x0, y0, std::max(e.xMax(), a.xMax()) - x0, std::max(e.yMax(), a.yMax()) - y0};
            }
            first = e;
        }
        // The title of the panel the line points into is what a person reads the panel by.
        if (const engine::GameObject* title = PanelTitleOf(*target)) {
            const engine::Canvas* own = engine::Canvas::Of(*title);
            if (own != nullptr) aims.push_back(OnCanvas(*title->GetComponent<engine::RectTransform>(), *own, *canvas));
        }
    }
    // Nothing to avoid leaves the box at home. The test stands before the skip button is added, so
    // that button alone never moves a box.
    if (aims.empty()) return;
    // Nor is a moved box to hide the skip button.
    if (passBtn_ && passBtn_->GetGameObject().ActiveInHierarchy()) {
        if (const auto* pass = passBtn_->GetGameObject().GetComponent<engine::RectTransform>()) aims.push_back(pass->CanvasRect());
    }
    const engine::Rect& room = parent->CanvasRect();
    const engine::Vector2 h = item.home;
    // The box's rectangle at home, in the same units as the aims. Its size holds for all
    // candidates; only the corner changes.
    const engine::Rect home = box->RectIn(room, h);
    // Places by the box's lower left corner. Across: the box's own, then beside each aim, the
    // nearest first. Up and down: its own row (the template's band, where panels keep their
    // buttons rather than their titles), then against the first target on the screen's middle
    // side, and only then the mirrored band, where panels have their titles.
    std::vector<float> xs{home.x};
    for (const engine::Rect& aim : aims) {
        xs.push_back(aim.x - kTalkBoxGap - home.width);
        xs.push_back(aim.xMax() + kTalkBoxGap);
    }
    // The first entry is left out of the sort so that the box's own column is tried first. With
    // home at 100, candidates 40, 500 and 130 are tried as 130, 40, 500. Equal distances keep the
    // order of the aims.
    std::stable_sort(xs.begin() + 1, xs.end(), [&home](float a, float b) { return std::abs(a - home.x) < std::abs(b - home.x); });
    std::vector<float> ys{home.y};
    if (first) {
        const bool low = home.Center().y < room.Center().y;
        // A box in the lower half goes above the target, another one below it. A target topping
        // out at 300 gives 300 + 16 = 316; one starting at 300, with a box 80 high, gives 300 - 16
        // - 80 = 204.
        ys.push_back(low ? first->yMax() + kTalkBoxGap : first->y - kTalkBoxGap - home.height);
    }
    // The mirrored row negates the anchored height: a home of -200 is tried at 200.
    ys.push_back(box->RectIn(room, {h.x, -h.y}).y);
    const auto inRoom = [&room, &home](float x, float y) {
        return x >= room.x && y >= room.y && x + home.width <= room.xMax() && y + home.height <= room.yMax();
    };
    // Below zero means no place has been measured yet, so the first one is taken whatever it
    // covers.
    float least = -1.0f;
    // Rows are the outer loop: all columns of the box's own row are tried before the box changes
    // height.
    for (const float y : ys) {
        for (const float x : xs) {
            const bool own = x == home.x && y == home.y;
            // The home place is exempt from the room test. It is also the first one tried, so
            // there is a result even when no other candidate fits.
            if (!own && !inRoom(x, y)) continue;
            const engine::Rect at{x, y, home.width, home.height};
            float covered = 0.0f;
            // The overlaps are added up, so an area shared by two aims counts twice and is avoided
            // the more.
            for (const engine::Rect& aim : aims) covered += Area(engine::Rect::Intersect(at, aim));
            // Strictly less, so between equal places the earlier one stays, which is the one
            // nearer home in that row.
            if (least < 0.0f || covered < least) {
                least = covered;
                // Turns the corner back into an anchored position by adding the shift to home:
                // with h.x = -300, home.x = 100 and x = 250 the result is -150.
                box->anchoredPosition = {h.x + x - home.x, h.y + y - home.y};
            }
            if (covered == 0.0f) return;
        }
    }
}

// Throws on an index the template has no box for. The routines keep the reference across their
// waits, which holds because talkItemArray_ is filled in Bind and must not grow afterwards.
GuideNotification::AliceTalkItem& GuideNotification::TalkItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= talkItemArray_.size()) {
        throw std::out_of_range("GuideNotification: no talk box " + std::to_string(index));
    }
    return talkItemArray_[static_cast<std::size_t>(index)];
}

void GuideNotification::HideAllTalkItem() {
    for (AliceTalkItem& item : talkItemArray_) item.Hide(true);
}

// ---- routines ----

engine::Routine GuideNotification::ShowHeightLightCoroutine(int index, std::string showStr, std::function<void()> action,
                                                            bool showFinger, engine::GameObject* otherMaskObj,
                                                            bool isHideOtherTalkItem) {
    // Boxes other than this one are closed; this one stays open if it was, so consecutive lines in
    // the same box do not flicker.
    if (isHideOtherTalkItem) {
        for (std::size_t i = 0; i < talkItemArray_.size(); ++i) {
            if (static_cast<int>(i) != index) talkItemArray_[i].Hide(true);
        }
    }
    AliceTalkItem& item = TalkItem(index);
    // Placed before it is shown, so the box does not appear at home and then jump.
    PlaceTalkItem(item, otherMaskObj);
    item.Show(showStr);
    if (!item.isShowed()) co_await engine::WaitSeconds{0.5f};
    ShowHeightLight(true, "", otherMaskObj, true, 0);
    if (action) action();
    // Taps do not count for a second after the highlight, so the tap that ended the last step
    // cannot also end this one. The finger appears together with the permission to tap.
    co_await engine::WaitSeconds{1.0f};
    fingerRect_->GetGameObject().SetActive(showFinger);
    canClick_ = true;
    co_await engine::WaitUntil{[this] { return !canClick_; }};
}

engine::Routine GuideNotification::ShowHeightLightCoroutine(int index, std::vector<std::string> showStr,
                                                            std::function<void()> action, bool showFinger,
                                                            engine::GameObject* otherMaskObj, bool isHideOtherTalkItem) {
    // Returns before anything is hidden or placed, since the first line is read without a test.
    if (showStr.empty()) co_return;
    if (isHideOtherTalkItem) {
        for (std::size_t i = 0; i < talkItemArray_.size(); ++i) {
            if (static_cast<int>(i) != index) talkItemArray_[i].Hide(true);
        }
    }
    AliceTalkItem& item = TalkItem(index);
    PlaceTalkItem(item, otherMaskObj);
    item.Show(showStr[0]);
    if (!item.isShowed()) co_await engine::WaitSeconds{0.5f};
    ShowHeightLight(true, "", otherMaskObj, true, 0);
    if (action) action();
    // From here a tap brings the next line under the same highlight. With three lines the loop
    // takes two taps; the flag is set back after it, so that the third tap hides the highlight and
    // ends the step.
    clickHideHeightLight = false;
    for (std::size_t k = 1; k < showStr.size(); ++k) {
        co_await engine::WaitSeconds{1.0f};
        canClick_ = true;
        co_await engine::WaitUntil{[this] { return !canClick_; }};
        item.Show(showStr[k]);
    }
    clickHideHeightLight = true;
    co_await engine::WaitSeconds{1.0f};
    fingerRect_->GetGameObject().SetActive(showFinger);
    canClick_ = true;
    co_await engine::WaitUntil{[this] { return !canClick_; }};
}

engine::Routine GuideNotification::ShowEffectHeightLightCoroutine(int index, std::string showStr, std::function<void()> action,
                                                                  bool showEffect, engine::GameObject* otherMaskObj,
                                                                  bool isHideOtherTalkItem) {
    if (isHideOtherTalkItem) {
        for (std::size_t i = 0; i < talkItemArray_.size(); ++i) {
            if (static_cast<int>(i) != index) talkItemArray_[i].Hide(true);
        }
    }
    AliceTalkItem& item = TalkItem(index);
    PlaceTalkItem(item, otherMaskObj);
    item.Show(showStr);
    if (!item.isShowed()) co_await engine::WaitSeconds{0.5f};
    // Mask type 1 turns the dimming layer off, and the effect marks the target in place of the
    // finger. As HideHighlight leaves the effect on, the flow that called this has to turn it off.
    ShowHeightLight(true, "", otherMaskObj, true, 1);
    if (action) action();
    co_await engine::WaitSeconds{1.0f};
    effectRect_->GetGameObject().SetActive(showEffect);
    canClick_ = true;
    co_await engine::WaitUntil{[this] { return !canClick_; }};
}

engine::Routine GuideNotification::ShowHeightLightCoroutineNew(bool showFinger, bool showMask, std::string titleText,
                                                               float pauseGameTime) {
    // The pause's safety limit runs on real time, as the tap does.
    const float limitAt = pauseGameTime != 0.0f ? GetGameObject().GetWorld().UnscaledTime() + pauseGameTime : 0.0f;
    if (pauseGameTime != 0.0f) PauseGame(true);
    // The step's own targets: a lesson running beside it (the stage's bottles start theirs as they
    // are used) may hide the dimming layer and cut-outs before this step's tap, by its own tap or
    // its end. The step then lays its highlight out again: a run paused under nothing shown would
    // wait for a tap that no longer lands on anything.
    const std::vector<engine::Ref<engine::GameObject>> targets = heightLightObjList;
    const auto showOwn = [this, &targets, &titleText, showMask, showFinger](bool isSound) {
        heightLightObjList = targets;
        ShowHeightLight(showMask, titleText, nullptr, isSound, 0);
        fingerRect_->GetGameObject().SetActive(showFinger);
    };
    showOwn(true);
    co_await engine::WaitRealSeconds{0.5f};
    canClick_ = true;
    // Named: its predicate is too big to be held in place (see Routine.h).
    engine::WaitUntil untilTap{[this, limitAt, &showOwn] {
        if (limitAt != 0.0f && GetGameObject().GetWorld().UnscaledTime() >= limitAt) PauseGame(false);
        // Asked while a tap is still awaited, and silent, so bringing the highlight back does not
        // repeat the sound.
        if (canClick_ && !maskedObj_->ActiveSelf()) showOwn(false);
        return !canClick_;
    }};
    co_await untilTap;
    // Also when the limit has already lifted the pause: a second release changes nothing.
    if (pauseGameTime != 0.0f) PauseGame(false);
}

engine::Routine GuideNotification::ShowStoryCoroutine(std::string showStr) {
    storyText_->text = std::move(showStr);
    // The page stands for at least a second before a tap turns it, so a double tap does not skip
    // one.
    co_await engine::WaitSeconds{1.0f};
    canClick_ = true;
    co_await engine::WaitUntil{[this] { return !canClick_; }};
}

engine::Routine GuideNotification::CameraFollowTweenCoroutine(float moveTime, engine::Vector3 movePos) {
    if (cameraFollowTra_) {
        // An earlier move is finished first; two tweens on the same target would pull it two ways.
        KillCameraTween();
        cameraTween_ = engine::Tweens::Move(cameraFollowTra_->GetTransform(), movePos, moveTime);
    }
    // Waits a tenth of a second longer than the move, 2.1 for a move of 2.0, so the next step
    // finds the target at rest. Without a target the wait stays, and the flow keeps its pace.
    co_await engine::WaitSeconds{moveTime + 0.1f};
}

// ---- flows ----

engine::Routine GuideNotification::LobbyFirstCoroutine() {
    SendFinishGuide();
    blackBg_->SetActive(true);
    co_await engine::WaitFrames{1};
    flow_ = {};
    co_await engine::WaitSeconds{1.0f};
    // Held through the whole story and the lines after it; FinishLobbyGuide releases it.
    PauseGame(true);
    storyObj_->SetActive(true);
    engine::Ref<engine::Image> picture;
    if (engine::GameObject* image = storyObj_->Find("StoreImg")) picture = image->GetComponent<engine::Image>();
    co_await engine::WaitSeconds{1.0f};
    storyText_->GetGameObject().SetAsFirstSibling();
    auto* sequence = storyText_->GetComponent<GlideSequence>();
    for (std::size_t page = 0; page < std::size(kLobbyStory); ++page) {
        const StoryPage& p = kLobbyStory[page];
        // An empty path keeps the picture of the page before, and so does one that does not load.
        if (picture && p.picture[0] != '\0') {
            if (SpritePtr sprite = SpriteManager::LoadSpriteForce(p.picture)) picture->sprite = std::move(sprite);
        }
        if (sequence) sequence->Play();
        // The black cover lifts only once the first page has its picture. The dimming layer takes
        // raycasts while the story runs and gives them up again after the last page.
        if (page == 0) {
            blackBg_->SetActive(false);
            maskedObj_->SetActive(true);
            if (auto* dim = maskedObj_->GetComponent<engine::Image>()) dim->raycastTarget = true;
        }
        // Named locals: GCC 12 mishandles temporaries with destructors in a co_await expression.
        std::string text = p.term ? core::Utils::GetTranslationSafely(p.text) : std::string(p.text);
        engine::Routine story = ShowStoryCoroutine(std::move(text));
        co_await std::move(story);
    }
    SendFinishGuide();
    storyObj_->SetActive(false);
    maskedObj_->SetActive(false);
    if (auto* dim = maskedObj_->GetComponent<engine::Image>()) dim->raycastTarget = false;
    co_await engine::WaitFrames{1};
    // The rest of the tour needs the running lobby, so it holds until the game start flag is up.
    co_await engine::WaitUntil{[] { return sim::TandemManager::IsServerGameStart; }};
    SendFinishGuide();
    FollowLocalCharacter();
    co_await engine::WaitSeconds{0.5f};

    // No targets: the line is spoken over the mask without pointing at anything, and its box stays
    // at home.
    heightLightObjList.clear();
    engine::Routine poolLine = ShowHeightLightCoroutine(0, core::Utils::GetTranslationSafely("LobbyGuideTalk001"), {}, false, nullptr, true);
    co_await std::move(poolLine);
    TalkItem(0).Hide(true);
    if (Hooks().openCardPool) Hooks().openCardPool();
    co_await engine::WaitSeconds{0.5f};
    // Waits for the card pool to close again; the half second before gives it time to open.
    // Without the cardPoolShown hook the test passes at once.
    co_await engine::WaitUntil{[] { return !(Hooks().cardPoolShown && Hooks().cardPoolShown()); }};
    SendFinishGuide();
    SendFinishGuide();
    // Index 7 needs at least eight children under FingerPos. The size is tested first, and a
    // destroyed child counts as missing too.
    engine::GameObject* finger = fingerUIPosObjArray_.size() > 7 ? fingerUIPosObjArray_[7].Get() : nullptr;
    if (finger == nullptr) throw std::out_of_range("GuideNotification: the lobby has no finger position 7");
    engine::Routine toFinger = CameraFollowTweenCoroutine(2.0f, finger->GetTransform().Position());
    co_await std::move(toFinger);

    heightLightObjList.clear();
    heightLightObjList.emplace_back(finger);
    // The face stays on the box until the next SetFace, so a flow sets it before a line by another
    // speaker.
    SetFace(TalkItem(0), "GuideNotification/headBig_Aragorn");
    engine::Routine gameTypeLine =
        ShowHeightLightCoroutine(0, core::Utils::GetTranslationSafely("LobbyGuideTalk004"), {}, false, nullptr, true);
    co_await std::move(gameTypeLine);
    if (Hooks().openChooseGameType) {
        Hooks().openChooseGameType();
    } else {
        UINotificationUtil::ShowChooseGameTypeNotification();
    }
    TalkItem(0).Hide(true);
    clickMaskObj_->SetActive(false);
    FinishLobbyGuide();
}

engine::Routine GuideNotification::StarCoroutine() {
    blackBg_->SetActive(false);
    storyObj_->SetActive(false);
    clickMaskObj_->SetActive(true);
    co_await engine::WaitSeconds{0.5f};
    FollowLocalCharacter();
    heightLightObjList.clear();
    engine::GameObject* star = Hooks().starTreasure ? Hooks().starTreasure() : nullptr;
    // Without a star the camera does not move and the line is shown with no highlight.
    if (star != nullptr) {
        heightLightObjList.emplace_back(star);
        engine::Routine toStar = CameraFollowTweenCoroutine(1.0f, star->GetTransform().Position());
        co_await std::move(toStar);
    }
    engine::Routine starLine =
        ShowHeightLightCoroutine(0, core::Utils::GetTranslationSafely("星星宝箱中获得的星星可以升级角色哦"), {}, false, nullptr, true);
    co_await std::move(starLine);
    clickMaskObj_->SetActive(false);
    // The camera move is finished first, then FollowLocalCharacter sets the target back on the
    // hero.
    KillCameraTween();
    FollowLocalCharacter();
    CheckTypeArray();
}

engine::Routine GuideNotification::BigMapCoroutine() {
    blackBg_->SetActive(false);
    storyObj_->SetActive(false);
    PauseGame(true);
    clickMaskObj_->SetActive(true);
    co_await engine::WaitSeconds{0.5f};
    SetFace(TalkItem(1), "GuideNotification/headBig_Aragorn");
    Log(kNewGameTalkGuideEvent, {"0", "8"});
    engine::World& world = GetGameObject().GetWorld();
    heightLightObjList.clear();
    if (engine::GameObject* players = world.Find("Players")) {
        const engine::Vector3 at = players->GetTransform().Position();
        // The highlight needs an object to point at, so an empty one is placed 1.5 units above
        // "Players".
        engine::GameObject& above = world.CreateObject("GuidePlayersMark");
        above.GetTransform().SetPosition({at.x, at.y + 1.5f, 0.0f});
        heightLightObjList.emplace_back(&above);
    }
    {
        engine::Routine line = ShowHeightLightCoroutine(1, core::Utils::GetTranslationSafely("hunterGuide_023"), {}, false, nullptr, true);
        co_await std::move(line);
    }
    heightLightObjList.clear();
    if (BaseUIPanel* map = UIPanelManager::GetPanel("UIBigMap")) {
        for (engine::GameObject* child : map->GetGameObject().Children()) {
            // A prefix test, so names with a number or other ending after it match. Just the first
            // such child is highlighted.
            if (child->Name().rfind("BigMapInfoBar", 0) == 0) {
                heightLightObjList.emplace_back(child);
                break;
            }
        }
    }
    SetFace(TalkItem(0), "GuideNotification/headBig_Aragorn");
    {
        // The second map line passes its own cut-out; PlaceTalkItem reads the same object, so the
        // talk box keeps clear of the hole that really opens.
        engine::Routine line =
            ShowHeightLightCoroutine(0, core::Utils::GetTranslationSafely("hunterGuide_024"), {}, false, mask2Obj_.Get(), true);
        co_await std::move(line);
    }
    TalkItem(0).Hide(true);
    clickMaskObj_->SetActive(false);
    player::UserDataManager::Instance().SetPassedBigMap(1);
    PauseGame(false);
}

engine::Routine GuideNotification::RoomCoroutine() {
    blackBg_->SetActive(false);
    storyObj_->SetActive(false);
    clickMaskObj_->SetActive(true);
    co_await engine::WaitSeconds{0.5f};
    Log(kNewGameTalkGuideEvent, {"0", "7"});
    // The room's start strip on the lobby HUD.
    const std::vector<GameRoomSubPanel*> strips = GetGameObject().GetWorld().FindComponents<GameRoomSubPanel>();
    GameRoomSubPanel* room = strips.empty() ? nullptr : strips.front();
    // The tour points at the start button and presses it later, so with no strip or no button it
    // logs and ends here.
    if (room == nullptr || room->startBtn() == nullptr) {
        engine::Logger::Error("GuideNotification: the room tour found no room panel");
        co_return;
    }
    SetFace(TalkItem(0), "GuideNotification/headBig_Alice");
    Highlight(&room->startBtn()->GetGameObject());
    {
        engine::Routine line = FingerLine(2, core::Utils::GetTranslationSafely("hunterGuide_025"));
        co_await std::move(line);
    }
    // The tap may land anywhere, so the tour presses the button for the player once the tap has
    // cleared canClick_.
    if (!canClick_) room->OnStartBtnClick();
    // The start panel opens over the room; the tour goes on once it shows.
    co_await engine::WaitUntil{[] {
        const auto* enter = UIPanelManager::GetPanel<LongMapEnterNotificaion>();
        return enter != nullptr && enter->isShow();
    }};
    // Looked up again after the wait, whose test has just found it present and shown.
    auto* enter = UIPanelManager::GetPanel<LongMapEnterNotificaion>();
    if (enter->GetGameObject().ActiveInHierarchy()) {
        co_await engine::WaitSeconds{0.2f};
        GuideToFront();
    }
    // Null when the panel has no enter button; the effect below then keeps its place.
    engine::GameObject* enterBtn = enter->enterBtn() ? &enter->enterBtn()->GetGameObject() : nullptr;
    Highlight(enterBtn);
    if (enterBtn != nullptr) {
        if (auto* button = enterBtn->GetComponent<engine::RectTransform>()) effectRect_->anchoredPosition = button->anchoredPosition;
    }
    {
        engine::Routine line = EffectLine(2, core::Utils::GetTranslationSafely("hunterGuide_026"), true);
        co_await std::move(line);
    }
    if (!canClick_) enter->OnEnterBtnClick();
    TalkItem(2).Hide(true);
    player::UserDataManager::Instance().SetPassedRoom(1);
}

engine::Routine GuideNotification::SecondHunterLevelCoroutine() {
    blackBg_->SetActive(false);
    storyObj_->SetActive(false);
    clickMaskObj_->SetActive(true);
    co_await engine::WaitSeconds{0.5f};
    SetFace(TalkItem(0), "GuideNotification/headBig_Alice");
    if (UIPanelManager::GetPanel("HuntingNotification") != nullptr) {
        if (Hooks().pressHuntingTask) Hooks().pressHuntingTask(1);
        co_await engine::WaitSeconds{0.2f};
        GuideToFront();
    }
    Highlight(Hooks().promotionUpgradeButton ? Hooks().promotionUpgradeButton() : nullptr);
    {
        engine::Routine line = EffectLine(2, core::Utils::GetTranslationSafely("hunterGuide_027"), true);
        co_await std::move(line);
    }
    // As in the room tour, the tap stands in for the press. The upgrade is pressed before its
    // popup is hidden, and the effect is switched off here because the tap does not do it.
    if (!canClick_) {
        if (Hooks().pressPromotionUpgrade) Hooks().pressPromotionUpgrade();
        UINotificationUtil::HideNotification(UINotificationUtil::PromotionNotification);
        effectRect_->GetGameObject().SetActive(false);
    }
    co_await engine::WaitSeconds{0.5f};
    TalkItem(2).Hide(true);
    clickMaskObj_->SetActive(false);
}

engine::Routine GuideNotification::MoveLessonCoroutine(engine::GameObject& joystick) {
    heightLightObjList.clear();
    heightLightObjList.emplace_back(&joystick);
    engine::Routine lesson =
        ShowHeightLightCoroutineNew(true, true, core::Utils::GetTranslationSafely("移动摇杆来进行移动"), 1000000.0f);
    co_await std::move(lesson);
}

// Switches the object itself rather than calling the panel's Show or Hide. A panel that is not
// registered is passed over.
void GuideNotification::SetPanelShown(const char* panel, bool shown) {
    if (BaseUIPanel* p = UIPanelManager::GetPanel(panel)) p->GetGameObject().SetActive(shown);
}

namespace {

}  // namespace

// Order depends on the level: at 1 and 2 the reward box opens before the unlock tour, from 3 on
// the tour comes first. The follow-up steps wait until the reward popup is closed.
engine::Routine GuideNotification::LevelUpHunterCorouine(net::S2C_LevelUpHunter protocol) {
    const int level = protocol.curHunterLevel;
    // A message without box data gives a default box, so the calls below need no null test.
    const net::S2C_OpenBox box = protocol.openBoxData ? *protocol.openBoxData : net::S2C_OpenBox{};
    const auto row = config::NewHunterConfig::Current().TryGet(level);
    // False for a level without a row, without an unlock list or with an empty one; the list is
    // read below only behind this test.
    const bool unlocks = row && row->UnlockItemConfig && !row->UnlockItemConfig->empty();
    SetPanelShown("HuntingNotification", false);
    SetPanelShown("PromotionNotification", false);
    if (level == 1 || level == 2) {
        UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, false, false);
        co_await engine::WaitSeconds{0.5f};
        if (unlocks) {
            Log(kNewGameTalkGuideEvent, {"0", level == 1 ? "1" : "9"});
            engine::Routine tour = LevelUpUnlockItemCorouine(*row->UnlockItemConfig);
            co_await std::move(tour);
        }
        co_await engine::WaitSeconds{0.5f};
    } else if (level >= 3) {
        if (unlocks) {
            engine::Routine tour = LevelUpUnlockItemCorouine(*row->UnlockItemConfig);
            co_await std::move(tour);
        }
        co_await engine::WaitSeconds{0.5f};
        UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
        if (level == 10) Log(kNewGuideLv9RecordEvent, {"0", "3"});
        co_await engine::WaitSeconds{0.5f};
    }
    // A popup that does not exist counts as closed. The half second before this gives it time to
    // open, or the test would pass too early.
    co_await engine::WaitUntil{[] {
        const BaseUIPanel* reward = UIPanelManager::GetPanel("OpenTreasureNotification");
        return reward == nullptr || !reward->isShow();
    }};
    if (level <= 1) SetPanelShown("HuntingNotification", true);
    if (level == 2 && Hooks().openHuntingActivity) Hooks().openHuntingActivity(5, 0);
    if (level == 1) {
        effectRect_->GetGameObject().SetActive(false);
        // Started beside this routine and not awaited, so the steps below go on while the first
        // adventure plays.
        StartRoutine(FirstAdventureCoroutine());
    }
    player::UserDataManager& account = player::UserDataManager::Instance();
    const std::string appId = account.data().appid_Id;
    if (level == 8 && !appId.empty()) {
        if (account.data().isTapAppid && account.IsAppraise() == 0) {
            account.SetLastAppraiseTime(std::to_string(UIUtils::NowUnixSeconds()));
            if (Hooks().openReviewInfo) Hooks().openReviewInfo();
            if (Hooks().showLimitedTimeButton) Hooks().showLimitedTimeButton();
            // The channel row is looked up when the branch above does not apply, and the prompt
            // needs a review address in it.
            account.SetIsAppraise(1);
        } else if (const auto channel = config::ChannelIDConfig::Current().TryGet(appId); channel && !channel->AppraiseUrl.empty()) {
            // An app id without a channel row offers no prompt; the tour goes on.
            if (Hooks().openReview) Hooks().openReview();
        }
    }
    Log(kNewOpenBoxEvent, {"0", "5", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray)});
    // The overlay outlives this tour in the lobby: its skip would be left over the lobby's
    // buttons with nothing to skip.
    if (passBtn_) passBtn_->GetGameObject().SetActive(false);
}

engine::Routine GuideNotification::FirstAdventureCoroutine() {
    if (Hooks().pressHuntingTask) Hooks().pressHuntingTask(1);
    const BaseUIPanel* promotion = UIPanelManager::GetPanel("PromotionNotification");
    if (promotion != nullptr && promotion->isShow()) {
        co_await engine::WaitSeconds{0.2f};
        GetGameObject().SetAsLastSibling();
    }
    co_await engine::WaitSeconds{0.5f};
    heightLightObjList.clear();
    // With no hook, or no button from it, the list stays empty and the line is shown without a
    // target.
    if (engine::GameObject* go = Hooks().promotionGotoButton ? Hooks().promotionGotoButton() : nullptr) heightLightObjList.emplace_back(go);
    engine::Routine line =
        ShowEffectHeightLightCoroutine(0, core::Utils::GetTranslationSafely("hunterGuide_021"), {}, true, nullptr, true);
    co_await std::move(line);
    if (Hooks().openChooseGameType) {
        Hooks().openChooseGameType();
    } else {
        UINotificationUtil::ShowChooseGameTypeNotification();
    }
    SetPanelShown("PromotionNotification", false);
    SetPanelShown("HuntingNotification", false);
    co_await engine::WaitSeconds{0.5f};
    // Ends the level-up tour for level 1: a queued array starts now, or the overlay hides.
    CheckTypeArray();
}

namespace Popups {
void ShowGuideNotification(const std::vector<int>& typeArray) {
    UINotificationUtil::Open<GuideNotification>(UINotificationUtil::GuideNotification, typeArray);
}

// Calls Show on the panel itself, and that overload starts at once, even when a tour by code is
// running.
void ShowGuideNotification(const net::S2C_LevelUpHunter& protocol) {
    UINotificationUtil::PanelOf<GuideNotification>(UINotificationUtil::GuideNotification).Show(protocol);
}
}  // namespace Popups

}  // namespace ui
