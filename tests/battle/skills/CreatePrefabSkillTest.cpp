/*
 * Drives CreatePrefabSkill on a simulated peer and checks when, where and with what spread it
 * spawns objects, either by itself or through a launcher. The stub launcher and the stub spawn
 * world write into one shared string log, so the tests compare both content and order. The fixture
 * seeds the random generator, installs the spawn world globally and loads the rows before any
 * skill is made. A test then makes and binds a skill, uses it and steps the clock in 20 ms ticks,
 * which fires the timers behind the spawns.
 */
#include <gtest/gtest.h>

#include "battle/skills/CreatePrefabSkill.h"
#include "battle/skills/SkillTestSupport.h"
#include "common/LogCapture.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/math/TDRandom.h"

namespace battle::skills::test {
namespace {

using sim::FP;
using sim::TDVector2;

// Records what the launcher is asked to do; its shots are timers on the owner's timer, so a
// stopped use cancels them.
class StubLauncher final : public ISkillLauncher {
public:
    // Both pointers are borrowed from the spawn world and must be set before Init, which writes to
    // the log at once.
    std::vector<std::string>* log = nullptr;
    const FP* clock = nullptr;
    LauncherOwner owner;
    FP lastTime = FP(1);
    // Writes 77 into the caller's clone record, so a test can see that the launcher's change
    // reaches the skill's own data. The owner is copied because Fire needs its timer later.
    void Init(const std::string& launcherId, FP attackInterval, CreatePrefabCloneData& record,
              CheckNumLimitHelper* cap, const LauncherOwner& skillOwner) override {
        owner = skillOwner;
        record.spreadDegree = 77;
        log->push_back("init " + launcherId + " " + std::to_string(attackInterval.RawValue()) + (cap ? " cap" : ""));
    }
    void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData*) override {
        log->push_back(user ? "bind " + user->name : "unbind");
    }
    void Fire(int holderIndex, BaseDamage& damage) override {
        log->push_back("fire " + std::to_string(holderIndex));
        // The callback captures this launcher, and the shot is due one damage delay after Fire.
        // Cancelling the owner's timers is what keeps a stopped use from shooting.
        owner.timer->SetTimer([this](int) { log->push_back("shot @" + std::to_string(clock->RawValue())); },
                              damage.damageParam.damageDelayTime);
    }
    FP GetLastTime() const override { return lastTime; }
    void ChangeAttackIntervalTime(FP interval) override { log->push_back("interval " + std::to_string(interval.RawValue())); }
    void SetWarningSprite(int holderIndex) override { log->push_back("warn " + std::to_string(holderIndex)); }
    void SetWarningSpriteDisactive() override { log->push_back("hide"); }
    void Destroy() override { log->push_back("destroy"); }
};

class StubSpawnWorld final : public ISpawnWorld {
public:
    std::vector<std::string> log;
    std::vector<SpawnPoint> points;
    std::vector<TDVector2> spots;
    bool canSpawnAround = true;
    // Holds the skill's callback instead of calling it, so a test decides when the answer arrives
    // and can also deliver it too late.
    std::function<void(const std::vector<TDVector2>&)> pendingSpots;
    const FP* clock = nullptr;
    IAttackLayerMask* mask = reinterpret_cast<IAttackLayerMask*>(this);  // only compared with null
    sim::test::TestWorld objects;
    // Has to stay below objects, since members are initialised in the order they are declared and
    // this one calls into it.
    engine::Scene* scene = &objects.AddScene("Spawns");

    std::unique_ptr<ISkillLauncher> CreateLauncher(const std::string&) override {
        auto l = std::make_unique<StubLauncher>();
        l->log = &log;
        l->clock = clock;
        return l;
    }
    std::vector<SpawnPoint> SpawnPoints(const SkillUser&) override { return points; }
    IAttackLayerMask* AttackLayerMask(int, const SkillUser&, engine::Ref<PropertyHolder>&) override { return mask; }
    FP BulletScale(int, const SkillUser&) override { return FP(1); }
    FP TemplateTriggerHeight(const std::string&) override { return FP::Half; }
    engine::GameObject* Spawn(const std::string& name, const TDVector2& position, FP rotation, FP delay,
                              CheckNumLimitHelper* cap, const BaseCloneData& record) override {
        // The limit is asked before it is counted up, so a refused spawn takes no slot and gives
        // the caller null.
        if (cap && !cap->CanInstantiate()) {
            log.push_back("refused " + name);
            return nullptr;
        }
        if (cap) cap->AddLimitNum();
        // The cast to a reference throws if the record is of another type, so a wrong record
        // cannot pass unnoticed.
        const auto& clone = dynamic_cast<const CreatePrefabCloneData&>(record);
        log.push_back("spawn " + name + " (" + std::to_string(position.x.RawValue()) + "," +
                      std::to_string(position.y.RawValue()) + ") r" + std::to_string(rotation.RawValue()) + " d" +
                      std::to_string(delay.RawValue()) + " s" + std::to_string(clone.spreadDegree) + " @" +
                      std::to_string(clock->RawValue()));
        // Creates a real object in the test scene, so a successful spawn gives the skill something
        // it can work with.
        return &objects.World().CreateObject(name, *scene);
    }
    bool FindSpawnSpots(int, const SkillUser&, const SkillPosRotHookData*, const std::string& name, int count,
                        std::function<void(const std::vector<TDVector2>&)> done) override {
        // False tells the skill that its user cannot spawn around itself. In that case no callback
        // is kept.
        if (!canSpawnAround) return false;
        log.push_back("spots " + name + " x" + std::to_string(count));
        pendingSpots = std::move(done);
        return true;
    }
    void HandleAttackerSide(BaseDamage&, int holderIndex) override { log.push_back("attacker " + std::to_string(holderIndex)); }
};

class CreatePrefabSkillTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCreatePrefabSkill();
        (sim::TDRandom::RandomSeed = 4242, sim::TDRandom::Init());
        // The clock must be wired before a skill is made, because CreateLauncher passes this
        // pointer on to the launcher.
        spawns.clock = &peer.now;
        SpawnWorld::Set(&spawns);
        LoadTable("LauncherConfig", {{"L_fan", {{"LauncherPath", "Assets.Launcher"}}}});
        // S_points asks for two A and one B after 200 ms, while S_around asks for one A and two B
        // with no delay. The two warning rows differ in type: S_spread waits out its warning,
        // S_nowait does not.
        LoadTable("SkillConfig",
                  {{"S_points", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "200;1;2"}, {"CreatePrefabName", "A;B"},
                                 {"PrefabNum", "2;1"}}},
                   {"S_limit", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "0;1;2"}, {"CreatePrefabName", "A"},
                                {"PrefabNum", "3"}, {"NumLimit", "2"}}},
                   {"S_spread", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "100;1;2"}, {"CreatePrefabName", "A"},
                                 {"PrefabNum", "3"}, {"SpreadDegree", "150"}, {"WarningTime", "300"}}},
                   {"S_nowait", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "100;1;2"}, {"CreatePrefabName", "A"},
                                 {"PrefabNum", "1"}, {"WarningTime", "600"}, {"WarningType", "1"}}},
                   {"S_around", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "0;1;2"}, {"CreatePrefabName", "A;B"},
                                 {"PrefabNum", "1;2"}, {"BornPosType", "2"}}},
                   {"S_launch", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "250;1;2"}, {"Launcher", "L_fan"},
                                 {"CreatePrefabName", "A"}, {"PrefabNum", "1"}, {"NumLimit", "5"},
                                 {"WarningTime", "100"}}}});
        user.kind = SkillUserKind::Character;
        user.name = "Hero1";
    }
    // Takes the spawn world out of the global slot before the fixture member behind it is
    // destroyed.
    void TearDown() override { SpawnWorld::Set(nullptr); }

    std::unique_ptr<CreatePrefabSkill> Make(const std::string& id, ISkillContainerInfo* container = nullptr) {
        auto base = BaseSkill::Create(peer.world, id, container, nullptr);
        // Ownership moves from the base pointer to one of the derived type, so tests can reach the
        // skill's own fields. Binding the user also happens here, which puts a launcher's "bind"
        // line in the log before the first use.
        auto* raw = dynamic_cast<CreatePrefabSkill*>(base.release());
        EXPECT_NE(raw, nullptr);
        std::unique_ptr<CreatePrefabSkill> skill(raw);
        skill->InitUserSkillObj(&user, nullptr);
        return skill;
    }
    // Each point has its own x and rotation, so a log line shows which point was used: point 2 is
    // at (2, 2) turned by 20.
    void Points(int n) {
        spawns.points.clear();
        for (int i = 0; i < n; ++i) spawns.points.push_back({TDVector2(FP(i), FP(2)), FP(10 * i)});
    }
    // Ticks of 20 ms: the clock is the sum of the steps, as the lockstep's is.
    static FP T(int k) {
        FP t;
        for (int i = 0; i < k; ++i) t = t + Ms(20);
        return t;
    }
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // The clock moves before the timers run, so a callback logs the time of the tick that
            // fired it.
            peer.now = peer.now + Ms(20);
            peer.timer.Update();
        }
    }
    // Builds the part of a spawn line that follows the name. Position and rotation are whole units
    // converted to raw, while the delay is printed as given and so must already be raw.
    static std::string At(int x, int y, int r, int d, int s, FP now) {
        return "(" + std::to_string(FP(x).RawValue()) + "," + std::to_string(FP(y).RawValue()) + ") r" +
               std::to_string(FP(r).RawValue()) + " d" + std::to_string(d) + " s" + std::to_string(s) + " @" +
               std::to_string(now.RawValue());
    }

    Peer peer;
    StubSpawnWorld spawns;
    SkillUser user;
};

TEST_F(CreatePrefabSkillTest, SpawnPointsTakeTemplatesInCountOrderAfterTheDamageDelay) {
    struct Case {
        int points;
        std::vector<std::string> expected;
    };
    const FP due = T(10);
    // Three objects are wanted in all. A fourth point stays empty, and with only two points both
    // go to A and B is never spawned.
    const std::vector<Case> cases = {
        {3, {"spawn A " + At(0, 2, 0, 0, 0, due), "spawn A " + At(1, 2, 10, 0, 0, due), "spawn B " + At(2, 2, 20, 0, 0, due)}},
        {4, {"spawn A " + At(0, 2, 0, 0, 0, due), "spawn A " + At(1, 2, 10, 0, 0, due), "spawn B " + At(2, 2, 20, 0, 0, due)}},
        {2, {"spawn A " + At(0, 2, 0, 0, 0, due), "spawn A " + At(1, 2, 10, 0, 0, due)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        spawns.log.clear();
        peer.now = FP::Zero;
        Points(c.points);
        auto skill = Make("S_points");
        EXPECT_EQ(skill->createTotalNum, 3);
        // Indices 0 and 1 fall within A's count of two, index 2 is B's single one, and index 3 is
        // past the total and gives an empty name.
        EXPECT_EQ(skill->TemplateForIndex(1), "A");
        EXPECT_EQ(skill->TemplateForIndex(2), "B");
        EXPECT_EQ(skill->TemplateForIndex(3), "");
        skill->UseSkill(1);
        ASSERT_EQ(spawns.log, std::vector<std::string>{"attacker 1"});
        // Nine ticks are 180 ms, one short of the 200 ms delay, so only the line written at the
        // use itself may be there.
        Run(9);
        EXPECT_EQ(spawns.log.size(), 1u);
        Run(1);
        std::vector<std::string> expected{"attacker 1"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(spawns.log, expected);
        EXPECT_EQ(skill->GetLastTime(), core::Utils::ToMilliFP(200) + FP::EN1);
    }
}

TEST_F(CreatePrefabSkillTest, LiveObjectLimitRefusesTheThirdSpawn) {
    Points(3);
    auto skill = Make("S_limit");
    skill->UseSkill(1);
    Run(1);
    // Entry 0 is the "attacker 1" line from the use, so the spawns start at entry 1.
    EXPECT_EQ(spawns.log[1].substr(0, 7), "spawn A");
    EXPECT_EQ(spawns.log[2].substr(0, 7), "spawn A");
    EXPECT_EQ(spawns.log[3], "refused A");
    // One goes away: the next use gets one more.
    skill->checkNumLimitHelper->ReduceLimitNum();
    spawns.log.clear();
    skill->UseSkill(1);
    Run(1);
    // The count carries over between uses: two live objects less one leaves a single free slot,
    // and the request after it is refused.
    EXPECT_EQ(spawns.log[1].substr(0, 7), "spawn A");
    EXPECT_EQ(spawns.log[2], "refused A");
}

TEST_F(CreatePrefabSkillTest, WarningLinesDrawTheSpreadTheSpawnsThenTake) {
    Points(3);
    auto skill = Make("S_spread");
    ASSERT_TRUE(skill->cloneData.isDetermineSpreadDegree);
    (sim::TDRandom::RandomSeed = 99, sim::TDRandom::Init());
    std::vector<int> drawn;
    // Draws the expected values from seed 99 in advance. The same seed is then set again so that
    // the skill's own draws repeat them, which works only if nothing else draws in between. The
    // end value 151 lets 150 itself be drawn.
    for (int i = 0; i < 3; ++i) drawn.push_back(sim::TDRandom::Range(-150, 151, sim::RandomSeedType::Normal));
    (sim::TDRandom::RandomSeed = 99, sim::TDRandom::Init());
    skill->UseSkillDirectly(1);  // warning first, the use 0.3 s later
    ASSERT_TRUE(skill->warningSpreadDegreeList);
    EXPECT_EQ(*skill->warningSpreadDegreeList, drawn);
    for (const int s : drawn) {
        EXPECT_GE(s, -150);
        EXPECT_LE(s, 150);
    }
    // The 300 ms warning takes 15 ticks and the 100 ms damage delay 5 more, so nothing may spawn
    // before tick 20.
    Run(19);
    EXPECT_EQ(spawns.log.size(), 1u);  // used at tick 15, spawns 0.1 s later
    Run(1);
    ASSERT_EQ(spawns.log.size(), 4u);
    // Matches each spawn with the draw of the same index, which shows that the spawns take the
    // list made for the warning lines and do not draw again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(spawns.log[static_cast<std::size_t>(i) + 1].find(" s" + std::to_string(drawn[static_cast<std::size_t>(i)]) + " @" +
                                                                     std::to_string(T(20).RawValue())),
                  std::string::npos)
            << spawns.log[static_cast<std::size_t>(i) + 1];
    }
}

TEST_F(CreatePrefabSkillTest, NoWaitWarningDelaysTheObjectByTheWarningTime) {
    Points(1);
    auto skill = Make("S_nowait");
    EXPECT_FALSE(skill->hasWarningLines);
    skill->UseSkillDirectly(1);  // WarningType 1 uses at once
    Run(5);
    ASSERT_EQ(spawns.log.size(), 2u);
    // The spawn call comes at tick 5, after the damage delay alone. The 600 ms warning travels
    // with it as the object's own delay.
    EXPECT_EQ(spawns.log[1], "spawn A (0," + std::to_string(FP(2).RawValue()) + ") r0 d" +
                                 std::to_string(Ms(600).RawValue()) + " s0 @" + std::to_string(T(5).RawValue()));
}

TEST_F(CreatePrefabSkillTest, SpawnAroundFillsTheSpotsInTemplateOrder) {
    Points(2);  // ignored: BornPosType 2
    auto skill = Make("S_around");
    skill->UseSkill(1);
    Run(1);
    // One request covers all three objects and goes out under the first template's name.
    ASSERT_EQ(spawns.log.back(), "spots A x3");
    // Answers by hand. The log then holds the attacker line, the request and three spawns, five
    // entries in all.
    spawns.pendingSpots({TDVector2(FP(5), FP(0)), TDVector2(FP(6), FP(0)), TDVector2(FP(7), FP(0))});
    ASSERT_EQ(spawns.log.size(), 5u);
    EXPECT_EQ(spawns.log[2], "spawn A " + At(5, 0, 0, 0, 0, T(1)));
    EXPECT_EQ(spawns.log[3], "spawn B " + At(6, 0, 0, 0, 0, T(1)));
    EXPECT_EQ(spawns.log[4], "spawn B " + At(7, 0, 0, 0, 0, T(1)));

    // An answer that comes after the skill was used again is dropped.
    skill->UseSkill(1);
    Run(1);
    // Copied because the next request overwrites the stored callback.
    auto stale = spawns.pendingSpots;
    skill->UseSkill(1);
    // Measured after the new use, so the line that use writes is not mistaken for an effect of the
    // late answer.
    const std::size_t before = spawns.log.size();
    stale({TDVector2(FP(1), FP(1))});
    EXPECT_EQ(spawns.log.size(), before);

    spawns.canSpawnAround = false;
    testcommon::LogCapture logs;
    skill->UseSkill(1);
    Run(1);
    // The refusal shows up as exactly one message, which names the user.
    ASSERT_EQ(logs.Entries().size(), 1u);
    EXPECT_EQ(logs.Entries()[0].second, "该物体Hero1不具备CreatePrefabSkill功能");
}

TEST_F(CreatePrefabSkillTest, LauncherIsBuiltBoundFiredAndStoppedWithTheSkill) {
    FixedInterval interval;
    interval.interval = Ms(500);
    Points(1);
    auto skill = Make("S_launch", &interval);
    ASSERT_NE(skill->launcher(), nullptr);
    EXPECT_EQ(skill->cloneData.spreadDegree, 77);  // the launcher's row replaces the skill's spread
    // The launcher receives the container's interval of 500 ms, and "cap" appears because the row
    // sets a NumLimit.
    EXPECT_EQ(spawns.log[0], "init L_fan " + std::to_string(Ms(500).RawValue()) + " cap");
    EXPECT_EQ(spawns.log[1], "bind Hero1");
    // The sum is 0.25 + 1 + 0.2 + 0.5 = 1.95 s, where the 1 is the stub launcher's own last time.
    EXPECT_EQ(skill->GetLastTime(), core::Utils::ToMilliFP(250) + FP(1) + (Ms(100) + FP::EN1) + FP::Half);

    spawns.log.clear();
    skill->UseSkillDirectly(1);  // the warning goes to the launcher
    EXPECT_EQ(spawns.log[0], "hide");
    EXPECT_EQ(spawns.log[1], "warn 1");
    // Five ticks use up the 100 ms warning, so the use itself runs on the fifth.
    Run(5);
    EXPECT_EQ(spawns.log.back(), "attacker 1");
    // A new use before the shot cancels it; only the new use's shot follows.
    Run(5);
    skill->UseSkill(1);
    // Runs to tick 30, past both possible shots: the first use's at tick 18 and the second's at
    // tick 23.
    Run(20);
    int shots = 0;
    for (const auto& line : spawns.log) shots += line.rfind("shot", 0) == 0 ? 1 : 0;
    EXPECT_EQ(shots, 1);
    // The second use is at tick 10, and 250 ms are 12.5 ticks, so the timer fires on the 13th tick
    // after it.
    EXPECT_EQ(spawns.log.back(), "shot @" + std::to_string(T(23).RawValue()));

    skill->RescaleDamageTimes(Ms(1000));
    EXPECT_EQ(spawns.log.back(), "interval " + std::to_string(Ms(1000).RawValue()));
    // The delay keeps its share of the interval: 250 of 500 ms becomes 500 of 1000 ms. Dividing
    // before multiplying matters here, since fixed-point rounding depends on the order.
    EXPECT_EQ(skill->baseDamage.damageParam.damageDelayTime, (Ms(250) / Ms(500)) * Ms(1000));
    skill->Destroy();
    EXPECT_EQ(spawns.log.back(), "destroy");
    // Destroy passes the call on to the launcher and then lets go of it.
    EXPECT_EQ(skill->launcher(), nullptr);
}

}  // namespace
}  // namespace battle::skills::test
