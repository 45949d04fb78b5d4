// The revive offer between two peers: the dead player's panel buys the revive from the game
// server (its answer played here by the test) and only a confirmed purchase puts the request into
// his input record; the tick that applies it revives him on both peers alike. A request past the
// revives the run allows, or from a living player, changes nothing on either peer, and a
// team-mate's revive reports nothing from this panel.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/input/PcInputDevice.h"
#include "battle/level/LevelPeers.h"
#include "battle/match/MatchInputServices.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/ReviveConfig.h"
#include "net/NetSystemManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/common/Notifications.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/ReviveNotification.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::level::test::Peer;

// Reads the whole table as it lies on disk. A file that cannot be opened gives an empty string
// with no error here, so a wrong name shows up later, as prices or texts that do not match.
std::string ConfigText(const std::string& name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays both the two-peer level and the match's input services, and stands in for the game server:
// whatever the panel sends, queues for resending or reports as bought lands in the vectors below,
// and a purchase stays unanswered until a test calls Answer.
class RevivePeers : public battle::level::test::LevelPeers, public match::MatchInputServices {
protected:
    // Each peer's person has a device; the panel is on peer a only.
    battle::IInputDevice* Device() override { return Current() == &a ? &deviceA : &deviceB; }
    battle::PlayerConnection InitialConnection(int) override { return battle::PlayerConnection::Normal; }
    std::string PlayerAITree(int) override { return ""; }
    int SmallestActivePlayerId() override { return 1; }
    // Goes through the match's own rule instead of returning a fixed number, so a test moves the
    // limit by changing matchOffersRevive or the room's playerReviveTimeDic. Both peers read the
    // same flag and the same room instance, so they cannot disagree about the limit.
    int RevivesAllowedInLevel(int ownerId) override {
        return match::RevivesAllowedInLevel(matchOffersRevive, match::RoomCustomDataManager::Instance(), ownerId);
    }

    void SetUp() override {
        RegisterModePanels();
        UINotificationUtil::ResetForTesting();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_revive_peers_" + std::to_string(::getpid()));
        engine::GameObject& holder = world.World().CreateObject("Bundles");
        world.World().KeepAcrossLoads(holder);
        auto& bundles = holder.AddComponent<BundleWorks::AssetBundleManager>();
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(dataDir_, tree_paths::ContentDir()));
        bool ready = false;
        bundles.Init([&ready] { ready = true; });
        // Init reports through its callback, so frames are pumped until that has run. The bound of
        // ten frames turns bundles that never load into a failed assertion instead of a hang.
        for (int frame = 0; frame < 10 && !ready; ++frame) world.Frame();
        ASSERT_TRUE(ready) << "no bundles in " << tree_paths::ContentDir();
        RegisterCommonPopups();
        config::BaseSettingConfig::LoadInstance(ConfigText("BaseSettingConfig"));
        config::ReviveConfig::LoadInstance(ConfigText("ReviveConfig"));
        config::BaseI2LocalizeConfig::LoadInstance(ConfigText("BaseI2LocalizeConfig"));
        auto& room = match::RoomCustomDataManager::Instance();
        room.gameType = 5;  // 30, 60 and 90 diamonds
        room.difficulty = 0;
        // The room is a singleton and other tests here fill this map. A count left over would
        // change both the price offered and the revives still allowed.
        room.playerReviveTimeDic.clear();
        // Enough for any single one of the three prices, so a click is stopped for lack of
        // diamonds only where a test lowers the balance.
        player::UserDataManager::Instance().SetDiamond(100);
        player::UserDataManager::Instance().mutableData().monthCardDay = 0;
        ReviveNotification::services = {};
        ReviveNotification::services.isConnected = [] { return true; };
        // Only records the id. No reply follows by itself, which lets a test look at the time
        // between the click and the server's answer.
        ReviveNotification::services.send = [this](net::C2S_Revive& m) { sent.push_back(*m.id); };
        ReviveNotification::services.queue = [this](const std::string& uid, std::shared_ptr<net::C2S_Revive> m) {
            queued.emplace_back(uid, *m->id);
        };
        ReviveNotification::services.localUid = [] { return std::string("uid-a"); };
        ReviveNotification::services.localPlayerId = [] { return 1; };
        // ids starts at 0 in each fixture, so the first purchase of a test is "revive-1", the id
        // that the tests spell out.
        ReviveNotification::services.newId = [this] { return "revive-" + std::to_string(++ids); };
        ReviveNotification::services.purchase = [this](int count, int diamonds) { purchases.emplace_back(count, diamonds); };
        battle::InputServices::Set(this);
        LevelPeers::SetUp();
        // Each peer writes down, per tick, which heroes stand; the test's deaths happen in the tick.
        script = [this](Peer& p, int tick) {
            // Runs inside the tick on each peer, so both simulations take the death at the same
            // point. The comparison is for equality: a death must be set for a tick still to come,
            // since one already passed is not caught up.
            for (auto& [id, dieAt] : deaths) {
                if (tick == dieAt) p.Hero(id)->stateManager()->SetOpeationState(battle::OperationMoveState::Dead, sim::FP(0), false);
            }
            // One letter per hero in id order, taken after this tick's deaths are applied: "xo"
            // means hero 1 is dead and hero 2 stands. RebornAt depends on this order when it reads
            // position id - 1.
            std::string line;
            for (int id : {1, 2}) line += p.Hero(id)->isDead() ? "x" : "o";
            standing[&p][tick] = line;
        };
        // LevelRevives reads its count from this component, so it has to be set up before Start.
        finishHero = [](engine::GameObject& o) { o.AddComponent<battle::BaseInputController>(); };
        Start([](Peer&, engine::Scene&) {});
    }
    void TearDown() override {
        // The services point at this fixture and the panel's callbacks capture it, so both are
        // taken away before the fixture is destroyed.
        battle::InputServices::Set(nullptr);
        ReviveNotification::services = {};
        LevelPeers::TearDown();
        UINotificationUtil::ResetForTesting();
        config::ReviveConfig::LoadInstance("");
        // With an error code, remove_all does not throw, so a directory that cannot be deleted
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            // Three steps of 0.5 give the popup's tweens 1.5 seconds in all, with a frame after
            // each step for whatever they trigger.
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    ReviveNotification& OpenPanel() {
        a.manager->Activate();
        UINotificationUtil::ShowReviveNotification();
        Settle();
        EXPECT_NE(ReviveNotification::Instance.Get(), nullptr);
        return *ReviveNotification::Instance;
    }
    void Click() {
        // Running the peers or reading from b can leave the other manager active, so a is made
        // current again before its panel is touched.
        a.manager->Activate();
        UIDriver::ForPopup(UINotificationUtil::ReviveNotification).Click("Background/ConfirmBtn");
    }
    // The game server's answer, as the client hears it.
    static void Answer(const std::vector<std::string>& confirmed, const std::vector<std::string>& refused) {
        net::S2C_CountConfirm reply;
        reply.rtCode = 2001;
        reply.uid = std::string("uid-a");
        reply.reviveId = std::vector<net::String>(confirmed.begin(), confirmed.end());
        reply.reviveRefusedId = std::vector<net::String>(refused.begin(), refused.end());
        // The reply is turned into protocol bytes and handed in as a network event, so the
        // client's own decoding and dispatch run too, not just the panel's handler.
        net::NetSystemManager::Instance().OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(reply)), 0);
    }
    // The peers' tick (they start some ticks in) and a run up to `n` ticks from `from`.
    int Now() { return a.manager->Lockstep()->Ticks(); }
    // Counts the revives applied in this level on one peer; those from earlier levels are in the
    // room's map instead. It leaves p's manager active, so callers that need the other peer must
    // activate it again.
    int LevelRevives(Peer& p, int id) {
        p.manager->Activate();
        return p.Hero(id)->GetGameObject().GetComponent<battle::BaseInputController>()->reviveTime;
    }
    // The first tick from which a hero stood again on a peer, after `from`; -1 when never.
    int RebornAt(Peer& p, int id, int from) {
        // The map is ordered by tick, so the first match is the earliest. Pass a `from` no earlier
        // than the death: for a hero that falls at t0 + 5, starting from t0 would find t0 + 1,
        // when he had not yet fallen.
        for (const auto& [tick, line] : standing[&p]) {
            if (tick > from && line[static_cast<std::size_t>(id - 1)] == 'o') return tick;
        }
        return -1;
    }
    void ExpectPeersAgree() {
        // Without this, a run that recorded nothing would pass, as the loop would have nothing to
        // compare.
        ASSERT_FALSE(standing[&a].empty());
        for (const auto& [tick, line] : standing[&a]) {
            auto it = standing[&b].find(tick);
            // One peer may have run further than the other, so a tick that b has not recorded is
            // passed over, not counted as a difference.
            if (it != standing[&b].end()) {
                EXPECT_EQ(it->second, line) << "tick " << tick;
            }
        }
    }

    battle::PcInputDevice deviceA, deviceB;
    bool matchOffersRevive = true;
    std::map<int, int> deaths;  // hero id -> tick it falls
    std::map<Peer*, std::map<int, std::string>> standing;
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, std::string>> queued;
    std::vector<std::pair<int, int>> purchases;
    int ids = 0;

private:
    std::filesystem::path dataDir_;
};

TEST_F(RevivePeers, AConfirmedPurchaseRevivesTheBuyerOnBothPeersOnOneTickAndReportsOnce) {
    const int t0 = Now();
    // Set before RunTo, so the tick is still ahead when the script looks for it. The panel is
    // opened at t0 + 10, with the hero already down.
    deaths = {{1, t0 + 5}};
    RunTo(t0 + 10);
    ReviveNotification& panel = OpenPanel();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ReviveNotification);
    EXPECT_EQ(d.ReadText("Background/CostDiamond/Num"), "30");
    EXPECT_EQ(d.ReadText("Background/HaveDiamond"), "100");

    Click();
    Click();  // a second click while the server has not answered buys nothing more
    EXPECT_EQ(sent, std::vector<std::string>{"revive-1"});
    EXPECT_EQ(queued, (std::vector<std::pair<std::string, std::string>>{{"uid-a", "revive-1"}})) << "kept for resending";
    RunTo(t0 + 30);
    EXPECT_EQ(RebornAt(a, 1, t0 + 5), -1) << "nothing goes into the input before the server confirms";

    // The server's answer is matched by id: only "revive-1" is pending, so this one must leave the
    // hero dead.
    Answer({"revive-9"}, {});  // another purchase's confirmation
    RunTo(t0 + 40);
    EXPECT_EQ(RebornAt(a, 1, t0 + 5), -1);

    Answer({"revive-1"}, {});
    // The server charged 30: the account hears its balance, and the panel shows it.
    player::UserDataManager::Instance().SetDiamond(70);
    EXPECT_EQ(d.ReadText("Background/HaveDiamond"), "70");
    RunTo(t0 + 60);
    // The search starts at t0 + 40 because the confirmation came only after that tick, and the
    // check above found him still dead up to there.
    const int reborn = RebornAt(a, 1, t0 + 40);
    ASSERT_NE(reborn, -1);
    EXPECT_EQ(RebornAt(b, 1, t0 + 40), reborn) << "the same tick on both peers";
    ExpectPeersAgree();
    EXPECT_EQ(LevelRevives(a, 1), 1);
    EXPECT_EQ(LevelRevives(b, 1), 1);
    EXPECT_EQ(purchases, (std::vector<std::pair<int, int>>{{1, 30}})) << "reported once, at the offered price";
    EXPECT_FALSE(panel.needSendProtocol());

    // The team-mate falls and revives (his own request): it revives him everywhere and reports
    // nothing from this panel.
    deaths = {{2, t0 + 70}};
    RunTo(t0 + 75);
    // The tick number for the message is read from the active manager, so b must be current before
    // its device is given the request.
    b.manager->Activate();
    // "3" is the revive request itself, put straight into b's input without a panel or a purchase.
    // Hero 2 fell at t0 + 70 and the run has reached t0 + 75, so he is dead when it arrives; max
    // keeps the tick at 1 or later.
    deviceB.SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), "3");
    RunTo(t0 + 95);
    ASSERT_NE(RebornAt(a, 2, t0 + 70), -1);
    EXPECT_EQ(RebornAt(b, 2, t0 + 70), RebornAt(a, 2, t0 + 70));
    ExpectPeersAgree();
    EXPECT_EQ(purchases.size(), 1U) << "a team-mate's revive charges nobody else";
}

TEST_F(RevivePeers, ARefusedPurchasePutsNothingInAndAShortBalanceSendsNothing) {
    const int t0 = Now();
    deaths = {{1, t0 + 5}};
    RunTo(t0 + 10);
    OpenPanel();
    Click();
    ASSERT_EQ(sent.size(), 1U);
    // Refuses the id that was really sent, so the refusal meets the pending purchase.
    Answer({}, {sent[0]});
    RunTo(t0 + 40);
    EXPECT_EQ(RebornAt(a, 1, t0 + 5), -1);
    EXPECT_EQ(RebornAt(b, 1, t0 + 5), -1);
    ASSERT_NE(WarningNotification::Instance.Get(), nullptr) << "the player is told";
    EXPECT_TRUE(purchases.empty());

    // With fewer diamonds than the price the click only warns.
    player::UserDataManager::Instance().SetDiamond(29);
    a.manager->Activate();
    // The refused purchase used up no revive, so the price is still 30 and 29 is one short. The
    // counts below stay at 1, from the first click.
    UIDriver::ForPopup(UINotificationUtil::ReviveNotification).Get("Background/ConfirmBtn").GetComponent<engine::Button>()->onClick.Emit();
    EXPECT_EQ(sent.size(), 1U);
    EXPECT_EQ(queued.size(), 1U);
}

// Forged or stale requests: past the run's revives (earlier levels included), in a match that
// offers none, or from a living player, a "3" changes nothing on either peer.
TEST_F(RevivePeers, ARequestPastTheAllowedRevivesOrFromALivingPlayerChangesNothingOnEitherPeer) {
    struct Case {
        const char* what;
        int earlierRevives;
        bool offers;
        bool dead;
    };
    // The order matters, as the hero is not brought back between cases: the living player has to
    // come first, because from the second case on hero 1 stays dead.
    const Case cases[] = {
        {"a living player", 0, true, false},
        {"all three used in earlier levels", 3, true, true},
        {"a match that offers none", 0, false, true},
    };
    // Each case has a window of 40 ticks: the death at tick, the request at tick + 5, the checks
    // at tick + 25. The next death, at tick + 40, is therefore still ahead when it is set.
    int tick = Now() + 10;
    for (const Case& c : cases) {
        match::RoomCustomDataManager::Instance().playerReviveTimeDic = {{1, c.earlierRevives}};
        matchOffersRevive = c.offers;
        deaths = c.dead ? std::map<int, int>{{1, tick}} : std::map<int, int>{};
        RunTo(tick + 5);
        a.manager->Activate();
        // Skips the panel and its purchase, so what must turn the request down is the check each
        // peer makes when it applies the input.
        deviceA.SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), "3");
        RunTo(tick + 25);
        for (Peer* p : {&a, &b}) {
            EXPECT_EQ(LevelRevives(*p, 1), 0) << c.what;
            p->manager->Activate();
            EXPECT_EQ(p->Hero(1)->isDead(), c.dead) << c.what;
        }
        ExpectPeersAgree();
        tick += 40;
    }
}

// No hero falls here: the offer is worked out from the room's revive count and the month card
// alone. One earlier revive moves the price from 30 to 60; with two, a card with days left makes
// it 0 and the text says free.
TEST_F(RevivePeers, ThePanelOffersTheNextPriceFreeWithACardAndNoneWhenAllAreUsed) {
    struct Case {
        const char* what;
        int earlier;
        int monthCardDay;
        bool available;
        int cost;
        const char* shown;
    };
    const Case cases[] = {
        {"the first", 0, 0, true, 30, "30"},
        {"after one in an earlier level", 1, 0, true, 60, "60"},
        {"with a month card", 2, 3, true, 0, "免费"},
        {"all used", 3, 0, false, 0, ""},
    };
    for (const Case& c : cases) {
        match::RoomCustomDataManager::Instance().playerReviveTimeDic = {{1, c.earlier}};
        player::UserDataManager::Instance().mutableData().monthCardDay = c.monthCardDay;
        a.manager->Activate();
        engine::Popup* cached = UINotificationUtil::Cached(UINotificationUtil::ReviveNotification);
        // The panel of the case before is still cached, so it is hidden first and OpenPanel shows
        // it again with the new count and card. In the first case there may be nothing to hide.
        if (cached) cached->Hide(false, true);
        Settle();
        ReviveNotification& panel = OpenPanel();
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::ReviveNotification);
        EXPECT_EQ(d.Get("Background/CostDiamond").ActiveSelf(), c.available) << c.what;
        EXPECT_EQ(d.Get("Background/CannotRevive").ActiveSelf(), !c.available) << c.what;
        EXPECT_EQ(panel.reviveTime(), c.earlier) << c.what;
        EXPECT_EQ(panel.gameType(), 5) << c.what;
        // In the last case there is no price to compare, so its cost of 0 and its empty text in
        // the table are never checked.
        if (c.available) {
            EXPECT_EQ(panel.costDiamond(), c.cost) << c.what;
            EXPECT_EQ(d.ReadText("Background/CostDiamond/Num"), c.shown) << c.what;
        } else {
            // With no revive left the button has no listener at all, so a click cannot start a
            // purchase.
            EXPECT_EQ(d.Get("Background/ConfirmBtn").GetComponent<engine::Button>()->onClick.Count(), 0U) << c.what;
        }
    }
}

}  // namespace
}  // namespace ui::test
