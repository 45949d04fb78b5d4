// The scripted person's fight: where it points and which move keys it holds for what the window
// shows, and the SDL events its hands push (on the dummy video driver; no window is opened).

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/PersonFight.h"

namespace app {
namespace {

using engine::Vector2;
using Keys = std::bitset<4>;

// Checks a decision and its execution separately, so most cases need no SDL at all. Decide is pure
// input to output: a table row gives a sight and the expected hands, and ExpectDecisions compares
// them field by field, with letters turned into key bits by K. A route function that records its
// calls stands in for path finding. The later tests drive Act, Enter and LetGo on one PersonFight,
// which remembers what it holds between calls, and read the resulting events back from SDL's queue
// after each call.
Keys K(const std::string& keys) {
    Keys k;
    for (char c : keys) {
        if (c == 'a') k.set(PersonFight::kLeft);
        if (c == 'd') k.set(PersonFight::kRight);
        if (c == 's') k.set(PersonFight::kDown);
        if (c == 'w') k.set(PersonFight::kUp);
    }
    return k;
}

// What the fight decides from a sight: its aim, the keys it holds, what it says it does and
// whether the gate's key goes down.
struct DecideCase {
    const char* name;
    // Filled by position: own place, enemies shown, mate, place to walk to, foe to hunt, gate.
    // Rows that stop early leave the rest at their defaults, so the order of these fields matters
    // to each table.
    PersonFight::Sight sight;
    // Set only when an enemy is shown; following, walking, hunting and going to the gate all
    // expect no aim.
    std::optional<Vector2> aim;
    const char* keys;
    std::string doing;
    bool enter = false;
};

void ExpectDecisions(const std::vector<DecideCase>& cases) {
    for (const DecideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PersonFight::Hands hands = PersonFight::Decide(c.sight);
        EXPECT_EQ(hands.aim.has_value(), c.aim.has_value());
        // The check above does not stop the test on a mismatch, so both sides are tested again
        // before either optional is dereferenced.
        if (hands.aim && c.aim) {
            EXPECT_EQ(*hands.aim, *c.aim);
        }
        // Compared as bits, so the order of the letters in a row does not matter: "dw" and "wd"
        // are the same keys.
        EXPECT_EQ(hands.keys, K(c.keys));
        EXPECT_EQ(hands.doing, c.doing);
        EXPECT_EQ(hands.enter, c.enter);
    }
}

TEST(PersonFight, GoesAtTheNearestEnemyShownFiresInReachAndFollowsItsMateWhenNoneShows) {
    // Reach is a distance with its edge included: {3, 2} is about 3.6 away and {0, -4} exactly 4,
    // and both are fired at with no key held, while {6, 0.5} is walked to. Keys follow the offset
    // from the hero, not the raw position: from {1, 1} to {-5, 7} is {-6, 6}, hence "aw".
    const std::vector<DecideCase> cases = {
        {"nothing shown, no mate", {{0, 0}, {}, std::nullopt, std::nullopt}, std::nullopt, "", "standing"},
        {"nearest out of reach, right", {{0, 0}, {{-9, 0}, {6, 0.5f}}, std::nullopt, std::nullopt}, Vector2{6, 0.5f}, "d", "closing in"},
        {"out of reach, up and left", {{1, 1}, {{-5, 7}}, std::nullopt, std::nullopt}, Vector2{-5, 7}, "aw", "closing in"},
        {"out of reach, down", {{0, 0}, {{1, -8}}, std::nullopt, std::nullopt}, Vector2{1, -8}, "s", "closing in"},
        {"in reach: stands and aims", {{0, 0}, {{3, 2}, {0, 20}}, {{30, 0}}, std::nullopt}, Vector2{3, 2}, "", "firing"},
        {"reach's edge", {{0, 0}, {{0, -4}}, std::nullopt, std::nullopt}, Vector2{0, -4}, "", "firing"},
        {"mate far, no enemy", {{0, 0}, {}, {{-10, -10}}, std::nullopt}, std::nullopt, "as", "following"},
        {"mate near, no enemy", {{0, 0}, {}, {{2, 2}}, std::nullopt}, std::nullopt, "", "standing"},
        {"an enemy before the mate", {{0, 0}, {{0, 9}}, {{-10, 0}}, std::nullopt}, Vector2{0, 9}, "w", "closing in"},
    };
    ExpectDecisions(cases);
}

TEST(PersonFight, WalksToItsPlaceWhenNoEnemyShowsBeforeItsMateAndStandsThere) {
    // Arrival also includes its edge: 0.8 away has arrived, 0.81 still walks. From {1, 1} to {1.5,
    // 1.5} is about 0.71, so the hero stays there even with its mate far off.
    const std::vector<DecideCase> cases = {
        {"a place up and right, the mate far behind", {{0, 0}, {}, {{-10, 0}}, {{5, 5}}}, std::nullopt, "dw", "walking"},
        {"a place left", {{2, 1}, {}, std::nullopt, {{-6, 1.5f}}}, std::nullopt, "a", "walking"},
        {"just beyond the place's reach", {{0, 0}, {}, std::nullopt, {{0, -0.81f}}}, std::nullopt, "s", "walking"},
        {"at the place's reach", {{0, 0}, {}, std::nullopt, {{0.8f, 0}}}, std::nullopt, "", "arrived"},
        {"at the place, the mate far", {{1, 1}, {}, {{-10, -10}}, {{1.5f, 1.5f}}}, std::nullopt, "", "arrived"},
        {"an enemy shown before the place", {{0, 0}, {{0, 9}}, std::nullopt, {{9, 0}}}, Vector2{0, 9}, "w", "closing in"},
        {"an enemy in reach before the place", {{0, 0}, {{1, 1}}, std::nullopt, {{9, 0}}}, Vector2{1, 1}, "", "firing"},
    };
    ExpectDecisions(cases);
    // Its way to the place goes around what stands between, as to an enemy.
    const PersonFight::Sight behindWall{{0, 0}, {}, std::nullopt, {{8, 0}}};
    std::vector<Vector2> askedTo;
    const auto way = [&askedTo](const Vector2&, const Vector2& to) {
        askedTo.push_back(to);
        return std::vector<Vector2>{{0, 0}, {0, 0.5f}, {0, 2}, {4, 4}, {8, 0}};
    };
    // Straight to {8, 0} would hold "d". Steering by the route's start would hold nothing and by
    // {4, 4} "dw", so "w" shows that the upward leg is taken.
    EXPECT_EQ(PersonFight::Decide(behindWall, way).keys, K("w"));
    // The route is asked for once, and to the place itself.
    EXPECT_EQ(askedTo, (std::vector<Vector2>{{8, 0}}));
}

TEST(PersonFight, WalksByTheWayAroundAWallToItsFirstPointFarEnoughOn) {
    // The enemy is right of the hero behind a wall: the way goes up first.
    const PersonFight::Sight sight{{0, 0}, {{8, 0}}, std::nullopt, std::nullopt};
    std::vector<std::pair<Vector2, Vector2>> asked;
    const auto way = [&asked](const Vector2& from, const Vector2& to) {
        asked.emplace_back(from, to);
        return std::vector<Vector2>{{0, 0}, {0, 0.5f}, {0, 2}, {4, 4}, {8, 0}};
    };
    const PersonFight::Hands hands = PersonFight::Decide(sight, way);
    EXPECT_EQ(hands.keys, K("w"));
    // Stops here on a wrong count, because the next line reads the first element.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].second, (Vector2{8, 0}));
    // No way (none found): straight at it.
    EXPECT_EQ(PersonFight::Decide(sight, [](const Vector2&, const Vector2&) { return std::vector<Vector2>{}; }).keys, K("d"));
}

TEST(PersonFight, FightingThroughHuntsTheNearestFoeLeftWithNoneShownThenWalksIntoTheOpenGate) {
    const std::optional<Vector2> none;
    // Together the rows fix the order of choice: an enemy shown, then the walk's place, the open
    // gate, the foe left to hunt, and last the mate. The gate's key goes down only when the gate
    // is the choice and within 0.7; an enemy or a place that comes first keeps it up even with the
    // gate 0.5 away.
    const std::vector<DecideCase> cases = {
        // Two persons scripted alike: each would only follow the other.
        {"a foe off the window before the mate", {{0, 0}, {}, {{-10, 0}}, none, {{0, -30}}, none}, none, "s", "hunting"},
        {"a foe off the window, the mate near", {{0, 0}, {}, {{1, 1}}, none, {{25, 20}}, none}, none, "dw", "hunting"},
        {"one shown before the one hunted", {{0, 0}, {{0, 9}}, none, none, {{-30, 0}}, none}, Vector2{0, 9}, "w", "closing in"},
        {"the walk's place before the hunt", {{0, 0}, {}, none, {{9, 0}}, {{-30, 0}}, none}, none, "d", "walking"},
        {"the open gate, the mate far", {{0, 0}, {}, {{10, 10}}, none, none, {{-20, 0}}}, none, "a", "walking to the gate"},
        {"the gate before a foe left", {{0, 0}, {}, none, none, {{30, 0}}, {{0, 20}}}, none, "w", "walking to the gate"},
        {"just beyond the gate's reach", {{0, 0}, {}, none, none, none, {{0.71f, 0}}}, none, "d", "walking to the gate"},
        {"at the gate: presses its key", {{0, 0}, {}, {{10, 10}}, none, none, {{0, 0.7f}}}, none, "", "entering the gate", true},
        {"a foe shown before the gate", {{0, 0}, {{2, 0}}, none, none, {{2, 0}}, {{0, 0.5f}}}, Vector2{2, 0}, "", "firing"},
        {"the walk's place before the gate", {{0, 0}, {}, none, {{0, -9}}, none, {{0, 0.5f}}}, none, "s", "walking"},
    };
    ExpectDecisions(cases);
    // The hunt and the gate go around walls by the way, as to an enemy.
    std::vector<Vector2> askedTo;
    const auto way = [&askedTo](const Vector2&, const Vector2& to) {
        askedTo.push_back(to);
        return std::vector<Vector2>{{0, 0}, {0, 0.5f}, {0, 2}, {4, 4}, {8, 0}};
    };
    EXPECT_EQ(PersonFight::Decide({{0, 0}, {}, none, none, {{8, 0}}, none}, way).keys, K("w"));
    EXPECT_EQ(PersonFight::Decide({{0, 0}, {}, none, none, none, {{8, 0}}}, way).keys, K("w"));
    // One entry from each of the two calls above, the hunt first and then the gate.
    EXPECT_EQ(askedTo, (std::vector<Vector2>{{8, 0}, {8, 0}}));
}

TEST(PersonFight, EightDirectionsSplitHalfwayBetweenAnAxisAndADiagonal) {
    struct Case {
        Vector2 direction;
        const char* keys;
    };
    // The split lies at 22.5 degrees, whose tangent is about 0.414: a slope of 0.41 still counts
    // as straight right, 0.42 already adds up. Positive y is up, and a zero direction holds no
    // key.
    const std::vector<Case> cases = {
        {{1, 0}, "d"},    {{1, 0.41f}, "d"},  {{1, 0.42f}, "dw"}, {{1, 1}, "dw"},  {{0.41f, 1}, "w"},
        {{-1, -1}, "as"}, {{-1, 0}, "a"},     {{0, -1}, "s"},     {{0, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PersonFight::KeysToward(c.direction), K(c.keys)) << c.direction.x << ", " << c.direction.y;
    }
}

class PersonFightHands : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before SDL starts, since SDL reads the driver hint when it initialises video.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // A failure here is fatal, so gtest skips the test's body instead of running it without an
        // event queue.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    // Shutting SDL down also drops events still queued, so none reach the next test.
    void TearDown() override { SDL_Quit(); }
    // What was pushed: "down A", "up W", "move X Y", each for window 7.
    static std::vector<std::string> Pushed() {
        std::vector<std::string> seen;
        SDL_Event e;
        // Polling empties the queue, so each call reports only what was pushed since the one
        // before. Events of other kinds are dropped without a trace in the list.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
                EXPECT_EQ(e.key.windowID, 7U);
                EXPECT_EQ(e.key.repeat, 0);
                // The physical key has to agree with the key symbol under the current layout, as
                // it would for a real press.
                EXPECT_EQ(e.key.keysym.scancode, SDL_GetScancodeFromKey(e.key.keysym.sym));
                seen.push_back(std::string(e.type == SDL_KEYDOWN ? "down " : "up ") + SDL_GetKeyName(e.key.keysym.sym));
            } else if (e.type == SDL_MOUSEMOTION) {
                EXPECT_EQ(e.motion.windowID, 7U);
                seen.push_back("move " + std::to_string(e.motion.x) + " " + std::to_string(e.motion.y));
            }
        }
        return seen;
    }
};

TEST_F(PersonFightHands, PushOnlyWhatChangedUpsBeforeDownsAndLetGoOfEverything) {
    using V = std::vector<std::string>;
    PersonFight fight;
    // Nothing is held yet, so both keys go down, followed by the pointer's move.
    fight.Act(K("dw"), std::pair{500, 200}, 7);
    EXPECT_EQ(Pushed(), (V{"down D", "down W", "move 500 200"}));
    // The same keys and pointer again push nothing: both are remembered from the last call.
    fight.Act(K("dw"), std::pair{500, 200}, 7);
    EXPECT_EQ(Pushed(), V{});
    // A turn from right to left: D up before A down; no pointer given, it stays.
    fight.Act(K("aw"), std::nullopt, 7);
    EXPECT_EQ(Pushed(), (V{"up D", "down A"}));
    // W stays held through the turn and this call, so only the pointer's change is pushed.
    fight.Act(K("aw"), std::pair{10, 20}, 7);
    EXPECT_EQ(Pushed(), V{"move 10 20"});
    EXPECT_EQ(fight.Held(), K("aw"));
    fight.LetGo(7);
    EXPECT_EQ(Pushed(), (V{"up A", "up W"}));
    EXPECT_EQ(fight.Held(), Keys{});
    // With nothing held any more, letting go twice is harmless and pushes no second release.
    fight.LetGo(7);
    EXPECT_EQ(Pushed(), V{});
}

TEST_F(PersonFightHands, TapTheGateKeyDownAndUpLookByLookWhileAtTheGateAndLetItGo) {
    using V = std::vector<std::string>;
    PersonFight fight;
    // The gate's key is not down, so there is nothing to release.
    fight.Enter(false, 7);
    EXPECT_EQ(Pushed(), V{});
    fight.Enter(true, 7);
    EXPECT_EQ(Pushed(), V{"down P"});
    EXPECT_TRUE(fight.Entering());
    // Still at the gate, yet the key goes up: each call with true flips it, giving down, up, down
    // over three calls.
    fight.Enter(true, 7);
    EXPECT_EQ(Pushed(), V{"up P"});
    fight.Enter(true, 7);
    EXPECT_EQ(Pushed(), V{"down P"});
    // Move keys and the gate's key are held apart: pressing S leaves P down.
    fight.Act(K("s"), std::nullopt, 7);
    EXPECT_EQ(Pushed(), V{"down S"});
    fight.LetGo(7);
    // LetGo covers both kinds, move keys first and then the gate's key.
    EXPECT_EQ(Pushed(), (V{"up S", "up P"}));
    EXPECT_FALSE(fight.Entering());
    // LetGo has already cleared the held gate key, so leaving the gate afterwards does not release
    // it again.
    fight.Enter(false, 7);
    EXPECT_EQ(Pushed(), V{});
}

}  // namespace
}  // namespace app
