#pragma once
// The scene's trigger manager: gives every map trigger its effect, by the trigger's type.
//
// Triggers register when they start in the simulation, hand every firing here and report their
// destruction. The manager counts the crystals that open the warp gate, watches the objects whose
// destruction completes a trigger, opens the gate, takes the party through it and, at the level
// end, offers the rewards and moves the room to the next level. It runs inside the lockstep tick
// and on the simulation-time timer only, so every peer takes the same decisions on the same tick.
//
// One manager per lockstep scene, on the lockstep manager's object: Instance() finds the one of
// the running manager, so two peers in one process keep their own.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/level/CheckObjDestroy.h"
#include "battle/level/LevelServices.h"
#include "battle/level/LevelTypes.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/physics/AABB.h"

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class BaseTrigger;
class SerializeData;

class TriggerManager : public sim::TandemBehaviour {
public:
    static constexpr const char* kWarpGateTemplate = "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trigger.WarpGate.prefab";
    static constexpr const char* kUnhandledType = "还没有针对TriggerType.{0}的处理";
    static constexpr const char* kCardsFullToast = "卡牌已满";
    static constexpr const char* kSurviveNoObjects = "生存触发器消灭模式，没有配置生成物体";
    static constexpr const char* kSurviveNoTotal = "生成模式消灭模式没有配置总波次";
    static constexpr const char* kSurviveWaveTerm = "生存波次";
    // The time-out of the level-end reward choice.
    static sim::FP CardRewardCountTime() { return sim::FP(15); }
    // Gate timer once the first player has entered.
    static sim::FP EnterGateWaitTime() { return sim::FP(10); }

    using SelectRewardItemData = RewardItem;

    struct CleanEnemyData {
        engine::Ref<BaseTrigger> cleanEnemyTrigger;
        std::unique_ptr<CheckObjDestroy> checkObjDestroy;
        std::vector<engine::Ref<engine::GameObject>> createObjList;
    };
    struct CreateWarpGateByCleanData {
        engine::Ref<BaseTrigger> createWarpGateByCleanTrigger;
        bool isLockPosition = false;
        std::unique_ptr<CheckObjDestroy> checkObjDestroy;
    };
    struct CheckObjDestroyTriggerData {
        engine::Ref<BaseTrigger> trigger;
        std::unique_ptr<CheckObjDestroy> checkObjDestroy;
    };

    // The effect of a trigger type built in a library above this one (chests, shops, portals,
    // pick-ups...): its set-up at registration, its firing and its clean-up at destruction. Any
    // member may be empty. The table is installed for a battle's life through a hook scope
    // (RegisterLevelObjectTriggers) and goes with it.
    struct TypeHandler {
        std::function<void(TriggerManager&, BaseTrigger&)> onRegister;
        std::function<void(TriggerManager&, BaseTrigger&, PropertyHolder&)> onTrigger;
        std::function<void(TriggerManager&, BaseTrigger&)> onDestroy;
    };
    using TypeHandlers = std::map<TriggerType, TypeHandler>;
    static inline TypeHandlers typeHandlers;

    // Cells taken by the direct drops of this level; a level starts with none.
    std::vector<sim::AABB> usedDropCells;

    // The manager on the running lockstep manager's object (without a running lockstep, the last
    // one created); null when there is none.
    static TriggerManager* Instance();
    template <class T>
    static T* GetInstance() {
        return dynamic_cast<T*>(Instance());
    }

    void Awake() override;
    void OnDestroy() override;
    void OnSyncedStart() override;
    void OnSyncedLateUpdate() override;

    virtual void RegisterTrigger(BaseTrigger& trigger);
    virtual void TriggerDestroy(BaseTrigger& trigger);
    virtual bool BeforeTrigger(BaseTrigger& trigger, PropertyHolder& holder);
    virtual bool AfterTrigger(BaseTrigger& trigger, PropertyHolder& holder);
    virtual void Trigger(BaseTrigger& trigger, PropertyHolder& holder);
    // The level end; trigger is the gate, or null for the scene's timed change.
    virtual void ChangeScene(BaseTrigger* trigger, ChangeSceneType type);
    virtual void MasterClientChangeToNextScene(bool isCheckShowNotification);

    // Requests the warp gate at pos; the gate appears a second later on a free spot.
    void CreateWarpGate(sim::TDVector2 pos, sim::TDVector2 size, bool isForce);
    void CheckEnterScene(BaseTrigger& gate);
    // The switch puzzle is solved (holder) or its time ran out (null): the gate opens at the
    // scene's "WarpGatePos", with the scene's "RewardTreasure" chest for a solver in time.
    void SpecialCreateWarpGate(PropertyHolder* holder);
    static constexpr const char* kNoRewardTime = "请在SceneSerializeData配置RewardTime，规定时间内解密奖励，单位毫秒";
    static constexpr const char* kNoGatePos = "没有设置传送门生成位置";
    static constexpr const char* kNoPuzzleReward = "没有配置解密奖励";
    [[nodiscard]] sim::FP specialCreateWarpGateRewardTime() const { return specialCreateWarpGateRewardTime_; }

    void CleanAllInCleanEnemyTrigger(CleanEnemyData& data);
    void CleanAllInDestroyTypeSurviveTrigger(const sim::TDVector2& lastDestroyPos);
    // The sky-battle chest of the run, one copy per player that only that player sees.
    void SkyBattleHandleCreateAndDestroyObj(BaseTrigger& trigger, const std::string& boxName);
    void CleanAllInCreateWarpGateByCleanTrigger(CreateWarpGateByCleanData& data, const sim::TDVector2& lastDestroyPos);
    // The trigger's banner, from its level-editor data.
    void ShowBanner(BaseTrigger& trigger);
    // Activates the trigger's "CreateObjArray" objects in the simulation and destroys its
    // "DestroyObjArray" objects.
    void HandleCreateAndDestroyObj(BaseTrigger& trigger);

    [[nodiscard]] bool IsChangeScene() const { return isChangeScene_; }
    // Shows the guide step the trigger's own data names under "GuideKey" (and reports the
    // guide's analytics step); nothing without one.
    void GetGuideKeyValue(BaseTrigger& trigger);
    static constexpr const char* kGuideKey = "GuideKey";
    bool isSurvive = false;
    bool IsTimeLevel = false;
    std::string specialScene;
    // In player-versus-player mode, the chest whose opening also opens the warp gate (set by
    // whoever drops that chest).
    engine::Ref<engine::GameObject> specialTrigger;

    // State read by tests and the HUD.
    [[nodiscard]] int TriggerNum(TriggerType type) const;
    [[nodiscard]] int sceneChangeTriggerNum() const { return sceneChangeTriggerNum_; }
    [[nodiscard]] int enterWarpGateTriggerNum() const { return enterWarpGateTriggerNum_; }
    [[nodiscard]] bool isCreatedWarpGate() const { return isCreatedWarpGate_; }
    [[nodiscard]] engine::GameObject* warpGate() const { return warpGate_.Get(); }
    [[nodiscard]] const std::vector<std::unique_ptr<CleanEnemyData>>& cleanEnemyDataList() const { return cleanEnemyDataList_; }
    [[nodiscard]] bool isDispatchLevelPass() const { return isDispatchLevelPass_; }

    // Level-end rewards: per player holder index, the offers and the recorded choice (-1 none).
    std::map<int, std::vector<SelectRewardItemData>> holderRewardDic;
    std::map<int, int> holderSelectCardRewardDic;
    std::string localCardRewardRow;
    // Offers the rewards of the change type (scene data "<type>RewardRandom"); without a reward
    // key the room moves on at once.
    void ShowRewardNotification(ChangeSceneType type);
    // A player's choice, applied once per holder (the synced input of that player, or the
    // count-down for everyone still undecided); all choices in moves the room on 2 s later.
    // weaponIndex: the weapon slot a weapon goes to (0 main, n extra n).
    void PlayerSetRewardIndex(int holderIndex, int index, int weaponIndex, int skillHolderIndex, bool isChangeToNextScene);
    // The choice names an item of the player's own offer, one of his weapon slots and his one
    // skill-holder slot (logged when not).
    [[nodiscard]] bool RewardChoiceInRange(int holderIndex, int index, int weaponIndex, int skillHolderIndex) const;

    // The draw of one player's offer from a reward set: the given reward list, or one drawn from
    // the set; rowUsed receives the list drawn from. isPhantom (bottles): offers of cards the
    // player's new card packages already hold are drawn again.
    std::vector<SelectRewardItemData> GetRewardList(const std::string& randomRowId, bool& needRandomIndex, int holderIndex,
                                                    const std::string& givenRow, bool isPhantom, std::string& rowUsed);
    // The reward panel once the settings panel of a lone player's reconnect is there (checked
    // every 0.1 s of real time); that panel is closed first.
    void AwaitCardRewardOnHide(const std::string& row, const std::map<int, std::vector<SelectRewardItemData>>& offers);
    static constexpr float kAwaitPanelInterval = 0.1F;
    // The card-table position of the card-package card the holder chose, or -1.
    [[nodiscard]] int RewardCardIndex(int holderIndex) const;
    // Card-package cards appended to the player's offer.
    void AddCardPackage(int holderIndex, const std::string& cardRewardRow);
    // A card-package card reaches the player (the synced message of his input).
    void PlayerEquipmentManagerCardPackage(int holderIndex, const std::string& cardId);
    // A card-package card the level's own script gives (the guide's card-box lesson): it comes
    // from no player's message, so there is no run deck to hold it against.
    void GiveCardPackage(int holderIndex, const std::string& cardId);

    // Random-card bottles: per holder, the queued bottle reward keys and the recorded choice.
    std::map<int, std::vector<std::string>> dreamBottleDic;
    std::map<int, int> DreamholderSelectCardRewardDic;
    // Card packages each player chose from a dream bottle, on every peer: their cards may be
    // activated before the chooser's room write of the new deck reaches the other peers.
    std::map<int, std::vector<std::string>> dreamChosenPackages;
    // A bottle picked up: one whose id contains "RandomCard" queues its offer.
    void QueueRandomCardBottle(int holderIndex, const std::string& bottleId);
    void DreamShowRewardNotification(const std::string& key, int holderIndex);
    void RemoveHolderIndex(int holderIndex) { DreamholderSelectCardRewardDic.erase(holderIndex); }
    void DreamPlayerSetRewardIndex(int holderIndex, int index, int weaponIndex, int skillHolderIndex, bool isChangeToNextScene);
    // A new card package chosen from a bottle, on the chooser's peer: the room learns the
    // player's packages, and the package's cards go out in his input for every peer to give.
    void DreamChooseNewCardPackage(int holderIndex, const std::string& packageId);
    static constexpr const char* kCardActiveEvent = "GameEventOnCardActive";
    // How many times a bottle offer draws a card again before it gives up (with one error).
    static constexpr int kPhantomRedrawLimit = 1000;
    static constexpr const char* kPhantomRedrawError = "随机卡牌重抽次数超出上限";

    // Kill-mode survive state: the wave banner counter and the waves left (-1: no total).
    [[nodiscard]] int surviveWave() const { return surviveWave_; }
    [[nodiscard]] int surviveTotal() const { return surviveTotal_; }

protected:
    // The level end has begun in this scene (once per scene).
    void SetChangeScene() { isChangeScene_ = true; }

private:
    void Survive(BaseTrigger& trigger);
    void ScheduleMissionInit();
    void CheckWatchers();
    void GoToNextScene();
    // The arbitration peer's room write of the next level: nextScene, or the room's own choice
    // when empty.
    void EnterScene(const std::string& nextScene);
    static bool IntKeyIsOne(BaseTrigger& trigger);

    // The gate's place while its spot is looked for (made with the level's start).
    struct GateSpot;
    std::shared_ptr<GateSpot> gateSpot_;
    std::map<TriggerType, int> triggerNumDic_;
    int sceneChangeTriggerNum_ = 0;
    int enterWarpGateTriggerNum_ = 0;
    int changeSceneTimerIndex_ = -1;
    std::vector<std::unique_ptr<CleanEnemyData>> cleanEnemyDataList_;
    std::vector<std::unique_ptr<CreateWarpGateByCleanData>> createWarpGateByCleanDataList_;
    std::vector<std::unique_ptr<CheckObjDestroyTriggerData>> checkObjDestroyTriggerDataList_;
    bool isCreatedWarpGate_ = false;
    engine::Ref<engine::GameObject> warpGate_;
    bool isTriggerEventOnRegisterTrigger_ = false;
    bool isChangeScene_ = false;
    bool isDispatchLevelPass_ = false;
    sim::FP specialCreateWarpGateRewardTime_ = sim::FP(-1);
    std::unique_ptr<CheckObjDestroy> surviveWatcher_;
    int surviveWave_ = 0;
    int surviveTotal_ = -1;
    int surviveBannerTick_ = 0;
    // Records of destroyed triggers, kept until the next watchers' pass.
    std::vector<std::shared_ptr<void>> retired_;
};

}  // namespace battle::level
