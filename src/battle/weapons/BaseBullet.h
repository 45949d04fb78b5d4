#pragma once
// The simulated projectile. A pooled object whose template names its BulletConfig row; a
// launcher or spawn skill places it and hands it the skill's clone record (Init), it starts
// flying at the end of that tick (OnSyncedStart) along its MoveHelper path, meets characters
// through its fast-physics trigger, hands damage and heals to the spawning skill's damage
// object, uses skills while flying, on hits and when it ends, and returns to its pool.
//
// A bullet's life, tick by tick: spawn and Init inside a launcher's timer; OnSyncedStart at the
// end of that tick; then every tick the trigger's answers of the previous step (Enter, Stay,
// Exit), the synced update (movement, flight skills), the timers (movement changes, the life
// timer, predicted wall hits). Destroy ends it: no movement, no contact, no flight skill; with
// hit or end skills it waits hidden until they are over, then goes back to the pool.
//
// Hits on the same target: without a hit record (PenetrateNum 0) the first contact ends the
// bullet; with one (PenetrateNum n > 0) each target counts at most once per hitDeltaTime, counted
// hits 1 to n pass through and hit n + 1 ends the bullet.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "battle/characters/CloneData.h"
#include "battle/skills/BaseSkill.h"
#include "battle/weapons/AttackLayerMask.h"
#include "battle/weapons/MoveHelper.h"
#include "config/tables/BulletConfig.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Fields.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/broadphase/IFastPhysicsTriggerProcess.h"
#include "sim/collections/StateTracker.h"
#include "sim/collections/TrackableDictionary.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::weapons {

// Damage types of a contact.
enum class ContactType : int { None = 0, Damage = 1, Blocked = 2, Heal = 3 };

class BaseBullet : public sim::TandemBehaviour,
                   public ICloneObj,
                   public sim::IAddTrackingObj,
                   public sim::IFastPhysicsTriggerProcess,
                   public IAttackLayerMask,
                   public core::IPoolObj,
                   private IMoveBody {
public:
    static const sim::FP BaseDestroyTime;  // 3 s, for rows with LiveTime 0
    static constexpr const char* kAlreadyDestroyed = "该子弹已经销毁了{0}";
    static constexpr const char* kNoMoveType = "Bullet没有此类型的MoveType ";

    BaseBullet();
    ~BaseBullet() override;
    static void DescribeFields(engine::FieldList<BaseBullet>& f);

    // ---- template settings ----
    std::string bulletConfig;  // the BulletConfig row (blanks around it ignored)
    int beginHitTimeMs = 0;    // contacts count from this long after the start
    int hitDeltaTimeMs = 300;  // shortest interval between two counted hits on one target
    // The trigger's box in thousandths, written onto the trigger at creation (0, 0: keep it).
    int triggerWidth = 0;
    int triggerHeight = 0;
    sim::FP beginHitTime;
    sim::FP hitDeltaTime;

    // ---- overridable behaviour ----
    [[nodiscard]] virtual bool isStatic() const { return false; }
    [[nodiscard]] virtual bool canCollideStaticObj() const { return true; }
    void Init(const BaseCloneData& baseCloneData) override;
    [[nodiscard]] virtual bool IsSetMove() { return true; }
    virtual void InitSkill();
    virtual void InitSkillTime();
    virtual void OnHitStaticObj(const sim::TDRaycastHitInfo2D* info);
    virtual void SetPosSpecial() {}
    virtual void Move();
    virtual void Destroy(bool isBecauseOfLiveTime);
    void OnFastPhysicsItemStay(sim::FastPhysicsItem& item) override;
    [[nodiscard]] virtual sim::TDVector2 GetBeatBackDirection(sim::FastPhysicsItem& item);
    [[nodiscard]] virtual std::vector<sim::TDVector2> GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& items);
    [[nodiscard]] virtual ContactType CanBeDamage(sim::FastPhysicsItem& item);
    [[nodiscard]] virtual sim::TDVector2 CalculateHitPoint(sim::FastPhysicsItem& hitItem, const sim::TDVector2& moveDirection);
    void OnFastPhysicsItemEnter(sim::FastPhysicsItem& item) override { (void)item; }
    void OnFastPhysicsItemExit(sim::FastPhysicsItem& item) override { (void)item; }

    // ---- IAttackLayerMask: the shooter's masks as copied at Init ----
    [[nodiscard]] int GetAttackLayerMask() const override { return attackLayerMask; }
    [[nodiscard]] int GetAimLayerMask() const override { return aimLayerMask; }
    [[nodiscard]] int GetFriendAttackLayerMask() const override { return friendAttackLayerMask; }
    [[nodiscard]] int GetFriendFindLayerMask() const override { return friendFindLayerMask; }
    [[nodiscard]] bool IsTarget(int target, const engine::GameObject& go, const PropertyHolder* holder) const override;
    [[nodiscard]] int GetLayerMask(int target) const final;
    void RefreshLayerMask() override {}
    [[nodiscard]] engine::GameObject* MaskObject() const override { return &GetGameObject(); }
    [[nodiscard]] sim::TDCollider2D* MaskCollider() const override;

    // ---- pool ----
    void PoolStartImmediately() override { isDestroy = false; }
    void PoolStart() override;
    void ResetObj() override;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    // The item nearest to a search centre among objects and living, targetable characters.
    [[nodiscard]] static sim::FastPhysicsItem* NearestSearchItem(sim::FastPhysicsItems items, const sim::TDVector2& center);
    // Uses the on-hit skills at a point.
    void OnHit(engine::GameObject* hitObject, const sim::TDVector2& hitPoint, ContactType type, PropertyHolder* hitHolder);

    // ---- state ----
    std::shared_ptr<const config::BulletConfig::Row> row;
    std::shared_ptr<const config::SkillConfig::Row> skillRow;
    int spreadDegree = 0;
    sim::FastPhysicsTrigger* fastPhysicsTrigger = nullptr;
    sim::FP configDestroyTime;
    int attackLayerMask = 0, aimLayerMask = 0, friendAttackLayerMask = 0, friendFindLayerMask = 0;
    std::vector<std::unique_ptr<skills::BaseSkill>> skillArray;
    std::vector<int> skillUseTimeArray;
    std::vector<sim::FP> useSkillDeltaTime;
    std::optional<std::vector<std::unique_ptr<skills::BaseSkill>>> onDestroySkillArray, onHitStaticObjSkillArray,
        onHitPropertySkillArray;
    std::unique_ptr<MoveHelper> moveHelper;
    bool isChangeTriggerSize = false;
    sim::FP scaleMul = sim::FP(1);
    float scaleMulF = 1.0f;
    bool isDetermineSpreadDegree = false;
    bool isDestroy = false;
    BaseDamage* damage = nullptr;
    int holderIndex = 0;
    int targetHolderIndex = 0;
    engine::Ref<engine::GameObject> attackMaskObj;
    engine::Ref<sim::TDCollider2D> attackMaskTDCol;
    // Raised on every stopping hit: the hit object and the point.
    std::vector<std::function<void(engine::GameObject*, const sim::TDVector2&)>> onDestroy;
    int destroyTimerIndex = -1;
    using HitRecord = sim::TrackableDictionary<int, sim::FP>;
    std::optional<HitRecord> hitPropertyHolderIndexDic;
    int curHitTime = 0;
    sim::TrackableList<int> moveChangeTimerIndex;
    std::vector<sim::FP> nextUseSkillTimeArray;
    sim::FP atLeastDestroyTime = sim::FP(-1);
    sim::FP beginTime;
    sim::FP addBulletSpeed;
    int index = 0;
    std::vector<std::function<void()>> onSyncedStart, onInit;
    engine::Ref<PropertyHolder> hitHolder;
    int soundIndex = -1;
    engine::Ref<PropertyHolder> holder1;
    std::vector<int> BulletMoveSpeedList;
    bool isHidden = false;  // sprites hidden while end skills run (presentation reads it)
    // Presentation: called on a peer that draws when a bullet object is made. Optional: the
    // bullet goes undrawn without it (a headless peer).
    static inline std::function<void(BaseBullet&)> onCreatedForView;

protected:
    void Awake() override;
    // The creation hook, once per object.
    virtual void OnCreate();
    void RunMoveChange(int i);
    [[nodiscard]] sim::FP Now() const;
    [[nodiscard]] const std::vector<int>& MoveList() const;
    // Uses every skill of an array at the bullet's position; the longest last time.
    sim::FP UseSkills(std::vector<std::unique_ptr<skills::BaseSkill>>& skills);
    [[nodiscard]] std::optional<std::vector<std::unique_ptr<skills::BaseSkill>>> CreateSkillArray(
        const config::ConfigList<std::string>& list);
    void ReturnToPool();
    // Destroy's first part (false when the bullet had ended already) and its return to the pool.
    bool BeginDestroy();
    void FinishDestroy();
    void ReturnAfter(sim::FP delay);
    // The hit record, when the bullet has none yet: a spare one of a destroyed bullet if any.
    void MakeHitRecord();

    sim::TDTransform2D* transform2D_ = nullptr;

protected:
    // IMoveBody over the simulated transform and the trigger.
    sim::TDVector2 Position() override;
    void SetPosition(const sim::TDVector2& p) override;
    sim::FP Rotation() override;
    void SetRotation(sim::FP degrees) override;
    void ForceSetPosition() override;
    sim::FP TriggerSizeX() override;
    void SetTriggerStatic(bool s) override;
    void SetCustomExtrapolateType(int type) override { customExtrapolateType = type; }

private:

    [[nodiscard]] ContactType Gate(sim::FastPhysicsItem& item, ContactType result);
    [[nodiscard]] bool OnStaticMask(const engine::GameObject& go) const;
    void TypeThreeQueryAnswer(int queryIndex, int i, sim::FastPhysicsItems items, const sim::TDVector2& center);
    void PointOrHold(int i, const sim::TDVector2* point);

public:
    int customExtrapolateType = 0;  // the view's extrapolation mode (presentation)
};

}  // namespace battle::weapons
