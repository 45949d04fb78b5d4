#pragma once
// The shared base of the bullet launchers: one use of a spawn skill becomes bullets in the
// world. A launcher is a plain component on a local launcher object (no synced callbacks, no
// tracked state); its child objects carry follow transforms, the born points, whose authored
// local poses say where bullets appear and which way they face. Everything after Fire runs in
// SyncTimer callbacks recorded by the skill, so a stopped skill drops every shot not yet made;
// the one record handed to every bullet is rewritten before each shot.
//
// Warning sprites are presentation and are not built here; what they decide in the simulation
// (the spreads drawn for them, which the bullets then take) is kept by the kinds.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "battle/characters/CheckNumLimitHelper.h"
#include "battle/characters/CloneData.h"
#include "battle/skills/LauncherSeam.h"
#include "battle/weapons/AttackLayerMask.h"
#include "config/tables/LauncherConfig.h"
#include "platform/engine/Component.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace battle::weapons {

class BaseBullet;

// A character's aim as the launchers read it, found on its physics controller.
class ICharacterAim {
public:
    virtual ~ICharacterAim() = default;
    [[nodiscard]] virtual sim::FP moveRotationZ() const = 0;
    [[nodiscard]] virtual sim::FP direction1RotationZ() const = 0;
};

// A character's aim angles (degrees): from a physics controller that answers ICharacterAim, else
// from the character's movement controller; nothing without either.
struct AimAngles {
    sim::FP moveRotationZ;
    sim::FP direction1RotationZ;
};
[[nodiscard]] std::optional<AimAngles> AimOf(const PropertyHolder& holder);

// A trap as a launcher user: it provides the masks its bullets hit with.
class ILauncherTrap : public IAttackLayerMask {};

class BaseLauncher : public engine::Behaviour {
public:
    static constexpr const char* kCircleWarning = "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.CircleWarningEffect.prefab";

    virtual void Init(const std::string& launcherId, sim::FP attackInterval, CreatePrefabCloneData& record,
                      CheckNumLimitHelper* cap, const skills::LauncherOwner& owner);
    virtual void InitUserSkillObj(const skills::SkillUser* user, const skills::SkillPosRotHookData* hookData);
    virtual void Fire(int holderIndex, BaseDamage& damage);
    virtual void Aim(PropertyHolder* holder);
    [[nodiscard]] virtual IAttackLayerMask* GetAttackLayerMask(PropertyHolder* holder);
    [[nodiscard]] virtual sim::FP GetLastTime() const = 0;
    virtual void ChangeAttackIntervalTime(sim::FP interval);
    virtual void SetWarningSprite(int holderIndex) { (void)holderIndex; }
    virtual void Destroy();
    virtual void SetWarningSpriteDisactive() {}

    [[nodiscard]] sim::TDVector2 GetPositionOffset() const;
    [[nodiscard]] sim::FP GetScale(PropertyHolder* holder) const;
    [[nodiscard]] sim::TDVector2 CalculateOffset(const sim::TDVector2& position) const;
    void CreateBullet(CreatePrefabCloneData& record, const sim::TDVector2& position, sim::FP rotation);
    // The holder of an index now, or null.
    [[nodiscard]] static PropertyHolder* HolderOf(int holderIndex);

    std::shared_ptr<const config::LauncherConfig::Row> row;
    sim::TDFollowTransform2D* followTra = nullptr;
    std::optional<std::vector<sim::FP>> rotateTimeArray;
    std::vector<sim::FP> rotateDegreeArray;
    std::optional<std::vector<sim::FP>> rotateTimeAndAttackDeltaTimeRatio;
    sim::TDVector2 positionOffset;
    sim::FP bulletScaleY = sim::FP(1);
    std::optional<std::vector<int>> warningSpreadDegreeList;
    sim::FP warningSpriteScaleY = sim::FP::MaxValue;
    CheckNumLimitHelper* checkNumLimitHelper = nullptr;
    engine::Ref<engine::Component> trap;  // an ILauncherTrap on the user object
    engine::Ref<BaseBullet> bullet;
    CreatePrefabCloneData* cloneData = nullptr;
    const skills::SkillPosRotHookData* hookData = nullptr;

protected:
    // Whether the skill's warnings are drawn by the launcher (warning time, not the no-wait kind,
    // not the exclamation mark).
    [[nodiscard]] bool SkillHasLauncherWarnings() const;
    [[nodiscard]] sim::SyncTimer& Timer() const { return *owner_.timer; }
    [[nodiscard]] sim::FP DamageDelay(const BaseDamage& damage) const { return damage.damageParam.damageDelayTime; }
    [[nodiscard]] static std::vector<sim::FP> Expand(std::uint8_t arrayType, const config::ConfigList<int32_t>& list,
                                                     bool tenths);

    skills::LauncherOwner owner_;
    HolderAttackLayerMask holderMask_;  // the provider handed to bullets fired for a holder
};

// The skill's handle on a launcher component: forwards, and destroys the launcher's object when
// the skill goes.
class LauncherHandle final : public skills::ISkillLauncher {
public:
    explicit LauncherHandle(BaseLauncher& launcher) : launcher_(&launcher) {}
    void Init(const std::string& launcherId, sim::FP attackInterval, CreatePrefabCloneData& cloneData,
              CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) override;
    void InitUserSkillObj(const skills::SkillUser* user, const skills::SkillPosRotHookData* hookData) override;
    void Fire(int holderIndex, BaseDamage& damage) override;
    [[nodiscard]] sim::FP GetLastTime() const override;
    void ChangeAttackIntervalTime(sim::FP interval) override;
    void SetWarningSprite(int holderIndex) override;
    void SetWarningSpriteDisactive() override;
    void Destroy() override;
    [[nodiscard]] BaseLauncher* launcher() const { return launcher_.Get(); }

private:
    engine::Ref<BaseLauncher> launcher_;
};

}  // namespace battle::weapons
