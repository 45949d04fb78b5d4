// Bullets fired through launchers in a small battle: where they are tick by tick in raw fixed
// point, what they hit, when and where they end. Enemies stand at x = 3 and x = 5 on the line of
// fire and at (2, -3) below it; a wall's face is at x = 7.5. The turret at the origin fires at
// tick 3 and a bullet flies 10 units per second (0.2 per tick).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "battle/weapons/WeaponSceneSupport.h"
#include "common/LogCapture.h"
#include "config/tables/LauncherConfig.h"
#include "core/utils/UtilsMath.h"

#include <algorithm>

namespace battle::weapons::test {
namespace {

std::uint64_t Digest(const std::vector<std::string>& lines) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::string& l : lines) {
        for (const char c : l) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        h ^= '\n';
        h *= 1099511628211ull;
    }
    return h;
}

// A character's buff slots as the circle sees them: adds and deletes, with their ticks.
class RecordingBuffs final : public engine::Behaviour, public IAreaBuffs {
public:
    std::vector<std::string> log;
    int next = 40;
    int AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) override {
        log.push_back(std::to_string(sim::TandemManager::Ticks()) + " add " + buffId + " by " +
                      std::to_string(addHolderIndex) + " to " + std::to_string(targetHolderIndex));
        return next++;
    }
    void DeleteBuffSkill(int index) override {
        log.push_back(std::to_string(sim::TandemManager::Ticks()) + " delete " + std::to_string(index));
    }
};

class BulletScene : public WeaponScene {
public:
    void Battle(const std::string& skillId, int ticks, int fireTick = 3) {
        Enemy("E1", TDVector2(FP(3), FP::Zero));
        Enemy("E2", TDVector2(FP(5), FP::Zero));
        Enemy("E3", TDVector2(FP(2), FP(-3)));
        Wall(TDVector2(FP(8), FP::Zero), TDVector2(FP(1), FP(4)));
        Start(skillId, fireTick);
        RunTo(ticks);
    }
    std::vector<int> Hp() const {
        std::vector<int> out;
        for (CharacterHealth* h : enemies) out.push_back(h->curHP());
        return out;
    }
    // A slime at x = 3 inside the circle the skill lays; what its buffs were told.
    RecordingBuffs& AreaAroundASlime(const char* skillId) {
        battle::test::LoadCharacterSamples();
        LoadRows();  // the samples bring their own skill table
        engine::GameObject& slime = world.World().CreateObject("Slime", *scene);
        slime.SetLayer(kEnemyLayer);
        slime.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(3), FP::Zero));
        auto& holder = slime.AddComponent<PropertyHolder>();
        holder.propertyConfigId = "Slime";
        holder.layer = kEnemyLayer;
        auto& item = slime.AddComponent<sim::FastPhysicsItem>();
        item.SetSize(TDVector2(FP(1), FP(1)));
        item.customData = engine::Ref<engine::Object>(&holder);
        auto& buffs = slime.AddComponent<RecordingBuffs>();
        Start(skillId, 3);
        RunTo(80);
        return buffs;
    }
};

// Hit points: the target's centre less a quarter of the item's and the trigger's sizes.
const FP kHitBeforeE1 = FP(3) - (FP(1) + FP(1)) * FP::Quarter - (FP::Half + FP::Half) * FP::Quarter;
const FP kHitBeforeE2 = FP(5) - (FP(1) + FP(1)) * FP::Quarter - (FP::Half + FP::Half) * FP::Quarter;

struct KindCase {
    const char* skill;
    std::vector<int> hp;  // E1, E2, E3 when it is over
    int endTick;
    std::optional<TDVector2> endAt;
    std::uint64_t digest;  // of the whole trace, every tick's raw values
};

class BulletKinds : public BulletScene, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BulletKinds, FliesHitsAndEndsAsItsRowSays) {
    const KindCase& c = GetParam();
    Battle(c.skill, 110);
    EXPECT_EQ(Hp(), c.hp);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, c.endTick);
    if (c.endAt) {
        // The beat-back direction is the normalised velocity, a few raw units off the axis.
        EXPECT_NEAR(static_cast<double>(ends[0].second.x.RawValue()), static_cast<double>(c.endAt->x.RawValue()), 128.0);
        EXPECT_EQ(ends[0].second.y, c.endAt->y);
    }
    EXPECT_EQ(Digest(trace), c.digest) << "the raw values of some tick changed";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BulletKinds,
    ::testing::Values(
        // The first contact ends it at the hit point before E1.
        KindCase{"S_one", {90, 100, 100}, 17, TDVector2(kHitBeforeE1, FP::Zero), 14350957363671750925ull},
        // One counted hit passes; the second (E2) ends it.
        KindCase{"S_pierce", {90, 90, 100}, 27, TDVector2(kHitBeforeE2, FP::Zero), 8477426414663425605ull},
        // Touches nothing and ends with its 300 ms life, 15 ticks after it started.
        KindCase{"S_ghost", {100, 100, 100}, 19, std::nullopt, 7757576212900413727ull},
        // Through both enemies and the wall (it ignores static objects) until its 2 s life ends.
        KindCase{"S_through", {90, 90, 100}, 104, std::nullopt, 13356334102553974349ull},
        // Turned to -90 degrees at 200 ms, straight down onto E3.
        KindCase{"S_turn", {100, 100, 90}, 27, std::nullopt, 821550205936744270ull}),
    [](const ::testing::TestParamInfo<KindCase>& p) { return std::string(p.param.skill + 2); });

TEST_F(BulletScene, WallAheadEndsTheBulletAtThePredictedHit) {
    Wall(TDVector2(FP(8), FP::Zero), TDVector2(FP(1), FP(4)));
    Start("S_one", 3);
    RunTo(60);
    ASSERT_EQ(ends.size(), 1u);
    // Cast when the flight starts, answered at tick 4: 7.5 / 10 s plus one step later.
    EXPECT_EQ(ends[0].first, 43);
    EXPECT_NEAR(static_cast<double>(ends[0].second.x.RawValue()), static_cast<double>((FP(15) / FP(2)).RawValue()), 4096.0);
    // The bullet stood past the face for the ticks before the hit came due, then went back to it.
    EXPECT_GT(BulletsAt(42).at(0).x, FP(15) / FP(2));
}

// A bullet's contacts sound as its skill's row says: a struck character its hit sound, a wall
// its miss sound; nothing else is heard.
struct HeardSounds final : CharacterServices {
    HeardSounds() { CharacterServices::Set(this); }
    ~HeardSounds() override { CharacterServices::Set(nullptr); }
    std::vector<std::string> played;
    void PlayEffectSound(const std::string& sound) override { played.push_back(sound); }
};

TEST_F(BulletScene, APiercingBulletSoundsEachCharacterItStrikes) {
    HeardSounds heard;
    Battle("S_pierce", 110);
    EXPECT_EQ(heard.played, (std::vector<std::string>{"Hit", "Hit"})) << "through E1, ended on E2";
}

TEST_F(BulletScene, ABulletEndingOnAWallSoundsItsMiss) {
    HeardSounds heard;
    Wall(TDVector2(FP(8), FP::Zero), TDVector2(FP(1), FP(4)));
    Start("S_one", 3);
    RunTo(60);
    EXPECT_EQ(heard.played, std::vector<std::string>{"Miss"});
}

TEST_F(BulletScene, NormalLauncherFiresItsWavesFromTheBornPoints) {
    Battle("S_waves", 40);
    // Three waves at the damage delay, +100 ms and +300 ms, one bullet per born point (+-15 degrees).
    ASSERT_EQ(services.spawns.size(), 6u);
    const std::vector<int> ticks{3, 3, 8, 8, 18, 18};
    const std::vector<int> lengths{500, 500, 1000, 1000, 1500, 1500};
    for (std::size_t i = 0; i < services.spawns.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& s = services.spawns[i];
        EXPECT_EQ(s.tick, ticks[i]);
        const FP r = i % 2 == 0 ? FP(15) : FP(-15);
        EXPECT_EQ(s.rotation, r);
        const TDVector2 dir(FP::Cos(r * FP::Deg2Rad), FP::Sin(r * FP::Deg2Rad));
        EXPECT_EQ(s.position, (dir * core::Utils::ToMilliFP(lengths[i])) * FP(1));
    }
    EXPECT_EQ(skill->GetLastTime(), core::Utils::ToMilliFP(100) + core::Utils::ToMilliFP(200) + FP::EN1 + FP::Half);
}

// Warned waves: at the warning the view gets a line per born point of the group, 30 long and
// the bullet's width, starting the group's start length in front of the point along its
// direction, up until the shot; each wave takes them down and lays them out again until the
// next one. The waves themselves go as without a view, 0.3 s later.
TEST_F(BulletScene, WarnedWavesShowTheirLinesUntilEachShot) {
    struct Shown {
        int tick;
        int type;
        TDVector2 at, size;
        FP angle, time;
    };
    std::vector<Shown> shown;
    std::vector<int> hidden;
    skills::SkillWorld::viewGroundWarning = [&](const void*, int type, const TDVector2& at, const TDVector2& size, FP angle, FP time) {
        shown.push_back({sim::TandemManager::Ticks(), type, at, size, angle, time});
    };
    skills::SkillWorld::viewHideGroundWarning = [&](const void*) { hidden.push_back(sim::TandemManager::Ticks()); };
    warned = true;
    Battle("S_wavesWarned", 40);
    std::vector<int> spawnTicks;
    for (const auto& sp : services.spawns) spawnTicks.push_back(sp.tick);
    EXPECT_EQ(spawnTicks, (std::vector<int>{18, 18, 23, 23, 33, 33}));  // 50 ticks a second
    const int ticks[] = {3, 3, 18, 18, 23, 23};
    const int times[] = {300, 300, 100, 100, 200, 200};
    ASSERT_EQ(shown.size(), 6u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const FP r = i % 2 == 0 ? FP(15) : FP(-15);
        EXPECT_EQ(shown[i].tick, ticks[i]);
        EXPECT_EQ(shown[i].type, 3);
        EXPECT_EQ(shown[i].angle, r);
        EXPECT_EQ(shown[i].at, TDVector2::RotateByPoint(TDVector2(FP(15) + core::Utils::ToMilliFP(500), FP::Zero), TDVector2(), r));
        EXPECT_EQ(shown[i].size, TDVector2(FP(30), core::Utils::ToMilliFP(500)));  // the trigger's height
        EXPECT_EQ(shown[i].time, core::Utils::ToMilliFP(times[i]));
    }
    // The stops before the warning and at the use, then each wave after its bullets.
    EXPECT_EQ(hidden, (std::vector<int>{3, 18, 18, 23, 33}));
}

TEST_F(BulletScene, SecondUseCancelsTheWavesNotYetFired) {
    Enemy("E1", TDVector2(FP(30), FP::Zero));
    Start("S_waves", std::vector<int>{3, 10});
    RunTo(40);
    std::vector<int> ticks;
    for (const auto& s : services.spawns) ticks.push_back(s.tick);
    EXPECT_EQ(ticks, (std::vector<int>{3, 3, 8, 8, 10, 10, 15, 15, 25, 25}));
}

TEST_F(BulletScene, FixedPositionLauncherChainsItsBornPoints) {
    Battle("S_fixed", 10);
    ASSERT_EQ(services.spawns.size(), 3u);
    const FP d = core::Utils::ToMilliFP(1000);
    for (std::size_t i = 0; i < 3; ++i) {
        // P + d, P + 2d, P + 3d along the shared heading, whatever the points' own positions.
        EXPECT_EQ(services.spawns[i].position, TDVector2(d * FP(static_cast<int>(i) + 1), FP::Zero));
    }
}

TEST_F(BulletScene, ArrowStaysWhereItHitForTwoSeconds) {
    Battle("S_arrow", 125);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, 17);
    EXPECT_EQ(Hp(), (std::vector<int>{90, 100, 100}));
    // Stuck at tick 17; returned by the timer pass of tick 117, 2 s (100 ticks) later; the
    // object leaves the simulation at the start of tick 118 and the scene after it.
    EXPECT_EQ(lastSeenArrow, 118);
}

TEST_F(BulletScene, IceFieldHitsEveryHitDeltaTimeUntilItsLastPart) {
    // Fired late: a fresh character takes no damage in its first ticks.
    Battle("S_ice", 100, 30);
    // 1 s of life, no hits in its last 0.4 s: counted hits at its first contact and 0.3 s later.
    EXPECT_EQ(Hp(), (std::vector<int>{80, 100, 100}));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, 81);  // its life timer ran in the timer pass of tick 80
    EXPECT_EQ(ends[0].second.x, services.spawns.at(0).position.x) << "it never moved";
}

// The same scripted fight twice from scratch gives the same raw values on every tick.
TEST(BulletDeterminismTest, TwoRunsOfOneFightAgreeOnEveryTick) {
    struct Run final : BulletScene {
        void TestBody() override {}
        void Begin() { SetUp(); }
        void End() { TearDown(); }
        const std::vector<std::string>& Trace() const { return trace; }
    };
    std::vector<std::vector<std::string>> traces;
    for (int i = 0; i < 2; ++i) {
        Run run;
        run.Begin();
        run.Battle("S_waves", 60);
        traces.push_back(run.Trace());
        run.End();
    }
    ASSERT_EQ(traces[0].size(), 60u);
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
}  // namespace battle::weapons::test

namespace battle::weapons::test {
namespace {

TEST_F(BulletScene, GroundStabLaysItsLinesOneStabAtATime) {
    Battle("S_stab", 40);
    // 20 / 3 units: 6 stabs per line, 100 ms (5 ticks) apart, the first one step in front.
    ASSERT_EQ(services.spawns.size(), 12u);
    const FP d = core::Utils::ToMilliFP(3000);
    struct Line {
        TDVector2 start;
        FP degrees;
    };
    const Line lines[2] = {{TDVector2(FP(1), FP::Zero), FP(90)}, {TDVector2(), FP(180)}};
    for (int j = 1; j <= 6; ++j) {
        for (int l = 0; l < 2; ++l) {
            SCOPED_TRACE(std::to_string(j) + "/" + std::to_string(l));
            const auto& s = services.spawns[static_cast<std::size_t>((j - 1) * 2 + l)];
            EXPECT_EQ(s.tick, 3 + 5 * (j - 1));
            const FP angle = lines[l].degrees * FP::Deg2Rad;
            const TDVector2 dir(FP::Cos(angle), FP::Sin(angle));
            EXPECT_EQ(s.position, lines[l].start + ((dir * FP(j)) * d) * FP(1));
            EXPECT_EQ(s.rotation, angle * FP::Rad2Deg);
        }
    }
    EXPECT_EQ(skill->GetLastTime(), core::Utils::ToMilliFP(100) * FP(5) + FP::EN1 + FP::Half);
}

// A stab held back by the warning time is announced where it will stand, by a circle of its
// trigger's size for that time; the view draws it, the simulation keeps no part of it.
TEST_F(BulletScene, AHeldBackStabShowsItsCircleWarningAtItsSpot) {
    struct Shown {
        TDVector2 at;
        TDVector2 size;
        FP time;
    };
    std::vector<Shown> shown;
    skills::SkillWorld::viewGroundWarning = [&shown](const void* owner, int type, const TDVector2& at, const TDVector2& size, FP angle,
                                                     FP time) {
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(type, 2) << "the circle";
        EXPECT_EQ(angle, FP::Zero);
        shown.push_back({at, size, time});
    };
    Battle("S_stabWarned", 40);
    ASSERT_EQ(services.spawns.size(), 12u);
    ASSERT_EQ(shown.size(), services.spawns.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].at, services.spawns[i].position);
        EXPECT_EQ(shown[i].size, TDVector2(core::Utils::ToMilliFP(500), core::Utils::ToMilliFP(500)));
        EXPECT_EQ(shown[i].time, core::Utils::ToMilliFP(500));
    }
}

// Without the no-wait warning the same stabs show none.
TEST_F(BulletScene, AStabWithoutAWarningShowsNoCircle) {
    int shown = 0;
    skills::SkillWorld::viewGroundWarning = [&shown](const void*, int, const TDVector2&, const TDVector2&, FP, FP) { ++shown; };
    Battle("S_stab", 40);
    EXPECT_EQ(services.spawns.size(), 12u);
    EXPECT_EQ(shown, 0);
}

TEST(TargetGroundStabTest, NearestFirstTiesByHolderIndexAndGoldByRarity) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Targets");
    std::vector<TargetGroundStabLauncher::Data> data;
    const std::vector<std::pair<int, int>> holders{{7, 4}, {3, 1}, {9, 4}, {2, 4}, {5, 9}};  // (index, distance^2)
    for (const auto& [index, d] : holders) {
        auto& h = world.World().CreateObject("Z" + std::to_string(10 - index), scene).AddComponent<PropertyHolder>();
        h.index = index;
        data.push_back({&h, FP(d)});
    }
    TargetGroundStabLauncher::SortCandidates(data);
    std::vector<int> order;
    for (const auto& c : data) order.push_back(c.holder->index);
    // Equal distances go by holder index, not by the objects' names (Z3, Z8, Z1 here).
    EXPECT_EQ(order, (std::vector<int>{3, 2, 7, 9, 5}));

    const std::vector<std::pair<int, std::string>> gold{{1, "GoldFall_TransBlue"},   {2, "GoldFall_TransPurple"},
                                                        {3, "GoldFall_TransOrange"}, {4, "GoldFall_TransRed"},
                                                        {0, "GoldFall_TransWhite"},  {7, "GoldFall_TransWhite"}};
    for (const auto& [rarity, id] : gold) EXPECT_EQ(TargetGroundStabLauncher::GoldFallOfRarity(rarity), id);
}

}  // namespace
}  // namespace battle::weapons::test

namespace battle::weapons::test {
namespace {

// Regression: move changes without their five parameters or four speeds each read past the
// lists; the row is named and the bullet keeps its first move, as a row without changes.
class BulletsWithUnpairedMoveChanges : public BulletScene,
                                       public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(BulletsWithUnpairedMoveChanges, KeepTheFirstMove) {
    const auto& [skillId, logged] = GetParam();
    testcommon::LogCapture log;
    Battle(skillId, 110);
    EXPECT_EQ(Hp(), (std::vector<int>{90, 100, 100})) << "straight on into E1";
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, 17);
    const auto entries = log.Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == logged; }));
}

INSTANTIATE_TEST_SUITE_P(Rows, BulletsWithUnpairedMoveChanges,
                         ::testing::Values(std::pair{"S_turnShort", "BulletConfig B_turnShort MoveParam needs 5 entries, has 2"},
                                           std::pair{"S_turnNoSpeeds",
                                                     "BulletConfig B_turnNoSpeeds MoveSpeedChange needs 4 entries, has 0"}));

TEST_F(BulletScene, AreaBulletKeepsItsBuffsOnWhoStandsInside) {
    RecordingBuffs& buffs = AreaAroundASlime("S_area");
    // Enemies (kind 0) and everything (kind 4) both match: two buffs at the first contact, both
    // taken off when the circle ends with its 1 s life and its trigger lets everyone out.
    ASSERT_EQ(buffs.log.size(), 4u) << ::testing::PrintToString(buffs.log);
    EXPECT_EQ(buffs.log[0], "4 add Buff_Slow by 0 to 0");
    EXPECT_EQ(buffs.log[1], "4 add Buff_Mark by 0 to 0");
    EXPECT_EQ(buffs.log[2], "53 delete 40");
    EXPECT_EQ(buffs.log[3], "53 delete 41");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].second, services.spawns.at(0).position) << "it never moved";
}

// Regression: an area row with fewer buffs than target kinds read past its buff list; it now
// names the row and the column and keeps no buff on anyone.
TEST_F(BulletScene, AnAreaWithFewerBuffsThanTargetKindsKeepsNone) {
    testcommon::LogCapture log;
    RecordingBuffs& buffs = AreaAroundASlime("S_areaNoBuffs");
    EXPECT_TRUE(buffs.log.empty()) << ::testing::PrintToString(buffs.log);
    const auto entries = log.Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.second == "BulletConfig B_areaNoBuffs BuffSkill needs 2 entries, has 1";
    }));
}

}  // namespace
}  // namespace battle::weapons::test

namespace battle::weapons::test {
namespace {

// Regression: CreateNum 2,000,000,000 (or a line of 1/1000 steps) set that many timers per line.
TEST(GroundStabCountTest, StabsPerLineHaveABound) {
    struct Case {
        const char* row;
        std::int64_t asked;
        int laid;
    };
    const Case cases[] = {
        {"s$0$P$$0$0$0$0$0$$$0$B$3000$100$6$0$$$0$0$0", 6, 6},
        {"s$0$P$$0$0$0$0$0$$$0$B$3000$100$2000000000$0$$$0$0$0", 2000000000, GroundStabLauncher::kMaxStabs},
        {"s$0$P$$0$0$0$0$0$$$0$B$1$100$-1$0$$$0$0$0", 20000, GroundStabLauncher::kMaxStabs},
        {"s$0$P$$0$0$0$0$0$$$0$B$3000$100$-1$0$$$0$0$0", 6, 6},
    };
    for (const Case& c : cases) {
        config::LauncherConfig::LoadInstance(c.row);
        sim::test::TestWorld world;
        engine::GameObject& o = world.World().CreateObject("stab", world.AddScene("Stab"));
        auto& stab = o.AddComponent<GroundStabLauncher>();
        stab.row = config::LauncherConfig::Current().Get("s");
        stab.deltaLength = core::Utils::ToMilliFP(stab.row->DeltaLength);
        EXPECT_EQ(stab.AskedStabs(), c.asked) << c.row;
        EXPECT_EQ(stab.StabCount(), c.laid) << c.row;
    }
}

}  // namespace
}  // namespace battle::weapons::test
