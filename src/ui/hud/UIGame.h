#pragma once
// The HUD panel of every playable scene: in a match its banners, the victory and game-over
// banner, the revive button and the two revive countdowns, the random-card potion rewards and the
// top bar; in waiting rooms and the lobby the friend and join buttons. The widgets come from the
// template's element list by id (84 entries); which live is decided at creation from the
// active scene's name.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/UIGame.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/DamageTest.h"
#include "ui/hud/LobbyRedDots.h"
#include "ui/hud/MiniMap.h"
#include "ui/hud/ModeBars.h"
#include "ui/widgets/GlideSequence.h"
#include "core/DevBuild.h"

namespace battle {
class PropertyHolder;
namespace level {
class BaseTrigger;
}
}  // namespace battle

namespace ui {

class UIGame : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UIGame.prefab";
    static constexpr int kWidgetCount = static_cast<int>(bind::UIGame::kIds.size());
    // The HUD's gift flags (none shipped): with more than `num` of them, OpenHuntingInfo opens the
    // recharge panel on page 1 when the first is set, else on page 4.
    std::vector<bool> Giftlist;
    void OpenHuntingInfo(int num);
    enum class BannerColor : int { red = 0, yellow = 1, green = 2, blue = 3 };
    // The widgets used here, each named by its id and standing at that id's place in the
    // template's list (the generated binding's): a renamed id does not compile.
    enum Widget : int {
        AddDiamondBg = bind::UIGame::At("addDiamondBg"),
        GifBtn = bind::UIGame::At("gifBtn"),
        TaskBtn = bind::UIGame::At("taskBtn"),
        ShopBtn = bind::UIGame::At("shopBtn"),
        MonthCardBtn = bind::UIGame::At("monthCardBtn"),
        AddCrystalBtn = bind::UIGame::At("AddCrystalbtn"),
        ExchangeBtn = bind::UIGame::At("exchangeBtn"),
        AddSumStoneBtn = bind::UIGame::At("AddSumStoneBtn"),
        FirstBtn = bind::UIGame::At("firstBtn"),
        RebateBtn = bind::UIGame::At("rebateBtn"),
        AnniversaryBtn = bind::UIGame::At("anniversaryBtn"),
        DebugBtn = bind::UIGame::At("debugBtn"),
        ConsoleBtn = bind::UIGame::At("consoleBtn"),
        BannerObj = bind::UIGame::At("bannerObj"),
        BannerImage = bind::UIGame::At("bannerImage"),
        BannerText = bind::UIGame::At("bannerText"),
        FinishBannerObj = bind::UIGame::At("finishBannerObj"),
        EndBtn = bind::UIGame::At("endBtn"),
        FinishBannerImage = bind::UIGame::At("finishBannerImage"),
        FinishBannerText = bind::UIGame::At("finishBannerText"),
        FriendBtn = bind::UIGame::At("friendBtn"),
        FriendListObj = bind::UIGame::At("friendListObj"),
        MiniMapObj = bind::UIGame::At("miniMapObj"),
        StartBtn = bind::UIGame::At("startBtn"),
        TopBarBgObj = bind::UIGame::At("topBarBgObj"),
        DiamondBgObj = bind::UIGame::At("diamondBgObj"),
        GameRoomObj = bind::UIGame::At("gameRoomObj"),
        BossHpGridObj = bind::UIGame::At("bossHpGridObj"),
        FriendBtnIntroduceBtn = bind::UIGame::At("friendBtnIntroduceBtn"),
        ShowReviveNotificationBtn = bind::UIGame::At("showReviveNotificationBtn"),
        ReviveCountTimeObj = bind::UIGame::At("reviveCountTimeObj"),
        ReviveCountTimeText = bind::UIGame::At("reviveCountTimeText"),
        PlayerLevelBtn = bind::UIGame::At("playerLevelBtn"),
        DailySignBtn = bind::UIGame::At("dailySignBtn"),
        MailBtn = bind::UIGame::At("mailBtn"),
        MiniMapTotalObj = bind::UIGame::At("miniMapTotalObj"),
        MomentBtn = bind::UIGame::At("momentBtn"),
        NewYearObj = bind::UIGame::At("newYearObj"),
        JoinBtn = bind::UIGame::At("JoinBtn"),
        JoinObj = bind::UIGame::At("JoinObj"),
        OpenBtn = bind::UIGame::At("openBtn"),
        BtnAry = bind::UIGame::At("btnAry"),
        QuestionBtn = bind::UIGame::At("questionBtn"),
        AddMaterailBtn = bind::UIGame::At("AddMaterailBtn"),
        LimitedTimeBtn = bind::UIGame::At("limitedtimebtn"),
        SkyBottleObjPanel = bind::UIGame::At("SkyBottleObjPanel"),
        ActivityBtn = bind::UIGame::At("activityBtn"),
        GuideIntroduceBtn = bind::UIGame::At("guideIntroduceBtn"),
        PtuibarObj = bind::UIGame::At("PtuibarObj"),
        NewReviveTime = bind::UIGame::At("newReviveTime"),
        NewReviveGroup = bind::UIGame::At("newReviveGroup"),
        WarTokenBtn = bind::UIGame::At("warTokenBtn"),
        ExchangeObj = bind::UIGame::At("exchangeObj"),
        SummonStoneObj = bind::UIGame::At("summonStoneObj"),
        ActivityInfoBtn = bind::UIGame::At("activityInfoBtn"),
        InviteBtn = bind::UIGame::At("inviteBtn"),
        LevelBtn = bind::UIGame::At("LevelBtn"),
        TestShowObj = bind::UIGame::At("testShowObj"),
        TimeTxt = bind::UIGame::At("timeTxt"),
        DamageTxt = bind::UIGame::At("damageTxt"),
        SecondTxt = bind::UIGame::At("secondTxt"),
        ResetBtn = bind::UIGame::At("resetBtn"),
        RecordObjRect = bind::UIGame::At("recordObjRect"),
        TabObj = bind::UIGame::At("tabObj"),
        TipsTxt = bind::UIGame::At("tipsTxt"),
        Preinstall = bind::UIGame::At("preinstall"),
        MiniMapMaskImageRect = bind::UIGame::At("miniMapMaskImageRect"),
        MiniMapImage = bind::UIGame::At("miniMapImage"),
        MiniMapCopyTra = bind::UIGame::At("miniMapCopyTra"),
        MiniMapOpenBtn = bind::UIGame::At("miniMapOpenBtn"),
        ClosePos = bind::UIGame::At("closePos"),
        OpenPos = bind::UIGame::At("openPos"),
        BrushPos = bind::UIGame::At("brushPos"),
        DiamondText = bind::UIGame::At("diamondText"),
        IdConfirmBtn = bind::UIGame::At("idConfirmBtn"),
        IdConfirmText = bind::UIGame::At("idConfirmText"),
        PlayerLevelImage = bind::UIGame::At("playerLevelImage"),
        PlayerLevelText = bind::UIGame::At("playerLevelText"),
        NewYearText = bind::UIGame::At("newYearText"),
        ChangePos = bind::UIGame::At("changePos"),
        OriginalPos = bind::UIGame::At("OriginalPos"),
        SummonStoneText = bind::UIGame::At("summonStoneText"),
        SpeakerImageRect = bind::UIGame::At("speakerImageRect"),
    };

    // The translation key of the revive-time countdown's text.
    static constexpr const char* kReviveTimeKey = "复活时间剩余秒";
    static constexpr const char* kReviveNotification = "Assets.Resources.Prefab.UI.Notification.ReviveNotification.prefab";

    void OnShowBanner(BannerColor color, const std::string& text, const std::string& audioEffectName);
    void OnFinish(bool isSuccess);
    void OnLocalCharacterDead();
    void OnLocalCharcterReborn();
    void OnNewReviveTimeCountDown(int seconds, const battle::PropertyHolder* holder);
    void OnReviveCount(int seconds);
    void OnCloseReviveCount();
    void OnUseBottle(const battle::PropertyHolder* holder, const std::string& bottleId);
    void SetLimitedTimeBtn(bool isShow);
    // Discards a running damage test (also when the player leaves a room).
    void StopTimer() { damageTest_.StopTimer(); }
    [[nodiscard]] DamageTest& damageTest() { return damageTest_; }
    [[nodiscard]] bool GetIsFinish() const { return IsFinish_; }
    // The lobby's unlock rules: which feature buttons the account's unlock items, hunter level,
    // tasks and sign-in show. Nothing outside the lobby.
    void UpdateUnlockItem();
    // The lobby's shortcut menu: unfolded at creation and at every show; the open button folds or
    // unfolds it.
    [[nodiscard]] bool IsOpen() const { return IsOpen_; }
    void OnOpenBtnClick();
    // The analytics event of a hunter level reached.
    static constexpr int kNewHunterRoadEvent = 30002;
    void OnLevelUpHunter(const net::S2C_LevelUpHunter& m);
    // The identity button counts down the play time left today; its text's translation key.
    static constexpr const char* kIdConfirmKey = "今日剩余时间";
    [[nodiscard]] bool isIdConfirmBtnActive() const { return isIdConfirmBtnActive_; }
    [[nodiscard]] float nextUpdateIdConfirmTextTime() const { return nextUpdateIdConfirmTextTime_; }
    // The identity verification panel with no actions (set by the login library, which sits
    // above this one). Required: called empty it reports itself unfilled.
    static inline std::function<void()> showAuthentication;
    // The summon panel's stone count, refreshed when the new-year money changes (set by the cards
    // library, which sits above this one). Optional: the panel shows the count when it opens.
    static inline std::function<void()> refreshSummonStone;
    // What the lobby's red dots ask of the libraries above this one (the client's lobby fills it).
    // Optional: an unset entry answers no dot.
    static inline LobbyRedDotHooks redDotHooks;
    // The lobby red dots the shortcut button's own dot sums up, in the menu's order.
    [[nodiscard]] const std::vector<engine::Ref<UIRedImageHelper>>& UIredList() const { return UIredList_; }
    // The activity task the activity button opens: its place among the account's activity tasks.
    [[nodiscard]] int activityOpenIndex() const { return activityOpenIndex_; }
    UIGame();
    ~UIGame() override;
    // The minimap is shown (the stored preference, or forced on in the lobby at each show).
    [[nodiscard]] bool miniMapObjActive() const { return miniMapObjActive_; }
    void OnMiniMapOpenBtnClick();
    // The characters' markers, made once the scene's picture is under the mask.
    [[nodiscard]] MiniMap* miniMap() const { return miniMap_.get(); }
    static constexpr const char* kRedImageFollowTemplate = "Assets.Resources.Prefab.UI.Game.PlayerRedImageFollow.prefab";
    // The world badge floating over a lobby NPC, or none.
    [[nodiscard]] engine::GameObject* RedImageFollow(int holderIndex) const;
    // The minimap marker of a map trigger, or none.
    [[nodiscard]] engine::GameObject* TriggerMarker(const battle::level::BaseTrigger& trigger) const;
    // The world badge floating over a lobby board (the mailbox, the daily-task board), or none.
    [[nodiscard]] engine::GameObject* TriggerRedImageFollow(const battle::level::BaseTrigger& trigger) const;
#if GAME_DEV_BUILD
    // The developer labels: the local player's state (the debug button), the level manager's
    // stage and every player's money and cards (no widget of their own).
    static constexpr const char* kDebugHolderTitle = "角色调试信息";
    static constexpr const char* kDebugHolderFormat =
        "角色当前武器：{0}\r\n角色当前技能：{1}\r\n角色金币：{2}\r\n角色星星：{3}\r\n角色天赋卡牌：{4}\r\n角色自带卡牌：{5}\r\n"
        "角色拥有卡牌：{6}\r\n当前关卡：{7}\r\n统计信息:{8}\r\n单机模式：{9} 多线程：{10} 物理检测框架多线程：{11}  双线程：{12}\r\n"
        "卡牌适合组合：{13}\r\n当前卡牌组合：{14}\r\n当前卡包随机type：{15}\r\n基础卡包：{16}\r\n随机卡包：{17}\r\n当前随机卡包：{18}\r\n"
        "当前已选卡牌：{19}\r\n光辉因子：{20}\r\n恶魔因子：{21}\r\n激活卡牌：{22}\r\n宠物给角色增加的卡牌：{23}\r\n宠物给自身增加的卡牌：{24}\r\n"
        "角色当前的多回合药水：{25}\r\n多回合药水剩余关卡：{26}\r\n角色当前带有Buff：{27}\r\n";
    [[nodiscard]] std::string DebugHolderText();
    void OnDebugBtnClick();
    void OnDebugBossBtnClick();
    void OnDebugHolderBtnClick();
#endif

    [[nodiscard]] engine::GameObject& WidgetObject(int position) const { return *widgets_.at(static_cast<std::size_t>(position)).Get(); }
    [[nodiscard]] const std::string& curSceneName() const { return curSceneName_; }
    [[nodiscard]] engine::Color bannerShadowColor() const { return bannerShadowColor_; }
    [[nodiscard]] const std::string& bannerSpriteName() const { return bannerSpriteName_; }
    [[nodiscard]] const std::string& finishBannerSpriteName() const { return finishBannerSpriteName_; }
    // The dream reward shown for a holder's first random-card key. Optional: the level trigger
    // manager's popup without it (tests set their own).
    static inline std::function<void(const std::string& key, int holderIndex)> showDreamReward;
    // The developer tools' material grant goes to the game server through this, for the room
    // client's user id. Optional: the front-end's send, and an empty id, without them.
    static inline std::function<void(net::C2S_AddMaterial&)> sendAddMaterial;
    static inline std::function<std::string()> localUserId;
    // The system browser; the question button opens the base setting "OpenUrl" with it, only
    // when that is a web address (the table is downloaded and the server may override rows).
    // Required: the client's desktop hooks fill it; called empty it reports itself unfilled.
    static inline std::function<void(const std::string& url)> openUrl;
    [[nodiscard]] static bool IsWebAddress(std::string_view url);
    void OnQuestionBtnClick();
    // The sky-battle and wave bars (made with the panel, listening for its whole life).
    [[nodiscard]] ModeBars& modeBars() const { return *modeBars_; }
    // The mission's countdown ran out: the sky battle counts no more kills.
    void ControlSkyBattleScore() { modeBars_->Sky().SetAddScore(); }
    // Whether the match allows a delayed game over (revive offer); the match sets it. Optional:
    // no delay without it.
    static inline std::function<bool()> isDelayGameOverTime;
    // The scene the next HUD made is for, taken once by it; the world's active scene when empty
    // (the client's lobby screen is no scene of its own).
    static inline std::string nextSceneName;
    // The code of the room the player is in, which the lobby's join popup shows. Optional: none
    // without it.
    static inline std::function<std::string()> roomCode;

    // The friend list of the lobby and the rooms: the friend button (or its introduction button)
    // folds and unfolds it (from hunter level 1); the join button opens the join popup.
    void OnFriendBtnClick();
    void OnJoinBtnClick();
    [[nodiscard]] bool isFriendBtnOpen() const { return isFriendBtnOpen_; }
    // Seconds after folding the list before the join (and exchange) button shows again.
    static constexpr float kFriendFoldSeconds = 0.7f;
    static constexpr float kChatButtonSeconds = 0.8f;
    // The id the guide button hands to the guide introduction (the level triggers may set it).
    std::string showGuideID;
    // The guide introduction of an id (set by the guide library, which sits above this one).
    // Required: called empty it reports itself unfilled.
    static inline std::function<void(const std::string& id)> openGuideIntroduce;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;
    void UpdateByReconnect() override;

private:
    void CancelTimer(int& index);
    void SetUpDeveloperTools();
    void OnAddMaterialClick();
    void SetUpLobbyMoney();
    void SetUpClosingButtonStates();
    void OnClickOpen(int widget, const char* panel, const std::string& path, std::function<void()> open);
    void ApplyShortcutMenu(bool unfolded);
    void ShowHunterLevelBadge();
    void ShowWarTokenIcon();
    void OnShowGuideFinger();
    void SetUpIdConfirmBtn();
    void UpdateIdConfirmText();
    void OnRealTypeChange();
    void SetUpFriendList(bool isRoom);
    void SetUpRoomFriendButtons();
    void GreyFriendAndJoin(bool grey);
    void SetUpSpeaker();
    void CancelFriendTimers();
    void ShowPadStick(bool shown);
    void MatchGameCanvas();
    void SetUpGuideButton();
    void SetUpRoomStart();
    void SetUpRoomPanel();
    void ShowChatButtons();
    void MoveIntoSharedCanvases();
    void SetUpRedDots();
    [[nodiscard]] bool OpenBtnRedDot() const;
    [[nodiscard]] bool HunterRedDot();
    void SetUpActivityBtn();
    class HolderMapItem;
    class TriggerMapItem;
    void SetUpMiniMap();
    void SetUpMiniMapPicture();
    void ShowMiniMapAtShow();
    void ApplyMiniMapShowType();
    void Minimapdata();
    void UpdateMiniMap();
    void RegisterMiniMapCharacter(battle::PropertyHolder& holder);
    void RemoveMiniMapCharacter(int index);
    // In the lobby a marker's sprite makes its NPC an unlock gate: hidden and talking its
    // not-open tree while locked, else carrying its red-dot badge, also floated over the NPC.
    void ApplyLobbyNpcGate(HolderMapItem& item, engine::GameObject& marker);
    void FollowBadge(HolderMapItem& item, UIRedImageHelper& badge);
    void RegisterMiniMapTrigger(battle::level::BaseTrigger& trigger);
    void RemoveMiniMapTrigger(const battle::level::BaseTrigger* trigger);
    void ApplyLobbyTriggerGate(TriggerMapItem& item, engine::GameObject& marker);

    std::vector<engine::Ref<engine::GameObject>> widgets_;
    std::string curSceneName_;
    bool isIdConfirmBtnActive_ = false;
    float nextUpdateIdConfirmTextTime_ = 0.0f;
    bool IsFinish_ = false;
    bool IsOpen_ = false;
    // Base-setting switches; read by the closing button states (off until then).
    bool isAnniversaryOpen_ = false;
    bool isRebateOpen_ = false;
    engine::Color bannerShadowColor_{};
    std::string bannerSpriteName_;
    std::string finishBannerSpriteName_;
    // One timer per countdown, so that neither stops or loses the other.
    int ownReviveTimerIndex_ = -1;
    int reviveCountTimerIndex_ = -1;
    core::EventHandle useBottleHandle_{};
    DamageTest damageTest_;
    // The activity task the activity button opens (the first until the activity list sets it).
    int activityOpenIndex_ = 0;
    core::EventHandle damageTestHandle_{};
    std::unique_ptr<ModeBars> modeBars_;
    // The friend list's fold state, the friend button's two tweens (unfold, fold), its panel
    // background and the arrow that turns with it.
    bool isFriendBtnOpen_ = false;
    std::shared_ptr<engine::Tween> friendUnfold_, friendFold_;
    engine::Ref<engine::GameObject> friendBackground_;
    engine::Ref<engine::GameObject> friendBtnImageTra_;
    // The touch pad's movement stick while it makes way for the unfolded list.
    engine::Ref<engine::GameObject> stickMadeWay_;
    int joinTimerIndex_ = -1;
    int exchangeTimerIndex_ = -1;
    int chatTimerIndex_ = -1;
    std::vector<engine::Ref<UIRedImageHelper>> UIredList_;
    bool miniMapObjActive_ = false;
    std::unique_ptr<MiniMap> miniMap_;
    std::map<int, std::unique_ptr<HolderMapItem>> mapHolders_;
    // World-space red dots over the lobby's NPCs, by holder index.
    std::map<int, engine::Ref<engine::GameObject>> miniMapPlayerRedImageFollowDic_;
    std::map<const battle::level::BaseTrigger*, std::unique_ptr<TriggerMapItem>> mapTriggers_;
    std::map<const battle::level::BaseTrigger*, engine::Ref<engine::GameObject>> triggerRedImageFollowDic_;
};

}  // namespace ui
