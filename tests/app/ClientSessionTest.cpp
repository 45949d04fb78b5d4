// The client's session on its own set-up (the services, content, account store and panels the
// client installs) against a devserver process of this build that matches a room of one: its
// phases one at a time, each checked where it hands over to the next, the bot's way out through
// the settings window, and what a session leaves behind in the process once it is gone. (The
// start-up runs once per process: one session a test.)

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ClientPanels.h"
#include "app/ClientSession.h"
#include "app/MatchClient.h"
#include "app/RunBattle.h"
#include "app/RunTalk.h"
#include "battle/level/DreamWaveTimer.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SingleCustomTandemManager.h"
#include "battle/match/SinglePlayerRecord.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "sim/replay/ReplayRecord.h"
#include "platform/log/TimeScale.h"
#include "platform/log/UnfilledHook.h"
#include "platform/engine/World.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/UIDriver.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/cards/Summon.h"
#include "ui/common/UIUtils.h"
#include "ui/guide/GuideNotification.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/EmailNotifications.h"
#include "ui/login/UILogin.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/ReviveNotification.h"
#include "ui/settings/Records.h"
#include "ui/settings/Settings.h"
#include "ui/shop/GiftPack.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/store/StorePanel.h"
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> LinesStarting(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (line.rfind(head, 0) == 0) out.push_back(line);
    }
    return out;
}

class ClientSessionPhases : public ::testing::Test {
protected:
    // The session's game time and the devserver's run this many times as fast as the wall clock
    // (a case about the transport's own timers keeps the real pace).
    static constexpr int kTimeScale = 8;
    void SetUp() override {
        engine::UnfilledHook::Reset();
        ASSERT_TRUE(engine::TimeScale::Set(timeScale_));
        // As the client's main does, once, before any screen opens.
        RegisterClientPanels();
        out_ = fs::temp_directory_path() / ("client_session_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(out_);
        fs::create_directories(out_);
        const fs::path serverOut = out_ / "srv.out";
        const std::string devserver = tree_paths::BuildDir() + "/server/devserver/devserver";
        server_ = ::fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            std::freopen(serverOut.c_str(), "w", stdout);
            std::freopen((out_ / "srv.err").c_str(), "w", stderr);
            const std::string data = (out_ / "srv").string();
            const std::string scale = std::to_string(timeScale_);
            const char* guide = guideFinished_ ? "--guide-finished" : static_cast<char*>(nullptr);
            ::execl(devserver.c_str(), "devserver", "--port", "0", "--data", data.c_str(), "--time-scale", scale.c_str(),
                    "--match-size", "1", guide, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Its port, once it listens (a few seconds at most).
        for (int i = 0; i < 400 && port_ == 0; ++i) {
            for (const std::string& line : LinesStarting(ReadFile(serverOut), "listening on ")) {
                port_ = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
            }
            if (port_ == 0) ::usleep(25000);
        }
        ASSERT_NE(port_, 0) << ReadFile(out_ / "srv.err");
    }
    void TearDown() override {
        if (server_ > 0) {
            ::kill(server_, SIGCONT);  // a case that froze it and stopped short
            ::kill(server_, SIGTERM);
            int status = 0;
            ::waitpid(server_, &status, 0);
        }
        engine::TimeScale::Set(1);
        // A settled run shuts the lobby's go-ahead for the whole process until a login opens it
        // again: the next case's lobby starts as a new process's would.
        match::LobbyCustomTandemManager::isCanTandemBegin = true;
        // The session is the client's own set-up: every hook it asked for was filled.
        EXPECT_TRUE(engine::UnfilledHook::Reported().empty()) << engine::UnfilledHook::Reported().front();
        if (!HasFailure()) fs::remove_all(out_);
    }

    ClientOptions Options() const {
        ClientOptions o;
        o.serverHost = "127.0.0.1";
        o.serverPort = port_;
        o.name = "solo";
        o.room = "phases";
        o.players = 1;
        o.ticks = 300;
        o.reportDir = out_.string();
        return o;
    }

    // Frames until the session reaches phase (true) or is done short of it; seen gathers the
    // phases it was in after each frame (a battle's building usually ends within its frame, so
    // it is left out).
    static bool FramesUntil(ClientSession& session, ClientPhase phase, std::vector<ClientPhase>& seen) {
        while (session.phase() != phase) {
            const bool more = session.Frame();
            if (session.phase() != ClientPhase::Building && (seen.empty() || seen.back() != session.phase())) {
                seen.push_back(session.phase());
            }
            if (!more) return session.phase() == phase;
        }
        return true;
    }

    // New accounts start with their guide done (no guide stage, no lobby tour).
    bool guideFinished_ = false;
    int timeScale_ = kTimeScale;
    fs::path out_;
    pid_t server_ = -1;
    std::uint16_t port_ = 0;
};

// The cases whose subject lies past the login: new accounts start with their guide done, and
// the session goes from the login straight to the lobby (the phases' own cases play its stage).
class ClientSessionPastTheGuide : public ClientSessionPhases {
protected:
    void SetUp() override {
        guideFinished_ = true;
        ClientSessionPhases::SetUp();
    }
};

std::string Names(const std::vector<ClientPhase>& phases) {
    std::string s;
    for (ClientPhase p : phases) s += std::string(s.empty() ? "" : ", ") + PhaseName(p);
    return s;
}

TEST_F(ClientSessionPhases, ARunGoesThroughItsPhasesOneAtATimeAndEachHandsOverWhatTheNextNeeds) {
    const fs::path outFile = out_ / "solo.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(Options(), out, nullptr);
        ASSERT_TRUE(session.Start()) << ReadFile(outFile);
        ASSERT_EQ(session.phase(), ClientPhase::Login);
        // The login screen names the version of the bundles the run reads.
        const std::vector<ui::UILogin*> screens = engine::World::Current().FindComponents<ui::UILogin>(true);
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(ui::UIDriver(screens[0]->GetGameObject()).ReadText("VersionText"),
                  "Version:" + BundleWorks::AssetBundleManager::version.ToString());
        EXPECT_NE(BundleWorks::AssetBundleManager::version.ToString(), "");

        // Login: the bot pressed the guest button; the account entered and is printed; a new
        // account's guide stage is played as the login chose, and the lobby opens once the room
        // client is in its lobby.
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Lobby, seen)) << Names(seen);
        EXPECT_EQ(LinesStarting(ReadFile(outFile), "guide stage BeginnerGuideStage1 played").size(), 1u) << ReadFile(outFile);
        EXPECT_TRUE(session.peer().insideLobby());
        ASSERT_NE(session.store(), nullptr);
        EXPECT_EQ(&ui::UIUtils::Account(), session.store());
        EXPECT_EQ(LinesStarting(ReadFile(outFile), "account ").size(), 1u) << ReadFile(outFile);
        EXPECT_TRUE(session.run().targetRoom.empty());
        // The settings window knows the lobby (the hall's scene has the content's name): it
        // shows its lobby form, change account and no leave.
        ASSERT_TRUE(ui::NewSettingNotification::services.sceneName);
        EXPECT_EQ(ui::NewSettingNotification::services.sceneName(), "Lobby");
        ui::UINotificationUtil::ShowNewSettingNotification();
        {
            ui::UIDriver settings = ui::UIDriver::ForPopup(ui::UINotificationUtil::NewSettingNotification);
            EXPECT_TRUE(settings.State("Background/TapObjs/Tap1/ChangeAccountBtn").active);
            EXPECT_FALSE(settings.State("Background/TapObjs/Tap1/LeaveRoomBtn").active);
        }
        ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::NewSettingNotification);

        // Lobby: the bot opened the run's room from the game-type choice and asked for the
        // match; the matched room is the run's target.
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Joining, seen)) << Names(seen);
        EXPECT_FALSE(session.run().targetRoom.empty());

        // Joining: in the matched room as its actor, the hero's record written into the room.
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Waiting, seen)) << Names(seen);
        ASSERT_TRUE(session.peer().inRoom());
        EXPECT_EQ(session.peer().room()->Name, session.run().targetRoom);
        EXPECT_EQ(session.run().actor, session.peer().player()->ID);
        EXPECT_EQ(LinesStarting(ReadFile(outFile), "joined phases actor ").size(), 1u);

        // Waiting room: the master's start strip pressed by the bot, the room's own lockstep run
        // until the start; then the first level is built over the room.
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Running, seen)) << Names(seen);
        EXPECT_EQ(session.run().waiting, nullptr);
        EXPECT_EQ(session.run().roomBattle, nullptr);
        ASSERT_NE(session.run().battle, nullptr);
        EXPECT_EQ(session.run().battle->SceneName(), "Demo_Level1");
        // The level plays in a scene of its name, which the level's rules and the panels read
        // (the settings window's battle form among them).
        EXPECT_EQ(engine::World::Current().ActiveScene().Name(), "Demo_Level1");
        EXPECT_EQ(ui::NewSettingNotification::services.sceneName(), "Demo_Level1");
        const std::string waited = ReadFile(outFile);
        EXPECT_EQ(LinesStarting(waited, "start countdown sent").size(), 1u) << waited;
        EXPECT_FALSE(LinesStarting(waited, "room ").empty()) << waited;

        // Battle: the ticks asked for, then the settlement out and confirmed by the game server.
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen);
        EXPECT_TRUE(session.run().finalPrinted);
        EXPECT_TRUE(session.run().cutAtTicks);
        EXPECT_TRUE(session.run().settled);
        EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
        // The level's scene went with its battle.
        EXPECT_EQ(engine::World::Current().GetScene("Demo_Level1"), nullptr);
    }
    std::fclose(out);
    EXPECT_EQ(Names(seen), Names({ClientPhase::Login, ClientPhase::Guide, ClientPhase::Lobby, ClientPhase::Joining, ClientPhase::Waiting,
                                  ClientPhase::Running, ClientPhase::Settling, ClientPhase::Done}));
    const std::string printed = ReadFile(outFile);
    const std::vector<std::string> finals = LinesStarting(printed, "final ");
    ASSERT_EQ(finals.size(), 1u) << printed;
    const std::vector<std::string> settled = LinesStarting(printed, "settled ");
    ASSERT_EQ(settled.size(), 1u) << printed;
    const std::vector<std::string> summary = LinesStarting(printed, "summary ");
    ASSERT_EQ(summary.size(), 1u) << printed;
    EXPECT_NE(summary[0].find("settlement confirmed"), std::string::npos) << summary[0];
    // Every hash printed is a tick the run reached, at most the ticks asked for.
    for (const std::string& line : LinesStarting(printed, "hash ")) {
        EXPECT_LE(std::stoi(line.substr(5)), 300) << line;
    }
}

// The wave defence's level plays in a scene of its name, so its wave clock runs: the spawner's
// start begins the preparation countdown (the clock went by the scene's name, which the client's
// one scene for every level never had).
TEST_F(ClientSessionPastTheGuide, TheWaveDefencesLevelRunsItsWaveClock) {
    const fs::path outFile = out_ / "waves.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ClientOptions options = Options();
    options.levels = {battle::level::DreamWaveTimer::kScene};
    options.ticks = 600;
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(options, out, nullptr);
        ASSERT_TRUE(session.Start()) << ReadFile(outFile);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Running, seen)) << Names(seen);
        EXPECT_EQ(engine::World::Current().ActiveScene().Name(), battle::level::DreamWaveTimer::kScene);
        battle::level::DreamWaveTimer::Phase phase = battle::level::DreamWaveTimer::Phase::Idle;
        while (session.phase() == ClientPhase::Running && phase == battle::level::DreamWaveTimer::Phase::Idle) {
            if (!session.Frame()) break;
            const battle::level::DreamWaveTimer* waves = battle::level::DreamWaveTimer::Find();
            if (waves != nullptr) phase = waves->CurrentPhase();
        }
        EXPECT_NE(phase, battle::level::DreamWaveTimer::Phase::Idle) << ReadFile(outFile);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen);
        EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
    }
    std::fclose(out);
}

// The training ground as its one level: the HUD carries the damage test and no minimap, the
// bot's hits on the standing dummies raise the damage event and the armed test shows their sum,
// and the bot's leave through the settings window settles nothing.
TEST_F(ClientSessionPastTheGuide, TheTrainingGroundShowsTheBotsDamageAndItsLeaveSettlesNothing) {
    const fs::path outFile = out_ / "training.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ClientOptions options = Options();
    options.levels = {match::RoomCustomDataManager::kTrainingScene};
    options.ticks = 5000;
    options.leaveTick = 500;
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(options, out, nullptr);
        ASSERT_TRUE(session.Start()) << ReadFile(outFile);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Running, seen)) << Names(seen);
        EXPECT_EQ(engine::World::Current().ActiveScene().Name(), "TrainingRoom1");
        // The battle HUD a window's view puts over the level (a headless client shows none).
        auto battleHud = std::make_unique<ui::BattleHud>(engine::World::Current(), 960, 540);
        ui::UIGame* hud = ui::UIPanelManager::GetPanel<ui::UIGame>();
        ASSERT_EQ(hud, &battleHud->Game());
        EXPECT_TRUE(hud->WidgetObject(ui::UIGame::TestShowObj).ActiveSelf());
        EXPECT_FALSE(hud->WidgetObject(ui::UIGame::MiniMapTotalObj).ActiveSelf());
        EXPECT_FALSE(battleHud->PlayerInfo().WidgetObject(ui::UIPlayerInfo::GoldObj).ActiveSelf());
        EXPECT_FALSE(battleHud->PlayerInfo().WidgetObject(ui::UIPlayerInfo::GoldText).ActiveSelf());
        hud->WidgetObject(ui::UIGame::ResetBtn).GetComponent<engine::Button>()->onClick.Emit();
        ASSERT_TRUE(hud->damageTest().isRecordStart());
        int hits = 0;
        int total = 0;
        const core::EventHandle heard = core::EventDispatcher::Instance().AddListener<int>(
            core::EventName::GameEvent::OnShowDamageTest, [&](int damage) {
                ++hits;
                total += damage;
            });
        while (hits == 0 && session.phase() == ClientPhase::Running && session.Frame()) {
        }
        core::EventDispatcher::Instance().RemoveListener(core::EventName::GameEvent::OnShowDamageTest, heard);
        ASSERT_GT(hits, 0) << ReadFile(outFile);
        EXPECT_GT(total, 0);
        EXPECT_EQ(hud->WidgetObject(ui::UIGame::DamageTxt).GetComponent<engine::Text>()->text, std::to_string(total));
        EXPECT_TRUE(hud->damageTest().running()) << "the clock runs from the first hit";
        battleHud.reset();
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen);
        EXPECT_TRUE(session.run().leftThroughSettings);
        EXPECT_EQ(session.run().settlement, nullptr);
        EXPECT_FALSE(session.run().settled);
        EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
    }
    std::fclose(out);
    const std::string printed = ReadFile(outFile);
    EXPECT_EQ(LinesStarting(printed, "left ").size(), 1u) << printed;
    EXPECT_NE(printed.find(" through the settings window result none"), std::string::npos) << printed;
    EXPECT_TRUE(LinesStarting(printed, "settled ").empty()) << printed;
    EXPECT_TRUE(LinesStarting(printed, "level ").empty()) << "the training ground has no end" << printed;
}

// --tables: no bundles, the tables, templates and scenes read from the loose assets folder; the
// same run to its settlement (the login screen once needed a world asset store and aborted).
TEST_F(ClientSessionPhases, ARunFromTheLooseTablesFolderPlaysToItsSettlement) {
    const fs::path outFile = out_ / "solo.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ClientOptions options = Options();
    options.tablesDir = tree_paths::AssetsDir() + "/Config";
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(options, out, nullptr);
        ASSERT_TRUE(session.Start()) << ReadFile(outFile);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen);
        EXPECT_TRUE(session.run().settled);
        EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
    }
    std::fclose(out);
    const std::string printed = ReadFile(outFile);
    EXPECT_EQ(LinesStarting(printed, "guide stage BeginnerGuideStage1 played").size(), 1u) << printed;
    EXPECT_EQ(LinesStarting(printed, "final ").size(), 1u) << printed;
}

// A new account's guide is played once: the guide stage the login chose and the lobby's first
// tour, whose end the game server records; the next login on this device (the same account)
// lands in the lobby, where no tour opens.
TEST_F(ClientSessionPhases, ANewAccountsGuideIsPlayedOnceAndTheNextLoginLandsInTheLobby) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first login" : "second login");
        const fs::path outFile = out_ / (first ? "first.out" : "second.out");
        std::FILE* out = std::fopen(outFile.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::vector<ClientPhase> seen{ClientPhase::Login};
        bool tourSeen = false;
        ClientOptions options = Options();
        // A room of its own each time: the first run's is one this device has played.
        options.room = first ? "first-login" : "second-login";
        {
            ClientSession session(options, out, nullptr);
            ASSERT_TRUE(session.Start());
            ASSERT_TRUE(FramesUntil(session, ClientPhase::Lobby, seen)) << Names(seen);
            // The lobby screen waits for the first tour, so the room is joined after its end.
            while (session.phase() == ClientPhase::Lobby && session.Frame()) {
                const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
                tourSeen = tourSeen || (overlay && !overlay->startedFlows().empty() &&
                                        overlay->startedFlows().front() == ui::GuideNotification::kLobbyFirst);
            }
            ASSERT_EQ(session.phase(), ClientPhase::Joining) << Names(seen);
            ASSERT_NE(session.store(), nullptr);
            // The second login's reply carries the finish the server recorded at the first.
            EXPECT_TRUE(session.store()->data().isFinishGuide);
            ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen);
            EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
        }
        std::fclose(out);
        EXPECT_EQ(tourSeen, first);
        const std::vector<ClientPhase> lobby = first ? std::vector<ClientPhase>{ClientPhase::Login, ClientPhase::Guide, ClientPhase::Lobby}
                                                     : std::vector<ClientPhase>{ClientPhase::Login, ClientPhase::Lobby};
        ASSERT_GE(seen.size(), lobby.size());
        EXPECT_EQ(Names(std::vector<ClientPhase>(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(lobby.size()))), Names(lobby));
        EXPECT_EQ(LinesStarting(ReadFile(outFile), "guide stage ").size(), first ? 1u : 0u) << ReadFile(outFile);
    }
}

// The server stops answering while a new account plays its guide stage (a busy machine): the
// transport gives the connection up, the reconnection logs in again by uid with the session
// secret of the login, and the session goes on to the lobby.
// The transport gives a frozen server up after its own real-time wait: the case keeps the real pace.
class ClientSessionPhasesAtRealPace : public ClientSessionPhases {
protected:
    void SetUp() override {
        timeScale_ = 1;
        ClientSessionPhases::SetUp();
    }
};

TEST_F(ClientSessionPhasesAtRealPace, AConnectionLostInTheGuideStageIsLoggedInAgainAndTheLobbyFollows) {
    const fs::path outFile = out_ / "lost.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(Options(), out, nullptr);
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Guide, seen)) << Names(seen);
        const std::string uid = session.peer().AuthValues.UserId;
        ASSERT_FALSE(uid.empty());
        ASSERT_FALSE(session.peer().AuthValues.Token.empty());
        // Frozen until the client has given the connection up.
        ASSERT_EQ(::kill(server_, SIGSTOP), 0);
        bool lost = false;
        while (!lost && session.phase() == ClientPhase::Guide && session.Frame()) lost = !session.peer().connected();
        ASSERT_EQ(::kill(server_, SIGCONT), 0);
        ASSERT_TRUE(lost) << Names(seen) << ReadFile(outFile);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Lobby, seen)) << Names(seen) << ReadFile(outFile);
        EXPECT_EQ(session.peer().AuthValues.UserId, uid) << "the same account";
    }
    std::fclose(out);
    const std::string printed = ReadFile(outFile);
    EXPECT_EQ(LinesStarting(printed, "guide stage ").size(), 1u) << printed;
}

// A run suspended in an endless level, loaded from the lobby's load popup: the session goes on
// to the saved level without a room, its lockstep local from the first tick, and settles it as
// any run, forgetting the save once settled.
class ClientSessionResume : public ClientSessionPastTheGuide {};

TEST_F(ClientSessionResume, ASuspendedEndlessRunLoadedInTheLobbyIsPlayedAloneToItsSettlement) {
    const fs::path outFile = out_ / "resumed.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::vector<ClientPhase> seen{ClientPhase::Login};
    constexpr const char* kSaved = "DeepDark_Level_2";
    {
        ClientOptions options = Options();
        options.lobbyPurchase = "watch";  // the bot chooses no mode in the lobby
        ClientSession session(options, out, nullptr);
        ASSERT_TRUE(session.Start());
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Lobby, seen)) << Names(seen);
        ASSERT_NE(session.store(), nullptr);
        const std::string uid = session.store()->services().localUserId();
        ASSERT_FALSE(uid.empty());

        // The save an endless level played alone leaves: the room data at the level's start,
        // the account's hero its one player.
        match::RoomCustomDataManager saved;
        saved.gameType = 5;
        saved.level = 3;
        saved.curScene = std::string(kSaved);
        saved.syncedDataSceneName = std::string(kSaved) + "_1";
        saved.roomName = std::string("endless-left");
        saved.randomSeed = 4242;
        ASSERT_FALSE(session.store()->data().roleDataArray.empty());
        saved.playerRoleDataDic[1] = std::make_shared<player::MyRoleData>(*session.store()->data().roleDataArray.front());
        saved.playerNameDic[1] = std::string("solo");
        saved.playerWearAchievementDic[1] = std::string();  // none worn
        saved.playerWeaponDic[1] = std::string();
        match::SinglePlayerRecord::SetSaveSpecialDataName(uid);
        ASSERT_TRUE(match::SinglePlayerRecord::WriteSnapshot(saved, true));
        core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastSpecialJoinRoomName, kSaved, uid);

        // The load popup's load, as a person presses it in the lobby.
        ui::Popups::ShowNewDeepDarkLoadNotification(3, "00:01:05");
        // Pressed once it has opened (it takes presses once its opening is over).
        bool pressed = false;
        for (int frame = 0; frame < 600 && !pressed && session.phase() == ClientPhase::Lobby; ++frame) {
            try {
                ui::UIDriver::ForPopup(ui::UINotificationUtil::NewDeepDarkLoadNotification).Click("Background/LoadBtn");
                pressed = true;
            } catch (const ui::UIDriverError&) {
                ASSERT_TRUE(session.Frame());
            }
        }
        ASSERT_TRUE(pressed) << Names(seen);
        EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::SINGLE_PLAYER);

        ASSERT_TRUE(FramesUntil(session, ClientPhase::Running, seen)) << Names(seen) << ReadFile(outFile);
        EXPECT_TRUE(session.run().resumed);
        EXPECT_FALSE(session.peer().inRoom());
        ASSERT_NE(session.run().battle, nullptr);
        EXPECT_EQ(session.run().battle->SceneName(), kSaved);
        // The level's scene manager went single at once; its lockstep hears no room.
        EXPECT_EQ(engine::World::Current().FindComponents<match::SingleCustomTandemManager>(true).size(), 1u);
        EXPECT_TRUE(session.run().battle->Manager().isSimulation);
        // The lobby's popups went with its scene (the load popup does not close itself).
        const engine::Popup* loadPopup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewDeepDarkLoadNotification);
        EXPECT_TRUE(loadPopup == nullptr || !loadPopup->IsVisible());

        ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen) << ReadFile(outFile);
        EXPECT_TRUE(session.run().finalPrinted);
        ASSERT_NE(session.run().settlement, nullptr);
        EXPECT_EQ(session.run().settlement->roomId.value_or(""), "endless-left");
        EXPECT_EQ(session.run().settlement->gameType, 5);
        EXPECT_TRUE(session.run().settled);
        EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
    }
    std::fclose(out);
    EXPECT_EQ(Names(seen), Names({ClientPhase::Login, ClientPhase::Lobby, ClientPhase::Resuming, ClientPhase::Running,
                                  ClientPhase::Settling, ClientPhase::Done}));
    // Settled, the run is no longer one to load.
    EXPECT_FALSE(match::SinglePlayerRecord::HaveSpecialRecord());
    const std::string printed = ReadFile(outFile);
    EXPECT_EQ(LinesStarting(printed, std::string("resumed ") + kSaved + " level 3 room endless-left").size(), 1u) << printed;
    EXPECT_EQ(LinesStarting(printed, "final ").size(), 1u) << printed;
    EXPECT_TRUE(LinesStarting(printed, "joined ").empty()) << printed;
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
}

// The room's start countdown drawn on screen: its popup object active with any opacity left.
bool StartCountdownDrawn() {
    for (engine::Popup* popup : engine::World::Current().FindComponents<engine::Popup>(true)) {
        if (popup->elementName != "RoomStartCountNotification" || !popup->GetGameObject().ActiveInHierarchy()) continue;
        const auto* group = popup->GetComponent<engine::CanvasGroup>();
        if (group == nullptr || group->alpha > 0.0f) return true;
    }
    return false;
}

// The adventure map is built over the waiting room, with no loading screen between them: the
// room's start countdown, at its last digit "0", must be gone from the map's first frame on
// rather than fade out over the party's node.
TEST_F(ClientSessionPastTheGuide, TheAdventureMapOpensWithNoStartCountdownOverIt) {
    const fs::path outFile = out_ / "map.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ClientOptions options = Options();
    options.adventure = true;
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(options, out, nullptr);
        ASSERT_TRUE(session.Start()) << ReadFile(outFile);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Waiting, seen)) << Names(seen);
        bool countdownSeen = false;
        std::string lastDigit;
        while (session.phase() == ClientPhase::Waiting) {
            if (StartCountdownDrawn()) {
                countdownSeen = true;
                if (engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::RoomStartCountNotification)) {
                    for (engine::Text* text : popup->GetGameObject().GetComponentsInChildren<engine::Text>(true)) lastDigit = text->text;
                }
            }
            ASSERT_TRUE(session.Frame()) << ReadFile(outFile);
        }
        ASSERT_EQ(session.phase(), ClientPhase::Map) << PhaseName(session.phase());
        // The countdown ran to its end in the waiting room...
        EXPECT_TRUE(countdownSeen);
        EXPECT_EQ(lastDigit, "0");
        // ...and none of it is left on the map, at its first frame nor after.
        EXPECT_FALSE(StartCountdownDrawn());
        EXPECT_EQ(ui::UINotificationUtil::Cached(ui::UINotificationUtil::RoomStartCountNotification), nullptr);
        ASSERT_TRUE(session.Frame());
        EXPECT_FALSE(StartCountdownDrawn());
    }
    std::fclose(out);
}

TEST_F(ClientSessionPastTheGuide, TheBotGivesUpThroughTheSettingsWindowAndTheGoneSessionLeavesNoHookOfItsOwn) {
    const fs::path outFile = out_ / "leaver.out";
    std::FILE* out = std::fopen(outFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ClientOptions options = Options();
    options.leaveTick = 150;
    std::vector<ClientPhase> seen{ClientPhase::Login};
    {
        ClientSession session(options, out, nullptr);
        ASSERT_TRUE(session.Start());
        // The seams a running client must fill are filled once it has started.
        EXPECT_TRUE(ui::UIMobileControl::tipsOpener);
        EXPECT_TRUE(ui::BigMapRouteServices::changeSceneInGame);
        EXPECT_TRUE(ui::UIGame::roomCode);
        EXPECT_TRUE(ui::AnniversaryCelebrationSubPanel::enterMap);
        EXPECT_TRUE(RunTalkPanels::lobbyRoom);
        EXPECT_TRUE(ui::NewDeepDarkNotification::record.setSceneSingleRecord);
        EXPECT_TRUE(ui::NewDeepDarkNotification::record.checkReconnectRoom);
        // The room's own events (another player's light factors) reach the panels' bus.
        int lightFactorsHeard = 0;
        const core::EventHandle heard = core::EventDispatcher::Instance().AddListener(
            "RoomEventOnLightFactorChange", [&lightFactorsHeard](const core::EventArgs&) { ++lightFactorsHeard; });
        ASSERT_TRUE(match::RoomCustomDataManager::Instance().hooks.raiseEvent);
        match::RoomCustomDataManager::Instance().hooks.raiseEvent("RoomEventOnLightFactorChange");
        core::EventDispatcher::Instance().RemoveListener("RoomEventOnLightFactorChange", heard);
        EXPECT_EQ(lightFactorsHeard, 1);
        // The endless panel's restored time lands in this client's account.
        ASSERT_TRUE(ui::NewDeepDarkNotification::record.setDifferenceTime);
        ASSERT_NE(session.store(), nullptr);
        ui::NewDeepDarkNotification::record.setDifferenceTime(sim::FP::FromFloat(2.5f));
        EXPECT_EQ(session.store()->data().DeepDarkDifferenceTime.RawValue(), sim::FP::FromFloat(2.5f).RawValue());
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Running, seen)) << Names(seen);
        // The settings window's leave, pressed by the bot once the tick is reached, runs the
        // forced exit from inside its click: the settlement goes out and the run waits for it.
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Settling, seen)) << Names(seen);
        EXPECT_TRUE(session.run().leftThroughSettings);
        EXPECT_TRUE(session.run().settingsOpened);
        ASSERT_NE(session.run().settlement, nullptr);
        ASSERT_TRUE(FramesUntil(session, ClientPhase::Done, seen)) << Names(seen);
        EXPECT_TRUE(session.run().settled);
        EXPECT_FALSE(session.run().finalPrinted);
        EXPECT_EQ(session.Finish(), MatchClient::kExitOk);
    }
    std::fclose(out);
    EXPECT_EQ(Names(seen), Names({ClientPhase::Login, ClientPhase::Lobby, ClientPhase::Joining, ClientPhase::Waiting, ClientPhase::Running,
                                  ClientPhase::Settling, ClientPhase::Done}));
    const std::string printed = ReadFile(outFile);
    const std::vector<std::string> left = LinesStarting(printed, "left ");
    ASSERT_EQ(left.size(), 1u) << printed;
    EXPECT_GE(std::stoi(left[0].substr(5)), 150) << left[0];
    EXPECT_NE(left[0].find(" through the settings window result "), std::string::npos) << left[0];
    EXPECT_EQ(LinesStarting(printed, "settled ").size(), 1u) << printed;
    EXPECT_TRUE(LinesStarting(printed, "final ").empty()) << printed;
    // The process-wide hooks the session filled went with it.
    EXPECT_EQ(&ui::UIUtils::Account(), &player::UserDataManager::Instance());
    EXPECT_EQ(ui::UILogin::services.login, nullptr);
    EXPECT_EQ(ui::EmailLoginNotification::services.login, nullptr);
    EXPECT_FALSE(ui::ChooseGameTypeNotification::services.createRoom);
    EXPECT_FALSE(ui::GameRoomSubPanel::services.match);
    EXPECT_FALSE(ui::ReviveNotification::services.send);
    EXPECT_FALSE(ui::TrophyNotification::services.leaveRoom);
    EXPECT_FALSE(ui::NewSettingNotification::services.sceneName);
    EXPECT_FALSE(ui::NewSettingNotification::services.sendForcedSettlement);
    EXPECT_FALSE(ui::NewSettingNotification::services.stopHudTimer);
    EXPECT_FALSE(ui::NewSettingNotification::services.bindGooglePlay);
    EXPECT_FALSE(ui::NewSettingNotification::services.openUrl);
    EXPECT_FALSE(ui::PrivacyAgreementNotification::quitApplication);
    EXPECT_FALSE(ui::UIGame::openUrl);
    EXPECT_TRUE(ui::ScreenshotTool::fallbackFolder.empty());
    EXPECT_FALSE(ui::NewTransferNotification::disconnect);
    EXPECT_FALSE(ui::BenefitSubPanel::sceneBgm);
    EXPECT_FALSE(ui::UIMobileControl::tipsOpener);
    EXPECT_FALSE(match::RoomCustomDataManager::Instance().hooks.raiseEvent);
    EXPECT_FALSE(ui::NewDeepDarkNotification::record.setSceneSingleRecord);
    EXPECT_FALSE(ui::NewDeepDarkNotification::record.checkReconnectRoom);
    EXPECT_FALSE(ui::NewDeepDarkNotification::record.setDifferenceTime);
    EXPECT_FALSE(ui::BigMapRouteServices::changeSceneInGame);
    EXPECT_FALSE(ui::UIGame::roomCode);
    EXPECT_FALSE(ui::UIGame::localUserId);
    EXPECT_FALSE(ui::UIGame::sendAddMaterial);
    EXPECT_FALSE(ui::AnniversaryCelebrationSubPanel::enterMap);
    EXPECT_FALSE(RunTalkPanels::lobbyRoom);
    EXPECT_FALSE(ui::AuthenticationNotification::disconnect);
    EXPECT_FALSE(ui::NewTransferNotification::disconnect);
    EXPECT_FALSE(ui::NewStoreNotification::services.logEvent);
    EXPECT_FALSE(ui::cards::SummonCardNotification::services.logEvent);
}

}  // namespace
}  // namespace app
