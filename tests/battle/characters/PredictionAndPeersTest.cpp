// The bounded overwrite by a record's predicted position, and two peers that run the same
// scripted records through the hit pipeline and the prediction for 10,000 ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/InputRecord.h"
#include "battle/characters/PredictionCorrection.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/GameObject.h"
#include "sim/input/InputData.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/math/TDRandom.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TDVector2;

// A quotient of two fixed-point integers, so no float enters the tick length. FP keeps 32 fraction
// bits (FP(1) is raw 4294967296), which is the scale of the raw results below.
const FP kTick = FP(1) / FP(20);

// The rows run in order through one PredictionCorrection and one position, so each starts where
// the row before it ended, and adding or moving a row shifts the expected values after it. Ignored
// rows leave the last applied tick alone too: the sixth row counts its four ticks from simulation
// tick 2. The row that repeats tick 2 shows that an equal tick is already refused.
TEST(PredictionCorrectionTest, NewTicksMoveTheCharacterAtMostItsSpeedAllows) {
    struct Case {
        const char* name;
        TDVector2 predicted;
        std::int32_t tick;
        int simTick;
        std::int64_t x, y;  // raw result
    };
    // Speed 4 per second, 1/20 s per tick: 0.2 per tick.
    const Case cases[] = {
        {"within reach", TDVector2(FP(0), FP::FromRaw(429496730)), 1, 1, 0, 429496730},
        // (0.2, -0.1) after the box, then cut to length 0.2: (0.1789, -0.0894).
        {"far claim clamped", TDVector2(FP(1000), FP(0)), 2, 2, 768307107, 45343176},
        {"older tick ignored", TDVector2(FP(5), FP(5)), 2, 3, 768307107, 45343176},
        {"absent tick ignored", TDVector2(FP(5), FP(5)), std::numeric_limits<std::int32_t>::max(), 3, 768307107, 45343176},
        {"handed-over position", TDVector2(FP::MaxValue, FP(0)), 3, 4, 768307107, 45343176},
        // Four ticks since the last applied position: 0.8 along the diagonal, 0.5657 per axis.
        {"reach grows with the ticks", TDVector2(FP(-1000), FP(-1000)), 4, 6, -1661293297, -2384257228},
        // Regression: a claim 1,000 ticks after the last moved the character 200 units in one
        // record; the reach stops growing at ten ticks (2 units, raw 8589934600).
        {"a long gap reaches ten ticks at most", TDVector2(FP(1000), FP::FromRaw(-2384257228)), 5, 1006, 6928641303,
         -2384257228},
    };
    PredictionCorrection c;
    TDVector2 pos;
    for (const Case& k : cases) {
        // The result is fed back as the next start. In the last row the claimed y equals the
        // current y, so the whole reach goes into x: -1661293297 + 8589934600 = 6928641303.
        pos = c.Apply(pos, k.predicted, k.tick, k.simTick, FP(4), kTick);
        EXPECT_EQ(pos.x.RawValue(), k.x) << k.name;
        EXPECT_EQ(pos.y.RawValue(), k.y) << k.name;
    }
}

// The first call stores the position and the next four repeat it, so the flag turns on at tick 5
// and not at tick 4.
TEST(PredictionCorrectionTest, FourEqualPositionsMarkALongStandstill) {
    PredictionCorrection c;
    const TDVector2 p(FP(1), FP(1));
    TDVector2 pos = p;
    for (int tick = 1; tick <= 5; ++tick) {
        pos = c.Apply(pos, p, tick, tick, FP(4), kTick);
        EXPECT_EQ(c.isLongTimeNoMove, tick >= 5) << tick;  // the first sets lastPredictionPos
    }
}

// One peer: four characters in its own world, fed the shared script through real input records.
class Peer {
public:
    // The registry and the random source are shared by the whole process, so each peer starts them
    // afresh with the same seed. scriptSeed drives nothing but the records, which leaves the
    // script as the one difference between two runs. Peers must therefore run one after the other,
    // as RunPeer does.
    explicit Peer(std::uint32_t scriptSeed) : script_(scriptSeed) {
        PropertyManager::ResetFallbackForTesting();
        sim::TDRandom::RandomSeed = 1234;
        sim::TDRandom::Init();
        engine::Scene& scene = world_.AddScene("Peer");
        for (int i = 1; i <= 4; ++i) {
            engine::GameObject& o = world_.World().CreateObject("P" + std::to_string(i), scene);
            auto& holder = o.AddComponent<PropertyHolder>();
            auto& health = o.AddComponent<CharacterHealth>();
            holder.index = i;
            holder.dodgeProbaility = 100;
            holder.addCriticalChange = 150;
            PropertyManager::Instance().Register(i, holder);
            health.maxHP = 400;
            health.SetCurHP(400);
            health.maxShield = 20;
            health.SetCurShield(20);
            health.recoverOneShieldTime = FP(-1);
            chars_.push_back({&holder, &health, {}, {}});
        }
    }
    // The body runs before the members are destroyed, so the registry lets go of the holders while
    // world_ still owns them.
    ~Peer() { PropertyManager::ResetFallbackForTesting(); }

    // Records are applied seat by seat, so a later seat already meets the hits and moves of the
    // earlier seats of the same tick. The returned hash covers the state after all four.
    std::uint64_t Tick(int tick) {
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            PlayerInputRecord r;
            r.buttonIndex.fill(kNoPressIndex);
            // Gives 1 or 2; Apply attacks on 2 and heals on 1.
            r.buttonState[0] = static_cast<std::uint8_t>(1 + script_() % 2);
            r.uiSelect = static_cast<int>(script_() % 4);  // target seat offset
            r.predictionTick = tick;
            r.predictionPos = TDVector2(FP::FromRaw(static_cast<std::int64_t>(script_() % 40000000000ULL) - 20000000000LL),
                                        FP::FromRaw(static_cast<std::int64_t>(script_() % 40000000000ULL) - 20000000000LL));
            sim::InputData data;
            // The record makes a full trip through InputData: written while it is the current
            // input, then read back while it is the current simulation data. A field lost on the
            // way would change what Apply sees.
            sim::TandemInput::SetCurrentInputData(&data);
            WriteInputRecord(r);
            sim::TandemInput::SetCurrentInputData(nullptr);
            sim::TandemInput::SetCurrentSimulationData(&data);
            const PlayerInputRecord in = ReadInputRecord();
            sim::TandemInput::SetCurrentSimulationData(nullptr);
            Apply(i, in, tick);
        }
        // Xor, then multiply with unsigned wraparound, so the result depends on the order of the
        // values as well as on the values. Seats must be mixed in a fixed order.
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](std::int64_t v) {
            h ^= static_cast<std::uint64_t>(v);
            h *= 1099511628211ULL;
        };
        for (const auto& c : chars_) {
            mix(c.health->curHP());
            mix(c.health->curShield());
            mix(c.pos.x.RawValue());
            mix(c.pos.y.RawValue());
        }
        return h;
    }

private:
    struct Character {
        PropertyHolder* holder;
        CharacterHealth* health;
        TDVector2 pos;
        PredictionCorrection prediction;
    };

    // The position is corrected first, because the knockback direction and the hurt position below
    // are taken from it. Speed 6 at 1/20 s allows 0.3 units per tick.
    void Apply(std::size_t seat, const PlayerInputRecord& in, int tick) {
        Character& me = chars_[seat];
        me.pos = me.prediction.Apply(me.pos, in.predictionPos, in.predictionTick, tick, FP(6), kTick);
        if (in.buttonState[0] == 2) {
            // The offset runs from 1 to 3, so with four characters nobody targets itself: seat 3
            // with uiSelect 2 gives (3 + 1 + 2) % 4 = 2. uiSelect 0 and 3 both pick the next seat.
            Character& target = chars_[(seat + 1 + static_cast<std::size_t>(in.uiSelect) % 3) % chars_.size()];
            DamageParam p;
            p.holderIndex = me.holder->index;
            p.damageMin = 5;
            p.damageMax = 30;
            p.criticalChance = 100;
            p.criticalDamageMul = 1500;
            p.beatBackSpeed = (target.pos - me.pos).normalized();
            p.beHurtCol = {target.health, target.holder, target.pos};
            DamageManager::Instance().Damage(p);
            // Refilling at zero health keeps all four characters in play for the whole script.
            if (target.health->curHP() == 0) target.health->RestoreFullHealth();
        } else {
            me.health->AddHP(1, 10);
        }
    }

    std::mt19937 script_;
    sim::test::TestWorld world_;
    std::vector<Character> chars_;
};

// Entry i of the trace is the state after tick i + 1.
std::vector<std::uint64_t> RunPeer(std::uint32_t scriptSeed, int ticks) {
    Peer peer(scriptSeed);
    std::vector<std::uint64_t> trace;
    trace.reserve(static_cast<std::size_t>(ticks));
    for (int t = 1; t <= ticks; ++t) trace.push_back(peer.Tick(t));
    return trace;
}

TEST(TwoPeerCharactersTest, SameScriptedRecordsGiveTheSameStateForTenThousandTicks) {
    const auto a = RunPeer(77, 10000);
    const auto b = RunPeer(77, 10000);
    EXPECT_EQ(a, b);
    // The counter-check: another script must give another trace. Without it, a hash blind to the
    // records would pass the comparison above.
    const auto c = RunPeer(78, 200);
    EXPECT_NE(std::vector<std::uint64_t>(a.begin(), a.begin() + 200), c);
}

}  // namespace
}  // namespace battle::test
