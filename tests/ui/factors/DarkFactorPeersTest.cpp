// The dark factor panel on two peers in one process: every redraw, lock price and end is decided
// inside the step from the first player's synced message, so both peers hold the same factors
// at the same step, and a forged or foreign message is ignored by both.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/input/PcInputDevice.h"
#include "battle/match/RoomCustomDataManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Transform.h"
#include "player/rules/StrengthDataManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "ui/common/CommonFixture.h"
#include "ui/factors/DarkFactorNotification.h"
#include "ui/factors/RegisterFactors.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using sim::test::TestRelay;
using sim::test::TestWorld;

// Runs two lockstep peers in one world, joined by a relay, and compares what each one's panel
// holds. Each Peer has its own room, manager, input device and pair of panels. MakePeer builds it,
// StartPeers joins the two, Open shows the panel on both, Send puts a message into one device, and
// Deliver steps both managers until it is handled. The static TandemManager calls name no peer, so
// a peer's Activate comes before its panel is touched. DarkDrifter keeps each player moving, so
// the simulation goes on changing while checksums are taken.
class DarkDrifter final : public sim::TandemBehaviour {
public:
    void OnSyncedUpdate() override {
        sim::TDTransform2D* t = tdTransform2D();
        t->SetPosition(t->position() + sim::TDVector2(sim::FP::EN1, sim::FP::Zero));
    }
};

// A file that cannot be opened gives an empty string, which SetUp asserts against for the dark
// factor template.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DarkFactorPeers : public ::testing::Test {
protected:
    struct Ended {
        int tick = 0;
        std::vector<int> light, rewards, dark;
    };
    // Lambdas installed in MakePeer and SetUp hold a pointer to their Peer, so a Peer must stay
    // where it is; the two are members of the fixture and are never copied.
    struct Peer {
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        battle::PcInputDevice device;
        DarkFactorNotification* panel = nullptr;
        NightPatrolContractNotification* contract = nullptr;
        int contractEnd = -1;
        std::vector<Ended> ended;
        std::vector<std::shared_ptr<net::BaseProtocol>> sent;
        // Keyed by step, so comparing the two maps checks both the values and the steps they were
        // sent for.
        std::map<int, std::string> checksums;
        int mismatches = 0;
    };

    // The tables and the room's data are in place before MakePeer builds the panels, and the two
    // static switches are set before the managers are made. Checksum callbacks go on after
    // StartPeers, through each manager's Lockstep.
    void SetUp() override {
        RegisterFactorPanels();
        // Type 0 rows are the light factors, type 1 the dark ones, and types 2 and 3 supply the
        // rewards passed on at the end. UsingDifficulty lists the tiers a dark row can be drawn
        // at: tier 1 has only 6003, tier 2 has 6001 to 6005, and 6006 has no tier at all.
        tables.Table("FactorConfig", {
            {"5001", {{"Type", "0"}, {"StarLevel", "1"}}},
            {"5002", {{"Type", "0"}, {"StarLevel", "2"}}},
            {"5003", {{"Type", "0"}, {"StarLevel", "2"}}},
            {"6001", {{"Type", "1"}, {"StarLevel", "1"}, {"UsingDifficulty", "2"}}},
            {"6002", {{"Type", "1"}, {"StarLevel", "2"}, {"UsingDifficulty", "2"}}},
            {"6003", {{"Type", "1"}, {"StarLevel", "3"}, {"UsingDifficulty", "1;2"}}},
            {"6004", {{"Type", "1"}, {"StarLevel", "1"}, {"UsingDifficulty", "2;3"}}},
            {"6005", {{"Type", "1"}, {"StarLevel", "2"}, {"UsingDifficulty", "2"}}},
            {"6006", {{"Type", "1"}, {"StarLevel", "1"}}},
            {"7001", {{"Type", "2"}, {"Difficulty", "2"}}},
            {"8001", {{"Type", "3"}, {"Difficulty", "2"}}}});
        // LockConsumption is indexed by the number of locked slots: none costs 3, one costs 5,
        // five cost 23. AutoPlayGameTime is the 30 s limit that ends the panel when nobody does.
        tables.Table("BaseSettingConfig", {{"LockConsumption", {{"Value3", "3;5;8;12;17;23"}}},
                                           {"AutoPlayGameTime", {{"Value1", "30"}}},
                                           {"AutomaticallyEnterTheGameTime", {{"Value1", "20"}}}}, true);
        tables.Load();
        tables.store.strengthDataManager().curStrength = 100;
        auto& roomData = match::RoomCustomDataManager::Instance();
        roomData.difficulty = 1;
        roomData.isRoomSceneEnter = true;
        roomData.lightFactor = std::vector<int32_t>{5001, 5002, 5003};
        sim::TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        const std::string json = ReadFile(tree_paths::SourceDir() + "/assets/Prefab/UI/Notification/DarkFactorNotification.prefab");
        ASSERT_FALSE(json.empty());
        contractJson = ReadFile(tree_paths::SourceDir() + "/assets/Prefab/UI/Notification/NightPatrolContractNotification.prefab");
        MakePeer(a, 1, "DarkA", json);
        MakePeer(b, 2, "DarkB", json);
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
        for (Peer* p : {&a, &b}) {
            p->manager->Lockstep()->onChecksumSent = [p](int tick, const std::string& hex) { p->checksums[tick] = hex; };
            p->manager->Lockstep()->onChecksumMismatch = [p](int, const std::string&, const std::string&) { ++p->mismatches; };
        }
        Block(1);
    }
    void TearDown() override {
        // The room data and IsNewServer are shared by the whole process, so they are reset for the
        // tests that follow.
        sim::TandemManager::IsNewServer = false;
        auto& roomData = match::RoomCustomDataManager::Instance();
        roomData.difficulty = 0;
        roomData.isRoomSceneEnter = false;
        roomData.lightFactor.reset();
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName, const std::string& json) {
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        p.manager->services.getInstantiatePlayerObject = [this, &scene](sim::TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("player", scene);
            o.GetTransform().SetPosition({static_cast<float>(player.Id()) * 2.0f, 0.0f, 0.0f});
            o.AddComponent<sim::TDTransform2D>();
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            o.AddComponent<DarkDrifter>();
            return &o;
        };
        engine::GameObject& made = engine::BuildTemplate(world.World(), json, "DarkFactorNotification.prefab");
        engine::GameObject& panelObject = world.World().Instantiate(made, nullptr);
        p.panel = panelObject.GetComponent<DarkFactorNotification>();
        ASSERT_NE(p.panel, nullptr);
        p.panel->SetInputDevice(&p.device);
        engine::GameObject& contract = engine::BuildTemplate(world.World(), contractJson, "NightPatrolContractNotification.prefab");
        p.contract = world.World().Instantiate(contract, nullptr).GetComponent<NightPatrolContractNotification>();
        ASSERT_NE(p.contract, nullptr);
        p.contract->SetInputDevice(&p.device);
        Peer* self = &p;
        // Messages are collected instead of leaving the process, and the resend queue below does
        // nothing, so sent holds just what the panel hands to its send service.
        p.panel->services.send = [self](const std::shared_ptr<net::BaseProtocol>& m) { self->sent.push_back(m); };
        p.panel->services.queueResend = [](const std::string&, const std::shared_ptr<net::BaseProtocol>&) {};
        p.panel->services.localUid = [actor] { return "uid" + std::to_string(actor); };
        p.panel->services.activeScene = [] { return std::string("Level"); };
        p.panel->services.newId = [] { return std::string("guid"); };
        p.panel->services.initFactor = [] {};
        p.panel->services.openContract = [self](const std::vector<int>& light, const std::vector<int>& rewards,
                                                const std::vector<int>& dark) {
            // uiSelectTick is read inside the callback, while the deciding step is still running,
            // so it gives the step at which the panel ended.
            self->ended.push_back({sim::TandemManager::uiSelectTick(), light, rewards, dark});
        };
    }
    void Block(int rounds) { sim::test::RunPeersBlock(world, relay, a.manager, b.manager, rounds); }
    void Open(const std::vector<int32_t>& drawn, bool editor = false) {
        // Show and the static SetTandemUISelect follow Activate so that they apply to this peer;
        // both peers get the same drawn list before another step runs.
        for (Peer* p : {&a, &b}) {
            p->manager->Activate();
            p->panel->Show(drawn, editor);
            sim::TandemManager::SetTandemUISelect(p->panel);
        }
    }
    // Writes straight to the device, past the panel's buttons, which lets a test send payloads the
    // panel would not produce, or send from the second player.
    void Send(Peer& p, int code, const std::string& payload) {
        p.manager->Activate();
        p.device.SetUIOtherMessage(code, payload);
    }
    // Runs until the peer's message has been handled on both (its mailbox empties on each).
    void Deliver(Peer& p, int limit = 40) {
        // Steps both peers until the sender's mailbox is empty or the limit is reached, then runs
        // four rounds more so the other peer can catch up. Reaching the limit raises nothing here;
        // the caller's expectations have to notice it.
        for (int i = 0; i < limit && p.device.UIOtherMessage() && !p.device.UIOtherMessage()->second.empty(); ++i) Block(2);
        Block(4);
    }
    // Picks the vitality messages out of what the peer sent, in sending order, so a redraw with
    // one lock and then one without read as {5, 3}.
    std::vector<int> VitalityCharges(const Peer& p) const {
        std::vector<int> out;
        for (const auto& m : p.sent) {
            if (const auto* v = dynamic_cast<const net::C2S_UseVitality*>(m.get())) out.push_back(v->num);
        }
        return out;
    }

    // The contract opens where the dark factors end, on each peer.
    void ContractFollows() {
        for (Peer* p : {&a, &b}) {
            // Replaces the recorder from MakePeer, so it has to be in place before the panel ends;
            // it still records the end before it shows the contract on the same peer.
            p->panel->services.openContract = [p](const std::vector<int>& light, const std::vector<int>& rewards,
                                                        const std::vector<int>& dark) {
                p->ended.push_back({sim::TandemManager::uiSelectTick(), light, rewards, dark});
                p->contract->Show(light, rewards, dark);
                p->manager->SetOwnUISelect(p->contract);
            };
        }
    }
    // Stores the step at which each peer is first seen ended. It looks once every two rounds, so
    // the step may be slightly late, and a peer that does not end within the limit keeps -1 for
    // the caller to assert on.
    void RunContract(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            for (Peer* p : {&a, &b}) {
                if (p->contractEnd < 0 && p->contract->isEnd()) p->contractEnd = p->manager->Lockstep()->Ticks();
            }
            if (a.contractEnd >= 0 && b.contractEnd >= 0) return;
            Block(2);
        }
    }

    std::string contractJson;
    TestWorld world;
    TestRelay relay{{1, 2}};
    CommonTables tables;
    Peer a;
    Peer b;
};

TEST_F(DarkFactorPeers, RedrawsAgreeOnBothPeersKeepTheLockedFactorAndChargeTheLockPrice) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    Open({6001, 6002, 6003});
    Block(4);
    // The first player locks slot 0 (a local choice) and redraws the other two.
    a.manager->Activate();
    a.panel->OnFactorClick(0);
    a.panel->OnshacklesClick();
    EXPECT_EQ(a.panel->needconsume(), 5) << "the price of one lock";
    a.panel->OnRandomClick();
    // After the underscore come the unlocked slots, 1 and 2, joined by a dollar sign; the locked
    // slot 0 is left out.
    EXPECT_EQ(a.device.UIOtherMessage()->second, "1_1$2");
    Deliver(a);
    const std::vector<int32_t> first = a.panel->MaterialArray();
    EXPECT_EQ(first, b.panel->MaterialArray());
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], 6001);
    EXPECT_NE(first[1], first[2]);
    // Three dark factors at difficulty 1 draw at tier 2: rows 6001 to 6005, less 6001, which the
    // locked slot holds.
    const std::set<int32_t> tier{6002, 6003, 6004, 6005};
    EXPECT_TRUE(tier.count(first[1]) && tier.count(first[2])) << first[1] << " " << first[2];
    EXPECT_EQ(VitalityCharges(a), (std::vector<int>{5}));
    EXPECT_TRUE(VitalityCharges(b).empty()) << "only the first player pays";

    a.manager->Activate();
    // Slot 0 is still selected, so this unlocks it and the next redraw costs 3, the price with no
    // lock.
    a.panel->OnUnshacklesClick();
    a.panel->OnRandomClick();
    Deliver(a);
    EXPECT_EQ(a.panel->MaterialArray(), b.panel->MaterialArray());
    EXPECT_EQ(VitalityCharges(a), (std::vector<int>{5, 3}));
    while (a.manager->Lockstep()->Ticks() < 1100) Block(50);
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);
}

TEST_F(DarkFactorPeers, AShortCandidateListAForgedPayloadAndAnotherPlayersMessage) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    // Two dark factors at difficulty 1 draw at tier 1, which only 6003 is offered at.
    Open({6006, 6004});
    Block(4);
    // Slot 1 is named before slot 0 and only one candidate exists, so slot 1 takes 6003 and
    // nothing is left for slot 0.
    Send(a, 1, "1$0");
    Deliver(a);
    EXPECT_EQ(a.panel->MaterialArray(), (std::vector<int32_t>{6006, 6003})) << "the first slot named is redrawn, the other kept";
    EXPECT_EQ(b.panel->MaterialArray(), a.panel->MaterialArray());

    // In order: a slot named twice, a slot past the two that exist, a negative one, text that is
    // no number, no slot at all, and an empty piece between separators.
    for (const char* forged : {"0$0", "2", "-1", "x", "", "0$$1"}) {
        Send(a, 1, forged);
        Deliver(a);
        EXPECT_EQ(a.panel->MaterialArray(), (std::vector<int32_t>{6006, 6003})) << forged;
        EXPECT_EQ(b.panel->MaterialArray(), a.panel->MaterialArray()) << forged;
    }
    // The second player's redraw and start are nobody's decision.
    Send(b, 1, "0");
    Deliver(b);
    Send(b, 0, "");
    Deliver(b);
    EXPECT_EQ(a.panel->MaterialArray(), (std::vector<int32_t>{6006, 6003}));
    EXPECT_TRUE(a.ended.empty());
    EXPECT_TRUE(b.ended.empty());

    Send(a, 0, "");
    Deliver(a);
    ASSERT_EQ(a.ended.size(), 1u);
    ASSERT_EQ(b.ended.size(), 1u);
    EXPECT_EQ(a.ended[0].tick, b.ended[0].tick);
    EXPECT_EQ(a.ended[0].dark, (std::vector<int>{6006, 6003}));
    EXPECT_EQ(a.ended[0].light, (std::vector<int>{5001, 5002, 5003}));
    EXPECT_EQ(a.ended[0].rewards, (std::vector<int>{7001, 8001})) << "three light factors at difficulty 1: level 2";
    EXPECT_EQ(b.ended[0].dark, a.ended[0].dark);
    EXPECT_TRUE(a.panel->isEnd());
    EXPECT_FALSE(a.panel->TandemEnd());
}

TEST_F(DarkFactorPeers, TheTimeLimitEndsThePanelOnBothPeersAtOneStep) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    Open({6001, 6002, 6003});
    for (int i = 0; i < 400 && (a.ended.empty() || b.ended.empty()); ++i) Block(10);
    ASSERT_EQ(a.ended.size(), 1u);
    ASSERT_EQ(b.ended.size(), 1u);
    EXPECT_EQ(a.ended[0].tick, b.ended[0].tick);
    const sim::FP elapsed = sim::FP(a.ended[0].tick - a.panel->awakeUISelectTick()) * sim::TandemManager::DeltaTime();
    // Elapsed time is compared as raw fixed-point values, with no tolerance: at least 30 s at the
    // ending step and less than 30 s one step earlier, so ending a single step early or late
    // fails.
    EXPECT_GE(elapsed.RawValue(), sim::FP(30).RawValue());
    EXPECT_LT((elapsed - sim::TandemManager::DeltaTime()).RawValue(), sim::FP(30).RawValue()) << "the first step past the limit";
    EXPECT_EQ(a.ended[0].dark, (std::vector<int>{6001, 6002, 6003}));
}

TEST_F(DarkFactorPeers, AnEditorRunRedrawsForFreeOnceAtATimeAndFiveLocksOfferNoMore) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    const std::vector<int32_t> drawn{6001, 6002, 6003, 6004, 6005, 6006};
    match::RoomCustomDataManager::Instance().isRoomSceneEnter = false;
    Open(drawn, true);
    Block(4);
    a.manager->Activate();
    const auto* root = &a.panel->GetGameObject();
    auto press = [root](const std::string& path) { root->Find(path)->GetComponent<engine::Button>()->onClick.Emit(); };
    // The bars count from 1 while payloads count slots from 0, so factorBar6 is slot 5 in the
    // message.
    for (int slot = 1; slot <= 5; ++slot) {
        press("Astrolabe/factorBar" + std::to_string(slot) + "/dark/bg");
        EXPECT_TRUE(root->Find("MasterButtons/ShacklesBtn")->ActiveSelf()) << slot;
        press("MasterButtons/ShacklesBtn");
    }
    EXPECT_EQ(a.panel->needconsume(), 23) << "the price of five locks";
    press("Astrolabe/factorBar6/dark/bg");
    EXPECT_FALSE(root->Find("MasterButtons/ShacklesBtn")->ActiveSelf()) << "a sixth factor cannot be locked";
    EXPECT_FALSE(root->Find("MasterButtons/UnshacklesBtn")->ActiveSelf());
    EXPECT_TRUE(root->Find("Info/LockHints")->ActiveSelf());
    // With no strength left a paid redraw could not go through, so the request that follows shows
    // it costs nothing.
    tables.store.strengthDataManager().curStrength = 0;
    a.panel->OnRandomClick();
    EXPECT_EQ(a.device.UIOtherMessage()->second, "1_5") << "free in an editor run";
    // Empties the mailbox by hand without handling the redraw, so a second request would be
    // visible if the panel made one.
    a.device.ResetUIOtherMessage(0, "");
    a.panel->OnRandomClick();
    EXPECT_EQ(a.device.UIOtherMessage()->second, "") << "one redraw at a time";
    a.panel->OnRandomClick();
    Send(a, 1, "5");
    Deliver(a);
    EXPECT_EQ(a.panel->MaterialArray(), b.panel->MaterialArray());
    EXPECT_EQ(std::vector<int32_t>(a.panel->MaterialArray().begin(), a.panel->MaterialArray().begin() + 5),
              std::vector<int32_t>(drawn.begin(), drawn.begin() + 5));
    EXPECT_TRUE(VitalityCharges(a).empty());
    a.manager->Activate();
    a.panel->OnRandomClick();
    EXPECT_EQ(a.device.UIOtherMessage()->second, "1_5") << "the applied redraw frees the button";
}

TEST_F(DarkFactorPeers, TheContractEndsTwoSecondsAfterTheLastSkipOnBothPeers) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    ContractFollows();
    Open({6001, 6002, 6003});
    Block(4);
    Send(a, 0, "");
    Deliver(a);
    ASSERT_EQ(a.ended.size(), 1u);
    ASSERT_EQ(b.ended.size(), 1u);
    ASSERT_EQ(a.manager->OwnUISelect(), a.contract);
    ASSERT_EQ(b.manager->OwnUISelect(), b.contract);
    EXPECT_EQ(a.contract->endTimeRaw(), b.contract->endTimeRaw());
    const int64_t fullTime = a.contract->endTimeRaw();

    // One player's skip leaves the limit; the second's brings the end to 2 s after it.
    a.manager->Activate();
    a.contract->OnSkipBtnClick();
    Deliver(a);
    EXPECT_EQ(a.contract->skipNum(), 1);
    EXPECT_EQ(b.contract->skipNum(), 1);
    EXPECT_EQ(a.contract->endTimeRaw(), fullTime);
    b.manager->Activate();
    b.contract->OnSkipBtnClick();
    Deliver(b);
    EXPECT_EQ(a.contract->skipNum(), 2);
    EXPECT_EQ(a.contract->endTimeRaw(), b.contract->endTimeRaw());
    EXPECT_LT(a.contract->endTimeRaw(), fullTime);
    RunContract();
    ASSERT_GE(a.contractEnd, 0);
    EXPECT_EQ(a.manager->OwnUISelect(), nullptr);
    EXPECT_EQ(b.manager->OwnUISelect(), nullptr);
    const sim::FP end = sim::FP::FromRaw(a.contract->endTimeRaw());
    // Two seconds before the end is the time of the second skip, which must lie after the start of
    // the clock.
    const sim::FP skipped = end - sim::FP(2);
    EXPECT_GT(skipped.RawValue(), 0);
    while (a.manager->Lockstep()->Ticks() < 1100) Block(50);
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);
}

}  // namespace
}  // namespace ui::test
