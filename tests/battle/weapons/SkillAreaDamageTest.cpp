// The skills' area casts in a battle: a skill's damage object hits through the broadphase with
// the records the skill last gave it, and a cast without a character (a trap's) takes its
// layers and targets from its user object's mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/CastDamage.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/HitCharacter.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillCastDamage.h"
#include "battle/weapons/AttackLayerMask.h"
#include "battle/weapons/CastItems.h"
#include "battle/weapons/SkillAreaDamage.h"
#include "sim/broadphase/BroadphaseWorld.h"
#include "sim/math/TDRandom.h"

namespace battle::weapons {
namespace {

using sim::FP;
using sim::TDVector2;

// These are layer numbers, not masks. A mask is 1 shifted left by the number, so heroes give 256
// and monsters give 1024.
constexpr int kHeroLayer = 8;
constexpr int kMonsterLayer = 10;

// A trap's mask: it hits heroes.
class TrapMask final : public engine::Component, public IAttackLayerMask {
public:
    int GetAttackLayerMask() const override { return 1 << kHeroLayer; }
    int GetAimLayerMask() const override { return 0; }
    int GetFriendAttackLayerMask() const override { return 0; }
    int GetFriendFindLayerMask() const override { return 0; }
    // Accepts only target kind 0 on the hero layer and ignores the holder argument. GetLayerMask
    // answers 0 for the other kinds, so the mask and this check agree on who can be hit.
    bool IsTarget(int target, const engine::GameObject& go, const PropertyHolder*) const override {
        return target == 0 && go.Layer() == kHeroLayer;
    }
    int GetLayerMask(int target) const override { return target == 0 ? GetAttackLayerMask() : 0; }
    void RefreshLayerMask() override {}
    engine::GameObject* MaskObject() const override { return nullptr; }
    sim::TDCollider2D* MaskCollider() const override { return nullptr; }
};

class SkillAreaDamageTest : public sim::test::BroadphaseWorld {
protected:
    // The seed has to be assigned before Init so that every test starts from the same random
    // sequence. The property fallback and the cast items are static state, which is why the
    // destructor resets them for the next test.
    SkillAreaDamageTest() {
        PropertyManager::ResetFallbackForTesting();
        sim::TDRandom::RandomSeed = 5;
        sim::TDRandom::Init();
        InstallCastDamageItems();
    }
    ~SkillAreaDamageTest() override {
        CastDamage::castItems = nullptr;
        PropertyManager::ResetFallbackForTesting();
    }
    // Puts a one by one item at the given place and aims its attack mask at the opposing side: a
    // hero gets the monster mask, and a character on any other layer gets the hero mask.
    PropertyHolder& Character(const std::string& name, int index, TDVector2 at, int layer) {
        PropertyHolder& holder = battle::test::MakeHitCharacter(Item(name, layer, at, TDVector2(FP(1), FP(1))), index);
        holder.attackLayerMask = 1 << (layer == kHeroLayer ? kMonsterLayer : kHeroLayer);
        return holder;
    }
    static int HP(PropertyHolder& h) { return h.GetGameObject().GetComponent<CharacterHealth>()->curHP(); }
    // Minimum and maximum damage are equal, so the amount is fixed and the tests can expect exact
    // health values.
    static std::unique_ptr<skills::SkillCastDamage> Make(skills::CastShape shape, int damage) {
        skills::SkillWorld world;
        auto cast = AreaCastDamageFactory()(world, shape);
        cast->damageParam.target = 0;
        cast->damageParam.damageMin = cast->damageParam.damageMax = damage;
        return cast;
    }
    // Returns a callback, not a finished parameter set, so the mask is read from the caster when
    // the cast asks for it. Without a caster the mask is 0 and only the user object is left to
    // supply one.
    static skills::GetCastParam Circle(FP radius, const void* user = nullptr) {
        return [radius, user](PropertyHolder* caster) {
            skills::CastParam p;
            p.radius = radius;
            p.layerMask = caster ? caster->attackLayerMask : 0;
            p.userObject = user;
            return p;
        };
    }
};

// Near is one unit away, inside the radius of 2, and drops from 100 to 90. Far stands at 5, and
// even its near edge at 4.5 is out of reach. OtherSlime is as close as Near, so only its layer can
// spare it.
TEST_F(SkillAreaDamageTest, AMonstersBiteHitsTheHeroesInItsShapeWithTheSkillsCurrentRecords) {
    PropertyHolder& slime = Character("Slime", 50, TDVector2::zero, kMonsterLayer);
    PropertyHolder& near = Character("Near", 1, TDVector2(FP(1), FP(0)), kHeroLayer);
    PropertyHolder& far = Character("Far", 2, TDVector2(FP(5), FP(0)), kHeroLayer);
    PropertyHolder& other = Character("OtherSlime", 51, TDVector2(FP(0), FP(1)), kMonsterLayer);
    auto bite = Make(skills::CastShape::Circle, 10);
    bite->Damage(slime.index, Circle(FP(2)));
    EXPECT_EQ(HP(near), 90);
    EXPECT_EQ(HP(far), 100);
    EXPECT_EQ(HP(other), 100) << "not on the slime's attack layers";
    EXPECT_EQ(HP(slime), 100);
    // A skill refills its records between uses (attack speed, buffs): the next bite uses them.
    bite->damageParam.damageMin = bite->damageParam.damageMax = 25;
    // The same cast object is used again, so this proves the records are read at each use: 90 less
    // 25 leaves 65, while a copy kept from the first bite would leave 80.
    bite->Damage(slime.index, Circle(FP(2)));
    EXPECT_EQ(HP(near), 65);
}

// Hero and slime stand one unit either side of the origin, so the square treats them alike and
// only the mask can tell them apart. The hero loses 7 of 100.
TEST_F(SkillAreaDamageTest, ACastWithoutACharacterHitsByItsUserObjectsMask) {
    PropertyHolder& hero = Character("Hero", 1, TDVector2(FP(1), FP(0)), kHeroLayer);
    PropertyHolder& slime = Character("Slime", 50, TDVector2(FP(-1), FP(0)), kMonsterLayer);
    engine::GameObject& trap = world.CreateObject("Trap");
    trap.AddComponent<TrapMask>();
    engine::GameObject& plain = world.CreateObject("Plain");
    auto stab = Make(skills::CastShape::RectCenter, 7);
    // Ignores the caster and leaves the layer mask of the parameters unset, so the layers can come
    // only from the user object.
    const auto square = [](const void* user) {
        return [user](PropertyHolder*) {
            skills::CastParam p;
            p.shape = skills::CastShape::RectCenter;
            p.size = TDVector2(FP(4), FP(4));
            p.userObject = user;
            return p;
        };
    };
    // Gives one zero vector for each target hit, keeping the result as long as the list it answers
    // for.
    const auto none = [](const std::vector<HitTarget>& items) { return std::vector<TDVector2>(items.size()); };
    stab->DamageWithoutHolderHandle(0, square(&trap), none, [] { return 1; });
    EXPECT_EQ(HP(hero), 93);
    EXPECT_EQ(HP(slime), 100) << "the trap's mask names heroes only";
    // An object without a mask component and a null user are both tried, and the hero must stay at
    // the 93 left by the trap.
    stab->DamageWithoutHolderHandle(0, square(&plain), none, [] { return 1; });
    stab->DamageWithoutHolderHandle(0, square(nullptr), none, [] { return 1; });
    EXPECT_EQ(HP(hero), 93) << "a user without a mask hits nothing";
}

}  // namespace
}  // namespace battle::weapons
