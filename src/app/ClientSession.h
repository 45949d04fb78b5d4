#pragma once
// The client's session: what MatchClient::Run keeps from its start to its end, and the phases it
// goes through, each a step of its own run once a frame:
//
//   login -> (developer main, developer builds) -> (a new account's guide stage) -> lobby -> joining -> waiting room
//         -> [map <-> battle] -> settlement -> end of run -> back to the lobby -> lobby ...
//
// A suspended single-player run goes on from the lobby without a room: lobby -> resuming ->
// battle -> settlement -> ...; its lockstep runs locally from the start, as the lobby's does.
//
// What belongs to one run (the room it plays, its levels, its battle, waiting room and map, its
// settlement and counters) is a RunState of its own: going back to the lobby tears the run's
// scenes down and makes a new RunState, instead of resetting each of its parts by hand.
//
// Who presses the screens is the session's ClientDriver (ClientBot.h): the bot through the UI
// driver, or a person at the window through the window, which the driver leaves alone.
//
// MatchClient::Run is Start, then Frame until it answers false, then Finish. Tests drive the
// same session a phase at a time (Frame until phase() is the one they wait for).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/ClientOptions.h"
#include "app/DesyncWatch.h"
#include "app/MatchRecord.h"
#include "app/MatchView.h"
#include "app/RunFamilies.h"
#include "app/RunBattle.h"
#include "app/RunMatchLog.h"
#include "app/WaitingRoom.h"
#include "app/account/ClientStartupHooks.h"
#include "battle/match/MatchQuit.h"
#include "battle/match/NuvonRoomLink.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/World.h"
#include "platform/log/HookInstall.h"
#include "platform/log/TimeScale.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/NetworkingPeer.h"
#include "platform/sdkbridge/ChannelStandIn.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "session/PeerRoomTransport.h"
#include "session/ResendCountManager.h"
#include "session/SessionHooks.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/roomlink/RoomLockstepState.h"
#include "core/DevBuild.h"

namespace net {
class C2S_Count;
class S2C_Match;
}  // namespace net
namespace session {
class LoginManager;
class ReconnectManager;
class TutorialMenuMgr;
}  // namespace session
namespace player {
class StoreRoomCallbacks;
}
namespace ui {
class UILogin;
}

namespace app {

// A room naming this map plays it before every level.
inline constexpr const char* kAdventureMapName = "BigMapGrass";

class BigMapPhase;
class ClientDriver;
class DevScreens;
class LobbyHall;
class LobbyScreen;
class GuideStageStep;
class PrologueStep;
class RunBattle;
class RunContent;
class StartStrip;

enum class ClientPhase {
    Login,      // the login screen (or the developer login) until the account entered
    Guide,      // a new account's guide stage, as the login chose, until it asks for the lobby
    DevMain,    // developer builds: the developer hub until a room is chosen
    Lobby,      // the lobby screen and its hall until a room to play is known
    Joining,    // until this client is in that room
    Waiting,    // the waiting room until the master starts the run (or a running match is rejoined)
    Resuming,   // a suspended single-player run loaded from the lobby: its saved level is built, without a room
    Map,        // the adventure map's walk until it enters a level
    Building,   // a battle is built; its lockstep has not started yet
    Running,    // the battle runs until the run ends (or the room moves on to the next level)
    Settling,   // the settlement waits for the game server's confirmation
    Over,       // a person looks at the run's end screens
    Returning,  // back to the lobby once the room is left
    Done,
};
const char* PhaseName(ClientPhase phase);

// What the client needs to hear of the room client.
class SessionRoomEvents final : public room::KelBehaviour {
public:
    explicit SessionRoomEvents(room::NetworkingPeer& peer) : room::KelBehaviour(peer) {}
    bool joined = false;
    bool failed = false;
    std::string failure;
    // Once logged in, a lost connection is the reconnection's to repair (it says when it gives
    // up); before that it ends the client.
    bool repairable = false;
    std::function<void()> joinedRoom;
    void OnJoinedRoom() override {
        joined = true;
        if (joinedRoom) joinedRoom();
    }
    void OnNuvonJoinRoomFailed(int16_t code, const std::string& message) override;
    void OnNuvonCreateRoomFailed(int16_t code, const std::string& message) override;
    void OnFailedToConnectToNuvon(room::DisconnectCause cause) override;
    void OnConnectionFail(room::DisconnectCause cause) override;
    std::function<void()> disconnected;
    void OnDisconnectedFromNuvon() override {
        if (disconnected) disconnected();
    }
    // A person at the login screen reads a refusal there and may log in again.
    bool loginRetries = false;
    void OnCustomAuthenticationFailed(const std::string& message) override {
        if (!(loginRetries && !repairable)) Fail("login refused: " + message);
    }
    void Fail(std::string why);
};

// The room of a run played alone and resumed from its suspend file: no room server, the local
// player alone, the seed and the level's session name from the room data the file was read into.
class SingleRunRoom final : public sim::IRoomState {
public:
    explicit SingleRunRoom(const match::RoomCustomDataManager& room) : room_(room) {}
    std::string nickName;
    [[nodiscard]] bool InRoom() const override { return false; }
    [[nodiscard]] std::vector<sim::RoomPlayer> PlayerList() const override { return {{1, nickName, true}}; }
    [[nodiscard]] bool HasSessionManager() const override { return false; }
    [[nodiscard]] int RoleCount() const override { return 1; }
    [[nodiscard]] int RandomSeed() const override { return room_.randomSeed; }
    [[nodiscard]] std::int64_t StartTime() const override { return room_.startTime; }
    [[nodiscard]] std::string SyncedDataSceneName() const override { return room_.syncedDataSceneName.value_or(""); }
    [[nodiscard]] sim::PlayerConnection GetPlayerConnection(std::uint8_t) const override { return sim::PlayerConnection::Normal; }
    [[nodiscard]] std::optional<std::string> GetPlayerName(std::uint8_t) const override { return std::nullopt; }
    [[nodiscard]] bool IsLoadSingleRecord() const override;

private:
    const match::RoomCustomDataManager& room_;
};

// The match process's view of this client: the level's scene, the local player at the end of
// the run, and the settlement sent to the game server and kept in the resend queue until the
// server confirms it.
class SessionProcessServices final : public RunProcessServices {
public:
    std::function<match::LocalRunEnd()> localEnd;
    std::function<void(const std::shared_ptr<net::C2S_Count>&, bool)> deliver;
    // The account's endless run: its survival time taken at the settlement, and its stored
    // state forgotten once it is settled.
    std::function<player::UserData&()> account;
    std::string sceneName;
    std::string ActiveSceneName() override { return sceneName; }
    match::LocalRunEnd LocalEnd() override { return localEnd(); }
    void DeliverCount(const std::shared_ptr<net::C2S_Count>& count, bool connected) override { deliver(count, connected); }
    int32_t TakeDeepDarkTime() override;
    void ForgetDeepDarkRun(const std::string& uid) override;
    void MarkUploadRecord(const std::string& roomName, int state) override;
    // The lobby's lockstep waits for the go-ahead again once a run is settled.
    void SetLobbyCanBegin(bool canBegin) override;
    // The settlement's reward amounts (outside the simulation: each client draws its own).
    int32_t DrawInclusive(int32_t low, int32_t high) override;
    // The level's banner, once the level has begun: the mode or difficulty, the level and its
    // extra cards; it fades and closes itself.
    void ShowSceneNameBanner() override;


private:
    std::mt19937 draws{std::random_device{}()};
};

// Runs a call when it goes (a process-wide hook the session filled, emptied again).
class OnExit {
public:
    OnExit() = default;
    explicit OnExit(std::function<void()> call) : call_(std::move(call)) {}
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;
    OnExit& operator=(std::function<void()> call) {
        call_ = std::move(call);
        return *this;
    }
    ~OnExit() {
        if (call_) call_();
    }

private:
    std::function<void()> call_;
};

// One run: from the lobby that chose it to the end of its settlement.
struct RunState {
    using Clock = std::chrono::steady_clock;
    explicit RunState(std::vector<std::string> firstLevels);
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    ~RunState();

    // The run's levels in order (the adventure map adds each level it enters).
    std::vector<std::string> levels;
    // The matched room, or the room this account still holds a place in.
    std::string targetRoom;
    int actor = 0;  // this client's actor in the matched room
    int gameType = -1;  // the room's game type as its first level began (-1: none began)
    bool rejoining = false;
    // The connection was lost while a map or level ran in this process: once the room is
    // rejoined, its lockstep announces itself again so the relay sends it the ticks it missed.
    bool announceOnRejoin = false;
    bool lobbyMatchAsked = false;
    // A suspended single-player run: the scene its load asked for, and whether this run is one
    // (played without a room from its first level on).
    std::string resumeScene;
    bool resumed = false;

    // The waiting room, the master's start strip while it stands, and its own lockstep session.
    std::unique_ptr<WaitingRoom> waiting;
    std::unique_ptr<StartStrip> startStrip;
    std::unique_ptr<RunBattle> roomBattle;
    bool roomHeld = false;  // the room client's queue, held until the session's communicator listens
    std::string sceneBeforeRoom;  // the active scene the room's session took over from
    bool factorAsked = false;  // the factor stand's popup opened for the bot (it chose there, or could not)
    // The waiting room's ship (in the room's scene, gone with it) and what it reads of the run.
    engine::Ref<engine::GameObject> roomShip;
    std::unique_ptr<engine::HookScope> roomShipHooks;

    // The adventure map before a level.
    std::unique_ptr<BigMapPhase> map;
    bool mapHeld = false;
    bool mapEntered = false;  // the deciding client wrote its entry into the room
    // The room's scene as the map began: the map leaves only for another one (the load event of
    // the change that started the map may be heard after it began).
    std::string mapFromScene;
    Clock::time_point mapStarted{};

    // The level's battle.
    std::unique_ptr<RunBattle> battle;
    bool levelClosed = false;
    bool arrivalPrinted = false;
    int tickOffset = 0;
    std::string nextScene;  // the room's next scene once it moves on
    int levelsPassed = 0;
    int killsBefore = 0;
    RunFamilies familiesBefore;

    // The end of the run.
    bool finalPrinted = false;  // the run is over (its final line follows its settlement)
    bool cutAtTicks = false;    // it ended at --ticks, neither finished nor lost
    int finalTick = -1;
    std::uint64_t finalHash = 0;
    std::vector<std::string> finalSkills;
    // The run's kills and families at its final tick: the battle may play on until the client
    // stops, and the peers stop at different moments.
    int finalKills = 0;
    RunFamilies finalFamilies;
    std::shared_ptr<net::C2S_Count> settlement;
    Clock::time_point settleBy;
    bool settled = false;
    bool leftThroughSettings = false;
    bool leftWaitingRoom = false;
    bool settingsOpened = false;
    bool trophiesClosed = false;
    bool recordFlagsToClear = false;
};

class ClientSession {
public:
    using Clock = std::chrono::steady_clock;
    // The screens' and the store's clocks: game time (a test run's time scale); the guards
    // against a hung run (the timeout, the settlement's wait) stay on the wall clock.
    static Clock::time_point GameNow() { return engine::TimeScale::Now(); }

    // view: optional, not owned; it must outlive the session.
    ClientSession(ClientOptions options, std::FILE* out, MatchView* view);
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // The services, the content, the account store and the login screen; false (result() says
    // why it failed) when the client cannot go on.
    bool Start();
    // One frame of the current phase; false once the session is done.
    bool Frame();
    // The end lines (screens, summary, cost), the record, the room left; the exit code.
    int Finish();

    [[nodiscard]] ClientPhase phase() const { return phase_; }
    [[nodiscard]] int result() const { return result_; }
    [[nodiscard]] const RunState& run() const { return *run_; }
    [[nodiscard]] engine::World& world() { return world_; }
    [[nodiscard]] room::NetworkingPeer& peer() { return peer_; }
    [[nodiscard]] player::UserDataManager* store() { return storeSlot_ ? &*storeSlot_ : nullptr; }

private:
    // Start's parts.
    void InstallStartupServices();
    // --channel: the stand-in channel plays the SDK bridge's Android side, the SDK layer takes
    // the mobile path, and the stand-in's pay page is a popup (the bot confirms it).
    void InstallChannelStandIn();
    bool LoadContent();
    void InstallAccountServices();
    void InstallRoomServices();
    void OpenLoginScreen();
    void InstallRunServices();
    void InstallExits();
    void InstallLobbyServices();
    // Once logged in: the reconnection's warnings stand on the shared warning popup, in the
    // window's language, for the bot and the person alike.
    void InstallConnectionWarnings();
    // Says when the reconnection begins repairing a lost connection and when it is back.
    void ReportRepair();
    // Whether the headless thumb taps the lobby's guide tours for this client.
    [[nodiscard]] bool GuideThumb() const;
    // One tap on the frame after a level's guide overlay asks for it, lifted the frame after.
    void TapLevelGuide();
    bool levelGuideTap_ = false;
    // A person's name dialog, shown in a start scene of its own while it stands.
    static constexpr const char* kNameScene = "Login";
    void OpenNameDialog(std::function<void(const std::string&, const std::string&)> confirm, std::function<void()> cancel);
    void CloseNameDialog();
    void PlayNameSettingGuide(std::function<void()> enter);

    // The phases.
    void StepLogin();
    void StartGuideStage();
    static constexpr int kGuideStagePictureFrame = 60;
    void StepGuide();
    void StepDevMain();
    void StepLobby();
    // --lobby-purchase: the bot's purchase of the login poster's pack, and the diamond counter.
    void StepLobbyPurchase();
    bool posterBuyPressed_ = false;
    bool payCancelled_ = false;
    std::string lobbyDiamonds_;
    void StepJoining();
    void StepWaiting();
    void StepResuming();
    void StepMap();
    void StepRunning();
    // The level passed: what its heroes carry on, and its line.
    void CloseLevel();
    // The run's kills and families as they stand at its final tick.
    void KeepFinalCounts();
    void StepSettling();
    void StepOver();
    void StepReturning();

    // Moves between phases.
    void DriveDevScreens();
    std::unique_ptr<LobbyScreen> MakeLobbyScreen();
    void OpenLobby();
    sim::LockstepServices OverTheRoom();
    // A battle's lockstep run locally: the single-player manager adds its in-process communicator.
    sim::LockstepServices Alone();
    void ReportDesync(const DesyncWatch::Report& report);
    WaitingRoom::Options WaitingOptions();
    void StartRoomLockstep();
    void EndRoomLockstep();
    // The airship the waiting room stands on, dressed by the room's arbiter.
    void MakeRoomShip();
    // The master's bot has the factored room's light factors to choose at the stand, and what it
    // chooses there on the stand's popup.
    [[nodiscard]] bool FactorToChoose() const;
    void ChooseFactorAtStand();
    void StartMap();
    void EndMap();
    void RejoinRunning();
    bool OnRunningMap();
    void StartBattle();
    void Settle();
    void SettlingDone();
    void BackToLobby();
    std::size_t LevelIndexOf(const std::string& scene) const;

    // The frame's parts around the phase's step.
    void AfterWorldFrame(Clock::time_point frameStart);
    bool AfterView();

    void Print(const std::string& line);
    void Log(const std::string& line);
    void Fail(const std::string& line);
    std::string LocalUserId() const;

    ClientOptions options_;
    std::FILE* out_;
    MatchView* view_;
    // None where the driver runs until the window closes.
    int timeout_ = 0;
    Clock::time_point deadline_;
    const std::vector<std::string> firstLevels_;
    Clock::time_point started_ = Clock::now();  // once the account services are in
    Clock::time_point gameStarted_ = GameNow();  // the same, in game time
    const Clock::time_point sessionStarted_ = GameNow();
    std::uint32_t seed_ = 0;
    ClientPhase phase_ = ClientPhase::Login;
    int result_ = 0;
    bool startedOk_ = false;
    bool finished_ = false;

    // The world's frames read game time.
    class GameTimeClock final : public engine::Clock {
    public:
        double Now() const override { return std::chrono::duration<double>(GameNow().time_since_epoch()).count(); }
    };
    GameTimeClock wallClock_;
    // --tables: the world's templates and scenes from the loose assets folder (outlives the world).
    std::optional<engine::AssetStore> folderAssets_;
    engine::World world_;
    room::NetworkingPeer peer_;
    // The lockstep's view of the room hears the room client first.
    sim::RoomLockstepState roomState_;
    SingleRunRoom singleRoom_;
    SessionRoomEvents events_;
    std::filesystem::path dataDir_;
    std::error_code dataDirError_;
    engine::Preferences preferences_;
    engine::HookScope storeHooks_;
    session::PeerRoomTransport transport_;
    net::NetSystemManager net_;
    match::RoomCustomDataManager& roomData_;
    match::NuvonRoomLink roomLink_;
    OnExit roomDataReset_;
    player::UserDataServices storeServices_;
    // Made at its step of the start-up, once the tables are in (its vitality clock reads them).
    std::optional<player::UserDataManager> storeSlot_;
    bool accountPrinted_ = false;
    session::HttpBeaconSender beaconSender_;
    session::LogManager& beacons_;
    std::uint64_t logHook_ = 0;
    std::optional<session::ResendCountManager> resend_;
    std::shared_ptr<ClientStartupHooks> startup_;
    std::unique_ptr<sdkbridge::HttpChannelBackend> channelBackend_;
    std::unique_ptr<sdkbridge::ChannelStandIn> channelStandIn_;
    std::shared_ptr<RunContent> content_;

    // Made once the account store is: their listeners on the front-end follow the store's.
    engine::HookScope accountHooks_;
    std::unique_ptr<player::StoreRoomCallbacks> storeCallbacks_;
    session::SessionHooks hooks_;
    std::string refusal_;
    std::string nameDialogBack_;
    bool nameDialogOpen_ = false;
    bool entered_ = false;
    // The login's greetings were decided on a lobby: a lobby opened again after it (back from a
    // run, whose lobby game the server does not start) has none to wait for. One login a session
    // (a change of account ends the client).
    bool greeted_ = false;
    bool disconnected_ = false;
    bool connectFailed_ = false;
    bool accountChanged_ = false;
    bool repairing_ = false;  // a lost connection was being repaired at the last frame
    std::unique_ptr<session::LoginManager> login_;
    std::unique_ptr<session::TutorialMenuMgr> menu_;
    std::unique_ptr<session::ReconnectManager> reconnect_;
    engine::HookScope heroWindowHooks_;
    // The settings window's, the desktop's and the screenshots' hooks.
    engine::HookScope settingsHooks_;
    // The room this run was settled in when this client played it before (empty: not played).
    std::string settledRoom_;
    std::string lastRoom_;
    bool checked_ = false;
    struct MatchFound {
        ClientSession* session;
        void On(const net::S2C_Match& m);
    } matchFound_{this};
    // The game type and difficulty of the room the match was asked from: the game server matched
    // by them, so the matched room is of that mode too.
    int matchedGameType_ = 0;
    int matchedDifficulty_ = 0;
    // Keeps the mode of the room this client is in while no match is found (on its join, and
    // each lobby frame): the match may come before the lobby's next frame.
    void KeepModeOfLobbyRoom();
    bool matchFoundListening_ = false;
    engine::HookScope loginScreenHooks_;
#if GAME_DEV_BUILD
    std::unique_ptr<DevScreens> dev_;  // client --developer
#endif
    engine::Ref<ui::UILogin> loginScreen_;
    std::unique_ptr<ClientDriver> driver_;

    MatchRecorder recorder_;  // outlives the battles it records
    bool desyncPrinted_ = false;
    // The frames' work while a battle runs and the lockstep's part of it, over the whole process.
    Clock::duration frameWork_{};
    Clock::duration simulationBefore_{};
    std::chrono::nanoseconds simulationCpuBefore_{};
    // The room start, revive, big map and HUD hooks of a run.
    engine::HookScope runHooks_;
    SessionProcessServices processServices_;
    RunMatchLog matchLog_;
    match::MatchQuitSteps quitSteps_;
    core::EventHandle reviveCountdown_{};
    OnExit reviveCountdownRemoval_;

    std::unique_ptr<RunState> run_;

    // The frames of each screen of the run, in the order the screens first showed.
    struct ScreenFrames {
        int count = 0;
        Clock::duration total{};
        Clock::duration longest{};
        // The window's drawings while it showed, and how long it showed (each frame's time since
        // the frame before): the rate a person saw it at.
        int drawn = 0;
        Clock::duration shown{};
    };
    std::map<std::string, ScreenFrames> screenFrames_;
    int presentedSeen_ = 0;
    Clock::time_point lastFrameEnd_{};
    std::vector<std::string> screenOrder_;
    std::unique_ptr<LobbyScreen> lobby_;
    std::unique_ptr<LobbyHall> lobbyHall_;  // played under the lobby HUD while it shows
    std::unique_ptr<GuideStageStep> guideStage_;
    bool guideBossPictured_ = false;
    // The guide stage's frame its boss's announcement showed at (-1 while it is not shown).
    static constexpr int kGuideVersusPictured = -2;
    static constexpr int kGuideVersusPictureFrames = 60;
    int guideVersusShownAt_ = -1;
    std::string loginScene_;  // the scene the login entered
    // The way back from a run: the login replies heard when its login was sent (-1: none sent),
    // and how long the lobby waits for its answer.
    int returnLoginReplies_ = -1;
    Clock::time_point returnLoginBy_{};
    std::unique_ptr<PrologueStep> prologue_;
    bool personsPrologue_ = false;
    engine::HookScope lobbyPanelsHooks_;
    std::string shownEndScreen_;  // the person's end screen of the last frame
    Clock::time_point lastFrame_ = GameNow();
};

}  // namespace app
