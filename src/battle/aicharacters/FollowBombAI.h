#pragma once
// A summoned bomb: it thinks with its tree like any mind, starts charging its one skill when its
// lifetime is over, releases it after the charge time, then leaps at its target and explodes. A
// simulated component; the leap's timings go to the view found on the object, if any.

#include "battle/aicharacters/CharacterAIController.h"
#include "battle/ai/SpecialAIControllers.h"
#include "battle/characters/CharacterParts.h"
#include "core/events/IPoolObj.h"

namespace battle {

// The view of a follow bomb told the leap's timings, in seconds.
class IFollowBombView {
public:
    virtual ~IFollowBombView() = default;
    virtual void OnBombLeap(float moveTime, float explodeTime, float hitDelay) = 0;
};

}  // namespace battle

namespace battle::ai {

class FollowBombAIBehaviour final : public CharacterAIController, public IPropertyHolderProcess, public core::IPoolObj {
public:
    static constexpr const char* kClassName = "FollowBombAIController";
    static void DescribeFields(engine::FieldList<FollowBombAIBehaviour>& f) {
        f.Add("AITree", &FollowBombAIBehaviour::aiTree).Add("DelayRunAIWhenStart", &FollowBombAIBehaviour::delayRunAIWhenStart);
    }
    static void Register();

    // Its settings: the object's keys "MoveSpeed" and "ExplodeTime", its row's lifetime and its
    // first skill container's row.
    [[nodiscard]] FollowBombAIController::Settings ReadSettings() const;
    [[nodiscard]] FollowBombAIController* Bomb() const { return dynamic_cast<FollowBombAIController*>(Controller()); }

    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override;
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}

    // Back in the pool: no timer, listener or leap of this life reaches the next one.
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

protected:
    // During the leap the drawn bomb glides after its simulated one (view only).
    void Update() override;
    std::unique_ptr<BaseAIController> MakeController(CharacterAiUnit& unit, Services& shared) override;
    void OnControllerStarted() override;

private:
    void StartLifetime();
    bool holderStarted_ = false;
};

}  // namespace battle::ai
