#pragma once
// Buffs that hurt on a fixed interval: an aura that hits the area around its character (and,
// when it sweeps, the path the character moved along since the last tick), and damage over
// time on the character itself. Their pending hits are cancelled when the character dies, not
// when the buff ends: a hit already on its way still lands, so what it reads (the aura's shape
// and cast object, the damage record) is shared with the pending hit or copied into it, never
// borrowed from the buff.

#include <memory>
#include <string>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/characters/CastDamage.h"
#include "platform/engine/Object.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/math/TDVector2.h"

namespace battle::buffs {

// The cast object and shape of one aura, alive while the buff or a pending hit holds it.
struct AuraCast {
    BuffRowPtr row;
    std::unique_ptr<CastDamage> castDamage;
    sim::FP radius;
    sim::TDVector2 size;
    engine::Ref<sim::TDFollowTransform2D> hitCenterFollowTra;
    sim::TDVector2 lastPos;  // sweeping aura only: the hit centre at the previous query

    // The shape of one hit, built when the query runs; a sweep moves lastPos on.
    [[nodiscard]] CastShape GetParam(PropertyHolder& carrier);
    [[nodiscard]] sim::TDVector2 CenterPos(PropertyHolder& carrier) const;
    [[nodiscard]] sim::FP CenterRot() const;
};

class HitBuffSkill : public UpdateBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target, int buffIndex,
              BuffSkillContainer* container, std::string name) override;
    void OnUpdate(PropertyHolder& carrier) override;
    void OnCharacterDead() override;
    void Stop() override {}

    [[nodiscard]] CastShape GetParam(PropertyHolder& carrier) { return aura->GetParam(carrier); }
    // Whose target rules pick the hit characters: the carrier's own.
    [[nodiscard]] static TargetTest GetAttackLayerMask(PropertyHolder* carrier) { return TargetTestOf(carrier); }

    std::shared_ptr<AuraCast> aura = std::make_shared<AuraCast>();
    sim::SyncTimer::RecordList syncTimerIndexList = std::make_shared<std::vector<int>>();
};

class HitSelfBuffSkill : public UpdateBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target, int buffIndex,
              BuffSkillContainer* container, std::string name) override;
    void OnUpdate(PropertyHolder& carrier) override;
    void OnCharacterDead() override;
    // Once dead the buff stays inert, also after the character is brought back.
    void OnCharacterReborn() override {}
    void Stop() override {}

    BaseDamage baseDamage;
    sim::SyncTimer::RecordList syncTimerIndexList = std::make_shared<std::vector<int>>();
    bool isDead = false;
};

// The timer the area casts of the characters library set their hits on (the lockstep's); the
// buff world's timer when no lockstep runs.
[[nodiscard]] sim::SyncTimer* CastTimer(const BuffWorld& world);

// Removes every timer of a record list and empties it.
void RemoveRecordedTimers(sim::SyncTimer* timer, std::vector<int>& list);

}  // namespace battle::buffs
