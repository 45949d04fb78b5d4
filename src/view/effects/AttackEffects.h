#pragma once
// Pooled effects that shape themselves from their spawning record: dust puffs behind a running
// character, slashes and bites facing the attack.

#include <functional>
#include <list>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "view/render/RenderControllers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace battle {
class PropertyHolder;
}
namespace battle::buffs {
class BaseBuffSkill;
}
namespace battle::skills {
class HitSkill;
}
namespace engine {
class Animator;
class TweenAnimation;
}

namespace view {

class SpriteRendererSortingLayer;

// Puffs left every 0.3 s while the character moves; each lives 0.3 s of level time. Puff
// renderers and their records are recycled; at most one puff retires per frame.
class RunSmokeEffect : public engine::Behaviour, public battle::ICloneObj, public core::IPoolObj {
public:
    static constexpr float ShowRumSmokeDeltaTime = 0.3f;
    static void DescribeFields(engine::FieldList<RunSmokeEffect>& f);
    std::string soundStr;

    void Init(const battle::BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    // Puffs still in use are hidden too: while the effect waits in the pool nothing retires them.
    void ResetObj() override;

    [[nodiscard]] std::size_t usingCount() const { return usingSpriteList_.size(); }
    [[nodiscard]] std::size_t unusedCount() const { return unusedSpriteList_.size(); }
    [[nodiscard]] int IsPlayer() const { return isPlayer_; }
    // The puffs on screen, oldest first.
    [[nodiscard]] std::vector<engine::SpriteRenderer*> ShownPuffs() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Data {
        engine::Ref<engine::SpriteRenderer> sr;
        float endTime = 0.0f;
    };
    void ShowPuff(float now);
    void Retire(Data& data);

    engine::Ref<battle::PropertyHolder> propertyHolder_;
    engine::Ref<engine::SpriteRenderer> cloneSpriteSr_;
    engine::Ref<SpriteRendererSortingLayer> cloneSpriteSortingLayer_;
    std::vector<Data> dataPool_;
    std::vector<engine::Ref<engine::SpriteRenderer>> unusedSpriteList_;
    std::list<Data> usingSpriteList_;
    float nextShowRunSmokeTime_ = 0.0f;
    bool isMove_ = false;
    int isPlayer_ = 0;
};

// The frozen status: an ice block ("Sprite", detached to the scene root so the buff hiding its
// effect neither hides nor moves it) that follows the character, shakes it every 2 s and
// breaks 0.35 s before the buff ends or at once when the character dies.
class FrozenEffect : public engine::Behaviour, public battle::ICloneObj, public core::IPoolObj {
public:
    static constexpr float BreakBeforeEnd = 0.35f;
    static constexpr float ShakeInterval = 2.0f;
    static constexpr float HideAfterBreak = 0.7f;

    // Takes a buff's record; any other is a programming error (std::bad_cast).
    void Init(const battle::BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override;
    void OnCharacterDead();

    [[nodiscard]] bool isPlayed() const { return isPlayed_; }
    [[nodiscard]] bool BreakTimerPending() const { return playAnimationTimer_.Pending(); }
    [[nodiscard]] engine::Transform* ice() const { return animatorTra_.Get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayBrokenAnimation();
    void FollowHolder();
    void StopListening();
    [[nodiscard]] battle::buffs::BaseBuffSkill* Buff() const;

    engine::Ref<battle::PropertyHolder> holder_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Transform> animatorTra_;
    battle::buffs::BaseBuffSkill* buffSkill_ = nullptr;
    std::weak_ptr<bool> buffAlive_;
    int deadToken_ = 0;
    engine::Ref<engine::TweenAnimation> shake_;
    bool isPlayed_ = false;
    ViewTimer playAnimationTimer_;
    ViewTimer animatorObjSetDisactiveTimer_;
    float nextPlayTime_ = 0.0f;
    bool isFrozenAnimatorFollow_ = false;
};

// Eight pieces of a monster's snow burst on a circle of its hit skill's radius; records of any
// other skill are ignored.
class MonsterSnowAttEffect : public engine::Behaviour, public battle::ICloneObj {
public:
    static const engine::Vector2 directionArray[8];
    void Init(const battle::BaseCloneData& cloneData) override;
};

// A slash: child 0 is mirrored when the effect points left and, for a sword swung upwards,
// flipped vertically.
class SwordAttEffect : public engine::Behaviour, public battle::ICloneObj {
public:
    // Whether the sword that made a hit skill's swing is raised; none when the skill has no
    // sword view. The sword views install it.
    static inline std::function<std::optional<bool>(const battle::skills::HitSkill&)> knifeIsUp;
    // Takes a skill's record; any other is a programming error (std::bad_cast).
    void Init(const battle::BaseCloneData& cloneData) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Transform> renderTra_;
};

// A charge-up: with effect type 1 its "Accumlate" clip is stretched to the container's charge time.
class AccumlateEffect : public engine::Behaviour, public battle::ICloneObj {
public:
    // Takes a skill container's record; any other is a programming error (std::bad_cast).
    void Init(const battle::BaseCloneData& cloneData) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Animator> animator_;
};

// A bite: its sprite flips vertically whenever the effect is turned at all.
class WolfAttEffect : public engine::Behaviour, public battle::ICloneObj {
public:
    void Init(const battle::BaseCloneData& cloneData) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Transform> spriteTra_;
};

// Child 0 is mirrored when the effect points left.
class MirrorRotateAttEffect : public engine::Behaviour, public battle::ICloneObj {
public:
    void Init(const battle::BaseCloneData& cloneData) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Transform> child_;
};

// The swing is mirrored; its head (child 0 three levels down) always stands upright.
class HammerEffect : public MirrorRotateAttEffect {
public:
    void Init(const battle::BaseCloneData& cloneData) override;
};

// The spark on a struck character: faces away from the attacker and rides with the struck
// collider's object until it goes back to the pool.
class BaseMeleeHitEffect : public engine::Behaviour, public battle::ICloneObj, public core::IPoolObj {
public:
    // Takes a hit's record; any other is a programming error (std::bad_cast).
    void Init(const battle::BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override { followTra_ = engine::Ref<engine::Transform>(); }
    [[nodiscard]] engine::Transform* followTra() const { return followTra_.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vector3 localScale_{1, 1, 1};
    engine::Ref<engine::Transform> spriteTra_;
    engine::Ref<engine::Transform> followTra_;
};

void RegisterAttackEffectClasses();

}  // namespace view
