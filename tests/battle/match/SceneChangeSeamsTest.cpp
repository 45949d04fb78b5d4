// The scene change as the simulation sees it, on two peers: once the level's trigger manager
// begins the change, every character's skill controller stops it on every tick, on the same
// tick on both peers, so their raw positions and physics checksums stay equal across the
// change. The broadphase's query follows the application's scene-load mark, and the installer's
// end leaves no answer behind: asked then, each seam reports itself unfilled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/level/LevelPeers.h"
#include "battle/match/SceneChangeSeams.h"
#include "battle/skills/BaseSkillController.h"
#include "core/appstate/SystemStateManager.h"
#include "platform/log/HookInstall.h"
#include "platform/log/UnfilledHook.h"
#include "sim/broadphase/FastPhysicsManager.h"

namespace battle::level::test {
namespace {

using skills::BaseSkillController;

// A character's movement part that walks its character by a fixed step each tick until its
// speeds are removed; it notes the ticks they were.
class SteppingBody final : public sim::TandemBehaviour, public ICharacterPhysics {
public:
    TDVector2 step;
    std::vector<int> stoppedAt;
    void OnSyncedUpdate() override {
        auto* t = GetComponent<sim::TDTransform2D>();
        if (t && step != TDVector2()) t->SetPosition(t->position() + step);
    }
    void RemoveSpeed(int) override {}
    void RemoveOtherSpeed() override {}
    void RemoveAllSpeed() override {
        step = TDVector2();
        stoppedAt.push_back(TandemManager::Ticks());
    }
    void ClearLongTimeNoMove() override {}
    void MovePredictedBody(const TDVector2&) override {}
};

// What one peer saw on one tick: the heroes' raw coordinates and the physics checksum.
struct Seen {
    int tick = 0;
    std::vector<std::int64_t> raw;
    std::string checksum;
    bool operator==(const Seen&) const = default;
};

constexpr int kChangeTick = 300;

class SceneChangeSeams : public LevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        match::InstallSceneChangeSeams(seams);
        decorateHero = [](engine::GameObject& o) { o.AddComponent<SteppingBody>(); };
        finishHero = [](engine::GameObject& o) {
            auto& skills = o.AddComponent<BaseSkillController>();
            skills.isHaveBuffSkill = false;
        };
        script = [this](Peer& p, int tick) {
            const int peer = &p == &a ? 0 : 1;
            if (tick == 2) {
                // Each hero walks its own way, in steps that are not whole numbers.
                for (int id : {1, 2}) bodies[peer][id - 1] = p.Hero(id)->GetComponent<SteppingBody>();
                bodies[peer][0]->step = TDVector2(FP::FromRaw(0x1234567), FP::Zero);
                bodies[peer][1]->step = TDVector2(FP::Zero, FP::FromRaw(-0x89ABCD));
            }
            // The scene's timed change, decided inside the tick on both peers.
            if (tick == kChangeTick) p.triggers->ChangeScene(nullptr, ChangeSceneType::AutoChangeScene);
            Seen s{tick, {}, p.manager->Lockstep()->GetChecksumForSyncedInfo()};
            for (int id : {1, 2}) {
                const TDVector2 at = p.Hero(id)->tdTransform2D()->position();
                s.raw.push_back(at.x.RawValue());
                s.raw.push_back(at.y.RawValue());
            }
            seen[peer].push_back(std::move(s));
        };
        Start([](Peer&, engine::Scene&) {});
    }
    void TearDown() override {
        seams.Clear();
        LevelPeers::TearDown();
    }

    const Seen& At(int peer, int tick) const {
        for (const Seen& s : seen[peer]) {
            if (s.tick == tick) return s;
        }
        throw std::runtime_error("no tick " + std::to_string(tick));
    }

    engine::HookScope seams;
    std::vector<Seen> seen[2];
    SteppingBody* bodies[2][2] = {};
};

TEST_F(SceneChangeSeams, BothPeersStopEveryCharacterFromTheTickTheChangeBeganWithEqualRawValuesAndChecksums) {
    RunTo(kChangeTick + 60);
    const std::size_t n = std::min(seen[0].size(), seen[1].size());
    ASSERT_GE(n, static_cast<std::size_t>(kChangeTick + 50));
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[0][i], seen[1][i]) << "tick " << seen[0][i].tick;

    const int last = seen[0][n - 1].tick;
    std::vector<int> everyTickFromTheChange;
    for (int t = kChangeTick; t <= last; ++t) everyTickFromTheChange.push_back(t);
    for (int peer : {0, 1}) {
        for (int hero : {0, 1}) {
            ASSERT_NE(bodies[peer][hero], nullptr);
            std::vector<int> stopped = bodies[peer][hero]->stoppedAt;
            stopped.resize(std::min(stopped.size(), everyTickFromTheChange.size()));
            EXPECT_EQ(stopped, everyTickFromTheChange) << "peer " << peer << " hero " << hero;
        }
        // The heroes walked up to the change and stand still after it.
        EXPECT_NE(At(peer, kChangeTick - 1).raw, At(peer, kChangeTick - 2).raw);
        EXPECT_EQ(At(peer, last).raw, At(peer, kChangeTick + 1).raw);
    }
    // Both walked whole steps from where they stood before the first one: hero 1 along x, hero 2
    // along y, the same number of steps.
    const Seen& from = At(0, 2);
    const Seen& still = At(0, last);
    const std::int64_t steps = (still.raw[0] - from.raw[0]) / 0x1234567;
    EXPECT_EQ(still.raw[0], from.raw[0] + steps * 0x1234567);
    EXPECT_EQ(still.raw[1], from.raw[1]);
    EXPECT_EQ(still.raw[2], from.raw[2]);
    EXPECT_EQ(still.raw[3], from.raw[3] - steps * 0x89ABCD);
    EXPECT_GE(steps, kChangeTick - 3);
    EXPECT_LE(steps, kChangeTick);
}

// The broadphase asks the scene loader's mark; once the installer's scope ends, none of the
// three answers stays, and each asks for its filler by name.
class SceneChangeSeamsScope : public ::testing::Test {
protected:
    sim::test::TestWorld world;
};

TEST_F(SceneChangeSeamsScope, TheBroadphaseFollowsTheSceneLoadMarkAndTheScopesEndLeavesNothingInstalled) {
    core::SystemStateManager& state = core::SystemStateManager::Instance();
    {
        engine::HookScope seams;
        match::InstallSceneChangeSeams(seams);
        for (const bool loading : {true, false}) {
            state.isChangingScene = loading;
            EXPECT_EQ(sim::FastPhysicsManager::IsChangingScene(), loading);
        }
        // Outside a lockstep with no trigger manager there is no level end under way.
        EXPECT_FALSE(BaseSkillController::isChangingScene());
        EXPECT_TRUE(BaseSkillController::pauseAllEffectSounds);
    }
    EXPECT_FALSE(BaseSkillController::isChangingScene);
    EXPECT_FALSE(BaseSkillController::pauseAllEffectSounds);
    engine::UnfilledHook::Reset();
    state.isChangingScene = true;
    EXPECT_FALSE(sim::FastPhysicsManager::IsChangingScene());
    state.isChangingScene = false;
    EXPECT_EQ(engine::UnfilledHook::Reported(), std::vector<std::string>{"FastPhysicsManager.SceneChangeQuery"});
    engine::UnfilledHook::Reset();
}

}  // namespace
}  // namespace battle::level::test
