// The drop skill on two peers behind the test relay: a boss's death drop whose gold row is
// missing, and one whose drop table is missing, are logged and skipped alike on both peers; every
// tick completes and the peers' traces and checksums agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuffTestSupport.h"
#include "battle/buffs/FallSkill.h"
#include "common/LogCapture.h"
#include "config/tables/GoldFallConfig.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::buffs::test {
namespace {

using sim::TandemManager;
using sim::TDVector2;

// The match side of one peer's drops: the drop tables are looked up as the level's drop routine
// does, spots are answered at once, and every pick-up made goes into the peer's trace.
class PeerFall final : public IFallWorld {
public:
    std::vector<std::string> made;

    std::optional<TDVector2> TalkingNpcPosition(int) override { return std::nullopt; }
    std::optional<TDVector2> HolderPosition(int) override { return TDVector2(FP(3), FP(1)); }
    std::optional<TDVector2> UserPosition(const skills::SkillUser&) override { return std::nullopt; }
    int OwningPlayer(int holderIndex) override { return holderIndex; }
    bool HolderExists(int) override { return true; }
    void FallAction(const config::ConfigList<std::string>& goldFall, const config::ConfigList<std::string>&,
                    const config::ConfigList<std::string>&, const TDVector2&, int) override {
        if (!goldFall) return;
        for (const std::string& id : *goldFall) made.push_back("table " + config::GoldFallConfig::Current().Get(id)->ID);
    }
    int CalculateFallGoldNum(int count) override { return count; }
    std::vector<int> PlayerOrder() override { return {1, 2}; }
    void RequestDropPositions(const TDVector2& around, int count,
                              std::function<void(const std::vector<TDVector2>&)> done) override {
        std::vector<TDVector2> spots;
        for (int k = 0; k < count; ++k) spots.push_back(around + TDVector2(FP(k), FP::Zero));
        done(spots);
    }
    void CreateItem(int type, const std::string& id, const TDVector2& p, int canSee, const TDVector2&, int) override {
        made.push_back(std::to_string(type) + ":" + id + "@" + std::to_string(p.x.RawValue()) + " see " + std::to_string(canSee));
    }
};

// The boss: its death drop on one tick, a second drop on a later tick, and a trace of the tick.
class DroppingBoss final : public sim::TandemBehaviour {
public:
    skills::SkillWorld* world = nullptr;
    PeerFall* fall = nullptr;
    std::vector<std::uint64_t> trace;
    std::vector<std::unique_ptr<skills::BaseSkill>> skills;

    void OnSyncedStart() override {
        world->timer = TandemManager::Timer();
        world->now = [] { return TandemManager::Time(); };
        FallSkill::SetFallWorld(*world, fall);
    }
    void OnSyncedUpdate() override {
        const int tick = TandemManager::Ticks();
        const char* row = tick == kDeathTick ? "Boss_Drop" : tick == kTableTick ? "Table_Drop" : nullptr;
        if (row == nullptr) return;
        skills.push_back(skills::BaseSkill::Create(*world, row, nullptr, nullptr));
        skills.back()->UseSkill(1);
    }
    void OnSyncedLateUpdate() override {
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ULL;
        };
        mix(static_cast<std::uint64_t>(TandemManager::Ticks()));
        mix(static_cast<std::uint64_t>(TandemManager::Time().RawValue()));
        for (const std::string& m : fall->made) {
            for (const char c : m) mix(static_cast<unsigned char>(c));
        }
        mix(static_cast<std::uint64_t>(sim::TDRandom::Range(0, 1000, sim::RandomSeedType::Skill)));
        trace.push_back(h);
    }

    static constexpr int kDeathTick = 40;
    static constexpr int kTableTick = 80;
};

class FallSkillPeers : public ::testing::Test {
protected:
    struct Peer {
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        DroppingBoss* boss = nullptr;
        skills::SkillWorld world;
        PeerFall fall;
        std::map<int, std::string> checksums;
        int mismatches = 0;
    };

    void SetUp() override {
        FallSkill::Register();
        LoadTable("GoldConfig", {{"Gold_Small", {{"Type", "0"}}}});
        LoadTable("GoldFallConfig", {});
        LoadTable("SkillConfig",
                  {
                      // The demo boss's death drop with its gold row missing from GoldConfig.
                      {"Boss_Drop", {{"ClassName", "FallSkill"}, {"Damage", "200;0;0"}, {"ItemId", "Gold_Missing;Gold_Small;Card_1"},
                                     {"Type", "2;2;3"}, {"Num", "3;2;1"}, {"Probability", "100;100;100"}, {"FallType", "-1"}}},
                      // A drop whose drop table is missing: the lookup throws inside the delay timer.
                      {"Table_Drop", {{"ClassName", "FallSkill"}, {"Damage", "100;0;0"}, {"GoldFall", "GoldFall_Missing"},
                                      {"ItemId", "Card_1"}, {"Type", "3"}, {"Num", "1"}, {"Probability", "100"},
                                      {"FallType", "-1"}}},
                  });
        TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        MakePeer(a, 1, "FallPeerA");
        MakePeer(b, 2, "FallPeerB");
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
        for (Peer* p : {&a, &b}) {
            p->manager->Lockstep()->onChecksumSent = [p](int tick, const std::string& hex) { p->checksums[tick] = hex; };
            p->manager->Lockstep()->onChecksumMismatch = [p](int, const std::string&, const std::string&) { ++p->mismatches; };
        }
    }
    void TearDown() override {
        for (Peer* p : {&a, &b}) {
            p->boss->skills.clear();
            FallSkill::SetFallWorld(p->world, nullptr);
        }
        TandemManager::IsNewServer = false;
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName) {
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        p.manager->services.getInstantiatePlayerObject = [this, &scene](sim::TDPlayer&) {
            engine::GameObject& o = world.World().CreateObject("player", scene);
            o.AddComponent<sim::TDTransform2D>();
            return &o;
        };
        engine::GameObject& bossObject = world.World().CreateObject("Boss", scene);
        p.boss = &bossObject.AddComponent<DroppingBoss>();
        p.boss->world = &p.world;
        p.boss->fall = &p.fall;
    }

    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    Peer a;
    Peer b;
};

// Regression: the death drop looked its gold rows up inside its delay timer; the lookup threw,
// the timer pass let it out before the timer counted down, and the tick never completed on
// either peer (no lockstep tick after the drop).
TEST_F(FallSkillPeers, AMissingGoldRowOrDropTableIsSkippedAlikeAndEveryTickCompletes) {
    testcommon::LogCapture log;
    const int start = a.manager->Lockstep()->Ticks();
    sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 1);
    while (a.manager->Lockstep()->Ticks() < 1100) sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 100);
    EXPECT_EQ(b.manager->Lockstep()->Ticks(), a.manager->Lockstep()->Ticks());
    ASSERT_EQ(a.boss->trace.size(), b.boss->trace.size());
    EXPECT_GE(a.boss->trace.size(), static_cast<std::size_t>(1100 - start));
    EXPECT_EQ(a.boss->trace, b.boss->trace);
    EXPECT_FALSE(a.checksums.empty());
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);

    // The gold item without its row is left out; the other items of the drop are made.
    const std::vector<std::string> made = {"2:Gold_Small@12884901888 see -1", "3:Card_1@17179869184 see -1"};
    EXPECT_EQ(a.fall.made, made);
    EXPECT_EQ(b.fall.made, made);
    EXPECT_EQ(a.world.timer->Failures(), 1u) << "the missing drop table, in its delay timer";
    EXPECT_EQ(b.world.timer->Failures(), 1u);
    int goldLines = 0;
    int tableLines = 0;
    for (const auto& [type, line] : log.Entries()) {
        goldLines += line == "SkillConfig Boss_Drop ItemId: GoldConfig Gold_Missing 找不到" ? 1 : 0;
        tableLines += line.find("GoldFallConfig GoldFall_Missing") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(goldLines, 2) << "once on each peer";
    EXPECT_EQ(tableLines, 2) << "once on each peer";
}

}  // namespace
}  // namespace battle::buffs::test
