/*
 * Applies one potion to one character. A use enters through a pooled wrapper that lends the config
 * row to a bottle object, and the bottle's class decides what the row's columns do. Each class
 * runs the base use first, which writes the multi-scene record and spawns effects, and then
 * applies its own column. The row is present only between the wrapper's Init and the end of its
 * Use, so the two calls must come as a pair.
 */
#include "battle/buffs/Bottles.h"

#include "battle/characters/BattleUtils.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "config/items/RequiredList.h"
#include "core/events/EventDispatcher.h"
#include "platform/log/Logger.h"

namespace battle::buffs {

skills::ClassRegistry<BaseBottle>& BaseBottle::Registry() {
    // Built on the first call and shared after that; the keys are the names the wrapper passes to
    // Create.
    static skills::ClassRegistry<BaseBottle> registry = [] {
        skills::ClassRegistry<BaseBottle> made("Bottle");
        made.Register<AddBaseStateBottle>("AddBaseStateBottle");
        made.Register<AddBuffSkillBottle>("AddBuffSkillBottle");
        made.Register<UseSkillBottle>("UseSkillBottle");
        return made;
    }();
    return registry;
}

void BaseBottle::Use(PropertyHolder& useHolder, int times) {
    if (times == kForgedUse || row->ExtraSceneNum > 0) {
        PotionSlots* slots = world_->characters != nullptr ? world_->characters->MakePotions(useHolder.index) : nullptr;
        if (slots == nullptr) {
            const std::string rowId = useHolder.propertyConfigRow ? useHolder.propertyConfigRow->ID : std::string();
            engine::Logger::Error(useHolder.GetGameObject().Name() + " propertyConfg:" + rowId + " 使用了多场景药水");
        } else if (times == kForgedUse || times == kFreshUse) {
            // A forged use is recorded even when ExtraSceneNum is 0, and then stores 0 as its
            // remaining count.
            slots->bottleLeftTimesList.push_back(row->ExtraSceneNum);
            slots->bottleLeftList.push_back(row->ID);
        } else if (times - 1 >= 0) {
            slots->bottleLeftTimesList.push_back(times - 1);
            slots->bottleLeftList.push_back(row->ID);
        }
    }
    if (row->EffectArray && world_->effects != nullptr) {
        PropertyHolderCloneData clone;
        clone.holder = engine::Ref<PropertyHolder>(&useHolder);
        for (const std::string& path : *row->EffectArray) (void)world_->effects->Spawn(path, clone);
    }
}

void AddBaseStateBottle::Use(PropertyHolder& useHolder, int times) {
    BaseBottle::Use(useHolder, times);
    auto* health = dynamic_cast<CharacterHealth*>(useHolder.health());
    if (health == nullptr) return;
    // Asks for two entries because both are read by position below.
    if (const auto* blood = config::ListEntries(row->AddBlood, config::BottleConfig::Name, row->ID, "AddBlood", 2)) {
        health->AddHP((*blood)[0], (*blood)[1]);
    }
}

void AddBuffSkillBottle::Use(PropertyHolder& useHolder, int times) {
    BaseBottle::Use(useHolder, times);
    if (!row->AddBuffSkill || world_->characters == nullptr) return;
    for (const std::string& id : *row->AddBuffSkill) {
        world_->characters->AddBuffSkill(useHolder.index, id, useHolder.index, 0);
    }
}

void UseSkillBottle::Use(PropertyHolder& useHolder, int times) {
    BaseBottle::Use(useHolder, times);
    if (!row->Skill) return;
    for (const std::string& id : *row->Skill) (void)CharacterServices::Get().UseSkillOnce(useHolder, id, false);
}

namespace {

// A bottle class as the characters' pool holds it.
class PooledBottle final : public IBottle {
public:
    PooledBottle(BuffWorld& world, const std::string& className)
        : world_(world), bottle_(BaseBottle::Registry().Create(className)) {}

    void Init(const config::BottleConfig::Row& row) override {
        // The row outlives the use; the bottle does not keep it past the use.
        bottle_->Init(world_, config::BottleConfig::RowPtr(std::shared_ptr<void>(), const_cast<config::BottleConfig::Row*>(&row)));
    }
    void Use(PropertyHolder& holder, int times) override {
        bottle_->Use(holder, times);
        // Drops the borrowed pointer, so the next use needs a new Init before it.
        bottle_->row = nullptr;
    }

private:
    BuffWorld& world_;
    std::unique_ptr<BaseBottle> bottle_;
};

}  // namespace

void RegisterBottles(BuffWorld& world) {
    for (const char* className : BattleUtils::kBottleClasses) {
        const std::string name = className;
        // The name is captured by value because the loop's string is gone when the factory runs;
        // the world is captured by reference.
        BattleUtils::RegisterBottle(name, [&world, name] { return std::make_unique<PooledBottle>(world, name); });
    }
}

}  // namespace battle::buffs
