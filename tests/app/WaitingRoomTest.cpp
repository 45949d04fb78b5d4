// The waiting room over an in-process devserver: two clients gather in a room, the master starts
// the battle through the room's properties once both hero records are in, and both leave for the
// scene the waiting room's data names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientPanels.h"
#include "app/MatchClient.h"
#include "app/WaitingRoom.h"
#include "app/account/JoinSteps.h"
#include "battle/match/NuvonRoomLink.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BigMapConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/NewBigMapConfig.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/AssetStore.h"
#include "session/PeerRoomTransport.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/TowerPanels.h"
#include "platform/ui/Popup.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "player/rules/RoleRecords.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/RoomHarness.h"
#include "platform/log/UnfilledHook.h"
#include "common/TreePaths.h"

namespace app {
namespace {

// One member: its room client, its room data and the link between them, and the game front-end
// that carries room messages.
struct Member {
    explicit Member(devserver::test::TestClient& c) : client(c), transport(c.peer), link(c.peer, data) {
        net.Init(transport);
        data.Init(net, c.peer);
        // As the client's run services fill it: the room's events go out on the game's bus.
        data.hooks.raiseEvent = [](const std::string& name) { core::EventDispatcher::Instance().Dispatcher(name); };
        // The room's play clock goes to the running lockstep; here no battle runs to hear it.
        data.hooks.setPlayTime = [this](int playTime) { playTimes.push_back(playTime); };
    }
    ~Member() { data.ReleaseListeners(); }
    devserver::test::TestClient& client;
    session::PeerRoomTransport transport;
    net::NetSystemManager net;
    match::RoomCustomDataManager data;
    match::NuvonRoomLink link;
    std::unique_ptr<WaitingRoom> waiting;
    std::vector<int> playTimes;

    void WriteHero(const std::string& hero) {
        auto role = std::make_shared<player::MyRoleData>();
        role->role = hero;
        data.SetPlyaerCharacter(match::RoleSetup{role, {}, {}, {}, {}});
    }
};

class WaitingRoomTest : public devserver::test::RoomHarness {
protected:
    void SetUp() override {
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        engine::UnfilledHook::Reset();
        // Two waiting rooms in one process are not torn down last-made-first: each puts back
        // what it found, so the second would put back the first's hooks. The suite's own
        // starting hooks come back at the end instead.
        sceneServices_ = match::CustomTandemManager::services;
        roomServices_ = match::RoomCustomTandemManager::roomServices;
        roomData_ = match::CustomTandemManager::roomData;
        strip_ = ui::GameRoomSubPanel::services;
        tower_ = ui::TowerNotification::services;
        RoomHarness::SetUp();
        room::RoomOptions options;
        options.MaxPlayers = 2;
        a = std::make_unique<Member>(Login("wr-a"));
        ASSERT_TRUE(Join(a->client, "wr", options));
        b = std::make_unique<Member>(Login("wr-b"));
        ASSERT_TRUE(Join(b->client, "wr", options));
        ASSERT_TRUE(a->client.peer.isMasterClient());
    }
    void TearDown() override {
        // The run is the client's own set-up: every hook it asks is filled.
        EXPECT_TRUE(engine::UnfilledHook::Reported().empty()) << engine::UnfilledHook::Reported().front();
        // In the order they were made: each unloads its own copy of the scene.
        if (a) a->waiting.reset();
        if (b) b->waiting.reset();
        a.reset();
        b.reset();
        match::CustomTandemManager::services = sceneServices_;
        match::RoomCustomTandemManager::roomServices = roomServices_;
        match::CustomTandemManager::roomData = roomData_;
        ui::GameRoomSubPanel::services = strip_;
        ui::TowerNotification::services = tower_;
        RoomHarness::TearDown();
    }
    match::BattleSceneServices* sceneServices_ = nullptr;
    match::WaitingRoomServices* roomServices_ = nullptr;
    match::RoomCustomDataManager* roomData_ = nullptr;
    ui::GameRoomSubPanel::Services strip_;
    ui::TowerStartServices tower_;

    WaitingRoom::Options Options() const {
        WaitingRoom::Options o;
        o.content = FolderContent(tree_paths::AssetsDir());
        o.players = 2;
        o.connected = [] { return true; };
        return o;
    }
    // The popup templates from their files under assets/.
    void UseTemplateFiles() {
        ui::RegisterUIComponents();
        ui::UINotificationUtil::ResetForTesting();
        ui::UINotificationUtil::SetTemplateSource([this](std::string_view path) {
            std::string file(path.substr(std::string_view("Assets.Resources.").size()));
            file.resize(file.size() - std::string_view(".prefab").size());
            std::replace(file.begin(), file.end(), '.', '/');
            ui::UINotificationUtil::LoadedTemplate out;
            if (auto text = engine::ReadWholeFile(std::filesystem::path(tree_paths::AssetsDir()) / (file + ".prefab"))) {
                auto asset = std::make_shared<engine::TemplateAsset>(std::string(path), engine::BuildTemplate(world, *text, path));
                out.root = asset->Root();
                out.keep = asset;
            }
            return out;
        });
    }
    void Enter(Member& m) { m.waiting = std::make_unique<WaitingRoom>(world, m.client.peer, m.data, Options()); }
    void Frame() {
        Pump();
        for (Member* m : {a.get(), b.get()}) {
            if (m && m->waiting) m->waiting->Update();
        }
        world.RunFrame();
    }
    bool FrameUntil(const std::function<bool()>& done) {
        return testcommon::PumpUntil([this] { Frame(); }, done);
    }

    engine::ManualClock engineClock;
    engine::World world{engineClock};
    std::unique_ptr<Member> a, b;
};

TEST_F(WaitingRoomTest, MasterStartsTheBattleOnceEveryMemberAndHeroIsIn) {
    a->WriteHero("BloodMage");
    Enter(*a);
    Enter(*b);
    ASSERT_NE(a->waiting->Manager(), nullptr);
    EXPECT_NE(world.GetScene(WaitingRoom::kSceneName), nullptr);
    EXPECT_EQ(a->waiting->BattleScene(), "Demo_Level1");  // the scene data's next scene

    // b's hero record is missing: nobody starts.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(a->waiting->Gathered());
    EXPECT_FALSE(a->waiting->StartSent());
    EXPECT_FALSE(a->data.curScene.has_value());

    b->WriteHero("BloodMage");
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Started() && b->waiting->Started(); }));
    EXPECT_TRUE(a->waiting->StartSent());
    EXPECT_FALSE(b->waiting->StartSent());  // only the master writes the start
    EXPECT_EQ(b->data.curScene.value_or(""), "Demo_Level1");
    EXPECT_FALSE(b->data.syncedDataSceneName.value_or("").empty());  // a fresh lockstep session
    // The waiting room's session is over: the battle's starts from the keys before a session.
    const room::Hashtable& props = b->client.peer.room()->CustomProperties;
    ASSERT_NE(props.Find(std::string("playTime")), nullptr);
    EXPECT_EQ(props.Find(std::string("playTime"))->AsInteger(0), -1);
    ASSERT_NE(props.Find(std::string("isReadyAll")), nullptr);
    EXPECT_EQ(props.Find(std::string("isReadyAll"))->AsInteger(1), 0);

    // Leaving takes the scene and the waiting room's manager with it.
    engine::Scene& active = world.ActiveScene();
    a->waiting.reset();
    b->waiting.reset();
    EXPECT_EQ(world.GetScene(WaitingRoom::kSceneName), nullptr);
    EXPECT_EQ(&world.ActiveScene(), &active);
    EXPECT_EQ(match::CustomTandemManager::GetInstance<match::RoomCustomTandemManager>(), nullptr);
}

// Calls back after each room change its peer has taken in.
class ChangeWatch final : public room::KelBehaviour {
public:
    ChangeWatch(room::NetworkingPeer& peer, std::function<void()> taken) : room::KelBehaviour(peer), taken_(std::move(taken)) {}
    void OnNuvonCustomRoomPropertiesChanged(const room::Hashtable&) override { taken_(); }

private:
    std::function<void()> taken_;
};

// A peer gathers the room on the members' hero records alone and builds its session's heroes
// from what it holds then, taking no room change until that session ends: a joining member's
// pet, potions, looks and deck come over the room server in the change that brings its hero.
TEST_F(WaitingRoomTest, AJoiningMembersHeroComesWithItsPetPotionsLooksAndDeckInOneChange) {
    a->WriteHero("BloodMage");
    // The account store reads its limits from the shipped settings.
    config::BaseSettingConfig::LoadInstance(
        engine::ReadWholeFile(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / "BaseSettingConfig.txt").value_or(""));
    struct Unload {
        ~Unload() { config::BaseSettingConfig::LoadInstance(""); }
    } unload;
    player::UserDataManager store{b->net};
    player::UserData& account = store.mutableData();
    auto wolf = std::make_shared<player::MyPetData>();
    wolf->petid = std::string("Wolf");
    wolf->petlevel = 2;
    wolf->iswear = true;
    account.petDataArray = {wolf};
    account.CurPotion = {"Potion_Heal"};
    account.CurOutEffect = "Out_Fire";
    account.CurShipEffect = {"Torch_Blue"};
    account.playerHeadFrame = "12001";
    const int id = b->client.peer.player()->ID;
    // What a held of b's records whenever a change it took left it gathered.
    const auto held = [&] {
        const match::RoomCustomDataManager& d = a->data;
        const auto pet = d.playerMyPetDic.find(id);
        const auto potions = d.playerForgingBottleDic.find(id);
        const auto out = d.PlayerOutEffectDic.find(id);
        const auto ship = d.PlayerShipEffectDic.find(id);
        const auto frame = d.PlayerHeadFrameDic.find(id);
        return std::string("pet ") + (pet != d.playerMyPetDic.end() && pet->second ? pet->second->petid.value_or("") : "-") +
               " potions " + (potions != d.playerForgingBottleDic.end() ? potions->second.value_or("") : "-") + " out " +
               (out != d.PlayerOutEffectDic.end() ? out->second.value_or("") : "-") + " ship " +
               (ship != d.PlayerShipEffectDic.end() && ship->second ? std::to_string(ship->second->size()) : "-") + " frame " +
               (frame != d.PlayerHeadFrameDic.end() ? frame->second.value_or("") : "-") + " deck " +
               (d.playerNewCardPackageDic.count(id) ? "in" : "-");
    };
    std::vector<std::string> gathered;
    ChangeWatch watch(a->client.peer, [&] {
        if (HeroRecordsIn(a->client.peer, a->data)) gathered.push_back(held());
    });
    auto hero = std::make_shared<player::MyRoleData>();
    hero->role = std::string("BloodMage");
    PublishLocalPlayer(b->data, store, hero, false, "wr-b");
    ASSERT_TRUE(PumpUntil([&] { return !gathered.empty(); }));
    Settle();
    const std::string all = "pet Wolf potions Potion_Heal out Out_Fire ship 1 frame 12001 deck in";
    EXPECT_EQ(gathered.front(), all) << "the first change that gathered the room";
    EXPECT_EQ(gathered.back(), all);
}

TEST_F(WaitingRoomTest, TheMasterOpensTheRoomToNewPlayers) {
    a->client.peer.SetRoomIsOpen(false);
    ASSERT_TRUE(PumpUntil([&] { return b->client.peer.room() && !b->client.peer.room()->IsOpen; }));
    Enter(*a);
    ASSERT_TRUE(FrameUntil([&] { return b->client.peer.room()->IsOpen; }));
}

TEST_F(WaitingRoomTest, TheRoomModeManagersReloadIsAskedOfTheCaller) {
    a->WriteHero("BloodMage");
    Enter(*a);
    EXPECT_FALSE(a->waiting->ReloadAsked());
    match::RoomCustomTandemManager::RoomServices().ReloadScene(WaitingRoom::kSceneName);
    EXPECT_TRUE(a->waiting->ReloadAsked());
    a->waiting->ReloadDone();
    EXPECT_FALSE(a->waiting->ReloadAsked());
}

TEST_F(WaitingRoomTest, WithoutItsOwnManagerTheMasterWaitsForTheRoomsSession) {
    a->WriteHero("BloodMage");
    b->WriteHero("BloodMage");
    bool ready = false;
    WaitingRoom::Options o = Options();
    o.ownManager = false;
    o.readyToStart = [&ready] { return ready; };
    a->waiting = std::make_unique<WaitingRoom>(world, a->client.peer, a->data, o);
    EXPECT_EQ(a->waiting->Manager(), nullptr);  // the room's lockstep would carry it
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Gathered(); }));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(a->waiting->StartSent());
    ready = true;
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Started(); }));
    EXPECT_TRUE(a->waiting->StartSent());
}

// The master's start goes through the room start countdown: it closes the room and tells the
// other member, whose own countdown opens on that message; the battle starts once the 3.5 s have
// run, and not before.
TEST_F(WaitingRoomTest, TheMastersCountdownTellsTheOtherMemberAndStartsTheBattleWhenItEnds) {
    UseTemplateFiles();
    ui::RoomStartServices services;
    services.isConnected = [this] { return a->client.peer.CustomIsConnected(); };
    services.closeRoom = [this] { a->client.peer.SetRoomIsOpen(false); };
    services.sendRoomStart = [this] {
        net::Room_RoomStart message;
        message.syncedDataSceneName = a->data.syncedDataSceneName;
        a->net.SendRoomMessage(message);
    };
    ui::UINotificationUtil::SetRoomStartServices(services);
    struct Reset {
        ~Reset() { ui::UINotificationUtil::ResetForTesting(); }
    } reset;

    // Both members are in one session of the waiting room.
    a->data.syncedDataSceneName = "WaitingSession";
    b->data.syncedDataSceneName = "WaitingSession";
    int heard = 0;
    b->data.hooks.showRoomStartCountdown = [&heard] { ++heard; };
    a->data.hooks.showRoomStartCountdown = [] { ADD_FAILURE() << "the master hears its own start"; };
    int countdowns = 0;
    WaitingRoom::Options o = Options();
    o.startCountdown = [&countdowns](std::function<void()> start) {
        ++countdowns;
        if (ui::UINotificationUtil::IsRoomStartCountPending()) return false;
        ui::UINotificationUtil::ShowRoomStartCountNotification(std::move(start), true);
        return ui::UINotificationUtil::IsRoomStartCountPending();
    };
    a->WriteHero("BloodMage");
    b->WriteHero("BloodMage");
    a->waiting = std::make_unique<WaitingRoom>(world, a->client.peer, a->data, o);
    Enter(*b);

    ASSERT_TRUE(FrameUntil([&] { return heard == 1; }));
    EXPECT_TRUE(a->waiting->StartSent());
    EXPECT_TRUE(ui::UINotificationUtil::IsRoomStartCountPending());
    ASSERT_TRUE(PumpUntil([&] { return b->client.peer.room() && !b->client.peer.room()->IsOpen; }));
    // Until the countdown ends nobody leaves, however often the master's frame comes.
    for (int i = 0; i < 30; ++i) {
        engineClock.Advance(0.1);
        Frame();
    }
    EXPECT_FALSE(a->waiting->Started());
    EXPECT_FALSE(b->waiting->Started());
    engineClock.Advance(0.5);
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Started() && b->waiting->Started(); }));
    EXPECT_EQ(countdowns, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(b->data.curScene.value_or(""), "Demo_Level1");
}

// While the waiting room stands, its start strip opens the real start panel of the room's game
// type, and the tower panel's start moves this room (on the master) into the tower.
TEST_F(WaitingRoomTest, TheStartStripOpensTheRoomsStartPanelAndTheTowerStartsThroughTheRoom) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    UseTemplateFiles();
    struct Reset {
        ~Reset() { ui::UINotificationUtil::ResetForTesting(); }
    } reset;
    ui::TowerNotification::services = {};  // what earlier cases of the process left
    EXPECT_FALSE(ui::GameRoomSubPanel::services.openStartPanel);
    Enter(*a);
    ASSERT_TRUE(ui::GameRoomSubPanel::services.openStartPanel);
    EXPECT_TRUE(ui::GameRoomSubPanel::services.isMasterClient());
    ui::GameRoomSubPanel::services.openStartPanel(ui::GameRoomSubPanel::StartPanelOf(1), 0);
    engine::Popup* tower = ui::UINotificationUtil::Cached(ui::UINotificationUtil::TowerNotification);
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(tower->GetGameObject().ActiveInHierarchy());

    ASSERT_TRUE(ui::TowerNotification::services.isConnected);
    EXPECT_TRUE(ui::TowerNotification::services.isConnected());
    // Both players, once the room client has heard the other one join (slower builds take frames).
    EXPECT_TRUE(PumpUntil([] { return ui::TowerNotification::services.roomPlayers().size() == 2U; }));
    ui::TowerNotification::services.enterGameInRoom("TowerSnow_001");
    ASSERT_TRUE(FrameUntil([&] { return b->data.curScene.value_or("") == "TowerSnow_001"; }));

    // Gone with the waiting room.
    a->waiting.reset();
    EXPECT_FALSE(ui::GameRoomSubPanel::services.openStartPanel);
    EXPECT_FALSE(ui::TowerNotification::services.enterGameInRoom);
}

// A master that is not logged in opens no countdown and tries again on a later frame.
TEST_F(WaitingRoomTest, ACountdownThatDoesNotBeginIsAskedForAgain) {
    a->WriteHero("BloodMage");
    b->WriteHero("BloodMage");
    int asked = 0;
    std::function<void()> held;
    WaitingRoom::Options o = Options();
    o.startCountdown = [&](std::function<void()> start) {
        if (++asked < 3) return false;
        held = std::move(start);
        return true;
    };
    a->waiting = std::make_unique<WaitingRoom>(world, a->client.peer, a->data, o);
    ASSERT_TRUE(FrameUntil([&] { return asked == 3; }));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(a->waiting->Started());
    // The waiting room is gone before the countdown ends: its start does nothing.
    a->waiting.reset();
    ASSERT_TRUE(held);
    held();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(a->data.curScene.has_value());
}

// A long map's room walks the row its start panel entered: the master's start writes the row's
// first step (its first map, the map's route and the route's first level), and both members leave
// the waiting room for that level, a scene of the first map's own row, not a stand-in level.
TEST_F(WaitingRoomTest, ALongMapRoomEntersThroughTheFirstStepOfTheRowItsStartNamed) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    a->data.gameType = 2;
    b->data.gameType = 2;
    a->WriteHero("BloodMage");
    b->WriteHero("BloodMage");
    WaitingRoom::Options o = Options();
    o.enteredScene = [] { return std::string("LongMap"); };
    a->waiting = std::make_unique<WaitingRoom>(world, a->client.peer, a->data, o);
    Enter(*b);
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Started() && b->waiting->Started(); }));
    const auto row = config::LongBigMapConfig::Current().Get("LongMap");
    ASSERT_TRUE(row->BigMap && !row->BigMap->empty());
    for (Member* m : {a.get(), b.get()}) {
        EXPECT_EQ(m->data.specialMapRow.value_or(""), "LongMap");
        EXPECT_EQ(m->data.specialMapIntArray.value_or(std::vector<int32_t>{}), std::vector<int32_t>{0});
        EXPECT_EQ(m->data.bigMapName.value_or(""), row->BigMap->front());
        EXPECT_EQ(m->data.bigMapPathIndex, 3);  // a normal route: four choices left
        const auto route = config::NewBigMapConfig::Current().Get(m->data.curPath.value_or(""));
        ASSERT_TRUE(route->Level1 && !route->Level1->empty());
        const auto candidates = config::BigMapConfig::Current().Get(row->BigMap->front() + std::to_string(route->Level1->front()));
        const std::string at = m->data.curScene.value_or("");
        ASSERT_TRUE(candidates->SceneName);
        EXPECT_NE(std::find(candidates->SceneName->begin(), candidates->SceneName->end(), at), candidates->SceneName->end()) << at;
        EXPECT_TRUE(WaitingRoom::WalksLongMap(m->data));
        EXPECT_EQ(WaitingRoom::LongMapLevels(m->data), std::vector<std::string>{at});
    }
}

// The row a long map's start enters, and the levels a long-map run has played, from the room.
TEST(WaitingRoomLongMap, TheRowToEnterAndTheLevelsWalkedComeFromTheStartAndTheRoom) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    const struct {
        const char* entered;
        int difficulty;
        const char* row;
    } rows[] = {
        {"LongMap", 0, "LongMap"},
        {"LongMapDifficulty2", 1, "LongMapDifficulty2"},  // a factored entry keeps its row
        {"", 0, "LongMap"},                              // no panel: the row of the difficulty
        {"", 1, "LongMapDifficulty"},
        {"", 2, "LongMapDifficultyDP"},
        {"NoSuchRow", 2, "LongMapDifficultyDP"},
    };
    for (const auto& c : rows) {
        EXPECT_EQ(WaitingRoom::LongMapRowToEnter(c.entered, c.difficulty), c.row) << c.entered << " " << c.difficulty;
    }

    using Names = std::vector<std::string>;
    const struct {
        int gameType;
        const char* row;
        std::vector<net::String> entered;
        const char* at;
        bool walks;
        Names levels;
    } rooms[] = {
        {2, "LongMap", {"A", "B"}, "B", true, Names{"A", "B"}},
        {2, "LongMap", {"A"}, "B", true, Names{"A", "B"}},  // the route's entry not echoed yet
        {2, "LongMap", {"A", "B"}, "A", true, Names{"A", "B"}},
        {2, "LongMap", {}, "Room", true, Names{}},
        {2, "NoSuchRow", {"A"}, "A", false, Names{"A"}},
        {0, "LongMap", {"A"}, "A", false, Names{"A"}},
    };
    for (const auto& c : rooms) {
        SCOPED_TRACE(std::string(c.row) + " " + c.at);
        match::RoomCustomDataManager room;
        room.gameType = c.gameType;
        room.specialMapRow = c.row;
        room.bigMapEnterSceneNameInfo = c.entered;
        room.curScene = c.at;
        EXPECT_EQ(WaitingRoom::WalksLongMap(room), c.walks);
        EXPECT_EQ(WaitingRoom::LongMapLevels(room), c.levels);
    }
}

TEST_F(WaitingRoomTest, AMissingSceneFileIsAClearError) {
    WaitingRoom::Options o = Options();
    o.content = FolderContent(std::filesystem::temp_directory_path() / "no-such-assets");
    engine::Scene& before = world.ActiveScene();
    EXPECT_THROW(WaitingRoom(world, a->client.peer, a->data, o), engine::ContentError);
    EXPECT_EQ(&world.ActiveScene(), &before);
    EXPECT_EQ(world.GetScene(WaitingRoom::kSceneName), nullptr);
}

}  // namespace
}  // namespace app
