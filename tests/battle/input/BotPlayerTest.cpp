// The bot's decisions from what it sees, and a whole walk through a small arena on two peers.
#include "battle/input/BotPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "battle/input/LevelBotEyes.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridFile.h"

namespace battle {
namespace {

using sim::FP;
using sim::TDVector2;

constexpr int B1 = static_cast<int>(ButtonName::Button1);
constexpr int B7 = static_cast<int>(ButtonName::Button7);
constexpr int B15 = static_cast<int>(ButtonName::Button15);

TDVector2 V(int x, int y) { return TDVector2(FP(x), FP(y)); }

BotSight At(TDVector2 position) {
    BotSight s;
    s.position = position;
    return s;
}

TEST(BotPlayer, ChasesTheNearestEnemyThenHoldsTheAttackInReach) {
    BotPlayer bot;
    BotSight far = At(V(0, 0));
    far.enemies = {V(0, -20), V(10, 0)};
    const PlayerInputRecord chase = bot.Decide(far);
    EXPECT_EQ(chase.move.x.RawValue(), 4294967300);  // the fixed-point unit vector, not exactly 1
    EXPECT_EQ(chase.move.y.RawValue(), 0);
    EXPECT_EQ(chase.buttonState[B1], 1);

    BotSight near = At(V(6, 0));
    near.enemies = {V(10, 0)};
    std::vector<int> states, indexes;
    for (int tick = 0; tick < 3; ++tick) {
        const PlayerInputRecord r = bot.Decide(near);
        EXPECT_EQ(r.move, TDVector2::zero);
        states.push_back(r.buttonState[B1]);
        indexes.push_back(r.buttonIndex[B1]);
    }
    near.enemies.clear();
    const PlayerInputRecord after = bot.Decide(near);
    states.push_back(after.buttonState[B1]);
    indexes.push_back(after.buttonIndex[B1]);
    // Held: one press for the whole engagement, released when the enemy is gone.
    EXPECT_EQ(states, (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(indexes, (std::vector<int>{1, 1, 1, 1}));
}

TEST(BotPlayer, PicksUpThenTakesTheGateWithOneTickPresses) {
    BotPlayer bot;
    BotSight s = At(V(0, 0));
    s.pickUps = {V(3, 4)};
    s.warpGate = V(-9, 0);
    const PlayerInputRecord walk = bot.Decide(s);  // items before the gate
    EXPECT_EQ(walk.move.x.RawValue(), 2576980377);  // (0.6, 0.8) as normalized in fixed point
    EXPECT_EQ(walk.move.y.RawValue(), 3435973836);
    EXPECT_EQ(walk.buttonState[B7], 1);

    s.position = V(3, 4);
    std::vector<int> pickStates, pickIndexes;
    for (int tick = 0; tick < 3; ++tick) {
        const PlayerInputRecord r = bot.Decide(s);
        pickStates.push_back(r.buttonState[B7]);
        pickIndexes.push_back(r.buttonIndex[B7]);
    }
    EXPECT_EQ(pickStates, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(pickIndexes, (std::vector<int>{1, 1, 2}));

    s.pickUps.clear();
    const PlayerInputRecord toGate = bot.Decide(s);
    EXPECT_LT(toGate.move.x, FP::Zero);
    s.position = V(-9, 0);
    const PlayerInputRecord press = bot.Decide(s);
    EXPECT_EQ(press.buttonState[B15], 2);
    EXPECT_EQ(press.buttonIndex[B15], 1);
}

TEST(BotPlayer, AnItemTheHandDoesNotTakeIsLeftAfterItsTriesAndTheBotGoesOn) {
    BotPlayer::Reach reach;
    reach.pickUpTries = 2;
    BotPlayer bot(reach);
    BotSight s = At(V(0, 0));
    s.pickUps = {V(0, 0), V(0, 5)};
    s.warpGate = V(-9, 0);
    std::vector<int> presses;
    for (int tick = 0; tick < 3; ++tick) presses.push_back(bot.Decide(s).buttonState[B7]);
    // Two presses; the item still lies there: the next decision heads for the other item.
    EXPECT_EQ(presses, (std::vector<int>{2, 1, 2}));
    const PlayerInputRecord next = bot.Decide(s);
    EXPECT_EQ(next.move.x.RawValue(), 0);
    EXPECT_GT(next.move.y, FP::Zero);
    s.position = V(0, 5);
    for (int tick = 0; tick < 3; ++tick) (void)bot.Decide(s);
    EXPECT_LT(bot.Decide(s).move.x, FP::Zero) << "both left where they lie: to the gate";
    // An item it has not pressed at yet is still taken up.
    s.pickUps.push_back(V(0, 6));
    EXPECT_GT(bot.Decide(s).move.y, FP::Zero);
}

// A skill holder it never held is gone for and taken once: the swap leaves the one it held in
// its place, which it leaves lying. A press reaches the hand some ticks after its sight and a
// second one would swap back, so the bot presses again only when the hand did not answer within
// the wait: one it never held but does not get is pressed at ten times that far apart, then left.
TEST(BotPlayer, ASkillHolderItNeverHeldIsTakenAndTheOneItHeldIsLeftLying) {
    BotPlayer::Reach reach;
    reach.skillHolderAnswerSights = 5;
    BotPlayer bot(reach);
    BotSight s = At(V(0, 0));
    s.skillHolder = "Knight_Holder";
    s.skillHolders = {{V(9, 0), "Sword_Holder"}, {V(0, 0), "Rage_Holder"}};
    std::vector<int> downAt;
    for (int sight = 0; sight < 12; ++sight) {
        if (bot.Decide(s).buttonState[B7] == 2) downAt.push_back(sight);
    }
    EXPECT_EQ(downAt, (std::vector<int>{0, 5, 10}));
    // Taken: the old one lies where the new one lay; the bot heads for the other at once.
    s.skillHolder = "Rage_Holder";
    s.skillHolders = {{V(9, 0), "Sword_Holder"}, {V(0, 0), "Knight_Holder"}};
    const PlayerInputRecord walk = bot.Decide(s);
    EXPECT_EQ(walk.buttonState[B7], 1);
    EXPECT_GT(walk.move.x, FP::Zero);
    EXPECT_EQ(walk.move.y, FP::Zero);
    // Never held, not taken: ten presses a wait apart, the first at once, then it lies.
    s.position = V(9, 0);
    downAt.clear();
    for (int sight = 0; sight < 80; ++sight) {
        if (bot.Decide(s).buttonState[B7] == 2) downAt.push_back(sight);
    }
    EXPECT_EQ(downAt, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
}

// A heal potion lying in the level: the bot goes for it when its health is at or below the low
// share (before a fight and a revive, shooting at an enemy in reach on the way), keeps it lying
// otherwise, and takes it with the rest once the gate is open.
TEST(BotPlayer, AHealPotionIsTakenWhenLowOrOnceTheGateIsOpen) {
    struct Case {
        const char* what;
        int health;
        std::vector<TDVector2> enemies;
        std::vector<TDVector2> fallen;
        std::optional<TDVector2> gate;
        bool toPotion;
        bool attacks;
    };
    // The potion lies above the bot at (0, 4), the enemy in reach to its right at (3, 0), an
    // enemy out of reach at (20, 0), a fallen team-mate to its left at (-2, 0), the gate far down.
    const Case cases[] = {
        {"low, an enemy in reach", 24, {V(3, 0)}, {}, std::nullopt, true, true},
        {"low, an enemy out of reach", 10, {V(20, 0)}, {}, std::nullopt, true, false},
        {"low, a team-mate down", 10, {}, {V(-2, 0)}, std::nullopt, true, false},
        {"not low, an enemy in reach", 25, {V(3, 0)}, {}, std::nullopt, false, true},
        {"not low, between waves", 59, {}, {}, std::nullopt, false, false},
        {"not low, the gate open", 59, {}, {}, V(0, -30), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotPlayer bot;
        BotSight s = At(V(0, 0));
        s.health = c.health;
        s.maxHealth = 60;
        s.potions = {V(0, 4)};
        s.enemies = c.enemies;
        s.fallen = c.fallen;
        s.warpGate = c.gate;
        const PlayerInputRecord r = bot.Decide(s);
        EXPECT_EQ(r.move.x == FP::Zero && r.move.y > FP::Zero, c.toPotion);
        EXPECT_EQ(r.buttonState[B1], c.attacks ? 2 : 1);
        if (c.attacks) {
            EXPECT_EQ(r.direction1, V(3, 0));
        }
    }
    // In reach of the potion the pick-up button goes down, as for any item.
    BotPlayer bot;
    BotSight s = At(V(0, 4));
    s.health = 5;
    s.maxHealth = 60;
    s.potions = {V(0, 4)};
    s.enemies = {V(10, 0)};
    EXPECT_EQ(bot.Decide(s).buttonState[B7], 2);
    // A health of unknown maximum is never low: to the enemy.
    s.maxHealth = 0;
    s.position = V(0, 0);
    EXPECT_GT(BotPlayer().Decide(s).move.x, FP::Zero);
}

// An enemy in reach that neither moves nor loses health while the bot holds the attack (its
// shots do not land) makes it let go and walk past the enemy for a while, then press again; when
// that changes nothing either, the enemy is left alone (the bot goes on to the gate) until it
// moves or loses health. An enemy that loses health, or moves, is shot at for as long as it lives.
TEST(BotPlayer, AnEnemyItsShotsDoNotChangeMakesTheBotWalkPastItThenLeaveIt) {
    BotPlayer::Reach reach;
    reach.fruitlessSights = 3;
    reach.repositionSights = 2;
    BotPlayer bot(reach);
    BotSight s = At(V(0, 0));
    s.enemies = {V(3, 0)};
    s.enemyHealth = {10};
    s.warpGate = V(-9, 0);
    std::vector<int> states, indexes, walks;
    for (int sight = 0; sight < 10; ++sight) {
        const PlayerInputRecord r = bot.Decide(s);
        states.push_back(r.buttonState[B1]);
        indexes.push_back(r.buttonIndex[B1]);
        walks.push_back(r.move.x > FP::Zero ? 1 : r.move.x < FP::Zero ? -1 : 0);
    }
    EXPECT_EQ(states, (std::vector<int>{2, 2, 2, 1, 1, 1, 2, 2, 1, 1}));
    EXPECT_EQ(indexes, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2}));
    // Past it toward (6, 0), back to the attack, left alone, then to the gate.
    EXPECT_EQ(walks, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0, -1}));
    s.enemyHealth = {9};
    EXPECT_EQ(bot.Decide(s).buttonState[B1], 2) << "hit by something: fought again";

    struct Case {
        const char* what;
        int healthStep;
        int xStep;
    };
    for (const Case& c : {Case{"loses health", 1, 0}, Case{"moves", 0, 1}}) {
        SCOPED_TRACE(c.what);
        BotPlayer shooter(reach);
        BotSight t = At(V(0, 0));
        for (int sight = 0; sight < 10; ++sight) {
            t.enemies = {V(3 - c.xStep * (sight % 2), 0)};
            t.enemyHealth = {20 - c.healthStep * sight};
            EXPECT_EQ(shooter.Decide(t).buttonState[B1], 2) << sight;
        }
    }
}

// While a guide lesson pauses the game the bot decides nothing: it looks at nothing and sends its
// last record again (no new press, no walk of its own), and its patience with an enemy its shots
// do not change waits too; once the game goes on it plays as if the pause had not been.
TEST(BotPlayer, APausedGameHoldsTheBotsDecisions) {
    struct Eyes final : IBotEyes {
        BotSight sight = At(V(0, 0));
        bool paused = false;
        int looks = 0;
        int decisions = 0;
        BotSight Look() override {
            ++looks;
            return sight;
        }
        void Decided(const BotDoing&) override { ++decisions; }
        bool GamePaused() override { return paused; }
    };
    BotPlayer::Reach reach;
    reach.fruitlessSights = 3;
    reach.repositionSights = 2;
    const auto play = [&reach](int pauseAt, int pauseFor, int& looks, int& decisions) {
        auto eyes = std::make_shared<Eyes>();
        eyes->sight.enemies = {V(3, 0)};
        eyes->sight.enemyHealth = {10};
        eyes->sight.warpGate = V(-9, 0);
        ScriptedInputDevice device(BotPlayer::Script(eyes, reach));
        std::vector<std::string> played, whilePaused;
        for (int sample = 0; sample < 10 + pauseFor; ++sample) {
            eyes->paused = sample >= pauseAt && sample < pauseAt + pauseFor;
            const PlayerInputRecord r = device.SampleRecord();
            const std::string seen = std::to_string(r.move.x.RawValue()) + " " + std::to_string(r.buttonState[B1]) + " " +
                                     std::to_string(r.buttonIndex[B1]);
            (eyes->paused ? whilePaused : played).push_back(seen);
        }
        looks = eyes->looks;
        decisions = eyes->decisions;
        return std::make_pair(played, whilePaused);
    };
    int looks = 0, decisions = 0;
    const auto [straight, none] = play(0, 0, looks, decisions);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(looks, 10);
    // Holding the attack, past the enemy, back to the attack (a new press), left alone, the gate.
    EXPECT_EQ(straight, (std::vector<std::string>{"0 2 1", "0 2 1", "0 2 1", "4294967298 1 1", "4294967298 1 1",
                                                  "4294967298 1 1", "0 2 2", "0 2 2", "0 1 2", "-4294967292 1 2"}));
    for (const int pauseAt : {2, 4, 6}) {
        SCOPED_TRACE(pauseAt);
        const auto [played, whilePaused] = play(pauseAt, 40, looks, decisions);
        EXPECT_EQ(played, straight);
        EXPECT_EQ(looks, 10);
        EXPECT_EQ(decisions, 10);
        EXPECT_EQ(whilePaused, std::vector<std::string>(40, straight[static_cast<std::size_t>(pauseAt - 1)]));
    }
}

// An item the bot gets no closer to (behind something, or overshot again and again while its
// moves arrive late) is left after its sights; getting closer by a margin starts them again. A
// gate it gets no closer to makes it stand, then walk again.
TEST(BotPlayer, AnItemOrGateItGetsNoCloserToDoesNotHoldItForEver) {
    BotPlayer::Reach reach;
    reach.chaseSights = 3;
    reach.standSights = 2;
    BotPlayer bot(reach);
    BotSight s = At(V(0, 0));
    s.pickUps = {V(0, 6)};
    s.warpGate = V(9, 0);
    std::vector<int> ys;
    for (const int y : {0, 0, 0, 1, 1, 1, 1}) {
        s.position = V(0, y);
        ys.push_back(bot.Decide(s).move.y > FP::Zero ? 1 : 0);
    }
    // Closer at the fourth sight; three more sights without progress leave it, so the next
    // walks to the gate, gets no closer, stands three sights and walks again.
    EXPECT_EQ(ys, (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    std::vector<int> xs;
    for (int i = 0; i < 8; ++i) xs.push_back(bot.Decide(s).move.x > FP::Zero ? 1 : 0);
    EXPECT_EQ(xs, (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 1}));
}

// Near an item or the gate the move shrinks with the distance; towards an enemy it does not.
TEST(BotPlayer, SlowsDownNearAnItemOrTheGate) {
    BotPlayer bot;
    BotSight s = At(V(0, 0));
    s.pickUps = {V(0, 3) / FP(2)};
    const PlayerInputRecord near = bot.Decide(s);
    EXPECT_EQ(near.move.x.RawValue(), 0);
    EXPECT_EQ(near.move.y.RawValue(), ((V(0, 3) / FP(2)).normalized().y * (TDVector2::Distance(TDVector2::zero, V(0, 3) / FP(2)) / FP(2))).RawValue());
    s.pickUps.clear();
    s.enemies = {V(0, 6)};
    EXPECT_EQ(bot.Decide(s).move.y.RawValue(), V(0, 6).normalized().y.RawValue());
}

// An NPC comes before the items (its goods are made at the buyer's feet) and after the enemies;
// the bot stands by it until the sight says it had its talk, or gives up after its sights.
TEST(BotPlayer, WaitsByAnNpcUntilItHadItsTalkThenGoesOn) {
    struct Case {
        const char* name;
        bool talked;  // the sight says so from the start
        int standing;  // decisions the bot stands by the NPC
    };
    for (const Case& c : {Case{"talked at once", true, 0}, Case{"never talks: gives up", false, 4}}) {
        BotPlayer::Reach reach;
        reach.talkSights = 4;
        BotPlayer bot(reach);
        BotSight s = At(V(0, 0));
        s.talkers = {V(5, 0)};
        s.pickUps = {V(0, 3)};
        s.warpGate = V(-9, 0);
        s.talked = c.talked;
        if (!c.talked) {
            EXPECT_GT(bot.Decide(s).move.x, FP::Zero) << c.name << ": the NPC before the item";
        }
        s.position = V(5, 1);  // within reach
        int standing = 0;
        while (standing < 10 && bot.Decide(s).move == TDVector2::zero) ++standing;
        EXPECT_EQ(standing, c.standing) << c.name;
        s.pickUps.clear();
        EXPECT_LT(bot.Decide(s).move.x, FP::Zero) << c.name << ": on to the gate";
    }
    // Enemies first.
    BotPlayer bot;
    BotSight s = At(V(0, 0));
    s.talkers = {V(5, 0)};
    s.enemies = {V(-20, 0)};
    EXPECT_LT(bot.Decide(s).move.x, FP::Zero);
}

TEST(BotPlayer, AWalkClaimsTheSpotAFewStepsAheadNeverPastTheTarget) {
    struct Case {
        const char* name;
        TDVector2 target;
        std::int64_t x, y;  // raw claim
    };
    // Eight steps of half a unit: 4 units along the way, or the target when nearer.
    const Case cases[] = {
        {"far target", V(10, 0), 17179869200, 0},
        {"near target", V(0, 3), 0, 12884901888},
    };
    for (const Case& c : cases) {
        BotPlayer bot;
        BotSight s = At(V(0, 0));
        s.pickUps = {c.target};
        s.tick = 7;
        s.step = FP::Half;
        s.speedState = {1, 2, 3};
        const PlayerInputRecord r = bot.Decide(s);
        EXPECT_EQ(r.predictionPos.x.RawValue(), c.x) << c.name;
        EXPECT_EQ(r.predictionPos.y.RawValue(), c.y) << c.name;
        EXPECT_EQ(r.predictionTick, 7) << c.name;
        EXPECT_EQ(r.predictionVelocity, (std::vector<std::uint8_t>{1, 2, 3})) << c.name;
    }
    // Without a step, or standing still in reach, nothing is claimed.
    BotPlayer bot;
    BotSight s = At(V(0, 0));
    s.enemies = {V(10, 0)};
    EXPECT_EQ(bot.Decide(s).predictionTick, std::numeric_limits<std::int32_t>::max());
    s.step = FP::Half;
    s.tick = 3;
    s.enemies = {V(1, 0)};
    EXPECT_EQ(bot.Decide(s).predictionTick, std::numeric_limits<std::int32_t>::max());
}

// A fallen team-mate is revived once no enemy is near: the bot walks up, presses the hand's
// button in reach and stands while the revive runs; an enemy near is fought first.
TEST(BotPlayer, RevivesAFallenTeamMateOnceNoEnemyIsNear) {
    struct Case {
        const char* what;
        std::vector<TDVector2> enemies;
        bool rescues;
    };
    for (const Case& c : {Case{"nobody about", {}, true}, Case{"an enemy far off", {V(30, 0)}, true},
                          Case{"an enemy near", {V(3, 0)}, false}}) {
        SCOPED_TRACE(c.what);
        BotPlayer bot;
        BotSight s = At(V(0, 0));
        s.enemies = c.enemies;
        s.fallen = {V(0, 8), V(-6, 0)};
        const PlayerInputRecord walk = bot.Decide(s);
        if (!c.rescues) {
            EXPECT_EQ(walk.buttonState[B1], 2) << "fights the enemy in reach";
            EXPECT_EQ(walk.move, TDVector2::zero);
            continue;
        }
        EXPECT_LT(walk.move.x, FP::Zero) << "toward the nearer team-mate";
        EXPECT_EQ(walk.buttonState[B7], 1);

        s.position = V(-6, 0) + TDVector2(FP::Half, FP::Zero);
        std::vector<int> states, indexes;
        const auto sample = [&] {
            const PlayerInputRecord r = bot.Decide(s);
            EXPECT_EQ(r.move, TDVector2::zero) << "stays by the team-mate";
            states.push_back(r.buttonState[B7]);
            indexes.push_back(r.buttonIndex[B7]);
        };
        sample();
        sample();
        s.saving = true;
        s.fallen = {V(0, 8)};  // the one being revived is nobody else's to take
        sample();
        sample();
        s.saving = false;  // revived
        s.position = V(20, 20);
        const PlayerInputRecord after = bot.Decide(s);
        states.push_back(after.buttonState[B7]);
        EXPECT_EQ(states, (std::vector<int>{2, 2, 2, 2, 1})) << "held through the revive, one press, then let go";
        EXPECT_EQ(indexes, (std::vector<int>{1, 1, 1, 1}));
    }
}

// A press of the hand's button by a fallen team-mate that starts no revive (the hand had not
// chosen the team-mate yet), or a revive that breaks off before it is done (an enemy's shots from
// beyond the bot's fighting distance), must not hold the bot there for ever: it lets go and
// presses again, and a revive still not done after its sights is left while the bot fights the
// enemy, then done. The same sights give the same records.
class ReviveArena final : public IBotEyes {
public:
    BotSight Look() override {
        BotSight s = At(position);
        s.tick = tick;
        if (enemyHp > 0) {
            s.enemies = {enemy};
            s.enemyHealth = {enemyHp};
        }
        if (!revived && savedFor < 0) s.fallen = {mate};
        s.saving = savedFor >= 0;
        return s;
    }
    void Apply(const PlayerInputRecord& r) {
        position += r.move * (FP::One / FP(4));
        const bool down = r.buttonState[B7] == 2;
        const bool pressed = down && (!wasDown || r.buttonIndex[B7] != lastIndex);
        wasDown = down;
        lastIndex = r.buttonIndex[B7];
        const bool near = TDVector2::DistanceSquared(position, mate) <= FP::One;
        if (pressed) ++presses;
        if (savedFor >= 0) {
            // Held by the team-mate it runs; let go or walked off it stops.
            if (!down || !near || (breaksWhileEnemyLives && enemyHp > 0 && savedFor == 50)) {
                savedFor = -1;
            } else if (++savedFor == 100) {
                savedFor = -1;
                revived = true;
                revivedAt = tick;
            }
        } else if (pressed && near && !revived && tick >= handReadyAt) {
            savedFor = 0;
        }
        if (r.buttonState[B1] == 2 && enemyHp > 0 && TDVector2::DistanceSquared(position, enemy) <= FP(25) && --enemyHp == 0) {
            enemyDiedAt = tick;
        }
        ++tick;
    }

    int handReadyAt = 0;
    bool breaksWhileEnemyLives = false;
    TDVector2 position = V(0, 0);
    TDVector2 mate = V(4, 0);
    TDVector2 enemy = V(-12, 0);
    int enemyHp = 0;
    int tick = 0;
    int savedFor = -1;
    bool revived = false;
    int revivedAt = -1;
    int enemyDiedAt = -1;
    int presses = 0;
    bool wasDown = false;
    int lastIndex = -1;
};

TEST(BotPlayer, ARevivePressThatStartsNothingOrBreaksOffIsPressedAgainOrLeftForAFight) {
    struct Case {
        const char* what;
        int handReadyAt;
        int enemyHp;
        bool breaks;
        int presses;          // presses of the hand's button by the team-mate, at least
        bool enemyDiesFirst;  // the enemy dies before the revive is done
    };
    const Case cases[] = {
        {"nothing in the way", 0, 0, false, 1, false},
        {"the first press before the hand chose the team-mate", 40, 0, false, 2, false},
        {"broken off while an enemy out of fighting distance lives", 0, 10, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string traces[2];
        for (std::string& trace : traces) {
            ReviveArena arena;
            arena.handReadyAt = c.handReadyAt;
            arena.enemyHp = c.enemyHp;
            arena.breaksWhileEnemyLives = c.breaks;
            auto eyes = std::shared_ptr<ReviveArena>(&arena, [](ReviveArena*) {});
            ScriptedInputDevice device(BotPlayer::Script(eyes, {}));
            while (arena.tick < 4000 && !arena.revived) {
                const PlayerInputRecord r = device.SampleRecord();
                trace += std::to_string(r.move.x.RawValue()) + "," + std::to_string(r.move.y.RawValue()) + "," +
                         std::to_string(r.buttonState[B1]) + std::to_string(r.buttonState[B7]) + ";";
                arena.Apply(r);
            }
            EXPECT_TRUE(arena.revived) << arena.tick;
            EXPECT_GE(arena.presses, c.presses);
            EXPECT_EQ(arena.enemyDiedAt >= 0 && arena.enemyDiedAt < arena.revivedAt, c.enemyDiesFirst);
        }
        EXPECT_EQ(traces[0], traces[1]);
    }
}

// The body as a player's peer sees it: the shown one answers the moves at once but runs on a
// while after each (it slides), the simulated one is where the shown one was `late` ticks
// before, and a press acts that many ticks after it is sent, on the simulated body, as a record
// on its way does. Pressed while the simulated body passes the team-mate with the shown one
// sliding past it, the press lands beyond the hand's reach and no revive begins (the boss
// level's rescuer at 1.11-1.17 units on every press). Every press lands within reach, the
// revive is done, and two runs agree on every record.
class LateBodyReviveArena final : public IBotEyes {
public:
    BotSight Look() override {
        BotSight s = At(Simulated());
        s.shown = shown;
        s.tick = tick;
        s.step = push / (FP::One - slide);
        if (!revived && savedFor < 0) s.fallen = {mate};
        s.saving = savedFor >= 0;
        return s;
    }
    [[nodiscard]] TDVector2 Simulated() const {
        return shownBefore.size() > static_cast<std::size_t>(late) ? shownBefore[shownBefore.size() - 1 - late] : start;
    }
    void Apply(const PlayerInputRecord& r) {
        velocity = velocity * slide + r.move * push;
        shown += velocity;
        shownBefore.push_back(shown);
        sent.push_back(r);
        if (sent.size() > static_cast<std::size_t>(late)) Act(sent[sent.size() - 1 - late]);
        ++tick;
    }
    void Act(const PlayerInputRecord& r) {
        const bool down = r.buttonState[B7] == 2;
        const bool pressed = down && (!wasDown || r.buttonIndex[B7] != lastIndex);
        wasDown = down;
        lastIndex = r.buttonIndex[B7];
        const bool near = TDVector2::DistanceSquared(Simulated(), mate) <= FP::One;
        if (pressed) {
            ++presses;
            if (!near) ++pressesOutOfReach;
        }
        if (savedFor >= 0) {
            if (!down || !near) {
                savedFor = -1;
            } else if (++savedFor == 100) {
                savedFor = -1;
                revived = true;
            }
        } else if (pressed && near && !revived) {
            savedFor = 0;
        }
    }

    int late = 12;
    FP slide = FP(15) / FP(16);
    FP push = FP::One / FP(50);
    TDVector2 start = V(0, 0);
    TDVector2 mate = V(6, 0);
    TDVector2 shown = start;
    TDVector2 velocity;
    std::vector<TDVector2> shownBefore;
    std::vector<PlayerInputRecord> sent;
    int tick = 0;
    int savedFor = -1;
    bool revived = false;
    int presses = 0;
    int pressesOutOfReach = 0;
    bool wasDown = false;
    int lastIndex = -1;
};

TEST(BotPlayer, ARescuerWhoseBodyRunsOnPastTheTeamMatePressesOnceItStandsByIt) {
    std::string traces[2];
    for (std::string& trace : traces) {
        LateBodyReviveArena arena;
        auto eyes = std::shared_ptr<LateBodyReviveArena>(&arena, [](LateBodyReviveArena*) {});
        ScriptedInputDevice device(BotPlayer::Script(eyes, {}));
        while (arena.tick < 4000 && !arena.revived) {
            const PlayerInputRecord r = device.SampleRecord();
            trace += std::to_string(r.move.x.RawValue()) + "," + std::to_string(r.move.y.RawValue()) + "," +
                     std::to_string(r.buttonState[B7]) + ";";
            arena.Apply(r);
        }
        EXPECT_TRUE(arena.revived) << arena.tick;
        EXPECT_GE(arena.presses, 1);
        EXPECT_EQ(arena.pressesOutOfReach, 0) << "of " << arena.presses << " presses";
    }
    EXPECT_EQ(traces[0], traces[1]);
}

// An enemy behind a wall the straight walk does not pass: once the bot gets no closer it walks
// by the path search's way around the wall, gets it into reach and shoots it dead. It asks for
// no way before that. Two runs agree on every record.
class WallArena final : public IBotEyes {
public:
    BotSight Look() override {
        BotSight s = At(position);
        s.tick = tick;
        if (enemyHp > 0) {
            s.enemies = {enemy};
            s.enemyHealth = {enemyHp};
        }
        if (wayTo) FindWay(position, *wayTo, s.way);
        return s;
    }
    void AskWay(const std::optional<TDVector2>& to) override {
        if (to && firstAsked < 0) firstAsked = tick;
        wayTo = to;
    }
    // The wall: 5 < x < 6, -4 < y < 4; a move into it slides along it, as a body's does.
    static bool InWall(const TDVector2& p) { return p.x > FP(5) && p.x < FP(6) && p.y > FP(-4) && p.y < FP(4); }
    void Apply(const PlayerInputRecord& r) {
        const TDVector2 step = r.move * (FP::One / FP(4));
        for (const TDVector2& tried : {step, TDVector2(step.x, FP::Zero), TDVector2(FP::Zero, step.y)}) {
            if (!InWall(position + tried)) {
                position += tried;
                break;
            }
        }
        if (r.buttonState[B1] == 2 && enemyHp > 0 && TDVector2::DistanceSquared(position, enemy) <= FP(25)) --enemyHp;
        ++tick;
    }

    TDVector2 position = V(0, 0);
    TDVector2 enemy = V(12, 0);
    int enemyHp = 10;
    int tick = 0;
    int firstAsked = -1;
    std::optional<TDVector2> wayTo;
};

TEST(BotPlayer, AnEnemyBehindAWallIsWalkedToByThePathSearchsWayOnceTheStraightWalkStalls) {
    // The walkers' grid: cells of one unit from (-5, -8) to (15, 8), the wall's column blocked.
    std::string grid = "pathgrid 1\norigin -4.5 -7.5\ngraph 0 width=20 depth=16\n";
    for (int z = 15; z >= 0; --z) grid += std::string(10, '.') + (z >= 4 && z <= 11 ? "#" : ".") + std::string(9, '.') + "\n";
    grid += "end\n";
    const sim::AstarPath core(sim::ParseGridFile(grid));
    BotPlayer::Reach reach;
    std::string traces[2];
    for (std::string& trace : traces) {
        WallArena arena;
        auto eyes = std::shared_ptr<WallArena>(&arena, [](WallArena*) {});
        ScriptedInputDevice device(BotPlayer::Script(eyes, reach));
        while (arena.tick < 2000 && arena.enemyHp > 0) {
            const PlayerInputRecord r = device.SampleRecord();
            trace += std::to_string(r.move.x.RawValue()) + "," + std::to_string(r.move.y.RawValue()) + "," +
                     std::to_string(r.buttonState[B1]) + ";";
            arena.Apply(r);
        }
        EXPECT_EQ(arena.enemyHp, 0) << "at " << arena.position.x.AsFloat() << ", " << arena.position.y.AsFloat();
        // Twenty sights to the wall, then the chase's sights without getting closer.
        EXPECT_GE(arena.firstAsked, 15 + reach.enemyChaseSights);
        EXPECT_LT(arena.firstAsked, 40 + reach.enemyChaseSights);
    }
    EXPECT_EQ(traces[0], traces[1]);
    // Without a way (no grid, or none found) the bot goes on walking straight.
    BotPlayer bot(reach);
    BotSight s = At(V(0, 0));
    s.enemies = {V(12, 0)};
    for (int i = 0; i < reach.enemyChaseSights + 1; ++i) (void)bot.Decide(s);
    ASSERT_TRUE(bot.WayWanted().has_value());
    EXPECT_EQ(*bot.WayWanted(), V(12, 0));
    const PlayerInputRecord r = bot.Decide(s);
    EXPECT_GT(r.move.x, FP::Zero);
    EXPECT_EQ(r.move.y, FP::Zero);
    // When the way's sights bring it no closer either, that enemy is passed by for a while and
    // a farther one fought.
    s.enemies = {V(12, 0), V(-30, 0)};
    std::vector<int> xs;
    for (int i = 0; i < reach.waySights + 1; ++i) xs.push_back(bot.Decide(s).move.x > FP::Zero ? 1 : -1);
    // Two of the way's sights went above.
    EXPECT_EQ(std::count(xs.begin(), xs.end(), 1), reach.waySights - 2);
    EXPECT_EQ(xs[static_cast<std::size_t>(reach.waySights - 3)], 1);
    EXPECT_EQ(xs.back(), -1) << "to the farther enemy";
}

// What a decision went for, as a stuck run reports it: the branch and the spot it went for.
TEST(BotPlayer, EachDecisionSaysWhatItWentFor) {
    struct Case {
        BotSight sight;
        std::string said;
    };
    BotSight dead;
    dead.alive = false;
    BotSight inReach = At(V(6, 0));
    inReach.enemies = {V(10, 0)};
    inReach.tick = 40;
    BotSight far = At(V(0, 0));
    far.enemies = {V(0, -20)};
    BotSight item = At(V(0, 0));
    item.pickUps = {V(3, 4)};
    item.warpGate = V(-9, 0);
    BotSight gate = At(V(0, 0));
    gate.warpGate = V(-9, 0);
    const std::vector<Case> cases = {
        {dead, "nothing: its character is not alive"},
        {inReach, "attacking the enemy at (10.00, 0.00) at tick 40"},
        {far, "walking to the enemy at (0.00, -20.00)"},
        {item, "collecting the item at (3.00, 4.00)"},
        {gate, "walking to the gate at (-9.00, 0.00)"},
        {At(V(0, 0)), "nothing: no enemy, item, NPC or open gate in sight"},
    };
    for (const Case& c : cases) {
        BotPlayer bot;
        (void)bot.Decide(c.sight);
        EXPECT_EQ(DescribeBotDoing(bot.Doing()), c.said);
    }
}

TEST(BotPlayer, ADeadCharacterSendsNoInput) {
    BotPlayer bot;
    BotSight s = At(V(0, 0));
    s.alive = false;
    s.enemies = {V(1, 0)};
    s.warpGate = V(0, 0);
    const PlayerInputRecord r = bot.Decide(s);
    EXPECT_EQ(r.move, TDVector2::zero);
    EXPECT_EQ(r.buttonState[B1], 1);
    EXPECT_EQ(r.buttonState[B15], 1);
}

// A small arena the bot plays through: it walks at a quarter unit a tick, an enemy dies after ten
// ticks of held attack, an item goes on a pick-up press in reach, the gate opens once both enemies
// are dead and takes a gate press in reach.
class Arena final : public IBotEyes {
public:
    BotSight Look() override {
        BotSight s = At(position);
        for (const Enemy& e : enemies) if (e.hp > 0) s.enemies.push_back(e.at);
        s.pickUps = items;
        if (s.enemies.empty()) s.warpGate = gate;
        return s;
    }
    void Apply(const PlayerInputRecord& r) {
        position += r.move * (FP::One / FP(4));
        if (r.buttonState[B1] == 2) {
            for (Enemy& e : enemies) {
                if (e.hp > 0 && TDVector2::DistanceSquared(position, e.at) <= FP(25)) { --e.hp; break; }
            }
        }
        if (r.buttonState[B7] == 2) {
            for (size_t i = 0; i < items.size(); ++i) {
                if (TDVector2::DistanceSquared(position, items[i]) <= FP::One) {
                    items.erase(items.begin() + static_cast<long>(i));
                    ++taken;
                    break;
                }
            }
        }
        if (r.buttonState[B15] == 2 && Look().warpGate && TDVector2::DistanceSquared(position, gate) <= FP::One) {
            through = true;
        }
    }

    struct Enemy {
        TDVector2 at;
        int hp = 10;
    };
    TDVector2 position = V(0, 0);
    std::vector<Enemy> enemies{{V(12, 3)}, {V(-4, 9)}};
    std::vector<TDVector2> items{V(7, -2), V(1, 1)};
    TDVector2 gate = V(20, 20);
    int taken = 0;
    bool through = false;
};

std::string Play(Arena& arena, int& ticks) {
    auto eyes = std::shared_ptr<Arena>(&arena, [](Arena*) {});
    ScriptedInputDevice device(BotPlayer::Script(eyes, {}));
    std::string trace;
    for (ticks = 0; ticks < 2000 && !arena.through; ++ticks) {
        const PlayerInputRecord r = device.SampleRecord();
        trace += std::to_string(r.move.x.RawValue()) + "," + std::to_string(r.move.y.RawValue()) + "," +
                 std::to_string(r.buttonState[B1]) + std::to_string(r.buttonState[B7]) +
                 std::to_string(r.buttonState[B15]) + ";";
        arena.Apply(r);
    }
    return trace;
}

TEST(BotPlayer, ClearsTheArenaAndWalksThroughTheGateTheSameOnTwoPeers) {
    Arena a, b;
    int ticksA = 0, ticksB = 0;
    const std::string traceA = Play(a, ticksA);
    const std::string traceB = Play(b, ticksB);
    EXPECT_TRUE(a.through) << ticksA;
    EXPECT_EQ(a.taken, 2);
    for (const auto& e : a.enemies) EXPECT_EQ(e.hp, 0);
    EXPECT_EQ(ticksA, ticksB);
    EXPECT_EQ(traceA, traceB);
    EXPECT_EQ(a.position.x.RawValue(), b.position.x.RawValue());
    EXPECT_EQ(a.position.y.RawValue(), b.position.y.RawValue());
}

}  // namespace
}  // namespace battle
