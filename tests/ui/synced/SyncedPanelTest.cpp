// Synced choice panels on two peers in one process: a choice reaches both peers at the same step
// (the master's call first), a stamp far ahead of the step is ignored on both and silences
// nobody, and both simulations stay equal. The pending message is read on the send task.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "battle/characters/InputRecord.h"
#include "battle/input/PcInputDevice.h"
#include "platform/engine/Transform.h"
#include "sim/input/InputData.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "ui/synced/TandemBaseUIPanel.h"

namespace ui::test {
namespace {

using sim::test::TestRelay;
using sim::test::TestWorld;

// Every delivered message, with the step's UI tick.
class ChoicePanel final : public TandemBaseUIPanel {
public:
    std::vector<std::string> seen;
    int hides = 0;

protected:
    void OnMasterClientUIMessage(int type, const std::string& msg) override {
        seen.push_back(std::to_string(sim::TandemManager::uiSelectTick()) + " master " + std::to_string(type) + " " + msg);
    }
    void OnClientUIMessage(int playerId, int type, const std::string& msg) override {
        seen.push_back(std::to_string(sim::TandemManager::uiSelectTick()) + " player" + std::to_string(playerId) + " " +
                       std::to_string(type) + " " + msg);
    }
    void HidePanel() override { ++hides; }
};

// Moves a little every tick, so that the checksums follow the simulation.
class Drifter final : public sim::TandemBehaviour {
public:
    void OnSyncedUpdate() override {
        sim::TDTransform2D* t = tdTransform2D();
        t->SetPosition(t->position() + sim::TDVector2(sim::FP::EN1, sim::FP::Zero));
    }
};

class SyncedPanelPeers : public ::testing::Test {
protected:
    struct Peer {
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        battle::PcInputDevice device;
        ChoicePanel* panel = nullptr;
        std::map<int, std::string> checksums;
        int mismatches = 0;
    };

    void SetUp() override {
        sim::TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        MakePeer(a, 1, "ChoiceA");
        MakePeer(b, 2, "ChoiceB");
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
        for (Peer* p : {&a, &b}) {
            p->manager->Lockstep()->onChecksumSent = [p](int tick, const std::string& hex) { p->checksums[tick] = hex; };
            p->manager->Lockstep()->onChecksumMismatch = [p](int, const std::string&, const std::string&) { ++p->mismatches; };
        }
        Block(1);
    }
    void TearDown() override { sim::TandemManager::IsNewServer = false; }

    void MakePeer(Peer& p, int actor, const std::string& sceneName) {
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
            o.AddComponent<Drifter>();
            return &o;
        };
        engine::GameObject& panelObject = world.World().CreateObject("ChoicePanel", scene);
        p.panel = &panelObject.AddComponent<ChoicePanel>();
        p.panel->SetInputDevice(&p.device);
    }
    void Block(int rounds) { sim::test::RunPeersBlock(world, relay, a.manager, b.manager, rounds); }
    void Open(Peer& p) {
        p.manager->Activate();
        sim::TandemManager::SetTandemUISelect(p.panel);
    }
    // Runs blocks until both panels saw `count` messages (at most `limit` blocks).
    void RunUntilSeen(std::size_t count, int limit = 40) {
        for (int i = 0; i < limit && (a.panel->seen.size() < count || b.panel->seen.size() < count); ++i) Block(2);
    }
    std::string Pending(Peer& p) { return p.device.UIOtherMessage()->second; }

    TestWorld world;
    TestRelay relay{{1, 2}};
    Peer a;
    Peer b;
};

TEST_F(SyncedPanelPeers, AChoiceReachesBothPeersAtOneStepAndAForgedStampIsIgnored) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    Open(a);
    Open(b);
    Block(4);

    // Player 2 stamps its message far ahead of the step: on the old rule its stamp would
    // become everyone's watermark and silence every later choice.
    b.manager->Activate();
    b.device.ResetUIOtherMessage(1 << 30, "2_forged");
    Block(6);
    EXPECT_TRUE(a.panel->seen.empty());
    EXPECT_TRUE(b.panel->seen.empty());

    a.manager->Activate();
    a.device.SetUIOtherMessage(1, "left");
    RunUntilSeen(2);
    ASSERT_EQ(a.panel->seen.size(), 2u);
    EXPECT_EQ(a.panel->seen, b.panel->seen);
    const std::string step = a.panel->seen[0].substr(0, a.panel->seen[0].find(' '));
    EXPECT_EQ(a.panel->seen[0], step + " master 1 left");
    EXPECT_EQ(a.panel->seen[1], step + " player1 1 left");
    EXPECT_EQ(Pending(a), "") << "a message seen in a step is sent no more";

    // Player 2 chooses honestly: only a client call (its record is not the first).
    b.manager->Activate();
    b.device.SetUIOtherMessage(0, "");
    RunUntilSeen(3);
    ASSERT_EQ(a.panel->seen.size(), 3u);
    EXPECT_EQ(a.panel->seen, b.panel->seen);
    EXPECT_NE(a.panel->seen[2].find(" player2 0 "), std::string::npos) << a.panel->seen[2];
    EXPECT_EQ(Pending(b), "");

    // The selection ends on both; the simulation runs on and the peers agree.
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_TRUE(p->panel->TandemEnd());
        EXPECT_FALSE(p->panel->TandemEnd());
        EXPECT_EQ(p->panel->hides, 1);
        EXPECT_EQ(p->manager->OwnUISelect(), nullptr);
    }
    while (a.manager->Lockstep()->Ticks() < 1100) Block(50);
    for (const std::string& s : a.panel->seen) EXPECT_EQ(s.find("forged"), std::string::npos) << s;
    EXPECT_EQ(a.checksums.size(), 2u);
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);
}

TEST_F(SyncedPanelPeers, AStampBeforeTheSelectionOpenedIsNeverDelivered) {
    while (a.manager->Lockstep()->Ticks() < 120) Block(10);
    a.manager->Activate();
    a.device.SetUIOtherMessage(3, "early");
    Block(2);
    Open(a);
    Open(b);
    Block(10);
    EXPECT_TRUE(a.panel->seen.empty());
    EXPECT_TRUE(b.panel->seen.empty());
}

// The send task reads the mailbox while the main thread writes it: every record carries a tick
// and a text that were written together.
TEST(SyncedPanelSendTask, PendingMessageIsReadWholeOnTheSendTask) {
    TestWorld world;
    world.AddScene("SendTask");
    engine::GameObject& o = world.World().CreateObject("ChoicePanel");
    auto& panel = o.AddComponent<ChoicePanel>();
    battle::PcInputDevice device;
    panel.SetInputDevice(&device);

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> read{0};
    std::thread sendTask([&] {
        while (!stop.load()) {
            sim::InputData record;
            sim::TandemInput::SetCurrentInputData(&record);
            panel.OnSyncedInput();
            sim::TandemInput::SetCurrentInputData(nullptr);
            // The record keeps a 0 as int.MaxValue.
            const std::int32_t tick = record.GetInt(battle::InputKey::TandemUISelectTick);
            const std::string& text = record.GetString(battle::InputKey::TandemUISelect);
            const std::string expected = tick == sim::kIntMaxValue ? "" : "1_" + std::to_string(tick);
            if (text != expected) ++torn;
            ++read;
        }
    });
    for (int i = 1; i <= 20000 || read.load() < 1000; ++i) {
        if (i % 3 == 0) {
            device.ResetUIOtherMessage(0, "");
        } else {
            device.ResetUIOtherMessage(i, "1_" + std::to_string(i));
        }
    }
    stop = true;
    sendTask.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(read.load(), 1000);
}

}  // namespace
}  // namespace ui::test
