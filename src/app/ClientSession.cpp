#include "app/ClientSession.h"

#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <thread>

#include "app/MatchClient.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/audio/SoundPlayer.h"
#include "app/BattleState.h"
#include "app/BigMapPhase.h"
#include "app/ClientBot.h"
#include "app/DesktopHooks.h"
#include "app/LobbyHall.h"
#include "app/LobbyScreen.h"
#include "app/GuideStageStep.h"
#include "app/PrologueStep.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "app/RunEndScreens.h"
#include "app/WaitingRoom.h"
#include "app/boot/BootClient.h"
#include "battle/match/AIRandomManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/records/UploadRecordManager.h"
#include "config/ConfigManager.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "net/ApiMessage.h"
#include "net/messages/AllMessages.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "player/store/StoreRoomCallbacks.h"
#include "session/LoginManager.h"
#include "battle/level/LevelScene.h"
#include "core/audio/AudioClipManager.h"
#include "battle/level/TriggerManager.h"
#include "battle/characters/PropertyManager.h"
#include "battle/characters/PropertyHolder.h"
#include "session/ReconnectManager.h"
#include "session/TutorialMenuMgr.h"
#include "sim/replay/ReplayRecord.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/common/Notifications.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "platform/ui/EventSystem.h"
#include "ui/guide/GuideNotification.h"
#include "ui/login/EmailNotifications.h"
#include "ui/login/UILogin.h"
#include "ui/settings/Records.h"
#include "ui/settings/Settings.h"
#include "ui/shop/RechargeRewards.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "app/DevScreens.h"
#endif

namespace app {

const char* PhaseName(ClientPhase phase) {
    switch (phase) {
        case ClientPhase::Login: return "login";
        case ClientPhase::Guide: return "guide stage";
        case ClientPhase::DevMain: return "developer main";
        case ClientPhase::Lobby: return "lobby";
        case ClientPhase::Joining: return "joining";
        case ClientPhase::Waiting: return "waiting room";
        case ClientPhase::Resuming: return "resuming";
        case ClientPhase::Map: return "map";
        case ClientPhase::Building: return "building";
        case ClientPhase::Running: return "battle";
        case ClientPhase::Settling: return "settlement";
        case ClientPhase::Over: return "end of run";
        case ClientPhase::Returning: return "back to the lobby";
        case ClientPhase::Done: return "done";
    }
    return "?";
}

void SessionRoomEvents::OnNuvonJoinRoomFailed(int16_t code, const std::string& message) {
    Fail("joining the room failed (" + std::to_string(code) + "): " + message);
}
void SessionRoomEvents::OnNuvonCreateRoomFailed(int16_t code, const std::string& message) {
    Fail("creating the room failed (" + std::to_string(code) + "): " + message);
}
void SessionRoomEvents::OnFailedToConnectToNuvon(room::DisconnectCause cause) {
    if (!repairable) Fail(std::string("no connection to the server: ") + room::ToString(cause));
}
void SessionRoomEvents::OnConnectionFail(room::DisconnectCause cause) {
    if (!repairable) Fail(std::string("the connection failed: ") + room::ToString(cause));
}
void SessionRoomEvents::Fail(std::string why) {
    if (failed) return;
    failed = true;
    failure = std::move(why);
}

void SessionProcessServices::MarkUploadRecord(const std::string& roomName, int state) {
    match::UploadRecordManager::SetMasterClient(roomName, state);
}
void SessionProcessServices::ShowSceneNameBanner() {
    // Shown from inside the tick: what goes wrong in the banner stays there.
    try {
        ui::UINotificationUtil::ShowSceneBannerNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("client: no level banner: ") + e.what());
    }
}

int32_t SessionProcessServices::TakeDeepDarkTime() {
    player::UserData& data = account();
    data.IsDeepDark = false;
    return data.DeepDarkTime;
}

void SessionProcessServices::ForgetDeepDarkRun(const std::string& uid) {
    using core::PlayerPrefsKey;
    using core::PlayerPrefsManager;
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "", uid);
    PlayerPrefsManager::SavePlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 0, uid);
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "", uid);
    PlayerPrefsManager::SavePlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 0.0f, uid);
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "", uid);
    account().DeepDarkDifferenceTime = sim::FP::Zero;
}

void SessionProcessServices::SetLobbyCanBegin(bool canBegin) { match::LobbyCustomTandemManager::isCanTandemBegin = canBegin; }
int32_t SessionProcessServices::DrawInclusive(int32_t low, int32_t high) {
    if (high <= low) return low;
    return std::uniform_int_distribution<int32_t>(low, high)(draws);
}

RunState::RunState(std::vector<std::string> firstLevels) : levels(std::move(firstLevels)) {}

RunState::~RunState() {
    // The run's scenes in the order they were always torn down.
    startStrip.reset();
    waiting.reset();
    map.reset();
    roomBattle.reset();
    battle.reset();
}

namespace {

// The levels of the run, in order.
const std::vector<std::string> kDemoRunLevels{"Demo_Level1", "Demo_Level2", "Demo_Boss"};

std::filesystem::path DataDirOf(const ClientOptions& options) {
    // The account lives in the data folder: stored preferences, the encrypted store (guest id,
    // session secret, last login) and the resend queue.
    return options.dataDir.empty() ? std::filesystem::path(options.reportDir) / ("client-" + options.name)
                                   : std::filesystem::path(options.dataDir);
}

std::error_code MakeFolder(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return error;
}

}  // namespace

ClientSession::ClientSession(ClientOptions options, std::FILE* out, MatchView* view)
    : options_(std::move(options)),
      out_(out),
      view_(view),
      firstLevels_(options_.levels.empty() ? kDemoRunLevels : options_.levels),
      world_(wallClock_),
        roomState_(peer_),
      singleRoom_(match::RoomCustomDataManager::Instance()),
      events_(peer_),
      dataDir_(DataDirOf(options_)),
      dataDirError_(MakeFolder(dataDir_)),
      preferences_(dataDir_ / "PlayerPrefs.json"),
      transport_(peer_),
      roomData_(match::RoomCustomDataManager::Instance()),
      roomLink_(peer_, roomData_),
      beacons_(session::LogManager::Instance()),
      recorder_(options_.record),
      run_(std::make_unique<RunState>(firstLevels_)) {
    // A new account plays its guide stage (its film, lessons, fights and ending: about a minute
    // and a half, more on a slow sanitizer build) and the lobby's first tour before the run.
    // A person at the window is neither --bot nor --guest-login.
    const bool person = options_.window && !options_.bot && !options_.guestLogin;
    driver_ = MakeClientDriver(options_, person, view_, world_, [this](const std::string& line) { Log(line); });
    timeout_ = options_.timeoutSeconds > 0 ? options_.timeoutSeconds : driver_->RunsUntilClosed() ? 0 : options_.ticks / 50 * 3 + 480;
    deadline_ = timeout_ > 0 ? Clock::now() + std::chrono::seconds(timeout_) : Clock::time_point::max();
    seed_ = options_.seed != 0 ? options_.seed : SeedOfRoom(options_.room);
}

ClientSession::~ClientSession() {
    if (startedOk_ && !finished_) Finish();
    // A start that failed half-way leaves no log hook into the session behind.
    if (logHook_ != 0) engine::Logger::RemoveHook(logHook_);
    // The start-up may be kept by the start-up code after the session: it tells the view no more.
    if (startup_) startup_->onDisplayChange = nullptr;
}

void ClientSession::Print(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void ClientSession::Log(const std::string& line) { std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), line.c_str()); }

void ClientSession::Fail(const std::string& line) {
    Log(line);
    result_ = MatchClient::kExitFailed;
    phase_ = ClientPhase::Done;
}

std::string ClientSession::LocalUserId() const {
    const room::NetworkingPeer& peer = peer_;
    return peer.player() ? peer.player()->UserId : std::string();
}

bool ClientSession::Start() {
    // Back in a level whose replay file this client already keeps: it goes on recording.
    roomState_.onReconnectRecording = [] { match::SaveRecordManager::IsSaveRecord(); };
    events_.loginRetries = driver_->TriesRefusedLoginAgain();
    // No reply to the open purchase's requests crosses a lost connection.
    events_.disconnected = [this] {
        if (storeSlot_) storeSlot_->EndOpenPurchase();
        if (run_ && (phase_ == ClientPhase::Running || phase_ == ClientPhase::Map)) run_->announceOnRejoin = true;
    };
    peer_.settings.HostType = room::HostingOption::SelfHosted;
    peer_.settings.ServerAddress = options_.serverHost;
    peer_.settings.ServerPort = options_.serverPort;
    peer_.settings.AppID = options_.appId;
    if (dataDirError_) {
        std::fprintf(stderr, "client: cannot make the data folder %s: %s\n", dataDir_.c_str(), dataDirError_.message().c_str());
        result_ = MatchClient::kExitFailed;
        return false;
    }
    save::SaveFile::SetDefaultFolder(dataDir_);
    core::PlayerPrefsManager::SetStore(&preferences_);
    storeHooks_.Installed([] { core::PlayerPrefsManager::SetStore(nullptr); });
    roomDataReset_ = [this] {
        roomData_.ReleaseListeners();
        roomData_.SetLink(nullptr);
    };
    InstallStartupServices();
    if (!LoadContent()) {
        result_ = MatchClient::kExitFailed;
        return false;
    }
    InstallAccountServices();
    InstallRoomServices();
    OpenLoginScreen();
    InstallRunServices();
    InstallExits();
    InstallLobbyServices();
    startedOk_ = true;
    return true;
}

bool ClientSession::Frame() {
    if (phase_ == ClientPhase::Done) return false;
    if (Clock::now() > deadline_) {
        // A guide stage that stalls says what it was waiting for.
        const std::string on = guideStage_ && phase_ == ClientPhase::Guide ? " in the guide stage " + guideStage_->Describe() : std::string();
        std::fprintf(stderr, "client %s: out of time (%d s)%s\n", options_.name.c_str(), timeout_, on.c_str());
        result_ = MatchClient::kExitFailed;
        return false;
    }
    peer_.Service();
    {
        // The store's clocks (vitality, the exchange countdown, the friend poll) run on the
        // frames' real time.
        const auto now = GameNow();
        storeSlot_->Update(std::chrono::duration<float>(now - lastFrame_).count());
        lastFrame_ = now;
    }
    // Once the run is being settled, nothing the room client reports stops the settlement.
    if (events_.failed && phase_ != ClientPhase::Running && phase_ != ClientPhase::Settling) {
        Log(events_.failure);
        result_ = MatchClient::kExitFailed;
        return false;
    }
    ReportRepair();
    switch (phase_) {
        case ClientPhase::Login: StepLogin(); break;
        case ClientPhase::Guide: StepGuide(); break;
        case ClientPhase::DevMain: StepDevMain(); break;
        case ClientPhase::Lobby: StepLobby(); break;
        case ClientPhase::Joining: StepJoining(); break;
        case ClientPhase::Waiting: StepWaiting(); break;
        case ClientPhase::Resuming: StepResuming(); break;
        case ClientPhase::Map: StepMap(); break;
        case ClientPhase::Building: break;
        case ClientPhase::Running: StepRunning(); break;
        case ClientPhase::Settling: StepSettling(); break;
        case ClientPhase::Over: StepOver(); break;
        case ClientPhase::Returning: StepReturning(); break;
        case ClientPhase::Done: break;
    }
    beacons_.Update();
    match::UploadRecordManager::Update();
    const auto frameStart = Clock::now();
    world_.RunFrame();
    AfterWorldFrame(frameStart);
    if (!AfterView()) return false;
    return phase_ != ClientPhase::Done;
}

void ClientSession::TapLevelGuide() {
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    if (levelGuideTap_) {
        // Only the tap given here is lifted: the level's own touches are the controls'.
        engine::Input::SetTouches({});
        levelGuideTap_ = false;
        return;
    }
    if (overlay && overlay->canClick() && engine::Input::Touches().empty()) {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        levelGuideTap_ = true;
    }
}

void ClientSession::AfterWorldFrame(Clock::time_point frameStart) {
    const bool runShown = phase_ == ClientPhase::Running || phase_ == ClientPhase::Settling || phase_ == ClientPhase::Over;
    if (driver_->LooksAtTheRunsEnd() && view_ && runShown) {
        // The run's end screens the person presses: each showing is a screen of the run.
        const std::string endScreen = ShownRunEndScreen();
        if (endScreen != shownEndScreen_ && !endScreen.empty()) view_->OnScreen(world_, endScreen);
        shownEndScreen_ = endScreen;
    }
    if (lobbyHall_ && phase_ == ClientPhase::Lobby) lobbyHall_->AfterFrame();
    // A new account's first tour is played first: the lobby screen waits for its end (other
    // tours may keep the overlay to the end of the scene).
    const ui::GuideNotification* guide = ui::GuideNotification::Instance();
    const bool firstTour = guide && guide->isShowing() && !guide->startedFlows().empty() &&
                           guide->startedFlows().back() == ui::GuideNotification::kLobbyFirst;
    if (lobby_ && phase_ == ClientPhase::Lobby && !firstTour) lobby_->Update();
    if (phase_ == ClientPhase::Lobby) prologue_->AfterFrame();
    if (phase_ == ClientPhase::Guide && guideStage_) guideStage_->AfterFrame();
    RunState& run = *run_;
    if (run.battle) frameWork_ += Clock::now() - frameStart;
    if (!view_) return;
    const bool battleShown = phase_ == ClientPhase::Running || phase_ == ClientPhase::Settling || phase_ == ClientPhase::Over;
    const BattleState* shown = run.battle && battleShown ? &run.battle->LastState() : nullptr;
    // The prologue's battle while the person plays it, and the waiting room's, where the person's
    // hero walks and the battle HUD's settings button shows.
    if (!shown && phase_ == ClientPhase::Lobby && personsPrologue_) shown = prologue_->State();
    if (!shown && phase_ == ClientPhase::Guide && guideStage_) shown = guideStage_->State();
    if (!shown && driver_->WalksTheWaitingRoom() && phase_ == ClientPhase::Waiting && run.waiting && run.roomBattle) shown = &run.roomBattle->LastState();
    // The guide stage's frames are not a run's battle: a script's battle part waits for the run
    // (the stage's own part, "at guide-stage", counts from the stage's screen).
    view_->OnFrame(world_, shown, phase_ != ClientPhase::Guide);
    if (lobbyHall_ && phase_ == ClientPhase::Lobby && GuideThumb()) lobbyHall_->PressGuide();
    // A level's star tour waits for a tap as well; the bot gives it as the lobby's thumb does.
    if (phase_ == ClientPhase::Running && GuideThumb()) TapLevelGuide();
    // The view's frame ends the input's frame: the stage's tap is given again after it.
    if (guideStage_ && phase_ == ClientPhase::Guide) guideStage_->PressPrompts();
    // The frame's work (the world's frame and the view's) by the screen it showed.
    const int presented = view_->FramesPresented();
    const int drawn = presented - presentedSeen_;
    presentedSeen_ = presented;
    const Clock::time_point now = Clock::now();
    const Clock::duration since = lastFrameEnd_ == Clock::time_point{} ? now - frameStart : now - lastFrameEnd_;
    lastFrameEnd_ = now;
    if (const std::string screen = view_->CurrentScreen(); !screen.empty()) {
        ScreenFrames& frames = screenFrames_[screen];
        const Clock::duration took = now - frameStart;
        ++frames.count;
        frames.total += took;
        frames.longest = std::max(frames.longest, took);
        frames.drawn += drawn;
        frames.shown += since;
        if (frames.count == 1) screenOrder_.push_back(screen);
    }
}

bool ClientSession::AfterView() {
    RunState& run = *run_;
    if (view_ && view_->QuitRequested()) {
        // The player leaves a running match: a forced-exit settlement, the quit event, the replay
        // record saved, the room left (it is not one to rejoin).
        if (run.battle && (phase_ == ClientPhase::Running || phase_ == ClientPhase::Building)) {
            roomData_.roomName = peer_.room() ? peer_.room()->Name : options_.room;
            if (roomData_.firstRandomSeed == 0) roomData_.firstRandomSeed = static_cast<std::int32_t>(seed_);  // the room's, else this run's
            match::QuitRunningMatch(run.battle->Process(), quitSteps_);
        }
        return false;
    }
    if (phase_ == ClientPhase::Running && run.battle && !run.finalPrinted && !run.leftThroughSettings) {
        driver_->DuringBattle(run.tickOffset + sim::TandemManager::Ticks(), run.settingsOpened);
    }
    if (run.leftThroughSettings && phase_ == ClientPhase::Running) {
        Print("left " + std::to_string(run.tickOffset + sim::TandemManager::Ticks()) + " through the settings window result " +
              (run.settlement ? std::to_string(run.settlement->gameResult) : std::string("none")));
        run.settleBy = Clock::now() + std::chrono::seconds(10);
        phase_ = ClientPhase::Settling;
    }
    if (run.leftWaitingRoom && driver_->WalksTheWaitingRoom() && (phase_ == ClientPhase::Waiting || phase_ == ClientPhase::Map)) {
        // The person left the waiting room through its settings window: the lobby again, as after
        // the run's end screens (the room is being left already).
        Print("left the waiting room");
        BackToLobby();
    }
    RunState& now = *run_;  // the lobby again makes a new run
    if (now.leftWaitingRoom || accountChanged_ || world_.IsQuitting()) {
        Print(now.leftWaitingRoom ? "left the waiting room" : accountChanged_ ? "account change" : "quit");
        return false;
    }
    if (now.mapHeld && now.map && now.map->Manager().Lockstep()) {
        // Back on a running map: announced at once, and the relay sends the ticks so far.
        if (now.rejoining) now.map->Manager().Lockstep()->ForceSendStart(static_cast<std::uint8_t>(peer_.player()->ID));
        peer_.StartReceiveMessage();
        now.mapHeld = false;
    }
    if (now.roomHeld && now.roomBattle && now.roomBattle->Manager().Lockstep()) {
        peer_.StartReceiveMessage();
        now.roomHeld = false;
    }
    if (phase_ == ClientPhase::Building && now.battle && now.battle->Manager().Lockstep()) {
        // The manager started: its communicator listens now.
        if (now.rejoining) {
            // Back in a running match: announce at once (the room's cache still holds this
            // player's announcement from before, so the lockstep itself would not), and the relay
            // sends the ticks so far.
            now.battle->Manager().Lockstep()->ForceSendStart(static_cast<std::uint8_t>(peer_.player()->ID));
        }
        peer_.StartReceiveMessage();
        phase_ = ClientPhase::Running;
    }
    if (now.announceOnRejoin && peer_.inRoom() && peer_.player()) {
        // Back in the room after a lost connection, in the same process (a stalled link, not a
        // restart): the relay sends a member ticks only once it has announced itself again.
        sim::MyDefaultLockstep* lockstep = phase_ == ClientPhase::Running && now.battle ? now.battle->Manager().Lockstep()
                                          : phase_ == ClientPhase::Map && now.map       ? now.map->Manager().Lockstep()
                                                                                        : nullptr;
        if (lockstep) lockstep->ForceSendStart(static_cast<std::uint8_t>(peer_.player()->ID));
        now.announceOnRejoin = false;
    }
    // Ticks are driven by the records that arrive: sleep until one does. A window still draws at
    // its own pace.
    peer_.WaitForIncoming(view_ ? view_->IdleWait() : std::chrono::milliseconds(20));
    return true;
}

namespace {
// The run's mode by its room's game type, as the summary names it.
// Type 0 without the adventure map is the demo levels' run.
std::string ModeName(int gameType, bool adventureMap) {
    switch (gameType) {
        case 0: return adventureMap ? "adventure" : "levels";
        case 1: return "tower";
        case 2: return "longmap";
        case 3: return "puppet-city";
        case 4: return "phantom-theater";
        case 5: return "endless";
        default: return gameType < 0 ? "none" : std::to_string(gameType);
    }
}
}  // namespace

int ClientSession::Finish() {
    if (finished_) return result_;
    finished_ = true;
    if (channelStandIn_) sdkbridge::AndroidBridge::Instance().Install(nullptr);
    RunState& run = *run_;
    if (view_) view_->OnEnd(world_, run.battle ? &run.battle->LastState() : nullptr);
    for (const std::string& screen : screenOrder_) {
        const ScreenFrames& f = screenFrames_[screen];
        char line[240];
        std::snprintf(line, sizeof line, "screen %s frames %d mean %.3fms longest %.3fms draw %.3fms drawn %d in %.1fs", screen.c_str(),
                      f.count, std::chrono::duration<double, std::milli>(f.total).count() / f.count,
                      std::chrono::duration<double, std::milli>(f.longest).count(), view_ ? view_->ScreenDrawMs(screen) : 0.0, f.drawn,
                      std::chrono::duration<double>(f.shown).count());
        Print(line);
    }
    if (run.finalPrinted) {
        Print("summary levels " + std::to_string(run.levelsPassed) + " kills " +
              std::to_string(run.finalKills) + " ticks " +
              std::to_string(run.finalTick) + " time " + std::to_string(run.finalTick * 20 / 1000) + "s wall " +
              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count()) +
              "s settlement " + (run.settled ? "confirmed" : "unconfirmed") + " mode " + ModeName(run.gameType, options_.adventure));
        // A line per family of the battle libraries: an empty one shows at a glance.
        for (const std::string& line : run.finalFamilies.Lines()) Print(line);
        // The sounds the run played, where they were recorded rather than heard.
        if (const auto* recorder = dynamic_cast<const audio::RecordingSoundPlayer*>(&audio::SoundPlayer::Shared())) {
            std::map<std::string, int> played;
            for (const auto& record : recorder->Records()) {
                if (record.clip) ++played[record.clip->name];
            }
            std::string line = "sounds played " + std::to_string(recorder->Records().size());
            for (const auto& [name, count] : played) line += " " + name + " " + std::to_string(count);
            Print(line);
        }
        // What the run cost this process: the simulation's share of the frames' work (the frame
        // loop's waits for the network left out) and the peak resident memory.
        const Clock::duration simulation = simulationBefore_ + (run.battle ? run.battle->SimulationTime() : Clock::duration{});
        const double share =
            frameWork_.count() > 0 ? 100.0 * static_cast<double>(simulation.count()) / static_cast<double>(frameWork_.count()) : 0.0;
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        char cost[160];
        std::snprintf(cost, sizeof cost, "cost frames %.1fms simulation %.1fms share %.1f%% peak %ldKB",
                      std::chrono::duration<double, std::milli>(frameWork_).count(),
                      std::chrono::duration<double, std::milli>(simulation).count(), share, usage.ru_maxrss);
        Print(cost);
    }
    if (std::string recordError; !recorder_.Finish(recordError)) {
        Log(recordError);
        if (result_ == MatchClient::kExitOk) result_ = MatchClient::kExitFailed;
    }
    lobbyHall_.reset();
    EndRoomLockstep();
    roomState_.Attach(nullptr);
    run.battle.reset();
    run.waiting.reset();
    if (matchFoundListening_) net_.protocolMap.RemoveListener<net::S2C_Match, MatchFound>(&matchFound_, &MatchFound::On);
    matchFoundListening_ = false;
    if (logHook_ != 0) engine::Logger::RemoveHook(logHook_);
    logHook_ = 0;
    beacons_.Update();  // what was logged while leaving
    beacons_.Detach();
    match::UploadRecordManager::Serialize();
    // The panels' ways to this session go before it leaves its room.
    runHooks_.Clear();
    settingsHooks_.Clear();
    heroWindowHooks_.Clear();
    if (run.trophiesClosed || run.recordFlagsToClear) sim::ReplayRecord::ClearRecordFlag();
    if (peer_.inRoom()) {
        peer_.LeaveRoom(false, true);
        const auto leaveBy = Clock::now() + std::chrono::seconds(2);
        while (peer_.inRoom() && Clock::now() < leaveBy) {
            peer_.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    peer_.DisconnectFromServer();
    const auto disconnectBy = Clock::now() + std::chrono::seconds(1);
    while (peer_.connected() && Clock::now() < disconnectBy) {
        peer_.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result_;
}

void ClientSession::BackToLobby() {
    // The person's way back to the lobby: the run's room left and its data cleared, its scenes
    // gone, and a new run as before its first room.
    EndMap();
    EndRoomLockstep();
    run_->startStrip.reset();
    run_->waiting.reset();
    roomState_.Attach(nullptr);
    run_->battle.reset();
    ui::UINotificationUtil::LeaveSceneInPlace();
    if (run_->trophiesClosed || run_->recordFlagsToClear) sim::ReplayRecord::ClearRecordFlag();
    if (peer_.inRoom()) quitSteps_.leaveRoom();
    // A run played alone is over: the next room's writes go to the room server again.
    if (sim::ReplayRecord::replayMode == sim::ReplayMode::SINGLE_PLAYER) sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    roomData_.ClearData();
    run_ = std::make_unique<RunState>(firstLevels_);
    processServices_.sceneName = run_->levels.front();
    Print("back to the lobby");
    phase_ = ClientPhase::Returning;
}

void ClientSession::MatchFound::On(const net::S2C_Match& m) {
    if (m.rtCode != net::ApiMessage::kSuccess || !m.gameId) return;
    session->run_->targetRoom = *m.gameId;
    session->Log("lobby: matched into " + *m.gameId + " for game type " + std::to_string(session->matchedGameType_) +
                 " difficulty " + std::to_string(session->matchedDifficulty_));
}

}  // namespace app
