#pragma once
// The hub component of every simulated character: its index, its config row and skin, its base
// stats, the additive modifiers that buffs, cards, talents and pets put on it, its in-run
// currencies, its layer masks and target kinds, and the links to its sibling parts.
//
// Everything simulated here changes only in the synced callbacks and on SyncTimer timers, so
// every peer computes the same values. Config integers are thousandths or milliseconds and
// become FP by an integer division by 1000 (never through a float). The modifiers are plain
// sums: the change operations add a delta and never cap; the getters cap (GetSpeed here, the
// damage-side getters with the damage rules).
//
// The life of a holder (start-up, entrance, death, revival, removal, pooling) is in
// PropertyHolderLifecycle.cpp; the order of its steps is the order every peer runs them in.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/CharacterStates.h"
#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Fields.h"
#include "sim/collections/InlineText.h"
#include "sim/collections/StateTracker.h"
#include "sim/collections/TrackableDictionary.h"
#include "sim/collections/TrackableList.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace config {
struct PrefabInitConfigRow;
}

namespace battle {

class BaseStateManager;

// In-run counters of a character that picks things up, in this order.
struct HolderMoneyData {
    int money = 0;
    int star = 0;
    int exp = 0;
    int diamond = 0;
    int crystal = 0;
    int newYearMoney = 0;
};

// One multiplier-by-buff-type entry of a buff: the multiplier of each target buff type, for
// hits of the listed damage types.
struct BuffTypeDamageMul {
    std::map<int, int> buffTypeMul;
    std::vector<int> damageTypes;
};

// Condition kinds the holder reports to its condition-driven buffs.
enum class SatisfiedCheckType : int {
    CardNum = 1,
    GoldNum = 2,
    MoveSpeed = 3,
    MaxBlood = 4,
    CurBlood = 5,
    MaxShield = 6,
    CurShield = 7,
    WeaponCriticalChance = 9,
    WeaponCriticalDamgeMul = 10,
    CurWeaponNum = 13,
    MaxWeaponNum = 14,
    DodgeProbability = 15,
    ReduceBlood = 17,
    ReduceShield = 18,
    CardPackageNum = 19,
    ScaleAddDamege = 21,
};

// Keys of the player data carried between levels, by number; each part writes and reads its own.
enum class SerializeKey : int {
    CharacterHealthCurHp = 0,
    EquipmentManagerWeapon = 1,
    EquipmentManagerPickUpCard = 2,
    EquipmentManagerExtraWeapon = 3,
    PropertyHolderMoney = 4,
    BaseSkillControllerSkillHolder = 5,
    BaseAIControllerBehaviourTree = 6,
    NPCTalker = 7,
    TransformCharacterHealthCurHp = 8,
    TransformSkillRow = 9,
    BaseSkillControllerTransformSkillHolder = 10,
    PropertyHolderStar = 11,
    HolderScaleMul = 12,
    HolderBulletScaleMul = 13,
    EquipmentManagerRewardCard = 14,
    EquipmentManagerBottleUse = 15,
    PropertyHolderExp = 16,
    PropertyHolderDiamond = 17,
    PropertyHolderCrystal = 18,
    PropertyHolderNewYearMoney = 19,
    EquipmentManagerExtraWeaponMaxNum = 20,
    PropertyMaterial = 21,
    PropertyCardPackageEnergy = 22,
    EquipmentManagerCardPackage = 23,
    EquipmentManagerForginBottle = 24,
};

// Applies the carried text of one key when it is there and not empty. A text that apply cannot
// read (it throws) is logged with the key and skipped: one bad key of a player's room data must
// not stop that player's start, on any peer.
void ReadCarriedKey(const PlayerDataMap& map, SerializeKey key, const std::function<void(const std::string&)>& apply);

// Layers the masks name.
namespace Layer {
inline constexpr int Default = 0;
inline constexpr int Camp_5 = 16;
inline constexpr int Puppet = 18;
inline constexpr int BrokenBox = 19;
inline constexpr int Equipment = 20;
inline constexpr int SkillHolder = 21;
inline constexpr int Trigger = 24;
inline constexpr int Treasure = 25;
inline constexpr int Trap = 26;
inline constexpr int DeadLayer = 28;
}  // namespace Layer

// One shape-change slot (transform type 0, 1 or 2).
struct TransformRowData {
    int type = 0;
    int transformTime = 0;  // ms; 0 means no time limit
    PropertyRowPtr propertyRow;
    std::shared_ptr<std::vector<std::string>> transformEffect;
    // The text the skills write for a permanent shape carried to the next level; inline, so that
    // a shape change's record and its copy in the slot allocate nothing.
    sim::InlineText<40> serializeText;
    // Names this shape change among the records of the character (0: none given).
    int index = 0;
    // The shape's object template: its sprite, animator and scales (read by the view only).
    std::shared_ptr<const config::PrefabInitConfigRow> prefabInitRow;
};

class PropertyHolder : public sim::TandemBehaviour, public core::IPoolObj, public ICloneObj, public sim::IAddTrackingObj {
public:
    static constexpr int kFirstPlayerIndex = 1;
    static constexpr int kFirstAutomaticIndex = 100;

    PropertyHolder();
    ~PropertyHolder() override;
    // The template settings below are data: templates and Instantiate copy them.
    static void DescribeFields(engine::FieldList<PropertyHolder>& f);

    // ---- settings of the template ----
    std::string propertyConfigId;       // the PropertyConfig row id of the character
    int customIndex = 0;                // fixed index when not 0
    bool cannotSetAsTarget = false;
    bool isBlockFriendBullet = false;
    bool cannotAddBuffSkillBySkill = false;
    bool isKinematicDefault = false;
    bool isDontPlayAnimationOnDead = false;
    bool dontShowShowOutEffectMark = false;  // the template asks for no entrance effect
    int layer = 0;                            // the object's own layer

    // ---- identity ----
    int index = 0;
    int belongPlayerHolderIndex = 0;
    bool _isPet = false;
    engine::Ref<PropertyHolder> targetHolder;  // a pet's owner
    PropertyRowPtr propertyConfigRow;
    PropertyRowPtr curCalculatePropertyRow;
    SkinRowPtr skinRow_;
    std::vector<AdditionRowPtr> additionRowList;
    bool hasAdditionRowList = false;
    PropertyHolderCloneData holderCloneData;
    MiniMapShowType miniMapShowType = MiniMapShowType::AlwaysShow;

    // ---- base stats ----
    sim::FP speed;
    sim::FP decayTime = sim::FP(3) / sim::FP(2);
    sim::FP beHurtDecayTime = sim::FP(1) / sim::FP(5);
    sim::FP minTriggerRebound = sim::FP(20);
    sim::FP reboundParam = sim::FP(1) / sim::FP(2);
    int dodgeProbaility = 0;
    int attack = 0;

    // ---- modifiers ----
    sim::FP addSpeed;
    int addDamage = 0;
    int addDamageByFollowHolderMin = -1;
    int addDamageByFollowHolderMax = -1;
    int addDodgeProbaility = 0;
    sim::FP addAttackSpeed;
    int addGoldFallProbability = 0;
    int addTreasureFallProbability = 0;
    int addCriticalChange = 0;
    sim::FP addReduceDamagePercent;
    sim::FP addBulletSpeed;
    int addCriticalDamge = 0;
    int addCriticalDamageMul = 0;
    sim::FP addShieldRecoverTime;
    sim::FP addBulletScaleMul;
    sim::FP addScaleMul;
    sim::FP addLiveTime;
    int addDamgeMul = 0;
    int bloodMaxAddDamgeMul = 0;
    int shieldMaxAddDamageMul = 0;
    int addPickUpCardMaxNum = 0;
    sim::FP bulletScaleMul = sim::FP(1);
    sim::FP scaleMul = sim::FP(1);
    sim::FP cloneScaleMul;
    sim::FP cloneBulletScaleMul;
    sim::TDVector2 itemSize;
    sim::TDVector2 colliderSize;
    sim::FP colliderRadius;
    sim::FP nextPortalTime;
    bool isUseFollowHolderIndexSpeed = false;
    int followTargetIndex = 0;  // the holder the behaviour tree follows (0: none)
    unsigned int lastRightArea = 0;

    // By-key modifiers; iterated in slot order (never by hash).
    sim::TrackableDictionary<int, int> curBuffTypeDic;
    sim::TrackableDictionary<int, int> addDamageByDamageTypeDic;
    sim::TrackableDictionary<int, int> addDamageByBuffTypeDic;
    sim::TrackableDictionary<int, int> addCriticalChanceByDamageType;
    sim::TrackableDictionary<int, int> addCriticalChanceByBuffType;
    sim::TrackableDictionary<int, int> addCriticalDamageByBuffType;
    sim::TrackableDictionary<int, int> addCriticalDamageMulByBuffType;
    sim::TrackableDictionary<int, int> addCriticalDamageByDamageType;
    sim::TrackableDictionary<int, int> addCriticalDamageMulByDamageType;
    sim::TrackableDictionary<int, int> avoidBuffTypeDic;
    sim::TrackableDictionary<int, int> avoidDamageDic;
    sim::TrackableDictionary<int, int> addDamageMulDamageTypeDic;
    sim::TrackableDictionary<int, int> addDamageMulBuffTypeDic;
    sim::TrackableDictionary<int, sim::FP> reduceDamagePercentDic;
    sim::TrackableDictionary<std::string, int> addProbabilityForFallDirectlyDic;
    sim::TrackableDictionary<std::string, int> addNumForFallDirectlyDic;
    std::optional<sim::TrackableDictionary<int, int>> materialDic;  // created on demand
    // Filled by buffs together with addDamageMulBuffTypeDic, in the order they were added.
    sim::TrackableList<BuffTypeDamageMul> newaddMulBuffDameageTypeDic;

    // Buffs registered on the holder (owned by their buff containers).
    sim::TrackableList<ISatisfiedBuff*> satisfiedList;
    sim::TrackableList<ICheapReduceBuff*> cheapReduce0List;
    sim::TrackableList<ICheapReduceBuff*> cheapReduce1List;
    sim::TrackableList<IDeadSkillBuff*> useDeadSkillList;
    sim::TrackableList<ISummonTimeBuff*> addSummonTimeList;
    // One-shot skills fired by the holder and, beside each, the timer that ends it (-1 none).
    sim::TrackableList<IOneShotSkill*> useSkillList;
    sim::TrackableList<int> useSkillDestroyTimerIndexList;

    // ---- armour ----
    bool _isarmourholdr = false;  // this holder is an armour worn by another
    bool IsHaveArmour = false;     // this holder wears an armour
    engine::Ref<PropertyHolder> ArmourtargetHolder;
    engine::Ref<PropertyHolder> ArmourHolder;

    // ---- currencies ----
    std::optional<HolderMoneyData> moneyData;
    int cardPackageEnergyNum = 0;
    std::function<void()> onMoneyChange;

    // ---- layer masks ----
    int attackLayerMask = 0;
    int aimLayerMask = 0;
    int friendAttackLayerMask = 0;
    int friendFindLayerMask = 0;
    int pickUpLayerMask = 0;

    // ---- lifecycle ----
    bool isAwake = false;
    bool _isDead = false;
    bool isDestroied = false;
    bool isOnDestroyCalled = false;
    bool isInvincible = false;
    bool isDisappear = false;
    bool isSerialized = false;
    bool isTransformOnDead = false;
    bool isLocalPlayerHolder = false;
    std::uint8_t _dontShowShowOutEffect = 0;
    int IsNotNeedBuffSlider = 0;  // 2: no buff bar or icon over the character
    int autoDestroyTimerIndex = -1;
    int disableTDColliderTimerIndex = -1;
    int destroyTimerIndex = -1;
    int onDestroyTimerIndex = -1;
    int relocationTimerIndex = -1;
    bool isFinishShowOffEffect = false;
    // Whether the character's broadphase item is in the results (see SetFastPhysicsItemEnabled).
    bool fastPhysicsItemEnabled = true;
    bool canBaseOperationInput = true;
    std::function<void()> onDestroy;
    std::string serializeTransformSkillRow;
    std::array<std::optional<TransformRowData>, 3> transformRowDataArray;
    std::array<int, 3> transformTimerIndexArray{-1, -1, -1};
    std::optional<std::array<PropertyRowPtr, 3>> propertyRowCacheArray;
    std::vector<engine::Ref<engine::Object>> followObjSet;
    engine::Ref<engine::GameObject> deadLayerObj;  // the dead-player marker
    // The object of the map trigger the player is acting on (a card on the ground), while it acts.
    engine::Ref<engine::GameObject> curReadingTrigger;

    // ---- sibling parts (found by the creation step; any may be missing) ----
    [[nodiscard]] BaseStateManager* stateManager() const;
    [[nodiscard]] ICharacterHealth* health() const { return health_; }
    [[nodiscard]] ICharacterPhysics* physicsController() const { return physics_; }
    [[nodiscard]] ICharacterSkills* skillController() const { return skills_; }
    [[nodiscard]] ICharacterEquipment* equipmentManager() const { return equipment_; }
    [[nodiscard]] ICharacterInput* inputController() const { return input_; }
    [[nodiscard]] ICharacterAI* aiController() const { return ai_; }
    [[nodiscard]] bool HasPickUpController() const { return hasPickUp_; }
    [[nodiscard]] const std::vector<IPropertyHolderProcess*>& processList() const { return processList_; }
    // Parts that join the holder's life after its creation step (the view, shields); once each.
    void AddProcess(IPropertyHolderProcess& process);
    void RemoveProcess(IPropertyHolderProcess& process);
    // The presentation's hook, run at the end of every holder's creation step (nothing on a
    // peer without presentation): it may add view components and join them with AddProcess.
    // Optional: the holder goes undrawn without it.
    static inline std::function<void(PropertyHolder&)> onCreatedForView;

    // ---- derived ----
    [[nodiscard]] bool IsStart() const { return index != 0; }
    [[nodiscard]] bool isPlayer() const { return index > 0 && index < kFirstAutomaticIndex; }
    [[nodiscard]] bool isDead() const;
    [[nodiscard]] bool isPet() const { return _isPet; }
    [[nodiscard]] bool IsStaticHolder() const;
    [[nodiscard]] sim::TDVector2 pos();
    [[nodiscard]] int curTransformIndex() const;
    [[nodiscard]] bool isNeedSerializeTransform() const;
    [[nodiscard]] bool isTmpTransform() const;
    [[nodiscard]] const SkinRowPtr& skinRow() const { return skinRow_; }
    void SetSkinRow(SkinRowPtr row) { skinRow_ = std::move(row); }
    [[nodiscard]] std::string ToString() const;

    // ---- stats and modifiers ----
    void CalculateProperty(const PropertyRowPtr& row);
    [[nodiscard]] sim::FP GetSpeed() const;
    void ChangeAddDamage(int delta) { addDamage += delta; }
    void ChangeAddSpeed(sim::FP delta);
    void ChangeAddDodgeProbaility(int delta);
    void ChangeAddAttackSpeed(sim::FP delta) { addAttackSpeed += delta; }
    void ChangeAddGoldFallProbability(int delta) { addGoldFallProbability += delta; }
    void ChangeAddTreasureFallProbability(int delta) { addTreasureFallProbability += delta; }
    void ChangeAddCriticalChange(int delta);
    void ChangeAddReduceDamagePercent(int thousandths);
    void ChangeAddBulletSpeed(int thousandths);
    void ChangeAddCriticalDamge(int delta) { addCriticalDamge += delta; }
    void ChangeAddCriticalDamgeMul(int thousandths);
    void ChangeAddShieldRecoverTime(sim::FP seconds);
    void ChangeAddBulletScaleMul(sim::FP delta) { addBulletScaleMul += delta; }
    void ChangeAddScaleMul(sim::FP delta) { addScaleMul += delta; }
    void ChangeAddPickUpCardMaxNum(int delta);
    void RefreshScale();
    void RefreshSatisfied(SatisfiedCheckType checkType);
    // The path-finding area at the position (0 for a static holder); a non-zero one is kept.
    unsigned int UpdateArea();
    void AddBuffType(int buffType);
    void RemoveBuffType(int buffType);
    [[nodiscard]] static int GetFallDirectlyAddProbability(const PropertyHolder* holder, int itemType, const std::string& config);
    [[nodiscard]] static int GetFallDirectlyAddNum(const PropertyHolder* holder, int itemType, const std::string& config);
    // The price after the holder's reductions (at least 1), with the flat and per-mille totals.
    [[nodiscard]] int ReduceNum(int type, int baseNum, int& cheap0Total, int& cheap1Total) const;

    // ---- currencies (0 without a money record; setting one without a record logs) ----
    [[nodiscard]] int money() const { return moneyData ? moneyData->money : 0; }
    [[nodiscard]] int star() const { return moneyData ? moneyData->star : 0; }
    [[nodiscard]] int exp() const { return moneyData ? moneyData->exp : 0; }
    [[nodiscard]] int diamond() const { return moneyData ? moneyData->diamond : 0; }
    [[nodiscard]] int crystal() const { return moneyData ? moneyData->crystal : 0; }
    [[nodiscard]] int newYearMoney() const { return moneyData ? moneyData->newYearMoney : 0; }
    void SetMoney(int value);
    void SetStar(int value);
    void SetExp(int value);
    void SetDiamond(int value);
    void SetCrystal(int value);
    void SetNewYearMoney(int value);

    // ---- layer masks and target kinds ----
    void RefreshLayerMask();
    [[nodiscard]] int GetAttackLayerMask() const { return attackLayerMask; }
    [[nodiscard]] int GetAimLayerMask() const { return aimLayerMask; }
    [[nodiscard]] int GetFriendAttackLayerMask() const { return friendAttackLayerMask; }
    [[nodiscard]] int GetFriendFindLayerMask() const { return friendFindLayerMask; }
    // objLayer: the candidate object's layer; isOwnObject: it is this holder's object.
    [[nodiscard]] bool IsTarget(int target, int objLayer, bool isOwnObject, const PropertyHolder* candidate) const;
    [[nodiscard]] int GetLayerMask(int target) const;

    // ---- player data carried between levels ----
    // Writes its keys; `allowed` filters keys (all when empty).
    void Serialize(PlayerDataMap& map, const std::function<bool(SerializeKey)>& allowed = nullptr) const;
    void DeSerialize(const PlayerDataMap& map);

    // ---- lifecycle (PropertyHolderLifecycle.cpp) ----
    void OnSyncedStart() override;
    [[nodiscard]] sim::FP UseSkill(int surelyNum, const config::ConfigList<int32_t>& probabilityList,
                                   const config::ConfigList<std::string>& skillList, bool isDeadSkill);
    void PlayerShowOffEffect(const PropertyRowPtr& row, const std::shared_ptr<std::vector<std::string>>& effects);
    void ShowShowOutEffect(const PropertyRowPtr& row, const std::shared_ptr<std::vector<std::string>>& effects);
    [[nodiscard]] bool GetDontShowShowOutEffect(bool isRendererNeed);
    [[nodiscard]] static sim::FP EntranceDelay();
    void InvincibleState(bool isEnter);
    void StopDoingThings();
    void DestroyProperty(bool useDeadSkill, bool drop);
    void Dead();
    void Reborn(bool isRevive, bool isAddLivePlayer);
    void DestroyPropertyImmediately(bool isGameDead, bool isUseDeadSkill);
    void Destroy();
    // Takes the character's broadphase item out of every query result while entering or
    // hidden (it stays in its tree), and back.
    void SetFastPhysicsItemEnabled(bool value);
    void SetDisappear(bool value);
    // The position-rectify callback of a player: moves it to a legal spot near `position`.
    void Relocate(const sim::TDVector2& position);
    void ConveyorBelt(const sim::TDVector2& point);
    void SetArmourholdrDestroy();
    void SetArmourholdStateShowOrHide(bool isShow);
    void SetKinematic(bool isEnter);
    void SetTDColliderDisable(bool isDisable);
    // "CommonUI/gps_<seat>" for a player, else the row's mini-map sprite (empty: none).
    [[nodiscard]] std::string GetMiniMapSprite() const;
    // The current aim target: the touch controller's while the hand is down, else the AI's
    // (a pet of a touch-screen player aims at its owner's target); null without one.
    [[nodiscard]] PropertyHolder* GetTarget() const;
    // A pet's share of its owner's pet data, given at the pet's level start: both rows get the
    // pet rules, and the talent cards of the new rows go to the pet card lists (a card the
    // owner already holds as a talent card is not given twice). Nothing on a holder that is
    // not a pet, or without an owner.
    void GetPetAddStats();
    // The fitted sigils of a pet (ids above 0, in order): each sigil's owner cards go to the
    // owner, its pet cards to the pet.
    void GetPetSigiAddStats(const std::vector<int>& gems);
    // Gives the cards to the holder's pet card list, in order; nothing for no list.
    static void AddSigiStats(PropertyHolder& holder, const std::vector<std::string>* cardIds);
    // Copies the saved row of slot `from` into slot `to`.
    void TransformData(int from, int to);
    // Shape changes: the holder's own part of each.
    void Transform(const TransformRowData& data, bool isShouldSave);
    void TransformReset(int type);
    // Reverts a slot and empties it.
    void ResetTransform(int slot);
    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override;
    void Init(const BaseCloneData& cloneData) override;

    // Holders whose start-up reads carried data call this.
    [[nodiscard]] int OwnerPlayerId() const;

protected:
    void Awake() override;

private:
    void TransformComponents(std::vector<ITransform*>& out) const;
    void FireBornSkills(const PropertyRowPtr& row);
    [[nodiscard]] sim::FP DeadSkills(const config::PropertyConfig::Row& row);
    [[nodiscard]] PropertyRowPtr RowInForce(bool includeSlot2) const;
    void SetMoneyField(int HolderMoneyData::*field, const char* name, int value);
    void FinishEntrance(const PropertyRowPtr& row, bool isPlayerEntrance);
    void SetColliderBodyEnabled(bool enabled);
    void MakeDeadLayer();
    void ReturnDeadLayer();

    engine::Ref<engine::Component> stateManager_;
    ICharacterHealth* health_ = nullptr;
    ICharacterPhysics* physics_ = nullptr;
    ICharacterSkills* skills_ = nullptr;
    ICharacterEquipment* equipment_ = nullptr;
    ICharacterInput* input_ = nullptr;
    ICharacterAI* ai_ = nullptr;
    bool hasPickUp_ = false;
    std::vector<IPropertyHolderProcess*> processList_;
};

}  // namespace battle
