/*
 * Drives the controller that makes a unit say random lines at random intervals, with a clock and
 * random draws set by hand. Fixture joins one controller to a headless scene and unit, and Bubbles
 * collects what that unit says from the shared event dispatcher. A case sets the time and the
 * draws, calls Tick and takes the lines. The last test lets a tree task set the controller up
 * inside a ticking scene.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "AiSceneTestSupport.h"
#include "battle/ai/TalkSelfController.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"

using namespace battle::ai;
using sim::FP;

namespace {

// Draws come from a script, so each case names the value it draws.
class ScriptedContext final : public ITreeContext {
public:
    [[nodiscard]] FP Now() const override { return now; }
    int Range(int minValue, int maxValue) override {
        // The bounds are only recorded for the test to check, not applied to the value. A value
        // must be queued for every draw, since front() needs a deque that is not empty.
        ranges.emplace_back(minValue, maxValue);
        const int v = draws.front();
        draws.pop_front();
        return v;
    }
    FP now;
    std::deque<int> draws;
    std::vector<std::pair<int, int>> ranges;
};

// Records the bubbles a holder says.
struct Bubbles {
    explicit Bubbles(int index) : name("GameEventOnSpeak" + std::to_string(index)) {
        // The listener keeps this, so a Bubbles has to stay where it was built until its
        // destructor removes the handle. A forced line gets a "!", so expecting a plain "a" also
        // checks that it was not forced.
        handle = core::EventDispatcher::Instance().AddListener<std::string, bool>(
            name, [this](const std::string& line, bool force) { said.push_back(line + (force ? "!" : "")); });
    }
    ~Bubbles() { core::EventDispatcher::Instance().RemoveListener(name, handle); }
    std::vector<std::string> Take() { return std::exchange(said, {}); }
    std::string name;
    core::EventHandle handle;
    std::vector<std::string> said;
};

TalkSelfRow Row(std::vector<int> weights, std::optional<std::vector<int>> delay = std::nullopt) {
    return TalkSelfRow{"r", std::move(weights), {"a", "b"}, std::move(delay), {2000, 5000}};
}

struct Fixture {
    // Members are built in the order they are declared: the unit needs the scene, the bubbles need
    // the unit's index. Tick 100 is past the first ticks, in which Init would add the room's start
    // time.
    Fixture() : scene(1), unit(scene.AddUnit("npc", sim::TDVector2(), 16)), bubbles(unit.index), talk(unit, scene, context) {
        scene.ticks = 100;
    }
    HeadlessAiScene scene;
    HeadlessAiUnit& unit;
    Bubbles bubbles;
    ScriptedContext context;
    TalkSelfController talk;
};

TEST(TalkSelfControllerTest, WeightsOutOfAThousandPickTheLine) {
    struct Case {
        int draw;
        std::string line;
    };
    // Weights that sum below 1000: draws past them fall back to the first line.
    for (const Case& c : {Case{0, "a"}, Case{199, "a"}, Case{200, "b"}, Case{499, "b"}, Case{500, "a"}, Case{999, "a"}}) {
        Fixture f;
        const TalkSelfRow row = Row({200, 300});
        f.talk.Init(&row);
        // The first draw picks the line, the second the pause. With weights 200 and 300, a draw of
        // 200 is past the first weight and below 500, so it gives "b".
        f.context.draws = {c.draw, 3000};
        f.talk.Tick();
        EXPECT_EQ(f.bubbles.Take(), std::vector<std::string>{c.line}) << c.draw;
        // The row's longest pause, 5000, is asked for as 5001.
        EXPECT_EQ(f.context.ranges, (std::vector<std::pair<int, int>>{{0, 1000}, {2000, 5001}}));
        EXPECT_EQ(f.talk.nextTalkTime.RawValue(), core::Utils::ToMilliFP(3000).RawValue());
    }
}

TEST(TalkSelfControllerTest, FirstLineWaitsForTheDelayAndThePause) {
    Fixture f;
    const TalkSelfRow row = Row({1000}, std::vector<int>{1000, 1000});
    // A row with a delay makes Init itself draw, so the value is queued before the call.
    f.context.draws = {1000};
    f.talk.Init(&row);
    const FP due = core::Utils::ToMilliFP(1000);
    EXPECT_EQ(f.talk.nextTalkTime.RawValue(), due.RawValue());
    // One raw unit is the smallest step of the clock: the line comes at the due time and not a
    // step before.
    f.context.now = due - FP::FromRaw(1);
    f.talk.Tick();
    EXPECT_TRUE(f.bubbles.Take().empty());
    f.context.now = due;
    f.context.draws = {5, 2000};
    f.talk.Tick();
    EXPECT_EQ(f.bubbles.Take(), std::vector<std::string>{"a"});
    f.context.now = due + core::Utils::ToMilliFP(2000) - FP::FromRaw(1);
    f.talk.Tick();
    EXPECT_TRUE(f.bubbles.Take().empty());
    f.context.now = due + core::Utils::ToMilliFP(2000);
    f.context.draws = {5, 2000};
    f.talk.Tick();
    EXPECT_EQ(f.bubbles.Take(), std::vector<std::string>{"a"});
    // A null row stops the bubbles.
    f.talk.Init(nullptr);
    // The line at 3 seconds drew a pause of 2, so without the null row another would be due by
    // now.
    f.context.now = FP(10);
    f.talk.Tick();
    EXPECT_TRUE(f.bubbles.Take().empty());
}

TEST(TalkSelfControllerTest, SetUpInTheFirstTicksAddsTheRoomStartTime) {
    Fixture f;
    f.scene.ticks = 14;
    f.scene.gameStartTime = FP(7);
    const TalkSelfRow row = Row({1000});
    f.talk.Init(&row);
    EXPECT_EQ(f.talk.nextTalkTime.RawValue(), FP(7).RawValue());
    f.scene.ticks = 15;
    // Tick 14 still adds the start time of 7 and tick 15 no longer does.
    f.talk.Init(&row);
    EXPECT_EQ(f.talk.nextTalkTime.RawValue(), FP(0).RawValue());
}

TEST(TalkSelfControllerTest, BrokenRowsAreDataErrors) {
    Fixture f;
    TalkSelfRow noLines = Row({1000});
    noLines.Talk_I2Localize.clear();
    EXPECT_THROW(f.talk.Init(&noLines), std::invalid_argument);
    const TalkSelfRow shortDelay = Row({1000}, std::vector<int>{5});
    EXPECT_THROW(f.talk.Init(&shortDelay), std::invalid_argument);
    TalkSelfRow noWeights = Row({});
    f.talk.Init(&noWeights);
    // No draw is queued here: empty weights have to be refused before one is asked for.
    EXPECT_THROW(f.talk.Tick(), std::invalid_argument);
    // A draw that lands on a weight beyond the lines.
    const TalkSelfRow tooMany = Row({0, 0, 1000});
    f.talk.Init(&tooMany);
    // A draw of 10 passes both zero weights and lands on the third, but the row has only two
    // lines.
    f.context.draws = {10};
    EXPECT_THROW(f.talk.Tick(), std::out_of_range);
}

class TalkSelfTreeTest : public aitest::AiSceneTest {};

TEST_F(TalkSelfTreeTest, SetAITreeGivesTheBubbleSetAtTheEndOfTheTick) {
    scene.ticks = 100;
    scene.talkSelfRows["greet"] = TalkSelfRow{"greet", {1000}, {"hi"}, std::nullopt, {1000, 1000}};
    auto& npc = scene.AddUnit("npc", sim::TDVector2(), 16);
    Bubbles bubbles(npc.index);
    const std::string idle = "Assets.Resources.AITree.Test.idle.asset";
    scene.AddTreeAsset(idle, TreeAsset::FromJson(idle, "{\"RootTask\":" + aitest::T("ScriptAction", "idle") + "}"));
    auto& ai = Give(npc, aitest::T("SetAITree", "switch",
                                   "\"StringaiTreePath\":\"" + idle + "\",\"StringtalkSelfConfig\":\"greet\"",
                                   aitest::T("ScriptAction", "never")));
    // The flag shows when the tree switch has happened: the loop ticks until it is cleared, ten
    // times at most.
    npc.invincible = true;
    // The AI's first run waits a tenth of a second.
    for (int i = 0; i < 10 && npc.invincible; ++i) Tick();
    EXPECT_FALSE(npc.invincible);
    ASSERT_NE(ai.talkSelfController, nullptr);
    EXPECT_EQ(ai.talkSelfController->talkList, std::vector<std::string>{"hi"});
    // The set arrives at the end of a tick, so its first line comes with the next one.
    Tick();
    EXPECT_EQ(bubbles.Take(), std::vector<std::string>{"hi"});
    // Nothing is said while the NPC talks with a player.
    for (int i = 0; i < 60; ++i) {
        // These ticks outlast the one second pause, so a line is already due when the flag is
        // cleared and comes on the very next tick.
        npc.npcTalking = true;
        Tick();
    }
    EXPECT_TRUE(bubbles.Take().empty());
    npc.npcTalking = false;
    Tick();
    EXPECT_EQ(bubbles.Take(), std::vector<std::string>{"hi"});
    // Nor while the NPC's state forbids its tree (staggered, knocked down).
    for (int i = 0; i < 60; ++i) {
        npc.canRunAITree = false;
        Tick();
    }
    EXPECT_TRUE(bubbles.Take().empty());
    npc.canRunAITree = true;
    Tick();
    EXPECT_EQ(bubbles.Take(), std::vector<std::string>{"hi"});
    // A reset of the controller stops the bubbles.
    ai.ResetObj();
    EXPECT_TRUE(ai.talkSelfController->talkList.empty());
}

}  // namespace
