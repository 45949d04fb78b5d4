// The kick-out popup between two peers: player 1 drops out (the relay marks him inactive) and the
// computer takes his hero over; the popup's kick request travels in the pressing peer's input
// record, and the tick that carries it removes the hero on both peers alike, but only when the
// sender is the arbitration player and the hero is still offline under computer control.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "battle/input/PcInputDevice.h"
#include "battle/level/LevelPeers.h"
#include "battle/match/MatchInputServices.h"
#include "platform/tween/TweenManager.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/common/Notifications.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/StartPanels.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::PlayerConnection;
using battle::level::test::Peer;

class KickOutPeers : public battle::level::test::LevelPeers, public match::MatchInputServices {
protected:
    battle::IInputDevice* Device() override { return Current() == &a ? &kickDeviceA : &kickDeviceB; }
    PlayerConnection InitialConnection(int) override { return PlayerConnection::Normal; }
    std::string PlayerAITree(int) override { return ""; }
    int SmallestActivePlayerId() override { return arbiter; }

    void SetUp() override {
        RegisterModePanels();
        UINotificationUtil::ResetForTesting();
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_kickout_peers_" + std::to_string(::getpid()));
        engine::GameObject& holder = world.World().CreateObject("Bundles");
        world.World().KeepAcrossLoads(holder);
        auto& bundles = holder.AddComponent<BundleWorks::AssetBundleManager>();
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(dataDir_, tree_paths::ContentDir()));
        bool ready = false;
        bundles.Init([&ready] { ready = true; });
        for (int frame = 0; frame < 10 && !ready; ++frame) world.Frame();
        ASSERT_TRUE(ready) << "no bundles in " << tree_paths::ContentDir();
        RegisterCommonPopups();
        battle::InputServices::Set(this);
        LevelPeers::SetUp();
        // Player 1's records arrive, but the room server counts him out while `away`.
        relay.tamper = [this](int, sim::SyncedData& r) {
            if (away) r.activePlayer &= ~1;
        };
        script = [this](Peer& p, int tick) { states[&p][tick] = State(1); };
        // The holder finds its input part when it wakes: both wake together, as in a template.
        decorateHero = [](engine::GameObject& o) { o.SetActive(false); };
        finishHero = [](engine::GameObject& o) {
            o.AddComponent<battle::BaseInputController>();
            o.SetActive(true);
        };
        Start([](Peer&, engine::Scene&) {});
        // Each peer's own hero reads its own device, whichever peer runs the send.
        a.manager->Activate();
        Input(1)->deviceOverride = &kickDeviceA;
        b.manager->Activate();
        Input(2)->deviceOverride = &kickDeviceB;
    }
    static battle::BaseInputController* Input(int holder) {
        return dynamic_cast<battle::BaseInputController*>(battle::PropertyManager::Instance().GetHolder(holder)->inputController());
    }
    void TearDown() override {
        KickOutNotification::setOtherMessage = nullptr;
        battle::InputServices::Set(nullptr);
        LevelPeers::TearDown();
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    static PlayerConnection State(int holder) {
        auto* input = Input(holder);
        return input && input->connection ? input->connection->playerConnectionState : PlayerConnection::Normal;
    }
    PlayerConnection StateOn(Peer& p, int holder) {
        p.manager->Activate();
        return State(holder);
    }
    int Now() { return a.manager->Lockstep()->Ticks(); }
    // Opens the popup on a peer for holder 1 and presses its kick button there.
    void PressKick(Peer& p, battle::PcInputDevice& device) {
        p.manager->Activate();
        KickOutNotification::setOtherMessage = [&device](const std::string& m) {
            device.SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), m);
        };
        Popups::ShowKickOutNotificaiton(1, nullptr, nullptr, "one");
        SettlePopup();
        UIDriver::ForPopup(UINotificationUtil::KickOutNotification).Click("Background/KickOutBtn");
    }
    void SettlePopup() {
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    void ExpectPeersAgree() {
        for (const auto& [tick, s] : states[&a]) {
            auto it = states[&b].find(tick);
            if (it != states[&b].end()) {
                EXPECT_EQ(it->second, s) << "tick " << tick;
            }
        }
    }

    battle::PcInputDevice kickDeviceA, kickDeviceB;
    int arbiter = 2;
    bool away = false;
    std::map<Peer*, std::map<int, PlayerConnection>> states;

private:
    std::filesystem::path dataDir_;
};

TEST_F(KickOutPeers, OnlyTheArbitrationPlayersRequestRemovesAnOfflineHeroOnBothPeers) {
    away = true;
    RunTo(Now() + 400);
    ASSERT_EQ(StateOn(a, 1), PlayerConnection::OfflineHandUp) << "the computer plays the dropped hero";
    ASSERT_EQ(StateOn(b, 1), PlayerConnection::OfflineHandUp);

    // Pressed on a peer that is not the arbitration player: the request is sent and ignored.
    arbiter = 1;
    PressKick(b, kickDeviceB);
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::KickOutNotification)->IsVisible()) << "the popup closes";
    RunTo(Now() + 30);
    EXPECT_EQ(StateOn(a, 1), PlayerConnection::OfflineHandUp);
    EXPECT_EQ(StateOn(b, 1), PlayerConnection::OfflineHandUp);

    // The computer button sends nothing.
    arbiter = 2;
    b.manager->Activate();
    Popups::ShowKickOutNotificaiton(1, nullptr, nullptr, "one");
    SettlePopup();
    UIDriver::ForPopup(UINotificationUtil::KickOutNotification).Click("Background/ComputerBtn");
    RunTo(Now() + 30);
    EXPECT_EQ(StateOn(a, 1), PlayerConnection::OfflineHandUp);

    // The arbitration player's request removes him on the same tick everywhere.
    const int pressed = Now();
    PressKick(b, kickDeviceB);
    RunTo(Now() + 30);
    EXPECT_EQ(StateOn(a, 1), PlayerConnection::KickOut);
    EXPECT_EQ(StateOn(b, 1), PlayerConnection::KickOut);
    int removedA = -1, removedB = -1;
    for (const auto& [tick, s] : states[&a]) if (removedA < 0 && tick > pressed && s == PlayerConnection::KickOut) removedA = tick;
    for (const auto& [tick, s] : states[&b]) if (removedB < 0 && tick > pressed && s == PlayerConnection::KickOut) removedB = tick;
    EXPECT_NE(removedA, -1);
    EXPECT_EQ(removedA, removedB);
    ExpectPeersAgree();
}

TEST_F(KickOutPeers, APlayerBackOnlineBeforeTheRequestStaysInTheMatch) {
    away = true;
    RunTo(Now() + 400);
    ASSERT_EQ(StateOn(a, 1), PlayerConnection::OfflineHandUp);
    away = false;
    RunTo(Now() + 10);
    ASSERT_EQ(StateOn(a, 1), PlayerConnection::Normal);
    PressKick(b, kickDeviceB);
    RunTo(Now() + 30);
    EXPECT_EQ(StateOn(a, 1), PlayerConnection::Normal);
    EXPECT_EQ(StateOn(b, 1), PlayerConnection::Normal);
    ExpectPeersAgree();
}

}  // namespace
}  // namespace ui::test
