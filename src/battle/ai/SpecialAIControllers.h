#pragma once
// Summons and monsters whose behaviour is not (only) a tree: the follow bomb that leaps at its
// target and explodes, the shield glued to its owner, and the sprite switch by ranges of a live
// value. Their timers are the simulation's (IAiWorld::SetTimer).

#include <functional>
#include <string>
#include <vector>

#include "battle/ai/BaseAIController.h"
#include "core/events/EventDispatcher.h"

namespace battle::ai {

class FollowBombAIController : public BaseAIController {
public:
    struct Settings {
        int moveSpeed = 0;    // "MoveSpeed", thousandths of a unit per second
        int explodeTime = 0;  // "ExplodeTime", thousandths of a second
        int liveTime = 0;     // the property row's LiveTime, ms
        std::string skillRowId;  // Id of the first skill container's row
    };
    static inline const sim::FP MinMoveTime = sim::FP::Half;

    FollowBombAIController(IAiUnit& holder, IAiWorld& world, ITreeAssetSource& assets, ITreeContext& context,
                           BehaviorManager& manager, const Settings& settings);
    ~FollowBombAIController() override;

    // After the holder started: the lifetime timer that starts the charge.
    void InitAfterPropertyHolderStart();
    void OnSyncedUpdate() override;
    bool OnFollowTargetDisappear() override { return true; }
    void OnCharacterDead();
    void ResetObj() override;
    // The charged skill was used: stop the tree and leap.
    void OnSkillUse();
    // The delay from the skill use to the hit: moveTime + explodeTime / 2.
    [[nodiscard]] sim::FP HitDelay() const { return moveTime + explodeTime * sim::FP::Half; }

    sim::FP moveSpeed;
    sim::FP explodeTime;
    sim::FP liveTime;
    int autoUseSkillTimerIndex = -1;  // starts the charge; -1: none
    int autoUseAccumlateTimerIndex = -1;  // releases the charge
    int destroyTimerIndex = -1;
    bool beginToMove = false;
    sim::TDVector2 targetPos;
    sim::TDVector2 startPos;
    sim::FP beginMoveTime;
    sim::FP moveTime;
    std::string onSkillUseEventName;
    // Told when the leap begins (the view times the bomb's animations and shadow by it).
    std::function<void()> onLeap;

private:
    void RemoveTimers();
    void Listen();
    void StopListening();
    core::EventHandle skillUse_{};
    bool listening_ = false;
};

// A shield that keeps its side of its owner within each quarter turn and dies with it.
class OldShieldAIController {
public:
    OldShieldAIController(IAiUnit& shield, IAiWorld& world, sim::TDVector2 baseOffset, sim::FP baseRotation);
    // Clone initialisation with the summoner: camp, owner, offset and position.
    void InitClone(IAiUnit& summoner, sim::FP scaleFactor);
    void OnSyncedUpdate();
    // ((a + 45) mod 90) - 45 of the facing a in [0, 360): the tilt in [-45, 45).
    [[nodiscard]] static sim::FP Tilt(sim::FP facingDegrees);

    int belongHolderIndex = 0;
    sim::TDVector2 baseOffset;
    sim::TDVector2 offset;
    sim::FP baseRotation;
    sim::FP rotation;

private:
    IAiUnit& shield_;
    IAiWorld& world_;
};

// Picks the sprite of the last entry whose range holds the value.
class ChangeAISpriteController {
public:
    struct SpriteData {
        int MinValue = 0;
        int MaxValue = 0;
        std::string SpritePath;
    };
    int ModifyType = 0;  // 1 health, 2 shield, 3 speed x 1000, 4 attack interval x 100
    std::vector<SpriteData> dataList;

    // The sprite for value; empty when no entry holds it.
    [[nodiscard]] std::string SpriteFor(int value) const;
};

}  // namespace battle::ai
