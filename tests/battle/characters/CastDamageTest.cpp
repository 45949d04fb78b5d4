// Area hits: which items a cast's shape and the attacker's target rules select, the repeat
// interval of hitting buffs, and the hit sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/CastDamage.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/HitCharacter.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "sim/broadphase/BroadphaseWorld.h"
#include "sim/math/TDRandom.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TDVector2;

// Casts area attacks from a character at the origin and checks health and played sounds. The
// fixture points CastDamage::castItems at the broadphase queries; the items found come back
// through a callback, and the attacker's target rules then decide who is hit. The attacker is
// looked up by index, so it must be registered before a cast. The lookup, the services pointer and
// castItems are shared by the whole process, so the destructor undoes what the constructor
// installed.
class Sounds final : public CharacterServices {
public:
    std::vector<std::string> played;
    void PlayEffectSound(const std::string& sound) override { played.push_back(sound); }
};

class CastDamageTest : public sim::test::BroadphaseWorld {
protected:
    CastDamageTest() {
        PropertyManager::ResetFallbackForTesting();
        CharacterServices::Set(&sounds);
        // A fixed seed makes any random draw during a hit the same in each run.
        sim::TDRandom::RandomSeed = 5;
        sim::TDRandom::Init();
        CastDamage::castItems = [](CastKind kind, const CastShape& s, CastDamage::Answer callBack) {
            // The callback is moved into deliver, not captured by reference, so it stays valid if
            // the items arrive after this function has returned.
            auto deliver = [callBack = std::move(callBack)](sim::FastPhysicsItems items) { callBack(items); };
            // A circle is queried as the square around it: radius 3 becomes a box of 6 by 6, so
            // targets in the corners count as found too.
            const TDVector2 size = kind == CastKind::Circle ? TDVector2(s.radius * FP(2), s.radius * FP(2)) : s.size;
            if (kind == CastKind::Rect) {
                sim::FastPhysicsManager::BoxCastAll2InThread(s.center, size, s.angle, std::move(deliver), s.layerMask);
            } else {
                sim::FastPhysicsManager::BoxCastAllInThread(s.center, size, s.angle, std::move(deliver), s.layerMask);
            }
        };
        attacker = &Character("Attacker", 1, TDVector2::zero, 10);
        // Bit 8 matches layer 8, where the tests put their targets. The attacker and the friend
        // are on layer 10, outside the mask.
        attacker->attackLayerMask = 1 << 8;
        cast.damageParam.target = 0;
        // Equal bounds leave no spread: a hit takes exactly 10, and 100 becomes 90.
        cast.damageParam.damageMin = cast.damageParam.damageMax = 10;
        cast.damageParam.personHitSound = "hit";
        cast.damageParam.emptyHitSound = "miss";
        cast.beatBackSpeed = FP(1);
    }
    ~CastDamageTest() override {
        CastDamage::castItems = nullptr;
        CharacterServices::Set(nullptr);
        PropertyManager::ResetFallbackForTesting();
    }
    PropertyHolder& Character(const std::string& name, int index, TDVector2 at, int layer) {
        return MakeHitCharacter(Item(name, layer, at, TDVector2(FP(1), FP(1))), index);
    }
    static int HP(PropertyHolder& h) { return h.GetGameObject().GetComponent<CharacterHealth>()->curHP(); }
    // Attacks as character 1 from the origin. The shape is given as a function of the caster, and
    // the last function turns the caster into the test for valid targets.
    void Cast(FP radius) {
        cast.Damage(
            1, [radius](PropertyHolder*) { return CastShape{TDVector2::zero, radius, {}, FP::Zero, 1 << 8}; },
            [](PropertyHolder* c, engine::GameObject*) { return TargetTestOf(c); }, nullptr);
    }

    Sounds sounds;
    CircleDamage cast;
    PropertyHolder* attacker = nullptr;
};

TEST_F(CastDamageTest, TheCircleHitsTargetsInsideItsSquareOnly) {
    PropertyHolder& near = Character("Near", 100, TDVector2(FP(2), FP(0)), 8);
    PropertyHolder& far = Character("Far", 101, TDVector2(FP(6), FP(0)), 8);
    PropertyHolder& friendly = Character("Friend", 102, TDVector2(FP(0), FP(2)), 10);
    // The square reaches 3 from the origin: Near at 2 is inside, Far at 6 is not, and the friend
    // at 2 is in reach but on the wrong layer.
    Cast(FP(3));
    EXPECT_EQ(HP(near), 90);
    EXPECT_EQ(HP(far), 100);
    EXPECT_EQ(HP(friendly), 100) << "not on the attack layers";
    EXPECT_EQ(HP(*attacker), 100);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"hit"});
    // With radius 0.1 not even Near is reached, so the cast finds nobody and plays the other
    // sound.
    Cast(FP(1) / FP(10));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"hit", "miss"})) << "nothing found: the empty-hit sound";
}

TEST_F(CastDamageTest, AHittingBuffWaitsItsIntervalPerCharacter) {
    PropertyHolder& a = Character("A", 100, TDVector2(FP(1), FP(0)), 8);
    // The dictionary is optional; giving it an empty value turns on the wait, which is then kept
    // for each character that was hit.
    cast.hitHolderDeltaTimeDic.emplace();
    cast.hitDeltaTime = FP(1) / FP(2);
    Cast(FP(3));
    Cast(FP(3));
    EXPECT_EQ(HP(a), 90) << "the clock has not moved: the second hit waits";
    PropertyHolder& b = Character("B", 101, TDVector2(FP(-1), FP(0)), 8);
    // Both characters are in reach. B has no earlier hit on record and loses 10, while A is still
    // inside its half-unit wait and stays at 90.
    Cast(FP(3));
    EXPECT_EQ(HP(b), 90) << "another character is not delayed by the first";
    EXPECT_EQ(HP(a), 90);
}

TEST_F(CastDamageTest, ACasterThatIsGoneEndsTheAttackSilently) {
    Character("A", 100, TDVector2(FP(1), FP(0)), 8);
    // No character has index 55, so the cast ends before any sound, even the one for an empty hit,
    // although A stands within reach.
    cast.Damage(
        55, [](PropertyHolder*) { return CastShape{TDVector2::zero, FP(3), {}, FP::Zero, 1 << 8}; },
        [](PropertyHolder* c, engine::GameObject*) { return TargetTestOf(c); }, nullptr);
    EXPECT_TRUE(sounds.played.empty());
}

}  // namespace
}  // namespace battle::test
