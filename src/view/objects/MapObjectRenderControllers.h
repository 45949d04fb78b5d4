#pragma once
// Views of map objects the simulation changes: a breakable box's damage stages and break, a
// trap's sustained-skill cycle and hit counts, a chest's fall and opening, the warp gate, an
// on/off trigger's picture and the shop stand's price digits. They subscribe to the simulated
// component's notifications (raised inside the tick) and only set sprites, objects and animator
// parameters; a content error met there (a missing row) is logged and stays in the view.

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/characters/WallHealth.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class SpriteRenderer;
class Animator;
}  // namespace engine
namespace battle::level {
class BaseTrigger;
}
namespace battle::traps {
class BaseTrap;
}

namespace view {

class BrokenBoxRenderController final : public engine::Behaviour, public battle::IBrokenBoxView {
public:
    static constexpr const char* BrokenAnimationSpeedName = "brokenSpeed";
    std::vector<std::string> spriteArray;  // damage stages, intact first

    // The stage of a box at `curHp` of `maxHp` among `count` pictures.
    static int StageIndex(float curHp, float maxHp, int count);
    void Attach(battle::WallHealth& health);
    void SetSprite(int curHp, int maxHp) override;
    [[nodiscard]] int shownStage() const { return shown_; }
    [[nodiscard]] bool isBreaking() const { return breaking_; }

protected:
    void OnDestroy() override;

private:
    engine::Ref<battle::WallHealth> health_;
    engine::Ref<engine::SpriteRenderer> sr_;
    engine::Ref<engine::Animator> brokenAnimator_;
    int shown_ = 0;
    bool breaking_ = false;
};

// (animator index, clip name, seconds) for each timed entry of a trap row's sustained-skill
// groups: six entries a group, the sixth (the container index) is no clip.
std::vector<std::tuple<int, std::string, float>> KeepSkillClipTimes(const std::vector<int>& useParamMs);

class KeepSkillHolderTrapRenderController final : public engine::Behaviour {
public:
    void Attach(battle::traps::BaseTrap& trap);
    [[nodiscard]] const std::vector<engine::Ref<engine::Animator>>& animators() const { return animatorArray_; }

private:
    void OnSyncedStart();
    engine::Ref<battle::traps::BaseTrap> trap_;
    std::vector<engine::Ref<engine::Animator>> animatorArray_;
};

// A trap whose animator shows one stage per hit taken, the last one its destruction.
class AnimatorTrapRenderController final : public engine::Behaviour {
public:
    void Attach(battle::traps::BaseTrap& trap);
    [[nodiscard]] engine::Animator* animator() const { return animator_.Get(); }

private:
    void OnSyncedStart();
    engine::Ref<battle::traps::BaseTrap> trap_;
    engine::Ref<engine::Animator> animator_;
};

// A destructible trap: a hit animation per hit, the destruction when its health runs out.
class TrapDestroyRenderController final : public engine::Behaviour {
public:
    void Attach(battle::traps::BaseTrap& trap);

private:
    void OnSyncedStart();
    engine::Ref<battle::traps::BaseTrap> trap_;
    engine::Ref<engine::Animator> animator_;
};

// The portal table's highlight while a character has it as its nearest target.
class PortalTableRenderController final : public engine::Behaviour {
public:
    void Attach(battle::level::BaseTrigger& trigger);
    [[nodiscard]] engine::GameObject* sprite2Obj() const { return sprite2Obj_.Get(); }

private:
    engine::Ref<engine::GameObject> sprite2Obj_;
};

// A chest: its animator stays off until the chest is opened, then plays for DelayTime.
class BaseTreasureRenderController : public engine::Behaviour {
public:
    void Attach(battle::level::BaseTrigger& trigger);
    [[nodiscard]] bool isOpening() const;

protected:
    // After the chest's own start, when its trigger joins the run.
    virtual void OnStarted() {}
    [[nodiscard]] battle::level::BaseTrigger* trigger() const { return trigger_.Get(); }

private:
    void OnSyncedStart();
    void OnTrigger();
    engine::Ref<battle::level::BaseTrigger> trigger_;
    engine::Ref<engine::Animator> animator_;
    std::string openSound_;
};

// A chest of stars. The first one met by an account that has never had a star opens the star
// tour, which points at it and says what stars are for.
class StarTreasureRenderController final : public BaseTreasureRenderController {
public:
    static constexpr int kStarGuide = -2;
    // The account holds no star and has passed no counted level yet (empty: never true).
    static inline std::function<bool()> accountHasNoStar;
    // Opens the guide overlay with its codes (empty: the tour never opens).
    static inline std::function<void(const std::vector<int>&)> showGuide;

    // Whether the local player meets this chest as the account's first star chest.
    [[nodiscard]] bool MeetsFirstStarChest() const;

protected:
    void OnStarted() override;
};

class WarpGateRenderController final : public engine::Behaviour {
public:
    void Disappear();

protected:
    void Start() override;
};

// An on/off trigger's picture by its state.
class BaseTriggerRenderController final : public engine::Behaviour {
public:
    std::string triggerOnSprite, triggerOffSprite;
    void Attach(battle::level::BaseTrigger& trigger);

private:
    void OnTrigger();
    engine::Ref<battle::level::BaseTrigger> trigger_;
};

// The shop stand's price display.
struct ShopPriceDigits {
    static constexpr float ReduceSpriteDeltaPos = 0.202375f;
    static constexpr float TypeSpriteDeltaPos = -0.300375f;
    // Lays the digits of |num| right to left from the least significant; the index of the last
    // digit shown (-1 when none).
    static int SetNumSprite(int num, const std::vector<engine::SpriteRenderer*>& numSpriteArray, float halfNumWidth,
                            const engine::Vector2& baseNumPos, const std::string& spritePathName);
    // The digit colour of a shown price against the base price.
    static const char* PricePrefix(int shown, int base);
    // The sign and bar of a discount row: a reduction (>= 1) or a rise.
    static std::pair<const char*, const char*> ReduceSignAndBar(int reduce);
};

}  // namespace view
