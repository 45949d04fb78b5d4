// The lobby played headless from the demo content: the chosen hero stands in it, a statue swaps
// the hero and the account's choice, loose base weapons go, and the lobby checks the uploads,
// announces itself to the game server and shows the server's announcement.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AssetPopupTemplates.h"
#include "app/ClientPanels.h"
#include "app/GuideRun.h"
#include "app/LobbyHall.h"
#include "app/LocalPlayClock.h"
#include "app/LobbyRun.h"
#include "app/MatchClient.h"
#include "app/RunContent.h"
#include "battle/characters/PropertyHolder.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/input/MoblieInput.h"
#include "battle/input/ScriptedInputDevice.h"
#include "battle/level/BaseTrigger.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/match/MatchTalk.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/records/UploadRecordManager.h"
#include "battle/level/SerializeData.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/weapons/BaseWeapon.h"
#include "core/events/EventDispatcher.h"
#include "ui/framework/UIDriver.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TandemManager.h"
#include "player/rules/RoleRecords.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/RoomHarness.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "ui/daily/ClawMachine.h"
#include "ui/guide/NewTalk.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/hud/UIGame.h"
#include "ui/hero/PetWindow.h"
#include "platform/log/UnfilledHook.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/SceneFile.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Popup.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "common/TreePaths.h"

namespace app {
namespace {

player::RolePtr Role(int level) {
    auto role = std::make_shared<player::MyRoleData>();
    role->roleLevel = level;
    return role;
}

class LobbyRunTest : public ::testing::Test {
protected:
    // The popup templates from their files under assets/, made in the lobby's world, while it stands.
    struct AssetPopups {
        AssetPopups() {
            ui::RegisterUIComponents();
            ui::UINotificationUtil::ResetForTesting();
            ui::UINotificationUtil::SetTemplateSource(app::test::AssetPopupTemplate);
        }
        ~AssetPopups() {
            ui::UINotificationUtil::SetTemplateSource({});
            ui::UINotificationUtil::ResetForTesting();
        }
        AssetPopups(const AssetPopups&) = delete;
        AssetPopups& operator=(const AssetPopups&) = delete;
    };
    // The announcement as the devserver sends it, shown once and closable; the lobby's user has
    // seen none (and none again afterwards).
    struct OnceAnnouncement {
        OnceAnnouncement() {
            Reset();
            net::S2C_AnnouncementData& note = *player::UserDataManager::Instance().mutableData().announcementData;
            note.isAlwaysShow = false;
            note.isCanClose = true;
        }
        ~OnceAnnouncement() { Reset(); }
        OnceAnnouncement(const OnceAnnouncement&) = delete;
        OnceAnnouncement& operator=(const OnceAnnouncement&) = delete;
        static void Reset() { core::PlayerPrefsManager::SavePlayerPrefs(core::PlayerPrefsKey::ServerAnnouncement, 0, "u-lobby"); }
        // The index the user has seen.
        static int Seen() { return core::PlayerPrefsManager::GetPlayerPrefs<int>(core::PlayerPrefsKey::ServerAnnouncement, 0, false, "u-lobby"); }
    };
    void SetUp() override {
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        engine::UnfilledHook::Reset();
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        player::UserDataManager& store = player::UserDataManager::Instance();
        player::UserData& data = store.mutableData();
        saved_ = data;
        // BloodMage and Bowman owned; the rest of the index locked.
        data.roleDataArray = {Role(0), Role(1)};
        data.isFinishGuide = true;
        data.unlockItemSet.clear();
        data.newUnlockItem.clear();
        auto note = std::make_shared<net::S2C_AnnouncementData>();
        note->index = 7;
        note->isAlwaysShow = true;
        note->content = std::string("maintenance at noon");
        data.announcementData = note;
        savedHero_ = store.GetCharacterCurSkin();
        store.SetUserChooseHero("BloodMage");
        match::UploadRecordManager::Reset();
    }
    void TearDown() override {
        // The run is the client's own set-up: every hook it asks is filled.
        EXPECT_TRUE(engine::UnfilledHook::Reported().empty()) << engine::UnfilledHook::Reported().front();
        player::UserDataManager& store = player::UserDataManager::Instance();
        store.SetUserChooseHero(savedHero_);
        store.mutableData() = saved_;
        store.isLobbyScene = false;
        match::UploadRecordManager::Reset();
    }
    // The demo hall from the assets folder, played by the user "u-lobby", connected; what it
    // sends is kept in sent.
    LobbyOptions DemoHall() {
        LobbyOptions options;
        options.content = FolderContent(tree_paths::AssetsDir());
        options.scene = "Demo_LobbyHall";
        options.localUserId = [] { return std::string("u-lobby"); };
        options.connected = [] { return true; };
        options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
        return options;
    }
    LobbyResult Play(std::function<void(int)> onFrame = {}, int frames = 200) {
        LobbyOptions options = DemoHall();
        options.frames = frames;
        options.onFrame = std::move(onFrame);
        return PlayLobby(options);
    }
    // The account wears the wolf.
    static void WearWolf() {
        auto wolf = std::make_shared<player::MyPetData>();
        wolf->petid = std::string("Wolf");
        wolf->petlevel = 1;
        wolf->iswear = true;
        player::UserDataManager::Instance().mutableData().petDataArray = {wolf};
    }
    // Every living pet in the lobby, whoever it follows.
    static std::vector<battle::PropertyHolder*> LivingPets() {
        std::vector<battle::PropertyHolder*> pets;
        for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
            battle::PropertyHolder* h = ref.Get();
            if (h && h->isPet() && !h->isDead()) pets.push_back(h);
        }
        return pets;
    }
    std::vector<std::shared_ptr<net::BaseProtocol>> sent;

private:
    player::UserData saved_;
    std::string savedHero_;
};

TEST_F(LobbyRunTest, TheChosenHeroStandsInTheLobbyAndTheStatueItStandsOnSwapsIt) {
    std::string first;
    bool portalSeen = false;
    bool portalEnterable = true;
    const LobbyResult r = Play([&first, &portalSeen, &portalEnterable](int) {
        const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (first.empty() && local) first = local->propertyConfigId;
        const engine::GameObject* portal = engine::World::Current().Find("PortalTriggerLobbyPet_5");
        if (!portal) return;
        portalSeen = true;
        portalEnterable = portal->GetComponent<sim::FastPhysicsItem>() != nullptr;
    });
    ASSERT_TRUE(r.Played()) << r.error;
    EXPECT_EQ(first, "BloodMage");
    // The hero starts on the Bowman statue: after the blink the account's choice is Bowman and
    // a Bowman stands in the lobby.
    EXPECT_EQ(player::UserDataManager::Instance().GetCharacterCurSkin(), "Bowman");
    EXPECT_EQ(r.localHero, "Bowman");
    EXPECT_EQ(r.shown.blinks, 1);
    ASSERT_FALSE(r.shown.statues.empty());
    EXPECT_EQ(r.shown.statues.front(), "hide StatueBloodMage");
    EXPECT_NE(std::find(r.shown.statues.begin(), r.shown.statues.end(), "unfreeze StatueBowman"), r.shown.statues.end());
    EXPECT_NE(std::find(r.shown.statues.begin(), r.shown.statues.end(), "freeze StatueBloodMage"), r.shown.statues.end());
    // Pets are locked on this account; the guide is done: no overlay.
    EXPECT_TRUE(r.shown.petPortalClosed);
    EXPECT_TRUE(portalSeen);
    EXPECT_FALSE(portalEnterable) << "the closed pet portal keeps its collision item";
    EXPECT_TRUE(r.shown.openedGuides.empty());
    // The lobby is now the player's home scene (a reconnect's way back leads here).
    EXPECT_TRUE(player::UserDataManager::Instance().isLobbyScene);
}

// The client's hall under its lobby HUD: in a scene of its own beside the owner's, whose objects
// outlive it; its hero arrives clear of the statues and swaps nothing; once it goes, the owner's
// scene is active again and nothing of the hall (its scene, characters, lockstep switch) is left.
TEST_F(LobbyRunTest, TheClientsHallRunsBesideItsOwnersSceneAndLeavesNothingBehind) {
    engine::ManualClock clock;
    engine::World world(clock);
    engine::Scene& owner = world.ActiveScene();
    engine::GameObject& hud = world.CreateObject("Lobby HUD");
    const engine::Ref<engine::GameObject> hudRef(&hud);
    const bool newServer = sim::TandemManager::IsNewServer;
    LobbyOptions options;
    options.content = FolderContent(tree_paths::AssetsDir());
    options.scene = LobbyHall::kClientScene;
    options.localUserId = [] { return std::string("u-lobby"); };
    options.connected = [] { return true; };
    options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    options.tapGuide = false;
    options.openGuides = false;
    LobbyHall::SetUp setUp;
    setUp.frameClock = &clock;
    setUp.ownScene = true;
    {
        LobbyHall hall(world, options, setUp);
        ASSERT_NE(&hall.HallScene(), &owner);
        EXPECT_EQ(&world.ActiveScene(), &hall.HallScene());
        for (int frame = 0; frame < 200; ++frame) {
            clock.Advance(LocalPlayClock::kFrameSeconds);
            world.RunFrame();
            hall.AfterFrame();
        }
        EXPECT_EQ(hall.Frames(), 200);
        EXPECT_TRUE(hall.HeroSeen());
        EXPECT_EQ(hall.LocalHero(), "BloodMage");
        EXPECT_EQ(player::UserDataManager::Instance().GetCharacterCurSkin(), "BloodMage");
        EXPECT_EQ(hall.Shown().blinks, 0);
        EXPECT_TRUE(hall.Shown().lockedHeroes.empty());
        const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->GetGameObject().GetScene(), &hall.HallScene());
        const engine::GameObject* statue = world.Find("StatueBowman");
        ASSERT_NE(statue, nullptr);
        EXPECT_EQ(statue->GetScene(), &hall.HallScene());
    }
    EXPECT_EQ(&world.ActiveScene(), &owner);
    EXPECT_EQ(world.GetScene(LobbyHall::kClientScene), nullptr);
    EXPECT_TRUE(hudRef);
    EXPECT_TRUE(world.FindComponents<battle::PropertyHolder>(true).empty());
    EXPECT_EQ(battle::PropertyManager::Instance().localPlayer.Get(), nullptr);
    EXPECT_EQ(sim::TandemManager::IsNewServer, newServer);
}

// The window's device goes from battle to battle, and each battle's hero counts presses from 0.
// The prologue is made, and steps, while the hall it began from still stands: it finds none of
// the hall's counts (F's neither, which nothing else sets), and the hall going afterwards leaves
// the prologue's own counts alone. The other way round, what is pressed after one battle went
// and before the next came (on the lobby screen) is not the next one's either.
TEST_F(LobbyRunTest, ABattleTakesTheWindowsDeviceWithoutTheCountsOfTheOneBeforeInEitherOrder) {
    AssetPopups popups;
    engine::ManualClock clock;
    engine::World world(clock);
    using battle::ButtonName;
    battle::MoblieInput person;
    const auto counts = [&person] {
        const battle::PlayerInputRecord r = person.SampleRecord();
        return std::pair{static_cast<int>(r.buttonIndex[static_cast<std::size_t>(ButtonName::Button3)]),
                         static_cast<int>(r.buttonIndex[static_cast<std::size_t>(ButtonName::Button16)])};
    };
    const auto press = [&person](int skill, int f) {
        person.SetButtonIndex(ButtonName::Button3, static_cast<std::uint8_t>(skill));
        for (int i = 0; i < f; ++i) {
            person.Update(battle::TouchFrame{}.Hold(ButtonName::Button16).Press(ButtonName::Button16));
            person.Update(battle::TouchFrame{});
        }
    };
    LobbyOptions hallOptions = DemoHall();
    hallOptions.scene = LobbyHall::kClientScene;
    hallOptions.inputDevice = &person;
    hallOptions.tapGuide = false;
    hallOptions.openGuides = false;
    LobbyHall::SetUp setUp;
    setUp.frameClock = &clock;
    setUp.ownScene = true;
    auto hall = std::make_unique<LobbyHall>(world, hallOptions, setUp);
    const auto frame = [&](GuideScenePlay* prologue) {
        clock.Advance(LocalPlayClock::kFrameSeconds);
        world.RunFrame();
        if (hall) hall->AfterFrame();
        if (prologue) prologue->AfterFrame();
    };
    for (int i = 0; i < 30; ++i) frame(nullptr);
    press(3, 2);  // the hall's hero cast thrice and pressed F twice
    ASSERT_EQ(counts(), std::pair(3, 2));

    GuideOptions guide;
    guide.content = hallOptions.content;
    guide.firstScene = "prologueMap_001";
    guide.localUserId = [] { return std::string("u-lobby"); };
    guide.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    guide.inputDevice = &person;
    GuidePresentation presentation;
    auto prologue = std::make_unique<GuideScenePlay>(world, LoadEmptyGuideScene(world, guide.firstScene.c_str()), guide,
                                                     guide.firstScene, presentation);
    EXPECT_EQ(counts(), std::pair(0, 0));
    frame(prologue.get());
    press(1, 1);  // the prologue's hero's own presses
    hall.reset();
    EXPECT_EQ(counts(), std::pair(1, 1));
    frame(prologue.get());
    prologue.reset();
    world.UnloadScene(guide.firstScene);
    EXPECT_EQ(counts(), std::pair(0, 0));

    press(4, 3);  // on the lobby screen, no battle standing
    hall = std::make_unique<LobbyHall>(world, hallOptions, setUp);
    EXPECT_EQ(counts(), std::pair(0, 0));
    frame(nullptr);
    hall.reset();
}

// A battle built while the last one stands finds its paths on its own core, and whichever of the
// two goes first, the one left standing still gets its paths answered.
TEST_F(LobbyRunTest, ABattleBuiltWhileTheLastStandsFindsPathsOnItsOwnCoreInEitherOrder) {
    testcommon::LogCapture log;
    AssetPopups popups;
    engine::ManualClock clock;
    engine::World world(clock);
    LobbyOptions hallOptions = DemoHall();
    hallOptions.scene = LobbyHall::kClientScene;
    hallOptions.tapGuide = false;
    hallOptions.openGuides = false;
    LobbyHall::SetUp setUp;
    setUp.frameClock = &clock;
    setUp.ownScene = true;
    GuideOptions guide;
    guide.content = hallOptions.content;
    guide.firstScene = "prologueMap_001";
    guide.localUserId = [] { return std::string("u-lobby"); };
    guide.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    GuidePresentation presentation;
    const auto makePrologue = [&] {
        return std::make_unique<GuideScenePlay>(world, LoadEmptyGuideScene(world, guide.firstScene.c_str()), guide,
                                                guide.firstScene, presentation);
    };
    // A path across the open floor, asked at once.
    const auto answered = [] {
        bool found = false;
        sim::JobPathFindManager::StartPath(
            sim::TDVector2(sim::FP(-5), sim::FP(-5)), sim::TDVector2(sim::FP(5), sim::FP(5)), 1, true,
            [&found](const std::optional<std::vector<sim::TDVector2>>& path) { found = path.has_value() && !path->empty(); });
        return found;
    };

    auto hall = std::make_unique<LobbyHall>(world, hallOptions, setUp);
    sim::AstarPath* const hallCore = sim::AstarPath::active();
    ASSERT_NE(hallCore, nullptr);
    auto prologue = makePrologue();
    sim::AstarPath* const prologueCore = sim::AstarPath::active();
    EXPECT_NE(prologueCore, hallCore);
    EXPECT_TRUE(answered());
    hall.reset();
    EXPECT_EQ(sim::AstarPath::active(), prologueCore);
    EXPECT_TRUE(answered());

    // Now the newer goes first: the prologue, still standing, gets its core back.
    hall = std::make_unique<LobbyHall>(world, hallOptions, setUp);
    EXPECT_NE(sim::AstarPath::active(), prologueCore);
    hall.reset();
    EXPECT_EQ(sim::AstarPath::active(), prologueCore);
    EXPECT_TRUE(answered());
    prologue.reset();
    world.UnloadScene(guide.firstScene);
    EXPECT_EQ(sim::AstarPath::active(), nullptr);
    EXPECT_FALSE(sim::JobPathFindManager::IsInitialized());

    // A battle on another floor (its cell (0, 0) at the world's (30.5, 0.5)) stands while the hall
    // is built, and the hall goes first, its core before its node finder: the standing battle
    // gets its own path finder back, on its own grid origin, and the request it had queued when
    // the hall took over is answered there at its next step.
    {
        struct SteppingAsync final : sim::IPathFindHost {
            [[nodiscard]] bool IsAsyncUpdate() const override { return true; }
        } stepping;
        sim::AuthoredGrid otherFloor;
        otherFloor.originThousandths = {30500, 500};
        sim::AuthoredGraph graph;
        graph.width = 10;
        graph.depth = 4;
        graph.walkable.assign(40, 1);
        otherFloor.graphs.push_back(std::move(graph));
        auto otherFinder = std::make_unique<sim::AstarFindNode>(otherFloor);
        auto otherCore = std::make_unique<sim::AstarPath>(otherFloor);
        const sim::TDVector2 from(sim::FP(61) / sim::FP(2), sim::FP::Half);
        const sim::TDVector2 to(sim::FP(67) / sim::FP(2), sim::FP::Half);
        using RawPoints = std::vector<std::pair<std::int64_t, std::int64_t>>;
        const auto raw = [](const std::optional<std::vector<sim::TDVector2>>& path) {
            RawPoints points;
            for (const sim::TDVector2& p : path.value_or(std::vector<sim::TDVector2>{})) {
                points.emplace_back(p.x.RawValue(), p.y.RawValue());
            }
            return points;
        };
        // Cell centres in thousandths times EN3.
        const RawPoints straight{
            {130996493500, 2147483500}, {135291460500, 2147483500}, {139586427500, 2147483500}, {143881394500, 2147483500}};
        bool queuedCalled = false;
        RawPoints queued;
        sim::JobPathFindManager::SetHost(&stepping);
        sim::JobPathFindManager::StartPath(from, to, 1, false, [&](const std::optional<std::vector<sim::TDVector2>>& path) {
            queuedCalled = true;
            queued = raw(path);
        });
        sim::JobPathFindManager::SetHost(nullptr);

        hall = std::make_unique<LobbyHall>(world, hallOptions, setUp);
        EXPECT_NE(sim::AstarPath::active(), otherCore.get());
        EXPECT_TRUE(answered());
        hall.reset();
        EXPECT_EQ(sim::AstarPath::active(), otherCore.get());
        EXPECT_EQ(sim::AstarFindNode::Instance(), otherFinder.get());
        RawPoints back;
        sim::JobPathFindManager::StartPath(from, to, 1, true, [&](const std::optional<std::vector<sim::TDVector2>>& path) {
            back = raw(path);
        });
        EXPECT_EQ(back, straight);
        EXPECT_FALSE(queuedCalled);
        sim::JobPathFindManager::RunJob();
        sim::JobPathFindManager::RunAfterJob();
        EXPECT_TRUE(queuedCalled);
        EXPECT_EQ(queued, straight);
        otherCore.reset();
        otherFinder.reset();
        EXPECT_EQ(sim::AstarPath::active(), nullptr);
        EXPECT_FALSE(sim::JobPathFindManager::IsInitialized());
    }
    for (const auto& [type, message] : log.Entries()) {
        EXPECT_EQ(message.find("JobPathFindManager.pathFindList"), std::string::npos) << message;
    }
}

// The worn pet comes into the client's hall with the hero, by the hero's own pet skill as in a
// run, and walks behind it while the hero walks up and then left, clear of the statues and NPCs.
TEST_F(LobbyRunTest, TheWornPetComesIntoTheHallBesideTheHeroAndFollowsItsWalk) {
    WearWolf();
    struct Seen {
        int firstPetFrame = -1;
        int pets = 0;  // the most pets of the hero in one frame
        std::string row;
        sim::FP heroWalk, petWalk;  // the farthest each went from where the pet first stood beside it
        sim::FP farthestApart;      // once the pet had a second to reach its slot
    } seen;
    sim::TDVector2 heroStart, petStart;
    battle::ScriptedInputDevice walk([](int tick) {
        battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
        if (tick >= 100 && tick < 120) r.move = sim::TDVector2(sim::FP::Zero, sim::FP::One);
        else if (tick >= 120 && tick < 145) r.move = sim::TDVector2(-sim::FP::One, sim::FP::Zero);
        return r;
    });
    LobbyOptions options = DemoHall();
    options.scene = LobbyHall::kClientScene;
    options.frames = 600;
    options.inputDevice = &walk;
    options.onFrame = [&](int frame) {
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (!local) return;
        const std::vector<battle::PropertyHolder*> pets = match::LobbyCustomTandemManager::PetsOf(*local);
        seen.pets = std::max(seen.pets, static_cast<int>(pets.size()));
        if (pets.empty()) return;
        battle::PropertyHolder& pet = *pets.front();
        if (seen.firstPetFrame < 0) {
            seen.firstPetFrame = frame;
            seen.row = pet.propertyConfigId;
            heroStart = local->pos();
            petStart = pet.pos();
        }
        seen.heroWalk = std::max(seen.heroWalk, (local->pos() - heroStart).magnitude());
        seen.petWalk = std::max(seen.petWalk, (pet.pos() - petStart).magnitude());
        if (frame > seen.firstPetFrame + 60) seen.farthestApart = std::max(seen.farthestApart, (pet.pos() - local->pos()).magnitude());
    };
    const LobbyResult r = PlayLobby(options);
    ASSERT_TRUE(r.Played()) << r.error;
    ASSERT_GE(seen.firstPetFrame, 0) << "the worn pet came into the hall";
    EXPECT_EQ(seen.pets, 1);
    EXPECT_EQ(seen.row, "PetWolf");
    EXPECT_GT(seen.heroWalk, sim::FP(3)) << "the bot walked the hero";
    EXPECT_GT(seen.petWalk, sim::FP(3)) << "the pet walked after it";
    EXPECT_LT(seen.farthestApart, sim::FP(5)) << "the pet keeps beside the hero";
}

// The hall's hero made again (as the hero window closes) is the person's as the first was: the
// person's walk up moves it from where it was made.
TEST_F(LobbyRunTest, AHallHeroMadeAgainWalksByThePersonsInput) {
    battle::ScriptedInputDevice person([](int tick) {
        battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
        if (tick >= 150 && tick < 175) r.move = sim::TDVector2(sim::FP::Zero, sim::FP::One);
        return r;
    });
    // The characters by their objects' ids (a destroyed one's memory may hold the next).
    std::optional<std::uint64_t> first, again;
    sim::TDVector2 madeAt;
    sim::FP walked;
    LobbyOptions options = DemoHall();
    options.scene = LobbyHall::kClientScene;
    options.frames = 400;
    options.inputDevice = &person;
    options.onFrame = [&](int frame) {
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (!local || local->isDead()) return;
        const std::uint64_t id = local->GetGameObject().InstanceId();
        if (!first) first = id;
        if (frame == 100) RecreateLobbyHero();
        if (id == *first) return;
        if (!again) {
            again = id;
            madeAt = local->pos();
        }
        if (id == *again) walked = std::max(walked, local->pos().y - madeAt.y);
    };
    const LobbyResult r = PlayLobby(options);
    ASSERT_TRUE(r.Played()) << r.error;
    ASSERT_TRUE(again.has_value()) << "the hero was made again";
    EXPECT_GT(walked, sim::FP(1)) << "the hero made again walked up";
}

// The hero starts on the Bowman statue with the wolf worn: the swap takes the BloodMage's wolf
// away with it, and the Bowman's own wolf comes with the Bowman and follows it. There is never a
// second pet, and no pet's follow task is left behind on a hero that is gone.
TEST_F(LobbyRunTest, AStatueSwapTakesTheOldHerosPetAwayAndTheNewHeroBringsItsOwn) {
    WearWolf();
    testcommon::LogCapture log;
    struct Seen {
        engine::Ref<battle::PropertyHolder> firstPet;
        bool hadPet = false;
        std::string firstOwner;
        int most = 0;  // the most living pets in one frame
        int framesWithoutPet = 0;
        sim::FP farthestApart;  // from its own hero, once it had a second to reach its slot
        // The last frame's pets and whether the one left follows the hero then standing.
        std::vector<std::string> lastPets;
        bool lastFollowsLocal = false;
        bool firstPetLeft = false;
    } seen;
    int lastPetFrame = -1;
    engine::Ref<battle::PropertyHolder> lastPet;
    const LobbyResult r = Play(
        [&](int frame) {
            battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
            const std::vector<battle::PropertyHolder*> pets = LivingPets();
            seen.most = std::max(seen.most, static_cast<int>(pets.size()));
            seen.lastPets.clear();
            for (const battle::PropertyHolder* p : pets) seen.lastPets.push_back(p->propertyConfigId);
            seen.lastFollowsLocal = !pets.empty() && local && pets.front()->targetHolder.Get() == local;
            seen.firstPetLeft = seen.firstPet.Get() != nullptr && !seen.firstPet.Get()->isDead();
            if (pets.empty()) {
                if (seen.hadPet) ++seen.framesWithoutPet;
                return;
            }
            battle::PropertyHolder& pet = *pets.front();
            if (!seen.hadPet) {
                seen.hadPet = true;
                seen.firstPet = engine::Ref<battle::PropertyHolder>(&pet);
                seen.firstOwner = pet.targetHolder.Get() ? pet.targetHolder.Get()->propertyConfigId : "";
            }
            if (lastPet.Get() != &pet) {
                lastPet = engine::Ref<battle::PropertyHolder>(&pet);
                lastPetFrame = frame;
            }
            if (local && pet.targetHolder.Get() == local && frame > lastPetFrame + 50) {
                seen.farthestApart = std::max(seen.farthestApart, (pet.pos() - local->pos()).magnitude());
            }
        },
        400);
    ASSERT_TRUE(r.Played()) << r.error;
    EXPECT_EQ(r.localHero, "Bowman");
    EXPECT_EQ(seen.firstOwner, "BloodMage");
    EXPECT_EQ(seen.most, 1) << "one pet at a time";
    EXPECT_GT(seen.framesWithoutPet, 0) << "the old pet went before the new one came";
    EXPECT_FALSE(seen.firstPetLeft) << "the BloodMage's wolf is gone";
    EXPECT_EQ(seen.lastPets, std::vector<std::string>{"PetWolf"});
    EXPECT_TRUE(seen.lastFollowsLocal) << "the wolf left follows the Bowman";
    EXPECT_LT(seen.farthestApart, sim::FP(3)) << "the new wolf keeps to its hero";
    for (const auto& [type, message] : log.Entries()) {
        EXPECT_EQ(message.find("PetMoveTo"), std::string::npos) << message;
    }
}

// What the client's lobby front-end calls after the chosen hero's power-up: a new local hero of
// the chosen hero in place of the old one; outside a lobby nothing happens.
TEST_F(LobbyRunTest, RecreatingTheLobbyHeroReplacesTheLocalHero) {
    RecreateLobbyHero();
    int remade = 0;
    const auto listener = core::EventDispatcher::Instance().AddListener(
        "UserDataEventOnUserChangeSkin", [&remade](const core::EventArgs&) { ++remade; });
    int destroyedAt = -1;
    std::string afterHero;
    engine::Ref<battle::PropertyHolder> old;
    const LobbyResult r = Play([&](int frame) {
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (frame == 30) {
            old = engine::Ref<battle::PropertyHolder>(local);
            RecreateLobbyHero();
        } else if (frame > 30 && destroyedAt < 0 && !old.Get()) {
            destroyedAt = frame;
        }
        if (frame == 59 && local) afterHero = local->propertyConfigId;
    }, 60);
    core::EventDispatcher::Instance().RemoveListener("UserDataEventOnUserChangeSkin", listener);
    ASSERT_TRUE(r.Played()) << r.error;
    EXPECT_EQ(remade, 1);
    EXPECT_GT(destroyedAt, 30) << "the old hero is gone";
    EXPECT_EQ(afterHero, player::UserDataManager::Instance().GetCharacterCurSkin());
}

// The same with the wolf worn (the pet window's close rebuilds both): the old hero's wolf goes
// with it, and one wolf follows the new hero, also when the rebuild comes before the first wolf
// has begun to follow its hero (the pet window closed within a second of the hall's start).
TEST_F(LobbyRunTest, RecreatingTheLobbyHeroWithAWornPetLeavesOneWolfFollowingTheNewHero) {
    for (const int rebuildAt : {1, 5, 15, 30, 45, 60, 90, 120}) {
        SCOPED_TRACE("rebuilt at frame " + std::to_string(rebuildAt));
        WearWolf();
        int most = 0;
        std::vector<std::string> lastPets;
        bool lastFollowsLocal = false;
        const LobbyResult r = Play([&](int frame) {
            battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
            const std::vector<battle::PropertyHolder*> pets = LivingPets();
            // Wolves that have not begun to follow count too.
            int wolves = 0;
            for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
                const battle::PropertyHolder* h = ref.Get();
                if (h && h->propertyConfigId == "PetWolf" && !h->isDead()) ++wolves;
            }
            most = std::max(most, wolves);
            lastPets.clear();
            for (const battle::PropertyHolder* p : pets) lastPets.push_back(p->propertyConfigId);
            lastFollowsLocal = !pets.empty() && local && pets.front()->targetHolder.Get() == local;
            if (frame == rebuildAt) RecreateLobbyHero();
        }, 300);
        ASSERT_TRUE(r.Played()) << r.error;
        EXPECT_EQ(most, 1) << "one pet at a time";
        EXPECT_EQ(lastPets, std::vector<std::string>{"PetWolf"});
        EXPECT_TRUE(lastFollowsLocal);
    }
}

// The pets the account does not wear, owned or not, stand in the client's hall at their places
// ("WolfNpcCharacter" 5,1 and "OwlNpcCharacter" 7,1, below the pet keeper), following nobody; the worn one follows the
// hero instead. Closing the pet window after the owl was put on in place of the wolf makes the
// hall's pets again: the wolf stands at its place and the owl follows the hero.
TEST_F(LobbyRunTest, ThePetsNotWornStandInTheHallAndThePetWindowsCloseMakesThemAgain) {
    using Standing = std::vector<std::pair<std::string, sim::TDVector2>>;
    const auto standing = [] {
        Standing pets;
        for (const auto& ref : battle::mapeditor::MapEditorPrefabInit::LobbyPetList()) {
            engine::GameObject* obj = ref.Get();
            battle::PropertyHolder* h = obj ? obj->GetComponent<battle::PropertyHolder>() : nullptr;
            if (h && !h->isDead() && !h->isPet()) pets.emplace_back(h->propertyConfigId, h->pos());
        }
        return pets;
    };
    const sim::TDVector2 wolfPlace(sim::FP(5), sim::FP(1)), owlPlace(sim::FP(7), sim::FP(1));
    const auto wear = [](const char* worn) {
        std::vector<player::PetPtr> pets;
        for (const char* id : {"Wolf", "Owl"}) {
            auto pet = std::make_shared<player::MyPetData>();
            pet->petid = std::string(id);
            pet->petlevel = 1;
            pet->iswear = worn != nullptr && std::string(worn) == id;
            pets.push_back(pet);
        }
        player::UserDataManager::Instance().mutableData().petDataArray = pets;
    };
    struct Case {
        const char* worn;  // nullptr: none
        const char* wornLater;
        Standing standing;
        std::vector<std::string> following;
    };
    const Case cases[] = {
        {nullptr, nullptr, {{"PetWolf", wolfPlace}, {"Owl", owlPlace}}, {}},
        {"Wolf", nullptr, {{"Owl", owlPlace}}, {"PetWolf"}},
        {"Owl", nullptr, {{"PetWolf", wolfPlace}}, {"Owl"}},
        {"Wolf", "Owl", {{"PetWolf", wolfPlace}}, {"Owl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.worn ? c.worn : "none") + " then " + (c.wornLater ? c.wornLater : "-"));
        wear(c.worn);
        Standing last;
        std::vector<std::string> following;
        LobbyOptions options = DemoHall();
        options.scene = LobbyHall::kClientScene;
        options.frames = 300;
        options.onFrame = [&](int frame) {
            if (frame == 100 && c.wornLater) {
                wear(c.wornLater);
                ASSERT_TRUE(ui::NewPetsNotification::services.rebuildLobby);
                ui::NewPetsNotification::services.rebuildLobby();
            }
            last = standing();
            following.clear();
            for (const battle::PropertyHolder* p : LivingPets()) following.push_back(p->propertyConfigId);
        };
        const LobbyResult r = PlayLobby(options);
        ASSERT_TRUE(r.Played()) << r.error;
        EXPECT_EQ(last, c.standing);
        EXPECT_EQ(following, c.following);
    }
}

TEST_F(LobbyRunTest, TheLobbyAnnouncesItselfChecksTheUploadsAndShowsTheAnnouncement) {
    // A room the player is no longer in whose record needs no upload: the check drops it.
    match::UploadRecordManager::AddRoomName("old-room");
    ASSERT_TRUE(match::UploadRecordManager::Find("old-room"));
    const LobbyResult r = Play({}, 60);
    ASSERT_TRUE(r.Played()) << r.error;
    EXPECT_FALSE(match::UploadRecordManager::Find("old-room"));
    std::shared_ptr<net::C2S_PlaySceneState> state;
    for (const auto& m : sent) {
        if (auto s = std::dynamic_pointer_cast<net::C2S_PlaySceneState>(m)) state = s;
    }
    ASSERT_TRUE(state);
    EXPECT_EQ(state->uid, "u-lobby");
    EXPECT_EQ(state->type, 0);
    ASSERT_EQ(r.shown.warnings.size(), 1u);
    EXPECT_NE(r.shown.warnings[0].find("maintenance at noon"), std::string::npos);
}

// The login announcement is the modal warning popup over the lobby, closed by its button; one the
// player may close is shown once: the lobby entered again after a run leaves it closed.
TEST_F(LobbyRunTest, TheLoginAnnouncementShowsOnceAsAPopupItsButtonCloses) {
    const AssetPopups popups;
    const OnceAnnouncement once;
    const auto warning = [] {
        const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath);
        return popup != nullptr && popup->IsVisible();
    };
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first lobby" : "the lobby again");
        bool shown = false;
        std::string message;
        bool closed = false;
        const LobbyResult r = Play([&](int frame) {
            if (frame == 100) {
                shown = warning();
                if (!shown) return;
                const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::UINotificationUtil::BaseNotificationPath);
                message = popup.ReadText("Background/Scroll/Message");
                popup.Click("Background/CloseBtn");
            }
            if (frame == 150) closed = !warning();
        }, 160);
        ASSERT_TRUE(r.Played()) << r.error;
        EXPECT_TRUE(r.shown.popupErrors.empty()) << r.shown.popupErrors.front();
        EXPECT_EQ(shown, first);
        EXPECT_EQ(r.shown.warnings.size(), first ? 1u : 0u);
        if (first) {
            EXPECT_EQ(message, "maintenance at noon");
        }
        EXPECT_TRUE(closed);
    }
}

// The login tells the server no language: the announcement's title and a text that is a term show
// in the language chosen, in the popup and in what the lobby records.
TEST_F(LobbyRunTest, TheLoginAnnouncementShowsInTheLanguageChosen) {
    const AssetPopups popups;
    const OnceAnnouncement once;
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese", "English"});
    for (const auto& [term, english] : {std::pair<const char*, const char*>{"公告", "Announcement"}, {"中午停机维护", "Maintenance at noon"}}) {
        source.SetTerm(term, 0, term);
        source.SetTerm(term, 1, english);
    }
    localization::LocalizationManager::AddSource(std::move(source));
    const struct {
        const char* language;
        const char* content;
        const char* title;
        const char* shown;
    } cases[] = {
        {"English", "中午停机维护", "Announcement", "Maintenance at noon"},
        {"Chinese", "中午停机维护", "公告", "中午停机维护"},
        {"English", "今晚活动开启", "Announcement", "今晚活动开启"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.content);
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        OnceAnnouncement::Reset();
        player::UserDataManager::Instance().mutableData().announcementData->content = std::string(c.content);
        std::string title, message;
        const LobbyResult r = Play([&](int frame) {
            if (frame != 100) return;
            const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath);
            if (popup == nullptr || !popup->IsVisible()) return;
            const ui::UIDriver d = ui::UIDriver::ForPopup(ui::UINotificationUtil::BaseNotificationPath);
            title = d.ReadText("Background/Title");
            message = d.ReadText("Background/Scroll/Message");
            d.Click("Background/CloseBtn");
        }, 120);
        ASSERT_TRUE(r.Played()) << r.error;
        EXPECT_TRUE(r.shown.popupErrors.empty()) << r.shown.popupErrors.front();
        EXPECT_EQ(r.shown.warnings, std::vector<std::string>{std::string(c.title) + ": " + c.shown});
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(message, c.shown);
    }
    localization::LocalizationManager::ResetForTesting();
}

// The player leaves for a room just as the login announcement opens (a room's master starts the
// match): the announcement goes with the lobby at once, instead of covering the waiting room's
// start strip, and counts as unseen, so the next lobby shows it again; one closed by its button
// stays seen.
TEST_F(LobbyRunTest, AnAnnouncementStillUpWhenTheLobbyGoesGoesWithItAndShowsAtTheNextLobby) {
    const AssetPopups popups;
    const OnceAnnouncement once;
    engine::ManualClock clock;
    engine::World world(clock);
    const auto warning = [] {
        const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath);
        return popup != nullptr && popup->GetGameObject().ActiveInHierarchy() ? popup : nullptr;
    };
    const LobbyOptions options = DemoHall();
    LobbyHall::SetUp setUp;
    setUp.frameClock = &clock;
    for (const bool closedByPlayer : {false, true}) {
        SCOPED_TRACE(closedByPlayer ? "closed by its button" : "left up");
        {
            LobbyHall hall(world, options, setUp);
            bool closed = false;
            for (int frame = 0; frame < 200 && !closed; ++frame) {
                clock.Advance(LocalPlayClock::kFrameSeconds);
                world.RunFrame();
                hall.AfterFrame();
                if (!warning() || !warning()->IsVisible()) continue;
                if (!closedByPlayer) break;  // left as it opened
                const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::UINotificationUtil::BaseNotificationPath);
                if (!popup.State("Background/CloseBtn").interactable) continue;
                popup.Click("Background/CloseBtn");
                closed = true;
            }
            // Shown the first time and again, the player not having closed it.
            ASSERT_EQ(hall.Shown().warnings.size(), 1u);
            EXPECT_NE(hall.Shown().warnings[0].find("maintenance at noon"), std::string::npos);
            ASSERT_NE(warning(), nullptr);
            EXPECT_EQ(closedByPlayer, closed);
            EXPECT_EQ(OnceAnnouncement::Seen(), 7);
        }
        // Nothing of the lobby's is left over the next screen (the one its button closed is on its
        // way out).
        const engine::Popup* left = warning();
        EXPECT_TRUE(left == nullptr || (closedByPlayer && !left->IsVisible()));
        EXPECT_EQ(OnceAnnouncement::Seen(), closedByPlayer ? 7 : 0);
    }
}

// The client's lobby hooks for the tower and endless-mode triggers open the real panels.
TEST_F(LobbyRunTest, TheTowerAndEndlessTriggersOpenTheirPanels) {
    const AssetPopups popups;
    std::vector<bool> visible;
    const LobbyResult result = Play([&visible](int frame) {
        if (frame == 20) {
            match::LobbyTriggerManager::Popups().Tower(true);
            match::LobbyTriggerManager::Popups().DeepDark(false);
        }
        if (frame != 21) return;
        for (std::string_view path : {ui::UINotificationUtil::TowerNotification, ui::UINotificationUtil::NewDeepDarkNotification}) {
            const engine::Popup* popup = ui::UINotificationUtil::Cached(path);
            visible.push_back(popup != nullptr && popup->GetGameObject().ActiveInHierarchy());
        }
    }, 30);
    ASSERT_TRUE(result.Played()) << result.error;
    EXPECT_EQ(visible, (std::vector<bool>{true, true}));
    EXPECT_TRUE(result.shown.popupErrors.empty()) << result.shown.popupErrors.front();
    EXPECT_EQ(result.shown.towerOpened, 1);
    EXPECT_EQ(result.shown.deepDarkOpened, 1);
}

TEST_F(LobbyRunTest, LooseBaseWeaponsGoAndHeldOrOtherWeaponsStay) {
    // "Pistol" held or loose, "Claw" loose, by weapon name.
    using Census = std::multiset<std::string>;
    Census before;
    Census after;
    const auto census = [] {
        Census names;
        for (auto* w : engine::World::Current().FindComponents<battle::weapons::BaseWeapon>(false)) {
            names.insert(w->ToString() + (w->holder.Get() ? " held" : " loose"));
        }
        return names;
    };
    const LobbyResult r = Play(
        [&](int frame) {
            battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
            auto* equipment = local ? local->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
            // After the statue swap: a pistol (every hero's base weapon here) and a claw (a
            // monster's) lie on the floor.
            if (frame == 150 && equipment) {
                (void)equipment->MakeWeapon("Pistol", "", local->pos() + sim::TDVector2(sim::FP(3), sim::FP::Zero));
                (void)equipment->MakeWeapon("Claw", "", local->pos() + sim::TDVector2(sim::FP(-3), sim::FP::Zero));
            }
            if (frame == 152) {
                before = census();
                match::LobbyCustomTandemManager::Lobby().DestroyLooseBaseWeapons();
            }
            if (frame == 154) after = census();
        },
        160);
    ASSERT_TRUE(r.Played()) << r.error;
    EXPECT_EQ(before, (Census{"Claw loose", "Pistol held", "Pistol loose"}));
    EXPECT_EQ(after, (Census{"Claw loose", "Pistol held"}));
}

// The hall's claw machine character (its property row is the machine's), or null.
battle::PropertyHolder* HallMachine() {
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = holder.Get();
        if (h != nullptr && h->propertyConfigId == ui::DollMachineNotification::kMachineConfigId) return h;
    }
    return nullptr;
}

// The claw machine stands in both lobby halls; talking to it and answering its first choice
// opens its popup.
TEST_F(LobbyRunTest, TheHallsClawMachineOpensItsPopupByItsTalk) {
    const AssetPopups popups;
    std::string machineTalker;
    bool shownBeforeAnswer = true;
    bool shown = false;
    const LobbyResult result = Play([&](int frame) {
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        battle::PropertyHolder* machine = HallMachine();
        if (local == nullptr || machine == nullptr) return;
        auto* item = machine->GetGameObject().GetComponent<sim::FastPhysicsItem>();
        battle::talk::NPCTalker* talker = item != nullptr ? match::NpcTalkerBehaviour::Of(*item) : nullptr;
        battle::talk::BaseTalkController* talk = match::TalkControllerBehaviour::Of(*local);
        if (frame == 150 && talker != nullptr && talk != nullptr) {
            machineTalker = talker->npcTalkConfigRow ? talker->npcTalkConfigRow->ID : std::string("-");
            talk->AutoTalk(talker);
        }
        const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::DollMachineNotification);
        const bool visible = popup != nullptr && popup->GetGameObject().ActiveInHierarchy();
        if (frame == 159) shownBeforeAnswer = visible;
        if (frame == 160 && talk != nullptr) talk->SetTalkSelect(0);
        if (frame == 175) shown = visible;
    }, 180);
    ASSERT_TRUE(result.Played()) << result.error;
    EXPECT_EQ(machineTalker, "NPC_DollMachine");
    EXPECT_FALSE(shownBeforeAnswer);
    EXPECT_TRUE(shown);

    // The client's hall holds it too.
    const auto content = FolderContent(tree_paths::AssetsDir());
    const std::string scene = content->SceneText(LobbyHall::kClientScene);
    EXPECT_NE(scene.find("\"PropertyConfig\": \"NPCDollMachine\""), std::string::npos);
}

// The shop keeper, the smith and the alchemist stand in both lobby halls. Their panel opens only
// when a person who walked up answers their question; offered the talk (the hero in reach), the
// bot answers none, so its run goes on under no panel. The store waits for its unlock: answered
// before it, a toast tells why.
TEST_F(LobbyRunTest, TheHallsStoreSmithAndAlchemistOpenTheirPanelsOnlyWhenAnswered) {
    const AssetPopups popups;
    const struct {
        const char* row;
        const char* talker;
        std::string popup;
        int unlock;  // the unlock row its panel waits for; 0: none
    } npcs[] = {{"NPCStore", "NPC_Store", ui::UINotificationUtil::NewStoreNotification, 18},
                {"NPCSmith", "NPC_Smith", ui::UINotificationUtil::NewForgingNotification, 0},
                {"NPCAlchemist", "NPC_Alchemist", ui::UINotificationUtil::NewForgingPotionNotification, 0}};
    const auto content = FolderContent(tree_paths::AssetsDir());
    auto& unlocks = player::UserDataManager::Instance().mutableData().unlockItemSet;
    for (const auto& npc : npcs) {
        for (const bool locked : {false, true}) {
            if (locked && npc.unlock == 0) continue;
            if (npc.unlock != 0 && !locked) unlocks.insert(npc.unlock);
            if (locked) unlocks.erase(npc.unlock);
            for (const bool person : {true, false}) {
                if (locked && !person) continue;
                SCOPED_TRACE(std::string(npc.row) + (person ? " answered" : " offered to the bot") + (locked ? ", locked" : ""));
                bool toasted = false;
                std::string talkerRow;
                bool shownOnOffer = true;
                bool shown = false;
                const LobbyResult result = Play([&](int frame) {
                    battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
                    battle::PropertyHolder* holder = nullptr;
                    for (const auto& [index, h] : battle::PropertyManager::Instance().propertyDic()) {
                        if (h.Get() != nullptr && h->propertyConfigId == npc.row) holder = h.Get();
                    }
                    if (local == nullptr || holder == nullptr) return;
                    auto* item = holder->GetGameObject().GetComponent<sim::FastPhysicsItem>();
                    battle::talk::NPCTalker* talker = item != nullptr ? match::NpcTalkerBehaviour::Of(*item) : nullptr;
                    battle::talk::BaseTalkController* talk = match::TalkControllerBehaviour::Of(*local);
                    if (frame == 150 && talker != nullptr && talk != nullptr) {
                        talkerRow = talker->npcTalkConfigRow ? talker->npcTalkConfigRow->ID : std::string("-");
                        talk->AutoTalk(talker);
                    }
                    const engine::Popup* popup = ui::UINotificationUtil::Cached(npc.popup);
                    const bool visible = popup != nullptr && popup->GetGameObject().ActiveInHierarchy();
                    if (frame == 159) shownOnOffer = visible;
                    if (frame == 160 && person && talk != nullptr) talk->SetTalkSelect(0);
                    if (frame == 175) shown = visible;
                    if (const engine::Popup* toast = ui::UINotificationUtil::Cached(ui::UINotificationUtil::ToastNotificationPath);
                        frame > 160 && toast != nullptr && toast->IsVisible()) {
                        toasted = true;
                    }
                }, 180);
                ASSERT_TRUE(result.Played()) << result.error;
                EXPECT_EQ(talkerRow, npc.talker);
                EXPECT_FALSE(shownOnOffer);
                EXPECT_EQ(shown, person && !locked);
                EXPECT_EQ(toasted, locked);
                if (engine::Popup* popup = ui::UINotificationUtil::Cached(npc.popup); popup && popup->IsVisible()) popup->Hide();
            }
        }
        // The client's hall holds it too.
        EXPECT_NE(content->SceneText(LobbyHall::kClientScene).find(std::string("\"PropertyConfig\": \"") + npc.row + "\""),
                  std::string::npos);
    }
}

// The smith's first answer opens the smithy and ends the talk in the same tick: the hall's talk
// box closes under the panel (its strip once the pick's moment is over), and nothing of the talk
// is left to show when the smithy closes.
TEST_F(LobbyRunTest, TheSmithsTalkBoxClosesAsTheSmithyOpens) {
    const AssetPopups popups;
    ui::RegisterGuidePanels();
    ui::UINewTalk* box = nullptr;
    ui::UINotificationUtil::LoadedTemplate boxTemplate;
    bool askedBeforeAnswer = false, smithyShown = false, stripAfter = true, bubbleAfter = true, coverAfter = true;
    const LobbyResult result = Play([&](int frame) {
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        battle::PropertyHolder* smith = nullptr;
        for (const auto& [index, h] : battle::PropertyManager::Instance().propertyDic()) {
            if (h.Get() != nullptr && h->propertyConfigId == "NPCSmith") smith = h.Get();
        }
        if (local == nullptr || smith == nullptr) return;
        if (frame == 140) {
            // The box the window puts over the hall, from its template file.
            engine::World& world = engine::World::Current();
            boxTemplate = app::test::AssetPopupTemplate(ui::UINewTalk::kTemplate);
            if (boxTemplate.root != nullptr) {
                box = world.Instantiate(*boxTemplate.root, &world.CreateObject("HallTalkCanvas")).GetComponent<ui::UINewTalk>();
            }
        }
        auto* item = smith->GetGameObject().GetComponent<sim::FastPhysicsItem>();
        battle::talk::NPCTalker* talker = item != nullptr ? match::NpcTalkerBehaviour::Of(*item) : nullptr;
        battle::talk::BaseTalkController* talk = match::TalkControllerBehaviour::Of(*local);
        if (frame == 150 && talker != nullptr && talk != nullptr) talk->AutoTalk(talker);
        if (frame == 159 && box != nullptr) askedBeforeAnswer = box->StripShown() && box->BubbleShown();
        if (frame == 160 && talk != nullptr) talk->SetTalkSelect(0);
        if (frame == 185 && box != nullptr) {
            const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewForgingNotification);
            smithyShown = popup != nullptr && popup->GetGameObject().ActiveInHierarchy();
            stripAfter = box->StripShown();
            bubbleAfter = box->BubbleShown();
            coverAfter = box->CoverShown();
        }
    }, 190);
    ASSERT_TRUE(result.Played()) << result.error;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(askedBeforeAnswer);
    EXPECT_TRUE(smithyShown);
    EXPECT_FALSE(stripAfter);
    EXPECT_FALSE(bubbleAfter);
    EXPECT_FALSE(coverAfter);
    if (engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewForgingNotification); popup && popup->IsVisible()) {
        popup->Hide();
    }
}

// A person walks to the smith, takes his first answer (the smithy opens) and the game server's
// forged spear lands at the hero's feet while the smithy stands. The smith asks again once his
// busy second is over, but the spear lies nearer than he stands: it becomes the hand's pick,
// the smith's offer is withdrawn, and the interaction takes the spear into the hero's hands
// instead of answering the smith (the smithy opens once, on the answer).
TEST_F(LobbyRunTest, TheForgedSpearLandsAtTheHerosFeetAndTheInteractionTakesItNotTheSmithsTalk) {
    const AssetPopups popups;
    std::atomic<bool> walking{true};
    std::atomic<int> pressFrom{-1};
    battle::ScriptedInputDevice person([&](int tick) {
        battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
        if (tick >= 100 && walking) r.move = sim::TDVector2(sim::FP::Zero, -sim::FP::One);
        const int from = pressFrom;
        constexpr auto kInteract = static_cast<std::size_t>(battle::ButtonName::Button7);
        r.buttonState[kInteract] = from >= 0 && tick >= from && tick < from + 3 ? 2 : 1;
        r.buttonIndex[kInteract] = from >= 0 && tick >= from ? 1 : 0;
        return r;
    });
    struct Seen {
        int offeredAt = -1;      // the smith's first offer
        int smithyShowings = 0;  // hidden to shown changes
        bool smithyWas = false;
        bool askedAgain = false;     // the smith's offer came back under the smithy
        bool spearPicked = false;    // the hand's pick once the spear lay there
        bool offerWithdrawn = false;
        std::string weapon;          // in the hero's hands at the end
        bool spearOnGround = true;
    } seen;
    LobbyOptions options = DemoHall();
    options.scene = LobbyHall::kClientScene;
    options.frames = 700;
    options.inputDevice = &person;
    options.onFrame = [&](int frame) {
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (local == nullptr) return;
        if (local->pos().y < sim::FP(-3) + sim::FP::Half) walking = false;
        const battle::talk::BaseTalkController* talk = match::TalkControllerBehaviour::Of(*local);
        battle::level::BasePickUpController* hand = battle::level::BasePickUpController::Of(*local);
        ASSERT_NE(talk, nullptr);
        ASSERT_NE(hand, nullptr);
        const sim::FastPhysicsItem* pick = hand->SelectedItem();
        const std::string picked = pick != nullptr ? pick->GetGameObject().Name() : std::string();
        engine::Popup* smithy = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewForgingNotification);
        const bool shown = smithy != nullptr && smithy->GetGameObject().ActiveInHierarchy();
        if (shown && !seen.smithyWas) ++seen.smithyShowings;
        seen.smithyWas = shown;
        if (seen.offeredAt < 0 && talk->curTalker != nullptr && picked == "NPCSmith") {
            seen.offeredAt = frame;
            person.SendUISelect(sim::TandemManager::Ticks(), 0);
        }
        if (frame == 400) {
            seen.askedAgain = shown && talk->curTalker != nullptr && !talk->isEnterTalk;
            // What the account store does with the game server's success: the spear is set down
            // at the hero's feet; the smithy closes itself.
            player::UserDataManager::Instance().services().forgedItem(1, "Spear");
            smithy->Hide();
        }
        if (frame == 450) {
            seen.spearPicked = picked.rfind("Spear", 0) == 0;
            seen.offerWithdrawn = talk->curTalker == nullptr;
            pressFrom = sim::TandemManager::Ticks() + 1;
        }
        if (frame == 699) {
            const auto* equipment = local->GetComponent<battle::equipment::EquipmentManager>();
            const battle::weapons::BaseWeapon* held = equipment != nullptr ? equipment->weapon.Get() : nullptr;
            seen.weapon = held != nullptr && held->weaponRow ? held->weaponRow->WeaponName : std::string();
            seen.spearOnGround = false;
            for (const battle::weapons::BaseWeapon* w : engine::World::Current().FindComponents<battle::weapons::BaseWeapon>(true)) {
                if (w->weaponRow && w->weaponRow->WeaponName == "Spear" && !w->holder.Get()) seen.spearOnGround = true;
            }
        }
    };
    const LobbyResult r = PlayLobby(options);
    ASSERT_TRUE(r.Played()) << r.error;
    ASSERT_GE(seen.offeredAt, 0) << "the hero reached the smith";
    EXPECT_TRUE(seen.askedAgain) << "the smith asks again after his busy second";
    EXPECT_TRUE(seen.spearPicked) << "the spear at the hero's feet is the hand's pick";
    EXPECT_TRUE(seen.offerWithdrawn);
    EXPECT_EQ(seen.smithyShowings, 1) << "the interaction answered the smith";
    EXPECT_EQ(seen.weapon, "Spear");
    EXPECT_FALSE(seen.spearOnGround);
}

// The client's hall under the lobby HUD: each NPC the tours name stands in it with a talk tree
// that loads. A new account's locked NPCs are gone from the minimap and talk their not-open
// tree, and its locked boards are disabled; once the account holds their unlocks they show, talk
// their own tree, and the ones with a badge carry it, floated over the NPC too and lit as the
// account's state says.
TEST_F(LobbyRunTest, TheHallsNpcGatesHideLockedNpcsAndBadgeTheOpenOnes) {
    using UI = player::UnlockItem;
    const struct {
        const char* row;
        const char* lockedTree;  // what the locked NPC says
        const char* openTree;
        int unlock;
        bool worldBadge;
    } npcs[] = {
        {"NPCKate", "KateUnopenTalk", "KateTalk", static_cast<int>(UI::Achievement), true},
        {"NPCAlice", "AliceUnopenTalk", "AliceTalk", static_cast<int>(UI::Strength), false},
        {"NPCColdWater", "WaterUnopenTalk", "WaterTalk", static_cast<int>(UI::CardBox), true},
        {"NPCLobbyCardStone", "NewCardPackageShopUnopenTalk", "NewCardPackageShopTalk", static_cast<int>(UI::CardBox), false},
        {"NPCLobbyFactor", "FactorUnopenTalk", "FactorTalk", static_cast<int>(UI::FactorNpc), true},
        {"NPCAragornLobby", "AragornUnopenTalkTalk", "AragornTalk", static_cast<int>(UI::TrainingRoom), false},
        {"NPCForger", "ForgerUnopenTalk", "ForgerTalk", static_cast<int>(UI::ForgingWeapon), false},
        {"NPCNami", "NamiUnopenTalk", "NamiTalk", static_cast<int>(UI::ForgingPotion), false},
        {"NPCSeeya", "SeeyaUnopenTalk", "SeeyaTalk", static_cast<int>(UI::ShipEffect), false},
        {"NPCPet", "NPCPetTalk", "NPCPetTalk", static_cast<int>(UI::Pets), false},
        {"NPCPetSummoned", "NPCPetSummonedUnlockTalk", "NPCPetSummonedTalk", static_cast<int>(UI::SigilExtract), false},
        {"NPCDollMachine", "DollMachineUnopenTalk", "DollMachine", static_cast<int>(UI::DollMachine), true},
    };
    const AssetPopups popups;
    player::UserData& account = player::UserDataManager::Instance().mutableData();
    account.achievementDataRedImageList = {0, 2};
    auto unread = std::make_shared<net::S2C_MailData>();
    unread->type = 0;
    unread->status = 0;
    account.mailDataList = {unread};
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "unlocked" : "a new account");
        account.unlockItemSet.clear();
        if (open) {
            for (const auto& npc : npcs) account.unlockItemSet.insert(npc.unlock);
            for (const UI more : {UI::DifficultLongMap, UI::EveryDayMission, UI::Tower}) account.unlockItemSet.insert(static_cast<int>(more));
        }
        engine::ManualClock clock;
        engine::World world(clock);
        // The HUD's template read as the client reads its resources, through a folder of its own
        // (a shared one kept the link of whichever checkout ran first).
        const testcommon::TempFolder folder("lobby_npc_gates");
        const std::filesystem::path& root = folder.Path();
        std::filesystem::create_directories(root / "Assets");
        std::filesystem::create_directory_symlink(tree_paths::AssetsDir(), root / "Assets" / "Resources");
        const engine::AssetStore store(root);
        world.SetAssetStore(&store);
        ui::UIGame::nextSceneName = "Lobby";
        engine::GameObject& screen = ui::OpenScreenTemplate(world, ui::UIGame::kTemplate, 1280, 720, 10);
        ui::UIGame::nextSceneName.clear();
        ui::UIGame* hud = screen.GetComponent<ui::UIGame>();
        ASSERT_NE(hud, nullptr);
        LobbyOptions options;
        options.content = FolderContent(tree_paths::AssetsDir());
        options.scene = LobbyHall::kClientScene;
        options.localUserId = [] { return std::string("u-lobby"); };
        options.connected = [] { return true; };
        options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
        options.tapGuide = false;
        options.openGuides = false;
        LobbyHall::SetUp setUp;
        setUp.frameClock = &clock;
        setUp.ownScene = true;
        LobbyHall hall(world, options, setUp);
        for (int frame = 0; frame < 60; ++frame) {
            clock.Advance(LocalPlayClock::kFrameSeconds);
            world.RunFrame();
            hall.AfterFrame();
        }
        ASSERT_NE(hud->miniMap(), nullptr) << "the hall's minimap picture";
        // A world badge marks a figure of the hall: it draws before the HUD on the HUD's canvas,
        // so the unfolded friend list covers it as it covers the figure.
        const auto drawnUnderTheHud = [&screen](const engine::GameObject& badge) {
            return badge.Parent() == screen.Parent() && badge.SiblingIndex() < screen.SiblingIndex();
        };
        for (const auto& npc : npcs) {
            SCOPED_TRACE(npc.row);
            battle::PropertyHolder* holder = nullptr;
            for (const auto& [index, h] : battle::PropertyManager::Instance().propertyDic()) {
                if (h.Get() != nullptr && h->propertyConfigId == npc.row) holder = h.Get();
            }
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->GetGameObject().Name(), npc.row);
            auto* item = holder->GetGameObject().GetComponent<sim::FastPhysicsItem>();
            const battle::talk::NPCTalker* talker = item != nullptr ? match::NpcTalkerBehaviour::Of(*item) : nullptr;
            ASSERT_NE(talker, nullptr);
            ASSERT_NE(talker->behaviorResource, nullptr);
            const std::string tree = talker->behaviorResource->Name();
            const std::string expected = std::string(open ? npc.openTree : npc.lockedTree) + ".json";
            EXPECT_EQ(tree.substr(tree.size() - std::min(tree.size(), expected.size())), expected) << tree;
            EXPECT_EQ(holder->miniMapShowType == battle::MiniMapShowType::Hide, !open);
            engine::GameObject* badge = hud->RedImageFollow(holder->index);
            EXPECT_EQ(badge != nullptr, open && npc.worldBadge);
            if (badge != nullptr) {
                auto* follow = badge->GetComponent<ui::UIFollow>();
                ASSERT_NE(follow, nullptr);
                EXPECT_EQ(follow->target.Get(), &holder->GetGameObject());
                EXPECT_TRUE(drawnUnderTheHud(*badge));
                // Kate's dot: an achievement waits; the card box's: no card can rise yet.
                if (std::string(npc.row) == "NPCKate") {
                    EXPECT_TRUE(badge->Find("Red")->ActiveSelf());
                }
            }
        }
        // The hall's boards: the daily-task and tower boards, locked, are disabled and off the
        // minimap; the mailbox is always open. An open mailbox or task board carries its HUD
        // button's red dot on its marker, floated over the board and lit as the button's is (an
        // unread mail waits; no task is done).
        const struct {
            const char* name;
            bool gated;
            bool badge;
            bool lit;
        } boards[] = {
            {"DailyTaskNotification", true, true, false},
            {"TowerNotificationTrigger", true, false, false},
            {"MailBox", false, true, true},
        };
        for (const auto& b : boards) {
            SCOPED_TRACE(b.name);
            engine::GameObject* board = world.Find(b.name);
            ASSERT_NE(board, nullptr);
            auto* trigger = board->GetComponent<battle::level::BaseTrigger>();
            ASSERT_NE(trigger, nullptr);
            const bool shown = open || !b.gated;
            EXPECT_EQ(trigger->IsTriggerEnabled(), shown);
            EXPECT_EQ(hud->TriggerMarker(*trigger) != nullptr, shown);
            engine::GameObject* badge = hud->TriggerRedImageFollow(*trigger);
            ASSERT_EQ(badge != nullptr, shown && b.badge);
            if (badge == nullptr) continue;
            auto* follow = badge->GetComponent<ui::UIFollow>();
            ASSERT_NE(follow, nullptr);
            EXPECT_EQ(follow->target.Get(), board);
            EXPECT_TRUE(drawnUnderTheHud(*badge));
            ASSERT_NE(badge->Find("Red"), nullptr);
            EXPECT_EQ(badge->Find("Red")->ActiveSelf(), b.lit);
        }
    }
}

// Claw machine prizes land as loose weapons beside the machine character: the popup's three half
// a second after it hides, and one the account store hands over at once.
TEST_F(LobbyRunTest, ClawMachinePrizesLandBesideTheMachineInTheLobby) {
    using Census = std::multiset<std::string>;
    const auto loose = [] {
        Census names;
        for (auto* w : engine::World::Current().FindComponents<battle::weapons::BaseWeapon>(false)) {
            if (!w->holder.Get()) names.insert(w->ToString());
        }
        return names;
    };
    Census before, early, popupDrop, storeDrop;
    bool machineStands = false;
    const LobbyResult r = Play(
        [&](int frame) {
            if (frame == 170) {
                machineStands = HallMachine() != nullptr;
                before = loose();
                ui::DollMachineNotification::CreateItemCreateByDollNotificaiton({1, 1, 1}, {"Pistol", "Pistol", "Claw"}, sim::FP::Half);
            }
            if (frame == 172) early = loose();
            if (frame == 210) {
                popupDrop = loose();
                player::UserDataManager::Instance().services().dollMachinePrize(1, "Pistol");
            }
            if (frame == 220) storeDrop = loose();
        },
        225);
    ASSERT_TRUE(r.Played()) << r.error;
    ASSERT_TRUE(machineStands) << "the hall's claw machine";
    EXPECT_EQ(early, before) << "half a second of simulation time first";
    Census three = before;
    three.insert({"Pistol", "Pistol", "Claw"});
    EXPECT_EQ(popupDrop, three);
    three.insert("Pistol");
    EXPECT_EQ(storeDrop, three);
}

// What the forge made lands in the lobby as the account store hands it over: the weapons (the
// pistol and the spear of the smithy's second page) and the potion as pick-ups, set down inside
// the lobby's simulation at the hero's feet.
TEST_F(LobbyRunTest, AForgedWeaponAndARefinedPotionLandInTheLobby) {
    const auto weaponsNamed = [](const std::string& name) {
        int n = 0;
        for (auto* w : engine::World::Current().FindComponents<battle::weapons::BaseWeapon>(false)) n += w->ToString() == name;
        return n;
    };
    const auto pistols = [&] { return weaponsNamed("Pistol"); };
    const auto spears = [&] { return weaponsNamed("Spear"); };
    const auto healingPotions = [] {
        int n = 0;
        for (auto* d : engine::World::Current().FindComponents<battle::level::BuilderCreateSerializeData>(false)) {
            n += d->FindValue("BottleConfig") == std::optional<std::string>("Bottle_Heal");
        }
        return n;
    };
    int pistolsBefore = -1, pistolsAfter = -1, potionsBefore = -1, potionsAfter = -1, spearsBefore = -1, spearsAfter = -1;
    const LobbyResult r = Play(
        [&](int frame) {
            if (frame == 170) {
                pistolsBefore = pistols();
                spearsBefore = spears();
                potionsBefore = healingPotions();
                auto& forged = player::UserDataManager::Instance().services().forgedItem;
                ASSERT_TRUE(forged) << "the lobby takes what the forge made";
                forged(1, "Pistol");
                forged(1, "Spear");
                forged(5, "Bottle_Heal");
            }
            // The hero standing on the potion may take it up: the most seen counts.
            if (frame > 170) potionsAfter = std::max(potionsAfter, healingPotions());
            if (frame == 180) {
                pistolsAfter = pistols();
                spearsAfter = spears();
            }
        },
        185);
    ASSERT_TRUE(r.Played()) << r.error;
    EXPECT_EQ(pistolsAfter, pistolsBefore + 1);
    EXPECT_EQ(spearsAfter, spearsBefore + 1);
    EXPECT_EQ(potionsAfter, potionsBefore + 1);
    EXPECT_FALSE(player::UserDataManager::Instance().services().forgedItem) << "put back with the lobby";
}

// The lobby's view of the room client and of the account store.
class LobbyRoomClient : public devserver::test::RoomHarness {};

TEST_F(LobbyRoomClient, TheLocalPlayersNameIsTheRoomClientsOwn) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    LobbyShown shown;
    ClientLobbyServices none(nullptr, player::UserDataManager::Instance(), {}, shown);
    EXPECT_EQ(none.LocalPlayerName(), "");
    EXPECT_EQ(none.LoadTemplate("NPCBowman"), nullptr);
    EXPECT_FALSE(none.MainWeapon());
    none.RefreshActors();
    devserver::test::TestClient& c = Login("lobby-u", "Lobbyist");
    ClientLobbyServices services(&c.peer, player::UserDataManager::Instance(), {}, shown);
    EXPECT_EQ(services.LocalPlayerName(), "Lobbyist");
    services.ShowWarning("t", "x", true, false);
    EXPECT_EQ(shown.warnings, (std::vector<std::string>{"t: x"}));
}

// A hero standing still with its wolf beside it stays exactly where it stands while the wolf goes
// to its slot two units behind it, whichever way the hero turns and when (a person's pointer turns
// it): the wolf passes through its hero instead of pushing it about the hall. A turn alone sends
// the wolf nowhere (it finds its slot anew when its hero moves), so a hero turned once the wolf
// stood keeps it where it stood. The hero's raw positions are the same on two runs of the hall.
TEST_F(LobbyRunTest, AStandingHeroStaysPutWhileItsPetGoesToItsSlotWhicheverWayItTurns) {
    using sim::FP;
    using sim::TDVector2;
    struct Case {
        const char* name;
        int turnAt;        // the tick the pointer turns the hero; -1: it keeps its first facing (right)
        TDVector2 facing;  // where it then points
    };
    const Case cases[] = {
        {"facing right", -1, TDVector2(FP::One, FP::Zero)},
        {"turned left while the wolf went", 60, TDVector2(-FP::One, FP::Zero)},
        {"turned left once the wolf stood", 120, TDVector2(-FP::One, FP::Zero)},
        {"turned up once the wolf stood", 90, TDVector2(FP::Zero, FP::One)},
    };
    // Behind the hero's first facing.
    const TDVector2 slotSide(-FP(2), FP::Zero);
    struct Trace {
        std::vector<std::pair<std::int64_t, std::int64_t>> hero;  // raw, each frame once it stands
        TDVector2 pet;                                             // where the wolf stands at the end
        TDVector2 heroAtEnd;
    };
    const auto run = [this](const Case& c) {
        WearWolf();
        battle::ScriptedInputDevice pointer([c](int tick) {
            battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
            if (c.turnAt >= 0 && tick >= c.turnAt) r.direction1 = c.facing;
            return r;
        });
        LobbyOptions options = DemoHall();
        options.scene = LobbyHall::kClientScene;
        options.frames = 400;
        options.inputDevice = &pointer;
        Trace t;
        options.onFrame = [&t](int) {
            battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
            if (!local) return;
            t.hero.emplace_back(local->pos().x.RawValue(), local->pos().y.RawValue());
            t.heroAtEnd = local->pos();
            const std::vector<battle::PropertyHolder*> pets = match::LobbyCustomTandemManager::PetsOf(*local);
            if (!pets.empty()) t.pet = pets.front()->pos();
        };
        const LobbyResult r = PlayLobby(options);
        EXPECT_TRUE(r.Played()) << r.error;
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Trace a = run(c);
        const Trace b = run(c);
        ASSERT_FALSE(a.hero.empty());
        EXPECT_EQ(a.hero, b.hero) << "the hero's raw positions on two runs";
        const std::size_t moved = static_cast<std::size_t>(
            std::find_if(a.hero.begin(), a.hero.end(), [&a](const auto& p) { return p != a.hero.front(); }) - a.hero.begin());
        EXPECT_EQ(moved, a.hero.size()) << "the standing hero moved on frame " << moved << " of " << a.hero.size();
        EXPECT_LT((a.pet - (a.heroAtEnd + slotSide)).magnitude(), FP::Half) << "the wolf stands in its slot";
    }
}

}  // namespace
}  // namespace app
