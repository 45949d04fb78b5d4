#pragma once
// Potions: one use on one character. The base records a multi-scene bottle in the carried-over
// potion slots and spawns its effects; the three classes heal, add buffs or run skills.
// `times`: -1 a fresh use, -100 a forged potion brought into the match, 0 or more a
// carried-over use with its remaining count, 1 the beginner guide's use.

#include <memory>
#include <string>

#include "battle/buffs/BuffWorld.h"
#include "battle/skills/ClassRegistry.h"
#include "config/tables/BottleConfig.h"

namespace battle {
class PropertyHolder;
}

namespace battle::buffs {

class BaseBottle {
public:
    static constexpr int kFreshUse = -1;
    static constexpr int kForgedUse = -100;
    static constexpr const char* kUseEvent = "DailyTaskEventOnUseBottle";

    virtual ~BaseBottle() = default;
    static skills::ClassRegistry<BaseBottle>& Registry();

    virtual void Init(BuffWorld& world, config::BottleConfig::RowPtr bottleRow) {
        world_ = &world;
        row = std::move(bottleRow);
    }
    virtual void Use(PropertyHolder& useHolder, int times);

    config::BottleConfig::RowPtr row;

protected:
    BuffWorld* world_ = nullptr;
};

class AddBaseStateBottle final : public BaseBottle {
public:
    void Use(PropertyHolder& useHolder, int times) override;
};

class AddBuffSkillBottle final : public BaseBottle {
public:
    void Use(PropertyHolder& useHolder, int times) override;
};

class UseSkillBottle final : public BaseBottle {
public:
    void Use(PropertyHolder& useHolder, int times) override;
};

// Makes these classes the bottles every use goes through (BattleUtils::UseBottleOnce), acting in
// the world given; the world must outlive the registration (ResetForTesting or a new one ends it).
void RegisterBottles(BuffWorld& world);

}  // namespace battle::buffs
