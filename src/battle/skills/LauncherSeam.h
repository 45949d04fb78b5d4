#pragma once
// Where the spawn skill meets what lies above the skills: the bullet launchers and the scene
// that makes objects. A launcher is built by the weapons library and a spawned object lives in
// the scene, so this library only names what it calls and the layer above installs the
// implementation (SpawnWorld::Set) when a match starts. Without one, the spawn skill builds no
// launcher, finds no spawn points and spawns nothing.
//
// Every call comes from the simulation (skill uses and their SyncTimer callbacks), so an
// implementation must answer alike on every peer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/CloneData.h"
#include "battle/skills/BaseSkill.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemStateFrame.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace battle {
class BaseDamage;
class CheckNumLimitHelper;
}  // namespace battle

namespace battle::skills {

// What a launcher knows of the skill that owns it, fixed when the skill is built.
struct LauncherOwner {
    sim::SyncTimer* timer = nullptr;  // the skill's timers: Stop cancels what Fire scheduled
    const config::SkillConfigRow* skillRow = nullptr;
    sim::FP warningTime;
    // The skill's use counter: it moves on whenever the skill stops (and so at every use), so a
    // late answer can tell that its use is over.
    const int* skillUseIndex = nullptr;
};

// A bullet launcher as the spawn skill drives it: built once with the skill, bound to the
// skill's user, fired at every use.
class ISkillLauncher {
public:
    virtual ~ISkillLauncher() = default;
    // attackInterval: the container's configured attack interval, 0 without one. cap may be null.
    virtual void Init(const std::string& launcherId, sim::FP attackInterval, CreatePrefabCloneData& cloneData,
                      CheckNumLimitHelper* cap, const LauncherOwner& owner) = 0;
    // user null: unbound.
    virtual void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData* hookData) = 0;
    // Schedules the shots from the damage's delay on the owner's timer.
    virtual void Fire(int holderIndex, BaseDamage& damage) = 0;
    // Seconds from the first shot to the last.
    [[nodiscard]] virtual sim::FP GetLastTime() const = 0;
    virtual void ChangeAttackIntervalTime(sim::FP interval) = 0;
    virtual void SetWarningSprite(int holderIndex) = 0;
    virtual void SetWarningSpriteDisactive() = 0;
    // The skill goes: warnings back to their pools, the launcher object destroyed.
    virtual void Destroy() = 0;
};

// A spawn point of the user ("BornPos" children) as the simulation stands now.
struct SpawnPoint {
    sim::TDVector2 position;
    sim::FP rotation;
};

class ISpawnWorld {
public:
    virtual ~ISpawnWorld() = default;

    // The launcher of a LauncherConfig row (its template instantiated locally); throws for a
    // missing row.
    virtual std::unique_ptr<ISkillLauncher> CreateLauncher(const std::string& launcherId) = 0;
    // The user's direct children named "BornPos", in child order.
    [[nodiscard]] virtual std::vector<SpawnPoint> SpawnPoints(const SkillUser& user) = 0;
    // The holder of an index now (null when none) and the mask provider a spawned object hits
    // with: the holder, else the trap user, else the bullet user; null when none.
    virtual IAttackLayerMask* AttackLayerMask(int holderIndex, const SkillUser& user,
                                              engine::Ref<PropertyHolder>& holder) = 0;
    // The scale a warning line is widened by: the bullet user's scale, else the holder's bullet
    // scale, else 1.
    [[nodiscard]] virtual sim::FP BulletScale(int holderIndex, const SkillUser& user) = 0;
    // Height of a template's fast-physics trigger, 1 when it has none.
    [[nodiscard]] virtual sim::FP TemplateTriggerHeight(const std::string& templateName) = 0;
    // One synced spawn under the cap, delayed by delay seconds (0: at once), then Init(record)
    // on every clone receiver of the object. Null when refused (cap full, pool refusal).
    virtual engine::GameObject* Spawn(const std::string& templateName, const sim::TDVector2& position,
                                      sim::FP rotation, sim::FP delay, CheckNumLimitHelper* cap,
                                      const BaseCloneData& record) = 0;
    // Collision-free spots around the hook position, the holder or the trap user, for count
    // objects of the template; done receives them (possibly at the start of a later tick).
    // False, with done never called, when there is nothing to spawn around.
    virtual bool FindSpawnSpots(int holderIndex, const SkillUser& user, const SkillPosRotHookData* hookData,
                                const std::string& templateName, int count,
                                std::function<void(const std::vector<sim::TDVector2>&)> done) = 0;
    // The attacker side of a use (states and lunge of the holder).
    virtual void HandleAttackerSide(BaseDamage& damage, int holderIndex) = 0;
    // The room rule: in a state-frame room only the master client spawns.
    [[nodiscard]] virtual bool IsStateFrameRoom() { return sim::TandemStateFrame::isStateFrame.load(); }
    [[nodiscard]] virtual bool IsMasterClient() { return true; }
    virtual void RegisteredSummon(const SkillUser& user, int holderIndex, engine::GameObject& spawned,
                                  const std::string& skillId, int spawnIndex) {
        (void)user; (void)holderIndex; (void)spawned; (void)skillId; (void)spawnIndex;
    }
    // The match's running number, for the live-object counters.
    [[nodiscard]] virtual int NextIndex() { return 0; }
    // Presentation: a circle warning at a spot for the warning time (no-wait warnings).
    virtual void ShowCircleWarning(const sim::TDVector2& position, engine::GameObject* spawned, sim::FP time) {
        (void)position; (void)spawned; (void)time;
    }
};

class SpawnWorld {
public:
    // The installed world, or null.
    [[nodiscard]] static ISpawnWorld* Get() { return instance_; }
    // The caller keeps ownership; null removes it.
    static void Set(ISpawnWorld* world) { instance_ = world; }

private:
    static inline ISpawnWorld* instance_ = nullptr;
};

}  // namespace battle::skills
