#pragma once
// Health and shield of a simulated object that can be hit. A hit lands on the shield while it
// has points (what goes beyond is lost), else on HP; the shield returns one point at a time
// after a pause that every hit restarts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CloneData.h"
#include "battle/characters/DamageParam.h"
#include "core/events/IPoolObj.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace battle {

class BaseHealth : public sim::TandemBehaviour, public core::IPoolObj, public ICloneObj, public sim::IAddTrackingObj {
public:
    using OnHurtAction = std::function<void(DamageParam&, int truelyDamageNum)>;

    static sim::FP RecoverShieldAfterBeHurtDeltaTime();

    int maxHP = 0;
    int maxShield = 0;
    sim::FP recoverOneShieldTime = sim::FP(-1);  // -1: never regenerates
    sim::FP beginDamageTime;
    sim::FP recoverShieldTime;                   // 0: not regenerating
    std::vector<OnHurtAction> onHurt;
    std::vector<std::function<void()>> onHpZero;
    std::vector<std::function<void()>> onStateChange;
    bool isInvincible = false;
    int lastBeHurtTick = 0;
    int lastHurtHolderIndex = 0;

    // Empty: no hurt event.
    [[nodiscard]] virtual std::string_view BeHurtEventName() const { return {}; }
    [[nodiscard]] virtual int curHP() const { return _curHp; }
    virtual void SetCurHP(int value) { _curHp = value; }
    [[nodiscard]] virtual int curShield() const { return _curShield; }
    virtual void SetCurShield(int value) { _curShield = value; }

    // The only way a hit reaches the object.
    void Damage(DamageParam& param);
    // The points the hit deals, already applied.
    virtual int DamageType(DamageParam& param);
    // The defender's reduction of one part of a hit.
    [[nodiscard]] virtual int ReduceDamage(const DamageParam& param, int damage) { (void)param; return damage; }
    virtual void DamageHp(int damage) { SetCurHP(curHP() - damage); }
    virtual void OnHPZero(DamageParam& param);

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;

    // ICloneObj, IPoolObj
    void Init(const BaseCloneData& cloneData) override { (void)cloneData; }
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

protected:
    // The object's broadphase item leads a query result back to this health.
    void Awake() override;
    void RaiseStateChange();
    // Called once a shield point returned.
    virtual void OnShieldRecovered() {}

    int _curHp = 0;
    int _curShield = 0;
};

// Simulated time and tick, 0 outside a running lockstep (tests of single hits).
[[nodiscard]] sim::FP HealthTime();
[[nodiscard]] int HealthTicks();

}  // namespace battle
