#pragma once
// The beginner guide's overlay and director: one flow at a time, the codes that arrive meanwhile
// queued, each flow a routine of the overlay that dims the screen with cut-outs over what it
// points at, speaks through talk boxes, shows the story screen and waits for the player's tap.
// While it waits for taps the lockstep is paused through the manager's pause flag; the guide never
// steps or changes the simulation itself.
//
// Codes (the first element of Show's array): -1 the first lobby tour (in the lobby scenes), -2 the
// star tour, -3 the big-map tour, -4 the room tour, -5 the second-hunter-level tour (these three
// keep the overlay to the end of their scene); any other value lists unlocked items, introduced
// one by one by the lobby's unlock tour. A hunter level-up reply starts its tour beside the queue, and the
// items its level unlocks are introduced inside it. What the overlay reaches beyond the UI (the game server, the account, other
// panels, the camera) goes through GuideHooks; a hook left empty does nothing. An overlay that
// goes with its scene while it holds the pause lets it go, so no later scene starts paused.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/common/RevertMask.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class Image;
class Popup;
class RawImage;
class RectTransform;
class Text;
class Tween;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace battle::ai {
enum class CampName : int;
}
namespace net {
class BaseProtocol;
class S2C_LevelUpHunter;
}

namespace ui {

class GuideNotification;

struct GuideHooks {
    // Requests to the game server (the guide's end); dropped when empty.
    std::function<void(const std::shared_ptr<net::BaseProtocol>&)> send;
    std::function<std::string()> localUserId;
    // Analytics: an event id and its values.
    std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    // The account's guide is finished (empty: the account store's flag is set).
    std::function<void()> markFinished;
    // The first card-pool reveal of the lobby tour, and whether it is still shown.
    std::function<void()> openCardPool;
    std::function<bool()> cardPoolShown;
    // The game-type panel the lobby tour points at (empty: the catalogue's opener).
    std::function<void()> openChooseGameType;
    // The lobby's server announcement, held back while the overlay was up.
    std::function<void()> showAnnouncement;
    // The skip button in the guide stage after its flow began: the lobby loads.
    std::function<void()> loadLobby;
    // The follow camera back on the local character (empty: the camera rig follows it).
    std::function<void()> followLocalCharacter;
    // The scene's star chest the star tour points at (empty or none: it points at nothing).
    std::function<engine::GameObject*()> starTreasure;
    // The hunter panels of the level-up tour and the first adventure: the hunting panel's task
    // tab pressed, the promotion panel's go-to button, the hunting activity panel on a page.
    std::function<void(int task)> pressHuntingTask;
    std::function<engine::GameObject*()> promotionGotoButton;
    std::function<void(int page, int subPage)> openHuntingActivity;
    // The review prompts of the level-up tour and the lobby's limited-time button.
    std::function<void()> openReviewInfo;
    std::function<void()> openReview;
    std::function<void()> showLimitedTimeButton;
    // The unlock tours: the hunting panel opened (empty: the catalogue's opener), the promotion
    // panel's upgrade button and its press for the player.
    std::function<void()> openHuntingPanel;
    std::function<engine::GameObject*()> promotionUpgradeButton;
    std::function<void()> pressPromotionUpgrade;
    // A lobby NPC's talk tree, set at the next simulated tick.
    std::function<void(battle::PropertyHolder& npc, const std::string& treePath)> setTalkTree;
    // A lobby trigger's object shown on the mini-map.
    std::function<void(engine::GameObject& trigger)> showOnMiniMap;
    // The lobby HUD's feature buttons refreshed after an unlock.
    std::function<void()> updateUnlockItems;
    // The character panel on the player's first hero on a tab, and its popup hidden.
    std::function<void(int panel)> openCharacterPanel;
    std::function<void()> hideCharacterPanel;
    // The walkthrough of a feature panel that follows some codes of the level-up tour (empty:
    // none; the tour goes on with its next code).
    std::function<engine::Routine(GuideNotification& overlay, int code)> unlockWalkthrough;
};

class GuideNotification : public BaseUIPanel {
public:
    static constexpr int kLobbyFirst = -1;
    static constexpr int kStar = -2;
    static constexpr int kBigMap = -3;
    static constexpr int kNewGamePrologueEvent = 40007;
    static constexpr int kNewPlayerStrandedSceneEvent = 40008;
    static constexpr int kNewGuideProcessRecordEvent = 40011;
    static constexpr int kNewGameTalkGuideEvent = 40010;
    static constexpr int kNewGuideLv9RecordEvent = 40013;
    static constexpr int kNewOpenBoxEvent = 20006;

    // One talk box: shown with its text, hidden at once or by its animation.
    struct AliceTalkItem {
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<engine::Text> text;
        engine::Ref<engine::Image> headImage;
        std::shared_ptr<engine::Tween> textTween;  // the line typing in
        float delayTime = 0.0f;  // the box's opening time
        bool isShow = false;
        // Where the template puts the box; a line moves it off what the line points at.
        engine::Vector2 home{};
        static constexpr float kTypeSeconds = 1.0f;
        void Show(const std::string& str);
        void Hide(bool instant);
        [[nodiscard]] bool isShowed() const;
    };

    [[nodiscard]] static GuideNotification* Instance();
    [[nodiscard]] static GuideHooks& Hooks();

    using BaseUIPanel::Show;
    // Starts the flow of typeArray[0], or queues the array while a flow holds the overlay. An
    // empty array is refused (std::invalid_argument).
    void Show(const std::vector<int>& typeArray);
    // The hunter level has risen: its tour starts at once, beside any other flow.
    void Show(const net::S2C_LevelUpHunter& protocol);
    // A flow's end: the next queued array starts, or the overlay hides.
    void CheckTypeArray();
    // The guide is finished: the camera back on the player, the run resumed, the game server and
    // the account told; then CheckTypeArray.
    void FinishLobbyGuide();
    void OnPassBtnClick();
    void OnClickPvPassBtn();
    // On the prologue map: the first weapon change after which the local character holds an
    // extra weapon is reported, once.
    void OnPrologueWeaponChange();

    // ---- presentation ----
    // Lays out the cut-outs, dimming layer, finger and caption over heightLightObjList at once.
    void ShowHeightLight(bool showMask, const std::string& titleStr, engine::GameObject* otherMaskObj, bool isSound,
                         int maskType);
    engine::Routine ShowHeightLightCoroutine(int index, std::string showStr, std::function<void()> action, bool showFinger,
                                             engine::GameObject* otherMaskObj, bool isHideOtherTalkItem);
    engine::Routine ShowHeightLightCoroutine(int index, std::vector<std::string> showStr, std::function<void()> action,
                                             bool showFinger, engine::GameObject* otherMaskObj, bool isHideOtherTalkItem);
    engine::Routine ShowEffectHeightLightCoroutine(int index, std::string showStr, std::function<void()> action,
                                                   bool showEffect, engine::GameObject* otherMaskObj, bool isHideOtherTalkItem);
    // Paused until the tap (a real-time safety limit of pauseGameTime seconds; 0: no pause).
    engine::Routine ShowHeightLightCoroutineNew(bool showFinger, bool showMask, std::string titleText, float pauseGameTime);
    engine::Routine ShowStoryCoroutine(std::string showStr);
    engine::Routine CameraFollowTweenCoroutine(float moveTime, engine::Vector3 movePos);
    void HideAllTalkItem();
    AliceTalkItem& TalkItem(int index);

    // ---- flows ----
    engine::Routine LobbyFirstCoroutine();
    engine::Routine StarCoroutine();
    engine::Routine BigMapCoroutine();
    // The waiting room's start button and the long map's enter button pressed for the player.
    engine::Routine RoomCoroutine();
    // The hunter ladder's second flag and the promotion's upgrade pressed for the player.
    engine::Routine SecondHunterLevelCoroutine();
    // The prologue's movement lesson: the run paused over the joystick, its caption and the
    // finger, until the tap.
    engine::Routine MoveLessonCoroutine(engine::GameObject& joystick);
    engine::Routine LevelUpHunterCorouine(net::S2C_LevelUpHunter protocol);
    engine::Routine FirstAdventureCoroutine();
    // The lobby's introduction of newly unlocked items, and the one inside the hunter level-up
    // tour over its level's unlock list.
    engine::Routine UnlockItemCorouine(std::vector<int> typeArray);
    engine::Routine LevelUpUnlockItemCorouine(std::vector<int> unlockList);

    // ---- the scene's characters ----
    // The last live character of that config row id, or null.
    [[nodiscard]] static battle::PropertyHolder* FindPropertyHolder(const std::string& propertyRowId);
    // The holder index of the character of that config row id, camp-2 characters left out (cached
    // for the overlay's scene); 0 when none.
    [[nodiscard]] int GetHolderIndex(const std::string& npcName);
    // A character's head-up line, raised for `time` seconds (at least once); the routine lasts
    // max(time, 3.5) seconds after its delay. isPauseGame has no effect.
    engine::Routine NPCSpeak(std::string npcName, std::string speakText, bool isPauseGame, float time, float delayTime);
    // The guide hero's line on finding the card box.
    engine::Routine InitCardBox();
    // Turns a stage character into a guide companion at the next simulated tick, so every peer
    // applies it at the same step: it talks no more, joins causeChangeHolder's side (camp 1 and a
    // player), loses its invincibility, takes the self-talk row (none: no bubbles), walk-around,
    // camp and tree (empty: its own scene tree) and its shadow is redrawn.
    void SetAITree(battle::PropertyHolder& character, battle::PropertyHolder* causeChangeHolder, battle::ai::CampName campName,
                   std::string aiTreePath, std::optional<std::string> talkSelfConfig, bool setWalkAround);
    // Alice joins the player's side 3 s after it starts.
    engine::Routine InitAlice();

    // ---- the prologue stage ----
    // The intro (the film's stand-in, the skip popup, the hero's first line, the movement lesson),
    // then the stage's triggers and bottles carry the rest.
    engine::Routine FirstCoroutine();
    // A character used a bottle: the local player's guide bottles start their lessons.
    void OnPickUpBottleStage1(battle::PropertyHolder* character, const std::string& bottleId);
    engine::Routine PickUpBackPackCoroutine();
    engine::Routine PickUpCardBoxCoroutine();
    engine::Routine PickUpHpBottleCoroutine();
    // The prologue's last lines, the hero's sealing skill and the fade back to the lobby.
    engine::Routine LastMove();
    static constexpr const char* kIntroVideo = "/PV/PV.mp4";
    // The film has no player here: it stands for its length, shown until the skip button or
    // its end. The file it would play (empty: none yet).
    [[nodiscard]] const std::string& introVideoPlayed() const { return introVideoPlayed_; }
    [[nodiscard]] engine::GameObject& pvObj() const { return *pvObj_; }
    [[nodiscard]] engine::Button& pvPassBtn() const { return *pvPassBtn_; }

    // ---- for the walkthroughs of feature panels ----
    // Talk lines in a box (texts translated already; several: the list form), a finger line, an
    // effect line (showEffect false: a plain one), each waiting for its tap.
    engine::Routine Lines(int box, std::vector<std::string> texts);
    engine::Routine FingerLine(int box, std::string text);
    engine::Routine EffectLine(int box, std::string text, bool showEffect);
    // The highlight targets become the object alone (null: none).
    void Highlight(engine::GameObject* target);
    // A talk box's head picture.
    void Face(int box, const std::string& sprite) { SetFace(TalkItem(box), sprite); }
    // The overlay above a panel just opened.
    void GuideToFront();
    void HideHighlightEffect();
    [[nodiscard]] bool HighlightEffectShown() const { return effectRect_ && effectRect_->GetGameObject().ActiveSelf(); }
    void ShowClickBlocker();
    void ShowMovingFinger(bool shown);
    // Analytics of a guide step: the event with "0" and the step number.
    void LogStep(int event, int step);
    // An NPC's talk tree, set at the next simulated tick.
    void InstallTalkTree(battle::PropertyHolder& npc, const char* treePath);
    // Ends the level-up tour after the running walkthrough (its end steps still run).
    void StopUnlockTour() { unlockTourStopped_ = true; }

    // ---- state ----
    [[nodiscard]] bool isShowing() const { return isShowing_; }
    [[nodiscard]] std::size_t QueuedArrays() const { return unshowTypeArrayQueue_.size(); }
    [[nodiscard]] bool canClick() const { return canClick_; }
    // The caption of the highlight last laid out (empty: none).
    [[nodiscard]] const std::string& highlightCaption() const { return cacheTitleStrParam_; }
    // The prologue's intro has handed the stage to its triggers (the hero is the player's).
    [[nodiscard]] bool prologueStageHooked() const { return prologueStageHooked_; }
    // The hero has its movement controls: from the hand-over until the ending hides them.
    [[nodiscard]] bool prologueHeroControlled() const { return prologueStageHooked_ && !prologueEnding_; }
    // The guide's music: a piece that cannot play (content without its sounds) is logged, and
    // the guide goes on without it.
    static void PlayGuideMusic(const char* name);
    [[nodiscard]] bool isPressSkipPv() const { return isPressSkipPv_; }
    [[nodiscard]] const std::vector<AliceTalkItem>& talkItems() const { return talkItemArray_; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& fingerUIPosObjArray() const { return fingerUIPosObjArray_; }
    [[nodiscard]] engine::GameObject* cameraFollowTra() const { return cameraFollowTra_.Get(); }
    [[nodiscard]] engine::GameObject& clickMaskObj() const { return *clickMaskObj_; }
    [[nodiscard]] engine::GameObject& maskedObj() const { return *maskedObj_; }
    [[nodiscard]] engine::GameObject& storyObj() const { return *storyObj_; }
    [[nodiscard]] engine::Text& storyText() const { return *storyText_; }
    // The flow codes started, in order (the queue's order included).
    [[nodiscard]] const std::vector<int>& startedFlows() const { return startedFlows_; }

    std::vector<engine::Ref<engine::GameObject>> heightLightObjList;
    bool clickHideHeightLight = true;
    bool isNeedShowAnnouncement = false;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind();
    void OnContainerHidden();
    // Before a scene load: the head-up follow layer back under the game canvas, once.
    void BeforeSceneLoad();
    void SetSettingButton(bool shown);
    void SendFinishGuide();
    void StopWeaponListener();
    void Log(int event, std::vector<std::string> values);
    void FollowLocalCharacter();
    void HideHighlight();
    [[nodiscard]] bool TapThisFrame() const;
    [[nodiscard]] std::string SceneName() const;
    void ShowOverlay();
    void KillCameraTween();
    // The lockstep's pause flag, and whether this overlay holds it.
    void PauseGame(bool pause);
    static void SetPanelShown(const char* panel, bool shown);
    static void SetFace(AliceTalkItem& item, const std::string& sprite);
    // A line's box is put where it covers the least of the highlight targets, their cut-outs
    // (otherMaskObj's, or the template's), the titles of the panels they sit in and the shown
    // skip button: its template place, else slid along its own band beside them, else against the
    // first target on the screen's middle side, else in the mirrored band (the first of equals).
    void PlaceTalkItem(AliceTalkItem& item, const engine::GameObject* otherMaskObj) const;
    // Unlock tours: a trigger's enabling at the next simulated tick; the walkthrough that follows
    // some unlock codes.
    void AtNextTick(std::function<void()> apply);
    void EnableTrigger(engine::GameObject& trigger);
    engine::Routine CameraTo(engine::GameObject& target, float seconds);
    engine::Routine UnlockWalkthrough(int code);
    void PrepareUnlockTour();
    void EndUnlockTour();

    engine::Ref<engine::GameObject> maskedObj_, maskObj_, storyImageObj_, friendObj_, fireObj_, enemyObj_, storyObj_, blackBg_,
        noTitleIntroduceObj_, clickMaskObj_, mask2Obj_, mask3Obj_, tasktost_, hinttost_, hinteffect_, movefinger_, pvObj_;
    engine::Ref<engine::RectTransform> fingerRect_, fingerUIPosRect_, showRewardPosRect_, effectRect_;
    engine::Ref<engine::Button> passBtn_, pvPassBtn_;
    engine::Ref<engine::Text> storyText_, noTitleIntroduceText_, tasktext_, hinttext_;
    engine::Ref<engine::RawImage> mapBgImage_;
    engine::Ref<engine::Image> hintimg_;
    engine::Ref<engine::Popup> notification_;
    std::unique_ptr<UIRevertMask> revertMask_;
    std::vector<AliceTalkItem> talkItemArray_;

    bool isShowing_ = false;
    std::deque<std::vector<int>> unshowTypeArrayQueue_;
    engine::RoutineHandle flow_;
    engine::Ref<engine::GameObject> cameraFollowTra_;
    std::vector<engine::Ref<engine::GameObject>> fingerUIPosObjArray_;
    bool isFirstHide_ = true;
    bool isPressSkipPv_ = false;
    bool canClick_ = false;
    bool cacheShowMaskParam_ = false;
    std::string cacheTitleStrParam_;
    engine::Ref<engine::GameObject> cacheOtherMaskObjParam_;
    std::shared_ptr<engine::Tween> cameraTween_;
    std::vector<int> startedFlows_;
    std::uint64_t hideConnection_ = 0;
    std::uint64_t beforeLoadConnection_ = 0;
    bool holdsPause_ = false;
    std::map<std::string, int> propertyNameIndexDic_;
    bool unlockTourStopped_ = false;
    std::string introVideoPlayed_;
    std::uint64_t bottleListener_ = 0;
    bool prologueStageHooked_ = false;
    bool prologueEnding_ = false;
    std::uint64_t weaponListener_ = 0;
};

namespace Popups {
// The guide overlay of the scene, made on first use, shown with the codes.
void ShowGuideNotification(const std::vector<int>& typeArray);
// The hunter level-up tour of the reply, beside any other flow.
void ShowGuideNotification(const net::S2C_LevelUpHunter& protocol);
}  // namespace Popups

}  // namespace ui
