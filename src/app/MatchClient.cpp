#include "app/MatchClient.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/BigMapPhase.h"
#include "app/DesktopHooks.h"
#include "app/LobbyHall.h"
#include "app/LobbyRun.h"
#include "app/LobbyScreen.h"
#include "app/PrologueStep.h"
#include "app/RunEndScreens.h"
#include "app/MatchRecord.h"
#include "app/RunContent.h"
#include "app/boot/BootClient.h"
#include "startup/boot/GameStart.h"
#include "startup/bundles/AssetBundleManager.h"
#include "app/account/ClientStartupHooks.h"
#include "app/account/PublishedRole.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapSaveFile.h"
#include "battle/match/AIRandomManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/RoomKeys.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/records/RecordUploadStart.h"
#include "battle/match/records/UploadRecordManager.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "app/RunMatchLog.h"
#include "config/ConfigManager.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/utils/AssetLoad.h"
#include "app/RunBattle.h"
#include "app/WaitingRoom.h"
#include "battle/match/NuvonRoomLink.h"
#include "battle/match/SceneChanges.h"
#include "battle/characters/PlayerDataText.h"
#include "battle/level/LevelServices.h"
#include "platform/engine/Preferences.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "session/LogManager.h"
#include "session/LoginManager.h"
#include "session/PeerRoomTransport.h"
#include "battle/match/SinglePlayerRecord.h"
#include "session/ReconnectManager.h"
#include "startup/sdk/BaseAndroidSDKManager.h"
#include "startup/sdk/SDKController.h"
#include "session/ResendCountManager.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/hud/UIGame.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/ReviveNotification.h"
#include "net/rules/Guid.h"
#include "session/TutorialMenuMgr.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SystemShell.h"
#include "platform/engine/World.h"
#include "platform/room/KelBehaviour.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/room/NetworkingPeer.h"
#include "battle/match/MatchQuit.h"
#include "player/store/StoreRoomCallbacks.h"
#include "sim/replay/ReplayRecord.h"
#include "sim/roomlink/NuvonTandemCommunicator.h"
#include "sim/roomlink/RoomLockstepState.h"
#include "sim/roomlink/RoomServerClock.h"
#include "ui/cards/CardCollection.h"
#include "ui/common/Notifications.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/LoadoutPresets.h"
#include "ui/hero/PetLevelUp.h"
#include "ui/hero/PetUpgrade.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/SigilEquip.h"
#include "ui/hero/SigilExtract.h"
#include "ui/hero/TalentExperience.h"
#include "ui/hero/TalentTree.h"
#include "ui/hero/RegisterHero.h"
#include "ui/settings/Records.h"
#include "ui/hud/UITeamShow.h"
#include "ui/settings/Settings.h"
#include "ui/social/Rename.h"
#include "ui/shop/GiftPack.h"
#include "ui/pass/WarToken.h"
#include "ui/store/Forge.h"
#include "ui/store/RegisterStore.h"
#include "ui/store/StorePanel.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/RegisterSocial.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/EmailNotifications.h"
#include "ui/login/UILogin.h"
#include "ui/cards/Summon.h"
#ifdef GAME_DEV_BUILD
#include "ui/dev/DevPanels.h"
#include "app/DevScreens.h"
#endif
#include "ui/run/CardRewardNotification.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// The settings window's leave button, on its first tab.
constexpr const char* kSettingsLeave = "Background/TapObjs/Tap1/LeaveRoomBtn";

// What the client needs to hear of the room client.
class RoomEvents final : public room::KelBehaviour {
public:
    explicit RoomEvents(room::NetworkingPeer& peer) : room::KelBehaviour(peer) {}
    bool joined = false;
    bool failed = false;
    std::string failure;
    void OnJoinedRoom() override { joined = true; }
    void OnNuvonJoinRoomFailed(int16_t code, const std::string& message) override {
        Fail("joining the room failed (" + std::to_string(code) + "): " + message);
    }
    void OnNuvonCreateRoomFailed(int16_t code, const std::string& message) override {
        Fail("creating the room failed (" + std::to_string(code) + "): " + message);
    }
    // Once logged in, a lost connection is the reconnection's to repair (it says when it
    // gives up); before that it ends the client.
    bool repairable = false;
    void OnFailedToConnectToNuvon(room::DisconnectCause cause) override {
        if (!repairable) Fail(std::string("no connection to the server: ") + room::ToString(cause));
    }
    void OnConnectionFail(room::DisconnectCause cause) override {
        if (!repairable) Fail(std::string("the connection failed: ") + room::ToString(cause));
    }
    void OnCustomAuthenticationFailed(const std::string& message) override { Fail("login refused: " + message); }

private:
    void Fail(std::string why) {
        if (failed) return;
        failed = true;
        failure = std::move(why);
    }
};

bool MatchRunning(room::NetworkingPeer& peer) {
    room::Room* r = peer.room();
    const room::Value* v = r ? r->CustomProperties.Find(std::string("isSend")) : nullptr;
    return v && v->As<bool>() && *v->As<bool>();
}

// The match process's view of this headless client: the level's scene, the local player at the
// end of the run, and the settlement sent to the game server and kept in the resend queue until
// the server confirms it.
class HeadlessProcessServices final : public match::ProcessServices {
public:
    std::function<match::LocalRunEnd()> localEnd;
    std::function<void(const std::shared_ptr<net::C2S_Count>&, bool)> deliver;
    std::string sceneName;
    std::string ActiveSceneName() override { return sceneName; }
    match::LocalRunEnd LocalEnd() override { return localEnd(); }
    void DeliverCount(const std::shared_ptr<net::C2S_Count>& count, bool connected) override { deliver(count, connected); }
    void MarkUploadRecord(const std::string& roomName, int state) override {
        match::UploadRecordManager::SetMasterClient(roomName, state);
    }
    // The lobby's lockstep waits for the go-ahead again once a run is settled.
    void SetLobbyCanBegin(bool canBegin) override { match::LobbyCustomTandemManager::isCanTandemBegin = canBegin; }
    // The settlement's reward amounts (outside the simulation: each client draws its own).
    int32_t DrawInclusive(int32_t low, int32_t high) override {
        if (high <= low) return low;
        return std::uniform_int_distribution<int32_t>(low, high)(draws);
    }

private:
    std::mt19937 draws{std::random_device{}()};
};

bool Queued(const session::ResendCountManager& resend, const std::string& uid, const net::BaseProtocol* message) {
    const auto* list = resend.Find(uid);
    if (!list) return false;
    for (const auto& m : *list) {
        if (m.get() == message) return true;
    }
    return false;
}

}  // namespace

namespace {

// The levels of the run, in order.
const std::vector<std::string> kDemoRunLevels{"Demo_Level1", "Demo_Level2", "Demo_Boss"};
// The adventure map the run's levels belong to: the settlement's count rows are the map's.
constexpr const char* kRunMapName = "DemoRun";
// A room naming this map plays it before every level.
constexpr const char* kAdventureMapName = "BigMapGrass";
constexpr const char* kLoadSceneEvent = "LoadSceneAsync_Name_LoadInNuvon";
// The waiting room's session runs this many ticks before the master starts the battle, and
// prints its lockstep checksum every kRoomPrintEvery ticks.
constexpr int kRoomTicks = 100;
constexpr int kRoomPrintEvery = 25;
// A level's heroes have taken up their carried data by this tick (the equipment rebuilds a tick
// after the hero starts).
constexpr int kArrivalTick = 5;

// The hero this account plays: its chosen hero's record, else its first, else the starting hero.
match::RolePtr HeroRecord(player::UserDataManager& store) {
    std::optional<std::string> hero;
    int skin = 0;
    player::UserDataManager::GetCharacterNameAndSkinId(store.GetCharacterCurSkin(), hero, skin);
    if (hero) {
        if (player::MyRoleData* role = store.GetRole(*hero)) return std::make_shared<player::MyRoleData>(*role);
    }
    for (const auto& role : store.data().roleDataArray) {
        if (role && role->role && !role->role->empty()) return std::make_shared<player::MyRoleData>(*role);
    }
    auto starting = std::make_shared<player::MyRoleData>();
    starting->role = std::string("BloodMage");
    return starting;
}

}  // namespace

BundleWorks::AssetBundleManager* MatchClient::StartUpFromBundles(engine::World& world, engine::Preferences& preferences,
                                                                 const std::filesystem::path& dataDir,
                                                                 std::shared_ptr<boot::StartupHooks> hooks, std::string& error) {
    std::filesystem::path packageDir = options_.packageDir;
#ifdef GAME_CONTENT_DIR
    if (packageDir.empty()) packageDir = GAME_CONTENT_DIR;
#endif
    if (options_.cdnUrl.empty()) {
        // The shipped bundles as they are: the start-up sequence runs over them at once.
        BundleWorks::AssetBundleManager* bundles = OpenBundles(world, dataDir, packageDir, error);
        if (bundles && StartUpInWorld(world, std::move(hooks)) != 0) {
            error = "the start-up sequence did not reach the login scene (see the log)";
            return nullptr;
        }
        return bundles;
    }
    // The first scene: the signed version file, the updates it names, then the bundles and the
    // tables; its status lines go to stderr (stdout is for the run's lines).
    BootOptions boot;
    boot.cdnUrl = options_.cdnUrl;
    boot.contentPublicKey = options_.contentPublicKey;
    boot.dataDir = dataDir;
    boot.packageDir = packageDir;
    if (BootInWorld(world, preferences, boot, stderr, std::move(hooks)) != 0) {
        error = "the start-up from " + options_.cdnUrl + " did not reach the login scene";
        return nullptr;
    }
    return BundleWorks::AssetBundleManager::Instance();
}

namespace {
// "<data>/SettledRun.txt": the --room of the last run this account settled, and the room the run
// was played in.
constexpr const char* kSettledRunFile = "SettledRun.txt";
}  // namespace

void WriteSettledRun(const std::filesystem::path& dataDir, const std::string& run, const std::string& room) {
    std::ofstream(dataDir / kSettledRunFile, std::ios::trunc) << run << "\n" << room << "\n";
}

std::string SettledRun(const std::filesystem::path& dataDir, const std::string& run) {
    std::ifstream in(dataDir / kSettledRunFile);
    std::string settledRun, room;
    if (!std::getline(in, settledRun) || !std::getline(in, room) || settledRun != run) return {};
    return room;
}

bool LoadClientTables(std::string& tablesDir) {
#ifdef GAME_TABLES_DIR
    if (tablesDir.empty()) tablesDir = GAME_TABLES_DIR;
#endif
    if (!config::ConfigManager::isInit()) {
        FolderConfigSource tables(tablesDir);
        config::ConfigManager::Init(tables, false);
    }
    return config::ConfigManager::isInit();
}

std::uint32_t SeedOfRoom(const std::string& room) {
    std::uint32_t h = 2166136261U;
    for (unsigned char c : room) {
        h ^= c;
        h *= 16777619U;
    }
    return h == 0 ? 1 : h;
}

MatchClient::MatchClient(ClientOptions options, std::FILE* out, MatchView* view)
    : options_(std::move(options)), out_(out), view_(view) {}

void MatchClient::Print(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

int MatchClient::Run() {
    // The adventure map adds each level it enters to the run's levels.
    std::vector<std::string> runLevels = options_.levels.empty() ? kDemoRunLevels : options_.levels;
    // A person at the window (neither --bot nor --guest-login) takes the time it takes: only
    // --timeout ends its run early.
    const bool person = options_.window && !options_.bot && !options_.guestLogin;
    const int timeout = options_.timeoutSeconds > 0 ? options_.timeoutSeconds
                        : person                    ? 0
                                                    : options_.ticks / 50 * 3 + 60;
    const auto deadline = timeout > 0 ? Clock::now() + std::chrono::seconds(timeout) : Clock::time_point::max();

    engine::WallClock wallClock;
    engine::World world(wallClock);
    room::NetworkingPeer peer;
    // The lockstep's view of the room hears the room client first.
    sim::RoomLockstepState roomState(peer);
    // Back in a level whose replay file this client already keeps: it goes on recording.
    roomState.onReconnectRecording = [] { match::SaveRecordManager::IsSaveRecord(); };
    RoomEvents events(peer);

    peer.settings.HostType = room::HostingOption::SelfHosted;
    peer.settings.ServerAddress = options_.serverHost;
    peer.settings.ServerPort = options_.serverPort;
    peer.settings.AppID = options_.appId;

    // The account lives in the data folder: stored preferences, the encrypted store (guest id,
    // session secret, last login) and the resend queue.
    const std::filesystem::path dataDir =
        options_.dataDir.empty() ? std::filesystem::path(options_.reportDir) / ("client-" + options_.name)
                                 : std::filesystem::path(options_.dataDir);
    std::error_code dirError;
    std::filesystem::create_directories(dataDir, dirError);
    if (dirError) {
        std::fprintf(stderr, "client: cannot make the data folder %s: %s\n", dataDir.c_str(),
                     dirError.message().c_str());
        return kExitFailed;
    }
    save::SaveFile::SetDefaultFolder(dataDir);
    engine::Preferences preferences(dataDir / "PlayerPrefs.json");
    core::PlayerPrefsManager::SetStore(&preferences);
    struct StoreReset {
        ~StoreReset() { core::PlayerPrefsManager::SetStore(nullptr); }
    } storeReset;

    // The run's services, made here and started by the start-up sequence in its order.
    session::PeerRoomTransport transport(peer);
    net::NetSystemManager net;
    // The room's shared properties, mirrored for the battle scene: changes come through the
    // link, chat and room messages through the game connection.
    match::RoomCustomDataManager& roomData = match::RoomCustomDataManager::Instance();
    match::NuvonRoomLink roomLink(peer, roomData);
    struct RoomDataReset {
        match::RoomCustomDataManager& data;
        ~RoomDataReset() {
            data.ReleaseListeners();
            data.SetLink(nullptr);
        }
    } roomDataReset{roomData};

    // The account store listens on the front-end, so the login reply fills it; the start-up
    // initialises it (its Init applies the stored settings through these hooks).
    player::UserDataServices storeServices;
    storeServices.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    storeServices.activeSceneName = [] { return std::string("Lobby"); };
    storeServices.isConnected = [&peer] { return peer.connected(); };
    storeServices.isInRoom = [&peer] { return peer.inRoom(); };
    storeServices.setCanTandemBegin = [](bool canBegin) { match::LobbyCustomTandemManager::isCanTandemBegin = canBegin; };
    // The payment confirmation's resends, a second apart in real time.
    storeServices.runLater = [](double seconds, std::function<void()> call) {
        core::VessaTimerManager::Instance().SetTimer(std::move(call), static_cast<float>(seconds));
    };
    // The store's own toasts (a refused promotion, a friend request) and their texts.
    storeServices.showToast = [](const std::string& text) { ui::Popups::ShowToast(text); };
    storeServices.translate = [](const std::string& term) { return core::Utils::GetTranslationSafely(term); };
    player::UseAchievementTable(storeServices);
    player::UseHunterAndChannelTables(storeServices);
    // Made at its step, once the tables are in (its vitality clock reads them).
    std::optional<player::UserDataManager> storeSlot;
    bool accountPrinted = false;
    session::HttpBeaconSender beaconSender;
    session::LogManager& beacons = session::LogManager::Instance();
    beacons.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    beacons.roomName = [&peer] { return peer.room() ? peer.room()->Name : std::string(); };
    beacons.sceneName = [] { return std::string("Lobby"); };
    std::uint64_t logHook = 0;
    // Errors are counted for the record upload even without a log server to forward them to.
    logHook = engine::Logger::AddHook([&beacons](const std::string& message, const std::string& stack,
                                                 engine::LogType type) { beacons.OnLogMessage(type, message, stack); });
    session::ResendCountManager resend(net, options_.logServer.empty() ? nullptr : &beacons);

    ClientServices own;
    own.world = &world;
    own.playsSound = options_.window;
    own.screenWidth = options_.windowWidth;
    own.screenHeight = options_.windowHeight;
    own.netSystem = [&net, &transport] { net.Init(transport); };
    own.userData = [&storeSlot, &net, &storeServices] {
        storeSlot.emplace(net, std::move(storeServices));
        storeSlot->Init();
    };
    own.roomCustomData = [&roomData, &net, &peer] { roomData.Init(net, peer); };
    own.log = [this, &beacons, &beaconSender] {
        if (!options_.logServer.empty()) beacons.Init(options_.logServer, "0", &beaconSender);
    };
    own.uploadRecord = [this] {
        match::StartRecordUploads(options_.uploadServer.empty() ? std::string() : options_.uploadServer + "/upload_record",
                                  nullptr);
    };
    own.resendCount = [&resend] { resend.Init(); };
    own.input = [this] {
        if (view_) view_->ChooseInput(options_.bot);
    };
    auto startup = std::make_shared<ClientStartupHooks>(std::move(own));
    startup->FillDisplayHooks(storeServices);

    // The run's content: the bundles the start-up opened and checked, or (--tables) folders.
    std::shared_ptr<RunContent> content;
    if (!options_.tablesDir.empty()) {
        std::string tablesDir = options_.tablesDir;
        if (!LoadClientTables(tablesDir)) {
            std::fprintf(stderr, "client: the config tables in %s did not load\n", tablesDir.c_str());
            return kExitFailed;
        }
        content = FolderContent(std::filesystem::path(tablesDir).parent_path());
        // Loose files have no first scene to run the start-up in: the client's own steps, in
        // the sequence's order.
        startup->InputManagerInit();
        startup->NetSystemManagerInit();
        startup->UserDataManagerInit();
        startup->RoomCustomDataManagerInit();
        startup->LogManagerInit();
        startup->UtilsInit();
        startup->GameLogicInit();
        startup->UploadRecordManagerInit();
        startup->ResendCountManagerInit();
    } else {
        std::string contentError;
        BundleWorks::AssetBundleManager* bundles = StartUpFromBundles(world, preferences, dataDir, startup, contentError);
        if (!bundles) {
            std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), contentError.c_str());
            return kExitFailed;
        }
        content = BundleContent(*bundles);
        if (!config::ConfigManager::isInit()) {
            std::fprintf(stderr, "client %s: the config tables of the bundles did not load\n", options_.name.c_str());
            return kExitFailed;
        }
    }
    if (view_) view_->UseContent(*content);
    if (!storeSlot) {
        std::fprintf(stderr, "client %s: the start-up made no account store\n", options_.name.c_str());
        return kExitFailed;
    }
    player::UserDataManager& store = *storeSlot;
    // The panels read and ask through this client's account store.
    ui::UIUtils::SetAccount(&store);
    struct AccountReset {
        ~AccountReset() { ui::UIUtils::SetAccount(nullptr); }
    } accountReset;
    player::StoreRoomCallbacks storeCallbacks(peer, store);
    if (view_) view_->ApplySettings(startup->display());

    // The headless stand-ins of the login screens and popups.
    session::SessionHooks hooks;
    std::string refusal;
    bool entered = false;
    hooks.showWarning = [&](const std::string&, const std::string& text, bool) { refusal = text; };
    hooks.loadScene = [&](const std::string&) { entered = true; };
    hooks.activeScene = [] { return std::string("Lobby"); };
    hooks.isLobbyScene = [&store] { return store.isLobbyScene; };
    hooks.deleteBigMapSave = [](const std::string& roomName) { battle::bigmap::BigMapSaveFile::DeleteData(roomName); };
    const std::string name = options_.name;
    hooks.showNameDialog = [name](std::function<void(const std::string&, const std::string&)> confirm,
                                  std::function<void()>) { confirm(name, ""); };
    hooks.showConfirm = [](const std::string&, const std::string&, std::function<void()> confirm,
                           std::function<void()>) {
        if (confirm) confirm();
    };

    session::LoginManager login(peer, net, hooks, session::LoginSettings{options_.gameVersion, "2", "headless", "", ""});
    login.resend = &resend;
    login.log = options_.logServer.empty() ? nullptr : &beacons;
    login.store = &store;
    login.nameSaveFiles = [](const std::string& uid) {
        match::SinglePlayerRecord::SetSaveDataName(uid);
        match::SinglePlayerRecord::SetSaveSpecialDataName(uid);
    };
    login.reportRole = [](const sdk::SetDataParam& role) {
        if (const auto& channel = sdk::SDKController::SDKManager()) {
            channel->SetData(role);
            channel->Blind(1);
        }
    };
    bool disconnected = false;
    login.disconnect = [&] { disconnected = true; };
    login.accountRefused = [&store] { return store.loginFillRefused(); };
    const auto started = Clock::now();
    session::TutorialMenuMgr menu(peer, net, hooks, [&started] {
        return std::chrono::duration<double>(Clock::now() - started).count();
    });
    // A lost connection after login is repaired without asking: back to the lobby, or into the
    // room again.
    session::ReconnectManager reconnect(peer, net, hooks);
    login.reconnect = &reconnect;
    menu.reconnect = &reconnect;
    menu.store = &store;
    menu.log = &beacons;
    menu.recreateLobbyHero = RecreateLobbyHero;
    // The settings windows' bindings go through the session; a success closes the e-mail popup
    // and the older window's binding row.
    ui::NewSettingNotification::services.bindGooglePlay = [&menu](const std::string& idToken) { menu.BindingWithGooglePlay(idToken); };
    ui::NewSettingNotification::services.bindFacebook = [&menu](const std::string& cid) { menu.BindingWithFacebook(cid); };
    ui::NewSettingNotification::services.androidChannelSdk = [] {
        return dynamic_cast<const sdk::BaseAndroidSDKManager*>(sdk::SDKController::SDKManager().get()) != nullptr;
    };
    UseDesktopForPanels(world);
    // Screenshots go to this client's data folder (this desktop is none of the table's platforms).
    ui::ScreenshotTool::fallbackFolder = (dataDir / "Screenshots").string();
    hooks.quitApplication = [&world] { world.Quit(); };
    hooks.bindingSucceeded = [] {
        ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::EmailRegisterNotification);
        if (ui::SettingNotification::Instance) ui::SettingNotification::Instance->BindingSuccess();
    };
    // The hero window's power-up and unlock go through the lobby front end, which applies the
    // replies to the account.
    ui::CharacterWindowServices heroWindow;
    heroWindow.powerUpRole = [&menu](int index) { menu.PowerUpRole(index); };
    heroWindow.unlockRole = [&menu](int index) { menu.UnlockRole(index); };
    // Its tabs' analytics (power-ups, talent points and talent levels) go to the beacons.
    heroWindow.logEvent = [&beacons](int event, const std::vector<std::string>& values) {
        beacons.LogEventToServer(event, nullptr, values);
    };
    ui::SetCharacterWindowServices(std::move(heroWindow));
    // A transferred test-server account is gone: the session ends for the login scene.
    ui::NewTransferNotification::disconnect = [&menu] { menu.Disconnect(); };
    // The talent exchange, the pet rank-up and the sigil extraction report to the analytics beacons.
    ui::DiamondToTalentExperienceNotification::services.purchaseItem = [&beacons](int diamonds, const std::string& role) {
        beacons.PurchaseItem(diamonds, 1, session::LogManager::PurchaseAndUseItem::ChangeTalentExp_, role);
    };
    ui::TalentNotification::services.purchaseItem = [&beacons](int diamonds, const std::string& role) {
        beacons.PurchaseItem(diamonds, 1, session::LogManager::PurchaseAndUseItem::ResetTalent_, role);
    };
    ui::NewPetsUpgradeNotification::services.logEvent = [&beacons](int event, const std::vector<std::string>& values) {
        beacons.LogEventToServer(event, nullptr, values);
    };
    ui::NewPetsLevelUpNotification::services.logEvent = ui::NewPetsUpgradeNotification::services.logEvent;
    ui::NewPetsGemEquipNotification::services.logEvent = ui::NewPetsUpgradeNotification::services.logEvent;
    // The store, smithy and alchemist report to the same beacons.
    auto toBeacons = [&beacons](int event, const std::vector<std::string>& values) { beacons.LogEventToServer(event, nullptr, values); };
    ui::NewStoreNotification::services.logEvent = toBeacons;
    ui::NewForgingNotification::services.logEvent = toBeacons;
    ui::NewForgingPotionNotification::services.logEvent = toBeacons;
    ui::cards::SummonCardNotification::services.logEvent = toBeacons;
    ui::NewStoreNotification::services.logByMaterialType = [&beacons](const std::vector<int32_t>& types, const std::vector<int32_t>& nums,
                                                                      const std::vector<int>& logTypes) {
        beacons.LogByMaterialType(types, nums, logTypes);
    };
    const auto playEffect = [](const std::string& sound) { core::AudioClipManager::PlayEffectSound(sound, false); };
    ui::NewForgingNotification::services.playSound = playEffect;
    ui::NewForgingPotionNotification::services.playSound = playEffect;
    ui::NewPetSigilExtractNotification::services.logEvent = ui::NewPetsUpgradeNotification::services.logEvent;
    UseLobbyForHeroPanels();
    struct HeroWindowReset {
        ~HeroWindowReset() {
            ui::SetCharacterWindowServices({});
            ui::SetPresetServices({});
            ui::DiamondToTalentExperienceNotification::services = {};
            ui::TalentNotification::services = {};
            ui::NewPetsUpgradeNotification::services = {};
            ui::NewPetsLevelUpNotification::services = {};
            ui::NewPetsGemEquipNotification::services = {};
            ui::NewPetsNotification::services = {};
            ui::NewStoreNotification::services = {};
            ui::NewForgingNotification::services = {};
            ui::NewForgingPotionNotification::services = {};
            ui::NewPetSigilExtractNotification::services = {};
        }
    } heroWindowReset;
    const std::uint32_t seed = options_.seed != 0 ? options_.seed : SeedOfRoom(options_.room);
    std::string targetRoom;  // the matched room, or the room this account still holds a place in
    // Every client goes from the login through the lobby screen. The bot presses its way: the
    // room it opens (or joins by its code) is named the run's room. A person at the window
    // (neither --bot nor --guest-login) presses and types there with mouse and keyboard: a room
    // it opens gets a code of its own (shown in its join popup), and every room it opens or joins
    // from the lobby is the run's.
    menu.newRoomName = [this, person] { return person ? std::string() : options_.room; };
    menu.baseRoomOptions = [&](const std::string& roomName, int gameType, int difficulty, const std::string&) {
        room::RoomOptions roomOptions;
        room::Hashtable& p = roomOptions.CustomRoomProperties;
        p.Set(std::string("MatchingTime"), std::int32_t{-1});
        p.Set(std::string("GameType"), static_cast<std::int32_t>(gameType));
        p.Set(std::string("Difficulty"), static_cast<std::int32_t>(difficulty));
        if (roomName != targetRoom) {
            if (person || roomName == options_.room) {
                // The run's own room, opened in the lobby: its players gather there by its code
                // and its master asks for the match with every member's user id.
                roomOptions.MaxPlayers = static_cast<std::uint8_t>(options_.players);
                roomOptions.PublishUserId = true;
                return roomOptions;
            }
            // The waiting room of this client alone, gone once it moves to the matched room.
            roomOptions.MaxPlayers = 1;
            return roomOptions;
        }
        roomOptions.MaxPlayers = static_cast<std::uint8_t>(options_.players);
        // The members' user ids go into each member's replay header.
        roomOptions.PublishUserId = true;
        roomOptions.PlayerTtl = options_.playerTtlMs;
        roomOptions.EmptyRoomTtl = 10000;
        p.Set(std::string("isReadyAll"), std::int32_t{0});
        p.Set(std::string("isSend"), false);
        p.Set(std::string("startTime"), std::int64_t{0});
        p.Set(std::string("randomSeed"), static_cast<std::int32_t>(seed));
        p.Set(std::string("stepDeltaTime"), std::int32_t{20});
        p.Set(std::string("playTime"), std::int32_t{0});
        p.Set(std::string("SyncedDataSceneName"), runLevels.front() + "-" + std::to_string(seed));
        p.Set(std::string(match::keys::BigMapName), std::string(kRunMapName));
        // An adventure room names its map: the clients walk it before every level.
        if (options_.adventure) p.Set(std::string(match::keys::BigMapName), std::string(kAdventureMapName));
        // Every member's room data names the room (its replay records are kept under it).
        p.Set(std::string(match::keys::RoomName), roomName);
        return roomOptions;
    };
    // The room this run was settled in when this client played it before (empty: not played).
    const std::string settledRoom = SettledRun(dataDir, options_.room);
    const std::string lastRoom =
        core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
    bool checked = lastRoom.empty();
    menu.raise = [&](const std::string& event, bool isIn) {
        if (event != "MainTutorialMenuEventOnReconnectRoomMsgBack") return;
        checked = true;
        if (isIn) targetRoom = lastRoom;  // the confirm popup rejoins it at once
    };
    struct MatchFound {
        std::string* target;
        void On(const net::S2C_Match& m) {
            if (m.rtCode == 2001 && m.gameId) *target = *m.gameId;
        }
    } matchFound{&targetRoom};
    // Heard before the lobby front-end's own listener, which moves into the room at once.
    net.protocolMap.AddListener<net::S2C_Match, MatchFound>(&matchFound, &MatchFound::On);

    // The login screen is the run's first screen: a person at the window logs in through it; the
    // bot (headless, or --bot) presses its guest button, or, once this device has logged in
    // before, the welcome panel's start.
    bool connectFailed = false;
    ui::LoginScreenServices& screenServices = ui::UILogin::services;
    screenServices = {};
    screenServices.login = &login;
    // This platform has no channel SDK: the welcome panel's start logs in again as the last account.
    screenServices.channelLogin = [&login, &connectFailed] {
        if (!login.AutoLoginLastUid()) connectFailed = true;
    };
    screenServices.connectFailed = [&connectFailed] { connectFailed = true; };
    screenServices.appId = store.data().appid_Id;
    screenServices.openUrl = [](const std::string& url) { engine::SystemShell::OpenURL(url); };
    ui::EmailLoginNotification::services = {&login, [&menu](const std::string& email, const std::string& password) {
                                                menu.BindingWithEmail(email, password);
                                            }};
    // The real-name form asks a person at the window; the bot and scripted runs enter unverified.
    if (person) {
        hooks.showRealNameForm = [this, &world](std::function<void()> confirm, std::function<void()> cancel) {
            ui::Popups::ShowAuthenticationNotification(std::move(confirm), std::move(cancel));
            // An account verified before enters at once, without the form.
            const engine::Popup* form = ui::UINotificationUtil::Cached(ui::UINotificationUtil::AuthenticationNotification);
            if (view_ && form && form->IsVisible()) view_->OnScreen(world, "real-name");
        };
    }
    ui::AuthenticationNotification::disconnect = [&menu] { menu.Disconnect(); };
    struct LoginScreenReset {
        ~LoginScreenReset() {
            ui::UILogin::services = {};
            ui::EmailLoginNotification::services = {};
            ui::AuthenticationNotification::disconnect = nullptr;
        }
    } loginScreenReset;
#ifdef GAME_DEV_BUILD
    const bool developer = options_.developer;
    // client --developer: the developer login, hub and room instead of the login screen and lobby.
    std::unique_ptr<DevScreens> dev;
    if (developer) {
        DevScreenLinks links;
        links.world = &world;
        links.width = options_.windowWidth;
        links.height = options_.windowHeight;
        links.login = &login;
        links.menu = &menu;
        links.peer = &peer;
        links.roomData = &roomData;
        links.store = &store;
        links.joinRoom = [&targetRoom, &menu](const std::string& roomName) {
            // The named room is the run's room: it is made with the run's full options.
            targetRoom = roomName;
            menu.JoinOrCreateRoom(roomName, false);
        };
        links.version = options_.gameVersion;
        for (const std::string& level : runLevels) links.sceneList += level + "\n";
        links.simpleRoom = options_.developerSimpleRoom;
        links.players = options_.players;
        links.print = [this](const std::string& line) { Print(line); };
        dev = std::make_unique<DevScreens>(std::move(links));
        dev->OpenLogin();
    }
    const auto devBotStep = [&] {
        if (!dev || (options_.window && !options_.bot)) return;
        try {
            dev->BotStep(options_.name, options_.name, options_.room);
        } catch (const std::exception& e) {
            events.failed = true;
            events.failure = std::string("the developer screens: ") + e.what();
        }
    };
#else
    const bool developer = false;
#endif
    engine::Ref<ui::UILogin> loginScreen;
    if (!developer) loginScreen = engine::Ref<ui::UILogin>(&ui::UILogin::Open(world, options_.windowWidth, options_.windowHeight));
    // The channel SDK was made ready by the start-up.
    if (ui::UILogin* screen = loginScreen.Get()) screen->OnSDKInitCallBackSuccess();
    login.onLoginRefused = [&loginScreen] {
        if (ui::UILogin* screen = loginScreen.Get()) screen->OnVkSDKLoginFail();
    };
    if (view_ && !developer) view_->OnScreen(world, "login");
    if (!developer && !person) {
        ui::UIDriver screen(loginScreen->GetGameObject());
        const char* const button = screen.State("LoginPanel").active ? "LoginPanel/VisitorLoginBtn" : "WelcomePanel/StartGameBtn";
        std::fprintf(stderr, "client %s: login screen: %s\n", options_.name.c_str(), button);
        screen.Click(button);
    }

    enum class Phase { Login, DevMain, Lobby, Joining, Waiting, Building, Running, Settling, Over, Returning, Done };
    Phase phase = Phase::Login;
    MatchRecorder recorder(options_.record);  // outlives the battle it records
    std::unique_ptr<RunBattle> battle;
    int result = kExitOk;
    bool desyncPrinted = false;
    bool finalPrinted = false;  // the run is over (its final line follows its settlement)
    bool cutAtTicks = false;    // it ended at --ticks, neither finished nor lost
    int finalTick = -1;
    std::uint64_t finalHash = 0;
    std::vector<std::string> finalSkills;
    bool settled = false;
    // The run so far: levels passed, kills, and the room's next scene once it moves on.
    int levelsPassed = 0;
    int killsBefore = 0;
    RunFamilies familiesBefore;
    // The frames' work while a battle runs and the lockstep's part of it, over the whole run.
    Clock::duration frameWork{};
    Clock::duration simulationBefore{};
    std::chrono::nanoseconds simulationCpuBefore{};
    bool levelClosed = false;
    bool arrivalPrinted = false;
    int tickOffset = 0;
    std::string nextScene;
    // Fresh seeds and lockstep session names as the room moves on: the milliseconds of the
    // system clock (whoever writes the room draws it; every peer reads the room).
    // The adventure map's shared data and per-room file follow the room's data.
    battle::bigmap::BigMapManager::InstallRoomHooks(roomData);
    // An AI player plays only a tree of the AI list file, on every peer alike.
    roomData.hooks.isOfferedAiTree = [](const std::string& tree) {
        static const std::vector<std::string> offered =
            match::AIRandomManager::ParseAiList(core::AssetLoad::LoadTextSync(match::AIRandomManager::kAiListPath).value_or(""));
        return std::find(offered.begin(), offered.end(), tree) != offered.end();
    };
    roomData.hooks.clockSeed = [] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
    };
    // The trophies' way out: the run leaves its room and clears the replay flags where it ends
    // anyway, once its settlement is confirmed and its record written.
    bool trophiesClosed = false;
    ui::TrophyNotification::services = {};
    ui::TrophyNotification::services.leaveRoom = [&trophiesClosed] { trophiesClosed = true; };
    ui::TrophyNotification::services.clearRecordFlag = [&trophiesClosed] { trophiesClosed = true; };
    // The master's room start message shows the start countdown on the other clients.
    roomData.hooks.showRoomStartCountdown = [this, &world] {
        const bool counting = ui::UINotificationUtil::IsRoomStartCountPending();
        ui::UINotificationUtil::ShowRoomStartCountNotification(nullptr, false);
        if (!counting && ui::UINotificationUtil::IsRoomStartCountPending()) {
            Print("start countdown heard");
            if (view_) view_->OnScreen(world, "room");
        }
    };
    // The master's countdown closes this client's room and tells the others through its own
    // room client and front-end.
    ui::RoomStartServices roomStart;
    roomStart.isConnected = [&peer] { return peer.CustomIsConnected(); };
    roomStart.closeRoom = [&peer] {
        if (peer.inRoom()) peer.SetRoomIsOpen(false);
    };
    roomStart.sendRoomStart = [&net, &roomData] {
        net::Room_RoomStart message;
        message.syncedDataSceneName = roomData.syncedDataSceneName;
        net.SendRoomMessage(message);
    };
    ui::UINotificationUtil::SetRoomStartServices(std::move(roomStart));
    struct RoomStartReset {
        ~RoomStartReset() { ui::UINotificationUtil::SetRoomStartServices({}); }
    } roomStartReset;
    // The revive offer buys from the game server through this client's front-end and queue.
    ui::ReviveServices revive;
    revive.net = &net;
    revive.isConnected = [&peer] { return peer.CustomIsConnected(); };
    revive.send = [&net](net::C2S_Revive& m) { net.SendMessage(m, false); };
    revive.queue = [&resend](const std::string& uid, std::shared_ptr<net::C2S_Revive> m) { resend.Save(uid, std::move(m)); };
    revive.localUid = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    revive.newId = [] { return net::NewGuid(); };
    revive.logEvent = [&beacons](int event, const std::vector<std::string>& values) { beacons.LogEventToServer(event, nullptr, values); };
    revive.purchase = [&beacons](int count, int diamonds) {
        beacons.PurchaseItem(count, diamonds, session::LogManager::PurchaseAndUseItem::Revive, "");
    };
    ui::ReviveNotification::services = std::move(revive);
    // The developer tools' material grant (developer builds) goes the same way.
    ui::UIGame::sendAddMaterial = [&net](net::C2S_AddMaterial& m) { net.SendMessage(m, false); };
    ui::UIGame::localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    struct ReviveReset {
        ~ReviveReset() {
            ui::ReviveNotification::services = {};
            ui::UIGame::sendAddMaterial = nullptr;
            ui::UIGame::localUserId = nullptr;
        }
    } reviveReset;
    roomData.hooks.raiseLoadScene = [&nextScene](const std::string& event) {
        if (event.rfind(kLoadSceneEvent, 0) == 0) nextScene = event.substr(std::string_view(kLoadSceneEvent).size());
    };
    const auto levelIndexOf = [&runLevels](const std::string& scene) -> std::size_t {
        for (std::size_t i = 0; i < runLevels.size(); ++i) {
            if (runLevels[i] == scene) return i;
        }
        return 0;
    };
    bool rejoining = false;
    std::shared_ptr<net::C2S_Count> settlement;
    Clock::time_point settleBy;
    int runActor = 0;  // this client's actor in the matched room
    HeadlessProcessServices processServices;
    processServices.sceneName = runLevels.front();
    processServices.localEnd = [&] {
        match::LocalRunEnd end;
        end.userId = peer.player() ? peer.player()->UserId : std::string();
        // The actor this client played as, also once it is out of the room.
        end.roomPlayerId = peer.inRoom() && peer.player() ? peer.player()->ID : runActor;
        if (const auto local = sim::TandemManager::LocalPlayer()) end.holderIndex = local->TrueIndex();
        for (const auto& p : peer.playerList()) {
            if (p) end.roomUserIds.push_back(p->UserId);
        }
        end.connected = peer.connected();
        return end;
    };
    processServices.deliver = [&](const std::shared_ptr<net::C2S_Count>& count, bool connected) {
        if (connected) net.SendMessage(*count, true);
        resend.Save(count->uid.value_or(""), count);
    };
    RunMatchLog matchLog;
    matchLog.appId = options_.appId;
    matchLog.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    matchLog.masterUserId = [&peer] { return peer.masterClient() ? peer.masterClient()->UserId : std::string(); };
    matchLog.userIdOf = [&peer](int playerId) {
        for (const auto& p : peer.playerList()) {
            if (p && p->ID == playerId) return p->UserId;
        }
        return std::string();
    };
    matchLog.towerPeriod = [&store] { return store.data().numOfPeriods; };
    matchLog.deepDarkPeriod = [&store] { return store.data().darkNumOfPeriods; };
    matchLog.roomUserIds = [&peer] {
        std::vector<std::string> ids;
        for (const auto& p : peer.playerList()) {
            if (p) ids.push_back(p->UserId);
        }
        return ids;
    };
    // The end of the battle: the match process builds the run's settlement from the room and the
    // lockstep, and it goes to the game server.
    const auto settle = [&] {
        // The room the run was played in, also when the client is no longer in it.
        roomData.roomName = peer.room() ? peer.room()->Name : !targetRoom.empty() ? targetRoom : options_.room;
        roomData.firstRandomSeed = static_cast<std::int32_t>(seed);
        match::ProcessManager* process = battle ? battle->Process() : nullptr;
        if (process && process->isGameOver) {
            // A lost match: the game over sent and queued its settlement already.
            settlement = process->countProtocol;
        } else {
            settlement = process ? process->SendCountToServer(false) : nullptr;
        }
        if (process) RaiseRunFinished();
        if (settlement) {
            // The run is over and its settlement queued on disk: not a room to go back to, and
            // a restarted client delivers the queue instead of playing again.
            core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
            WriteSettledRun(dataDir, options_.room, settlement->roomId.value_or(""));
        }
        if (!process) std::fprintf(stderr, "client %s: no match process to settle the run\n", options_.name.c_str());
        settleBy = Clock::now() + std::chrono::seconds(10);
        phase = Phase::Settling;
    };

    // The ways out of a running match: the window's close and the settings window's leave.
    match::MatchQuitSteps quitSteps;
    quitSteps.flushOutgoing = [&peer] { peer.SendOutgoingCommands(); };
    quitSteps.saveReplay = [&battle] {
        if (battle) (void)battle->Manager().SaveRecord();  // a failure is logged
    };
    quitSteps.leaveRoom = [&peer] {
        core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
        peer.LeaveRoom(false, true);
    };
    // The settings window's leave runs its steps from inside its button's click, in the middle of
    // a frame: the forced-exit settlement, the quit event, the outgoing commands, the record and
    // the room go at once; after the frame the run waits for the settlement's confirmation and
    // ends. The replay flags are cleared when the client is done with its record. The
    // single-player, replay and training-room steps have no run in this client.
    bool leftThroughSettings = false;
    bool leftWaitingRoom = false;
    bool accountChanged = false;
    bool recordFlagsToClear = false;
    {
        ui::SettingsServices& exits = ui::NewSettingNotification::services;
        exits.replayMode = [] { return static_cast<int>(sim::ReplayRecord::replayMode); };
        exits.sendForcedSettlement = [&] {
            match::ProcessManager* process = battle ? battle->Process() : nullptr;
            if (!process || phase != Phase::Running || finalPrinted) return;
            roomData.roomName = peer.room() ? peer.room()->Name : options_.room;
            roomData.firstRandomSeed = static_cast<std::int32_t>(seed);
            settlement = process->SendCountToServer(true);
            if (settlement) {
                // Given up: not a room to go back to; a restarted client delivers the queue.
                core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
                WriteSettledRun(dataDir, options_.room, settlement->roomId.value_or(""));
            }
            leftThroughSettings = true;
        };
        exits.raiseForceQuit = [] { core::EventDispatcher::Instance().Dispatcher("GameEventOnForceQuit"); };
        exits.sendOutgoingCommands = quitSteps.flushOutgoing;
        exits.saveRecord = quitSteps.saveReplay;
        exits.leaveMatchRoom = quitSteps.leaveRoom;
        exits.clearRecordFlag = [&recordFlagsToClear] { recordFlagsToClear = true; };
        exits.leaveWaitingRoom = [&] {
            quitSteps.leaveRoom();
            leftWaitingRoom = true;
        };
        // Change account: this client logs in once, so it disconnects and ends; the channel's
        // account switch follows.
        exits.disconnect = [&accountChanged] { accountChanged = true; };
        exits.changeAccount = [] {
            if (const auto& channel = sdk::SDKController::SDKManager()) channel->ChangeAccount();
        };
    }
    bool settingsOpened = false;

    // Everybody down with a revive offered: the count-down the HUD shows, at the tick it began.
    core::EventDispatcher& eventBus = core::EventDispatcher::Instance();
    const core::EventHandle reviveCountdown = eventBus.AddListener<int>("GameEventOnReviveCount", [&](int seconds) {
        if (battle && !levelClosed) {
            Print("revive " + std::to_string(tickOffset + sim::TandemManager::Ticks()) + " " + std::to_string(seconds));
        }
    });
    struct ListenerRemoval {
        core::EventDispatcher& bus;
        core::EventHandle handle;
        ~ListenerRemoval() { bus.RemoveListener("GameEventOnReviveCount", handle); }
    } reviveCountdownRemoval{eventBus, reviveCountdown};

    const auto reportDesync = [&](const app::DesyncWatch::Report& r) {
        if (desyncPrinted) return;
        desyncPrinted = true;
        result = kExitDesync;
        Print("desync " + std::to_string(r.firstTick) + " by " + r.how + " with player " + std::to_string(r.otherPlayer) +
              ": own " + r.ownHash + ", theirs " + r.otherHash + (r.path.empty() ? std::string() : ", report " + r.path));
    };
    // A lockstep session over the room client.
    const auto overTheRoom = [&] {
        sim::LockstepServices services;
        services.room = &roomState;
        services.makeRoomCommunicator = [&peer] { return std::make_unique<sim::NuvonTandemCommunicator>(peer); };
        services.makeServerClock = [&peer] { return std::make_unique<sim::RoomServerClock>(peer); };
        return services;
    };
    const auto startBattle = [&] {
        peer.StopReceiveMessage();
        sim::LockstepServices services = overTheRoom();
        RunOptions runOptions;
        const int actor = peer.player() ? peer.player()->ID : 0;
        runOptions.reportPath = options_.reportDir + "/desync-" + std::to_string(actor) + ".txt";
        runOptions.perturbTick = options_.perturbTick;
        runOptions.onConsoleCommandRun = [this, &tickOffset](const std::string& what) {
            Print("console " + std::to_string(tickOffset + sim::TandemManager::Ticks()) + " " + what);
        };
        runOptions.onBotNote = [this, &tickOffset](const std::string& what) {
            Print("bot " + std::to_string(tickOffset + sim::TandemManager::Ticks()) + " " + what);
        };
        // The level the room is at (a player coming back joins it there). Ticks are counted over
        // the whole run: the room holds the true ticks of the levels before (their ticks less the
        // warm-up ticks, up to the tick the room was moved on, which is a tick that level still
        // printed); so each level before adds its warm-up ticks and one.
        runOptions.levels = runLevels;
        runOptions.levelIndex = levelIndexOf(roomData.curScene.value_or(""));
        processServices.sceneName = runLevels[runOptions.levelIndex];
        if (runOptions.levelIndex == 0) {
            runOptions.console.tick = options_.consoleTick;
            runOptions.console.type = options_.consoleType;
            runOptions.console.argument = options_.consoleArgument;
        }
        tickOffset = roomData.totalGameTicks + static_cast<int>(runOptions.levelIndex) * (sim::TandemManager::RunInFirstTick + 1);
        levelClosed = false;
        arrivalPrinted = false;
        // The heroes' data the room carried into this level (none in the first).
        for (const auto& [id, carried] : roomData.playerDataDic) {
            if (carried && !carried->empty()) {
                Print("carried " + runLevels[runOptions.levelIndex] + " player " + std::to_string(id) + " " +
                      battle::SerializePlayerData(*carried));
            }
        }
        runOptions.changeScene = [&](const battle::level::LevelChange& change) {
            match::NextLevel next;
            next.scene = change.nextScene;
            next.specialScene = change.specialScene;
            for (const auto& carried : change.players) {
                match::MovedPlayer moved;
                moved.playerId = carried.playerId;
                moved.carriedData = carried.carriedData;
                next.players.push_back(std::move(moved));
            }
            next.trueTicks = sim::TandemManager::TrueTicks();
            next.lockstepTicks = sim::TandemManager::Ticks();
            match::SceneChanges(roomData).ChangeSceneInGame(next);
        };
        runOptions.content = content;
        runOptions.inputDevice = view_ ? view_->PersonInput() : nullptr;
        runOptions.cardIdWithLevel = [&store](const std::string& cardId) {
            const auto& cards = store.data().newCardPackageData;
            return cards ? cards->GetCardIdWithLevel(cardId) : cardId;
        };
        runOptions.process = &processServices;
        if (view_) runOptions.screenShown = [this, &world](const std::string& screen) { view_->OnScreen(world, screen); };
        // The card reward popup's offer, printed each time it opens (also while catching up).
        runOptions.rewardShown = [this, &tickOffset](const std::string& offer) {
            Print("reward " + std::to_string(tickOffset + sim::TandemManager::Ticks()) + " " + offer);
        };
        runOptions.rewardAnswerDelay = options_.rewardWaitSeconds;
        matchLog.sceneName = processServices.sceneName;
        runOptions.matchLog = &matchLog;
        runOptions.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
        runOptions.connected = [&peer] { return peer.connected(); };
        runOptions.roomUserId = [&peer](int roomPlayerId) -> std::optional<std::string> {
            for (const auto& p : peer.playerList()) {
                if (p && p->ID == roomPlayerId) return p->UserId;
            }
            return std::nullopt;
        };
        runOptions.assetVersion = [] { return BundleWorks::AssetBundleManager::version.ToString(); };
        recorder.Prepare(services, runOptions.levels, runOptions.levelIndex, tickOffset, roomData.Serialize(), roomData.developerMode);
        battle = std::make_unique<RunBattle>(world, world.ActiveScene(), std::move(services), runOptions);
        roomState.Attach(&battle->Manager());
        // What the peers compare: the hashes up to the tick the level passed (the ticks after it
        // run only until the room moves on, a different number on each peer).
        battle->onTick = [&](const app::BattleState& state, std::uint64_t hash) {
            if (levelClosed) return;
            const int tick = tickOffset + state.tick;
            const int passed = battle->LevelPassedTick();
            // What the heroes hold once they have taken up their carried data (a few ticks in).
            if (!arrivalPrinted && state.tick >= kArrivalTick) {
                arrivalPrinted = true;
                for (const std::string& line : battle->CarriedSummary()) Print("arrived " + battle->SceneName() + " " + line);
            }
            if (passed >= 0 && state.tick >= passed) {
                levelClosed = true;
                ++levelsPassed;
                for (const std::string& line : battle->CarriedSummary()) Print("leaving " + battle->SceneName() + " " + line);
                Print("level " + battle->SceneName() + " passed " + std::to_string(tickOffset + passed) + " kills " +
                      std::to_string(battle->Kills()));
                if (!battle->RunEnded()) return;
            } else if (tick % options_.printEvery == 0 && tick <= options_.ticks) {
                Print("hash " + std::to_string(tick) + " " + app::HashHex(hash));
                for (const std::string& line : battle->SkillsSummary()) Print("skills " + std::to_string(tick) + " " + line);
                const std::chrono::nanoseconds simulationCpu = simulationCpuBefore + battle->SimulationCpu();
                Print("cpu " + std::to_string(tick) + " simulation " + std::to_string(simulationCpu.count()) + " main " +
                      std::to_string(ThreadCpuTime().count()) +
                      " wall " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count()));
            }
            const bool lost = battle->GameOver();
            if (lost) Print("game over " + std::to_string(tick));
            // The run's last tick is one the relay's records drove: a level's warm-up ticks are
            // each peer's own, made before every hero has arrived on it.
            const bool relayed = state.tick >= sim::TandemManager::RunInFirstTick;
            if (relayed && (tick >= options_.ticks || battle->RunEnded() || lost)) {
                // Printed once the settlement is queued (a client killed at this line settles
                // the run it played when it comes back).
                cutAtTicks = !battle->RunEnded() && !lost;
                levelClosed = true;
                finalPrinted = true;
                finalTick = tick;
                finalHash = hash;
                finalSkills = battle->SkillsSummary();
            }
        };
        battle->onChecksum = [&](int tick, const std::string& md5) {
            if (!levelClosed && tickOffset + tick <= options_.ticks) {
                Print("checksum " + std::to_string(tickOffset + tick) + " " + md5);
            }
        };
        battle->Watch().onReport = reportDesync;
        recorder.Attach(*battle);
        phase = Phase::Building;
    };

    // The waiting room's own lockstep session: the members' heroes walk about in it, played by
    // the bot, until the master starts the battle once the session has run kRoomTicks ticks.
    std::unique_ptr<RunBattle> roomBattle;
    bool roomHeld = false;  // the room client's queue, held until the session's communicator listens
    const auto startRoomLockstep = [&] {
        peer.StopReceiveMessage();
        roomHeld = true;
        sim::LockstepServices services = overTheRoom();
        RunOptions roomOptions;
        const int actor = peer.player() ? peer.player()->ID : 0;
        roomOptions.reportPath = options_.reportDir + "/desync-room-" + std::to_string(actor) + ".txt";
        roomOptions.levels = {WaitingRoom::kSceneName};
        roomOptions.content = content;
        roomOptions.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
        roomOptions.connected = [&peer] { return peer.connected(); };
        roomOptions.waitingRoom = true;
        roomOptions.inputDevice = view_ ? view_->PersonInput() : nullptr;
        roomBattle = std::make_unique<RunBattle>(world, world.ActiveScene(), std::move(services), roomOptions);
        roomState.Attach(&roomBattle->Manager());
        roomBattle->wantsStateChecksum = [](int tick) { return tick % kRoomPrintEvery == 0; };
        roomBattle->onStateChecksum = [this](int tick, const std::string& md5) {
            if (tick % kRoomPrintEvery == 0) Print("room " + std::to_string(tick) + " " + md5);
        };
        roomBattle->Watch().onReport = reportDesync;
    };
    const auto endRoomLockstep = [&] {
        if (!roomBattle) return;
        roomState.Attach(nullptr);
        roomBattle.reset();
        if (roomHeld) peer.StartReceiveMessage();
        roomHeld = false;
    };

    // The adventure map before a level: its own lockstep session over the room, the bot pressing
    // the map HUD's buttons; the deciding client enters the level it chose.
    std::unique_ptr<BigMapPhase> mapPhase;
    bool mapHeld = false;
    bool mapEntered = false;  // the deciding client wrote its entry into the room
    // The room's scene as the map began: the map leaves only for another one (the load event of
    // the change that started the map may be heard after it began).
    std::string mapFromScene;
    Clock::time_point mapStarted{};
    const auto startMap = [&] {
        peer.StopReceiveMessage();
        mapHeld = true;
        BigMapPhaseOptions mapOptions;
        mapOptions.sceneName = kAdventureMapName;
        mapOptions.drawn = view_ != nullptr;
        mapStarted = Clock::now();
        mapEntered = false;
        mapFromScene = roomData.curScene.value_or("");
        sim::LockstepServices services = overTheRoom();
        recorder.PrepareMap(services, runLevels, roomData.totalGameTicks, roomData.Serialize(), roomData.developerMode);
        try {
            mapPhase = std::make_unique<BigMapPhase>(world, world.ActiveScene(), content, std::move(services), roomData, std::move(mapOptions));
            recorder.AttachMap(*mapPhase);
        } catch (const std::exception& e) {
            // A map that cannot be built ends the run with the reason.
            std::fprintf(stderr, "client %s: no adventure map: %s\n", options_.name.c_str(), e.what());
            peer.StartReceiveMessage();
            mapHeld = false;
            result = kExitFailed;
            phase = Phase::Done;
            return;
        }
        roomState.Attach(&mapPhase->Manager());
        Print("map " + std::string(kAdventureMapName));
    };
    // A player back in a running match: the map when the room is on its walk (its scene, or a
    // level the map has not entered yet, as before the first choice), else the level.
    const auto onRunningMap = [&] { return RoomOnMapWalk(roomData, kAdventureMapName); };
    const auto rejoinRunning = [&] {
        // The levels the map entered while this client was away are the run's, as they are the
        // others': the level the room is at is one of them.
        AddLevelsTheMapEntered(runLevels, roomData, kAdventureMapName);
        if (onRunningMap()) {
            std::fprintf(stderr, "client %s: back on the adventure map\n", options_.name.c_str());
            // The scene the room named as it was joined is the one the map left from, not its choice.
            nextScene.clear();
            startMap();
        } else {
            startBattle();
        }
    };
    const auto endMap = [&] {
        if (!mapPhase) return;
        recorder.EndSession();
        roomState.Attach(nullptr);
        mapPhase.reset();
        if (mapHeld) peer.StartReceiveMessage();
        mapHeld = false;
    };

    std::unique_ptr<WaitingRoom> waiting;
    // The settings window tells the waiting room by a room scene's name: the waiting room's scene
    // is the content's ("Demo_Lobby"), so while it stands the window hears "Room" and its leave
    // leaves the waiting room, not a match.
    ui::NewSettingNotification::services.sceneName = [&world, &waiting] {
        return waiting ? std::string("Room") : world.ActiveScene().Name();
    };
    std::unique_ptr<StartStrip> startStrip;  // the master's, while the waiting room stands
    const auto waitingOptions = [&] {
        WaitingRoom::Options o;
        o.content = content;
        o.players = options_.players;
        o.connected = [&peer] { return peer.connected(); };
        o.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
        o.ownManager = false;  // the room's lockstep carries the room mode manager
        o.readyToStart = [&roomBattle] { return roomBattle && roomBattle->LastState().tick >= kRoomTicks; };
        o.startCountdown = [this, &world, &peer, &startStrip, person](std::function<void()> start) {
            // A countdown already running begins none (the person's own press is seen by the strip).
            if (!person && ui::UINotificationUtil::IsRoomStartCountPending()) return false;
            if (!startStrip) {
                startStrip = std::make_unique<StartStrip>(
                    world, options_.windowWidth, options_.windowHeight, [&peer] { return peer.CustomIsConnected(); },
                    [&peer] { return peer.isMasterClient(); });
                // The master's way to the start shows: the person's screen of it.
                if (person && view_) view_->OnScreen(world, "start-strip");
            }
            bool counting = false;
            if (person) {
                // The person at the window presses the strip's start and the start panel's enter.
                counting = startStrip->Watch(std::move(start));
            } else {
                // The bot starts as the master would: the strip's start, then the start panel's enter.
                counting = startStrip->Press(std::move(start));
                if (counting) {
                    std::fprintf(stderr, "client %s: the start strip's start and the start panel's enter pressed\n",
                                 options_.name.c_str());
                }
                if (!startStrip->Failure().empty()) {
                    std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), startStrip->Failure().c_str());
                }
            }
            if (counting) {
                Print("start countdown sent");
                if (view_) view_->OnScreen(world, "room");
            }
            return counting;
        };
        return o;
    };

    // The frames of each screen of the run, in the order the screens first showed.
    struct ScreenFrames {
        int count = 0;
        Clock::duration total{};
        Clock::duration longest{};
    };
    std::map<std::string, ScreenFrames> screenFrames;
    std::vector<std::string> screenOrder;
    // The lobby screen and the ways its panels reach the room front-end.
    std::unique_ptr<LobbyScreen> lobby;
    std::unique_ptr<LobbyHall> lobbyHall;  // played under the lobby HUD while it shows
    bool lobbyMatchAsked = false;
    const auto lobbyOptions = [&] {
        LobbyScreen::Options o;
        o.screenWidth = options_.windowWidth;
        o.screenHeight = options_.windowHeight;
        o.code = options_.room;
        o.opener = !options_.joinRoom;
        o.players = options_.players;
        // Made again after the prologue: the account holds its pass by then.
        o.prologue = options_.prologue && !store.data().isProloguesuccess;
        o.person = person;
        return o;
    };
    const auto lobbyHooks = [&] {
        LobbyScreen::Hooks h;
        h.roomName = [&peer] { return peer.inRoom() && peer.room() ? peer.room()->Name : std::string(); };
        h.isMaster = [&peer] { return peer.isMasterClient(); };
        h.members = [&peer] { return ActiveMembers(peer); };
        h.now = [&started] { return std::chrono::duration<double>(Clock::now() - started).count(); };
        h.screenShown = [this, &world](const std::string& screen) {
            if (view_) view_->OnScreen(world, screen);
        };
        h.log = [this](const std::string& line) { std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), line.c_str()); };
        return h;
    };
    // A new account's prologue, begun from the game-type choice's Begin.
    GuideOptions prologueOptions;
    prologueOptions.content = content;
    prologueOptions.peer = &peer;
    prologueOptions.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    prologueOptions.send = [&net](const std::shared_ptr<net::BaseProtocol>& m) { net.SendMessage(*m, false); };
    // A person at the window plays it with the window's keys, mouse and on-screen controls and
    // presses its prompts; else the bot plays it.
    prologueOptions.inputDevice = person && view_ ? view_->PersonInput() : nullptr;
    const bool personsPrologue = prologueOptions.inputDevice != nullptr;
    PrologueStep prologue(world, std::move(prologueOptions), store, [this](const std::string& line) {
        std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), line.c_str());
    });
    ui::ChooseGameTypeNotification::services.sceneEvent = [&prologue](const std::string& event) { prologue.OnSceneEvent(event); };
    const auto createLobbyRoom = [&menu](int gameType, int difficulty, const std::string& config) {
        menu.JoinOrCreateRoomInLobbyScene(gameType, difficulty, config);
    };
    ui::ChooseGameTypeNotification::services.createRoom = createLobbyRoom;
    // The anniversary's special map opens a room of its own, as a chosen mode does.
    ui::AnniversaryCelebrationSubPanel::enterMap = createLobbyRoom;
    store.services().joinOrCreateRoom = [&menu](const std::string& roomName) { menu.JoinOrCreateRoom(roomName, false); };
    store.services().leaveRoomFor = [&menu](const std::string& roomName) { menu.LeaveRoom(roomName); };
    ui::GameRoomSubPanel::services.isMasterClient = [&peer] { return peer.isMasterClient(); };
    ui::GameRoomSubPanel::services.match = [&menu] { menu.Match(); };
    ui::GameRoomSubPanel::services.cancelMatch = [&menu] { menu.CancelMatch(); };
    ui::UIGame::roomCode = [&peer] { return peer.inRoom() && peer.room() ? peer.room()->Name : std::string(); };
    struct LobbyPanelsReset {
        player::UserDataManager& store;
        ~LobbyPanelsReset() {
            ui::ChooseGameTypeNotification::services = {};
            ui::AnniversaryCelebrationSubPanel::enterMap = nullptr;
            ui::GameRoomSubPanel::services = {};
            ui::UIGame::roomCode = nullptr;
            store.services().joinOrCreateRoom = nullptr;
            store.services().leaveRoomFor = nullptr;
        }
    } lobbyPanelsReset{store};

    const auto openLobby = [&] {
        try {
            lobby = std::make_unique<LobbyScreen>(world, lobbyOptions(), lobbyHooks());
            lobbyHall = OpenClientLobbyHall(world, content, peer, net);
            if (lobbyHall) std::fprintf(stderr, "client %s: lobby hall %s\n", options_.name.c_str(), LobbyHall::kClientScene);
            phase = Phase::Lobby;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "client %s: no lobby screen: %s\n", options_.name.c_str(), e.what());
            result = kExitFailed;
            phase = Phase::Done;
        }
    };
    // The run is settled: the bot's client ends; a person at the window looks at the run's end
    // screens and goes back to the lobby from them (a run kept with --record, or cut at --ticks,
    // ends as the bot's).
    const auto settlingDone = [&] { phase = person && options_.record.empty() && !cutAtTicks ? Phase::Over : Phase::Done; };
    // The person's way back to the lobby: the run's room left and its data cleared, the run's
    // state as before its first room, the end screens gone.
    const std::vector<std::string> firstLevels = runLevels;
    const auto backToLobby = [&] {
        endMap();
        endRoomLockstep();
        startStrip.reset();
        waiting.reset();
        roomState.Attach(nullptr);
        battle.reset();
        ui::UINotificationUtil::LeaveSceneInPlace();
        if (trophiesClosed || recordFlagsToClear) sim::ReplayRecord::ClearRecordFlag();
        trophiesClosed = recordFlagsToClear = false;
        if (peer.inRoom()) quitSteps.leaveRoom();
        roomData.ClearData();
        runLevels = firstLevels;
        processServices.sceneName = runLevels.front();
        levelsPassed = killsBefore = 0;
        familiesBefore = {};
        finalPrinted = cutAtTicks = settled = levelClosed = arrivalPrinted = rejoining = false;
        leftThroughSettings = leftWaitingRoom = settingsOpened = lobbyMatchAsked = false;
        finalTick = -1;
        tickOffset = 0;
        nextScene.clear();
        targetRoom.clear();
        settlement.reset();
        Print("back to the lobby");
        phase = Phase::Returning;
    };

    std::string shownEndScreen;  // the person's end screen of the last frame
    auto lastFrame = Clock::now();
    while (phase != Phase::Done) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "client %s: out of time (%d s)\n", options_.name.c_str(), timeout);
            result = kExitFailed;
            break;
        }
        peer.Service();
        reconnect.Update();
        {
            // The store's clocks (vitality, the exchange countdown, the friend poll) run on the
            // frames' real time.
            const auto now = Clock::now();
            store.Update(std::chrono::duration<float>(now - lastFrame).count());
            lastFrame = now;
        }
        if (reconnect.gaveUp() && !events.failed) {
            events.failed = true;
            events.failure = "the connection was lost and could not be repaired";
        }
        // Once the run is being settled, nothing the room client reports stops the settlement.
        if (events.failed && phase != Phase::Running && phase != Phase::Settling) {
            std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), events.failure.c_str());
            result = kExitFailed;
            break;
        }
        switch (phase) {
            case Phase::Login:
                if (connectFailed) {
                    std::fprintf(stderr, "client: cannot connect to %s:%u\n", options_.serverHost.c_str(),
                                 static_cast<unsigned>(options_.serverPort));
                    result = kExitFailed;
                    phase = Phase::Done;
                } else if (!refusal.empty() || disconnected) {
                    std::fprintf(stderr, "client %s: login refused: %s\n", options_.name.c_str(), refusal.c_str());
                    result = kExitFailed;
                    phase = Phase::Done;
                } else if (entered && !accountPrinted) {
                    accountPrinted = true;
                    if (ui::UILogin* screen = loginScreen.Get()) screen->Close();
                    events.repairable = true;
                    store.AfterSceneLoaded("Lobby");
                    match::CheckRecordUploadsInLobby();
                    Print(DescribeAccount(store, peer.player() ? peer.player()->UserId : std::string()));
                } else if (entered && !settledRoom.empty() && !person) {
                    // This run was played and settled by this client before it was stopped: the
                    // login resent what the server has not confirmed yet; nothing is played.
                    std::fprintf(stderr, "client %s: the run of %s was played already; delivering its settlement\n",
                                 options_.name.c_str(), options_.room.c_str());
                    const std::string uid = peer.player() ? peer.player()->UserId : std::string();
                    if (const auto* queued = resend.Find(uid)) {
                        for (const auto& m : *queued) {
                            auto count = std::dynamic_pointer_cast<net::C2S_Count>(m);
                            if (count && count->roomId.value_or("") == settledRoom) settlement = count;
                        }
                    }
                    if (settlement) {
                        settleBy = Clock::now() + std::chrono::seconds(10);
                        phase = Phase::Settling;
                    } else {
                        // Queued before it was stopped and gone from the queue since: confirmed.
                        settled = true;
                        Print("settled " + settledRoom + " " + uid);
                        phase = Phase::Done;
                    }
                } else if (entered && checked && !targetRoom.empty()) {
                    phase = Phase::Joining;  // rejoining the room it still holds a place in
#ifdef GAME_DEV_BUILD
                } else if (dev && entered && checked && peer.insideLobby()) {
                    dev->OpenMain();
                    phase = Phase::DevMain;
                } else if (dev) {
                    devBotStep();
#endif
                } else if (entered && checked && peer.insideLobby()) {
                    openLobby();
                }
                break;
            case Phase::DevMain:
#ifdef GAME_DEV_BUILD
                devBotStep();
#endif
                if (!targetRoom.empty()) phase = Phase::Joining;
                break;
            case Phase::Lobby:
                if (prologue.Busy() || !prologue.Failure().empty()) {
                    lobby.reset();  // the prologue plays instead of the lobby screen and its hall
                    lobbyHall.reset();
                    events.failed = events.failed || !prologue.Failure().empty();  // the client ends on the next frame
                    if (events.failure.empty()) events.failure = prologue.Failure();
                    break;
                }
                if (prologue.TakeBackInLobby()) {
                    lobby = std::make_unique<LobbyScreen>(world, lobbyOptions(), lobbyHooks());
                    lobbyHall = OpenClientLobbyHall(world, content, peer, net);
                }
                if (!lobby->Failure().empty()) {
                    std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), lobby->Failure().c_str());
                    result = kExitFailed;
                    phase = Phase::Done;
                    break;
                }
                if (lobby->MatchLocked() && !lobbyMatchAsked) {
                    // The account may not press the strip's start-match yet: the matchmaking it
                    // would start is asked for through the lobby front-end.
                    std::fprintf(stderr, "client %s: lobby: matching through the front-end\n", options_.name.c_str());
                    menu.Match();
                    lobbyMatchAsked = true;
                }
                menu.Update();
                if (!targetRoom.empty()) {
                    lobbyHall.reset();
                    lobby.reset();
                    phase = Phase::Joining;
                }
                break;
            case Phase::Joining:
                if (events.joined && peer.inRoom() && peer.room()->Name == targetRoom) {
                    runActor = peer.player()->ID;
                    Print("joined " + options_.room + " actor " + std::to_string(peer.player()->ID));
                    Print("run levels " + std::to_string(runLevels.size()));
                    // This player's entries of the room: its hero first (the scene makes the
                    // heroes from these records).
                    roomData.SetPlyaerCharacter(PublishedRole(store, HeroRecord(store)));
                    phase = Phase::Waiting;
#ifdef GAME_DEV_BUILD
                    if (dev) dev->OpenRoom();
#endif
                    // A match already running (a player coming back): the room's cache holds what
                    // the lockstep must hear, so build at once with the queue held, once the
                    // heroes' records are in (the scene makes every hero from them).
                    const std::string at = roomData.curScene.value_or("");
                    if (MatchRunning(peer) && !at.empty() && at != WaitingRoom::kSceneName) {
                        rejoining = true;
                        if (HeroRecordsIn(peer, roomData)) rejoinRunning();
                    }
                }
                break;
            case Phase::Waiting: {
                // A room still before its first level gathers in the waiting room until the
                // master starts the battle; a room already past it (a player coming back between
                // levels) builds the level once every player's hero record is in; a player back
                // in a running match, once the records of the players there (its own among them)
                // are, whoever else is still away.
                const std::string at = roomData.curScene.value_or("");
                if (mapPhase) {
                    for (const auto& [tick, sum] : mapPhase->TakeChecksums(options_.printEvery)) {
                        Print("map " + std::to_string(tick) + " " + sum);
                    }
                    // The map HUD's buttons are the person's at the window.
                    if (person) mapPhase->ConfirmCardPackage();
                    else mapPhase->BotPress();
                    mapPhase->UpdateView(std::chrono::duration<double>(Clock::now() - mapStarted).count());
                    if (mapPhase->Entered() && !mapEntered) {
                        // The room writes happen between ticks, on the deciding client.
                        mapEntered = true;
                        try {
                            mapPhase->EnterThroughRoom(roomData, *mapPhase->Entered());
                        } catch (const std::exception& e) {
                            std::fprintf(stderr, "client %s: the map's level entry failed: %s\n", options_.name.c_str(), e.what());
                        }
                    }
                    if (nextScene == mapFromScene) nextScene.clear();
                    if (nextScene.empty()) break;
                    // The room moved on to the level the map chose.
                    Print("map entered " + nextScene);
                    endMap();
                    rejoining = false;  // the level after the map starts anew
                    if (std::find(runLevels.begin(), runLevels.end(), nextScene) == runLevels.end()) runLevels.push_back(nextScene);
                    nextScene.clear();
                    startBattle();
                    break;
                }
#ifdef GAME_DEV_BUILD
                // The developer room: its master's enter starts the room; the others wait in it.
                if (dev && !dev->Entered()) {
                    devBotStep();
                    if (peer.isMasterClient() && !rejoining) break;
                } else if (dev) {
                    dev->CloseAll();
                }
#endif
                if (rejoining) {
                    if (HeroRecordsIn(peer, roomData)) rejoinRunning();
                    break;
                }
                if (!waiting && (at.empty() || at == WaitingRoom::kSceneName)) {
                    try {
                        waiting = std::make_unique<WaitingRoom>(world, peer, roomData, waitingOptions());
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "client %s: no waiting room: %s\n", options_.name.c_str(), e.what());
                        result = kExitFailed;
                        phase = Phase::Done;
                        break;
                    }
                }
                if (waiting) {
                    if (waiting->ReloadAsked()) {
                        // The room and its lockstep drifted apart: a new session with the room's
                        // players as they are now (not once the start is out: the room is leaving).
                        if (!waiting->StartSent()) endRoomLockstep();
                        waiting->ReloadDone();
                    }
                    if (!roomBattle && !waiting->StartSent() && waiting->Gathered()) startRoomLockstep();
                    waiting->Update();
                    if (!waiting->Started()) break;
#ifdef GAME_DEV_BUILD
                    if (dev) dev->CloseAll();
#endif
                    endRoomLockstep();
                    startStrip.reset();
                    waiting.reset();
                    // The battle is built into the running world, not loaded: the waiting room's
                    // scene popups (the start countdown) go as a scene load would take them.
                    ui::UINotificationUtil::BeforeSceneLoad();
                    nextScene.clear();
                    if (roomData.bigMapName.value_or("") == kAdventureMapName) {
                        startMap();
                    } else {
                        startBattle();
                    }
                } else if (ActiveMembers(peer) >= options_.players && HeroRecordsIn(peer, roomData)) {
                    // The map's walk runs between levels: a player back during it catches up with it.
                    if (onRunningMap()) rejoining = true;
                    rejoinRunning();
                }
                break;
            }
            case Phase::Building:
                break;
            case Phase::Running:
                if (finalPrinted) {
                    settle();
                    // The bot looks at the run's reward screen and statistics as a person would
                    // after the finish banner (in the window the banner's end button opens them).
                    if (settlement && (!options_.window || options_.bot)) {
                        ShowRunEndScreens([this](const std::string& l) { Print(l); },
                                          [this, &world](const std::string& screen) {
                                              if (view_) view_->OnScreen(world, screen);
                                          });
                    }
                    Print("final " + std::to_string(finalTick) + " " + app::HashHex(finalHash));
                    for (const std::string& line : finalSkills) Print("skills " + std::to_string(finalTick) + " " + line);
                } else if (peer.insideLobby() && !reconnect.isReconnect()) {
                    // Reconnected, but the room did not come back (a restarted server): nothing
                    // more of this run can be played, so it is settled as far as it went.
                    std::fprintf(stderr, "client %s: the room is gone after the reconnection; settling the run as played\n",
                                 options_.name.c_str());
                    levelClosed = true;
                    finalPrinted = true;
                    finalTick = tickOffset + battle->LastState().tick;
                    finalHash = battle->LastHash();
                    finalSkills = battle->SkillsSummary();
                } else if (levelClosed && !nextScene.empty() && nextScene != battle->SceneName()) {
                    // The room moved on: the next level is a scene of its own, with its own
                    // lockstep session.
                    killsBefore += battle->Kills();
                    familiesBefore += battle->Families();
                    simulationBefore += battle->SimulationTime();
                    simulationCpuBefore += battle->SimulationCpu();
                    const std::string to = nextScene;
                    nextScene.clear();
                    recorder.EndSession();
                    roomState.Attach(nullptr);
                    battle.reset();
                    // The level's popups go with it (the card reward panel cannot be hidden):
                    // left up, they would cover the map's buttons.
                    ui::UINotificationUtil::LeaveSceneInPlace();
                    rejoining = false;
                    if (to == kAdventureMapName) {
                        // Back to the adventure map, which enters the next level.
                        phase = Phase::Waiting;
                        startMap();
                    } else {
                        startBattle();
                    }
                }
                break;
            case Phase::Settling: {
                const std::string uid = peer.player() ? peer.player()->UserId : std::string();
                if (!settlement || !Queued(resend, uid, settlement.get())) {
                    // Confirmed: the server has counted it and the queue let it go.
                    if (settlement) {
                        settled = true;
                        Print("settled " + settlement->roomId.value_or("") + " " + uid);
                    }
                    settlingDone();
                } else if (Clock::now() > settleBy) {
                    std::fprintf(stderr, "client %s: the settlement was not confirmed; it stays queued\n",
                                 options_.name.c_str());
                    settlingDone();
                }
                break;
            }
            case Phase::Over:
                // The trophies' way out, or a match given up through the settings window.
                if (trophiesClosed || leftThroughSettings) backToLobby();
                break;
            case Phase::Returning:
                if (peer.insideLobby() && !peer.inRoom()) openLobby();
                break;
            case Phase::Done:
                break;
        }
        beacons.Update();
        match::UploadRecordManager::Update();
        const auto frameStart = Clock::now();
        world.RunFrame();
        if (person && view_ && (phase == Phase::Running || phase == Phase::Settling || phase == Phase::Over)) {
            // The run's end screens the person presses: each showing is a screen of the run.
            const std::string endScreen = ShownRunEndScreen();
            if (endScreen != shownEndScreen && !endScreen.empty()) view_->OnScreen(world, endScreen);
            shownEndScreen = endScreen;
        }
        if (lobbyHall && phase == Phase::Lobby) lobbyHall->AfterFrame();
        if (lobby && phase == Phase::Lobby) lobby->Update();
        if (phase == Phase::Lobby) prologue.AfterFrame();
        if (battle) frameWork += Clock::now() - frameStart;
        if (view_) {
            const BattleState* shown = battle && (phase == Phase::Running || phase == Phase::Settling || phase == Phase::Over)
                                           ? &battle->LastState()
                                           : nullptr;
            // The prologue's battle while the person plays it, and the waiting room's, where the
            // person's hero walks and the battle HUD's settings button shows.
            if (!shown && phase == Phase::Lobby && personsPrologue) shown = prologue.State();
            if (!shown && person && phase == Phase::Waiting && waiting && roomBattle && !mapPhase) shown = &roomBattle->LastState();
            view_->OnFrame(world, shown);
            // The frame's work (the world's frame and the view's) by the screen it showed.
            if (const std::string screen = view_->CurrentScreen(); !screen.empty()) {
                ScreenFrames& frames = screenFrames[screen];
                const Clock::duration took = Clock::now() - frameStart;
                ++frames.count;
                frames.total += took;
                frames.longest = std::max(frames.longest, took);
                if (frames.count == 1) screenOrder.push_back(screen);
            }
            if (view_->QuitRequested()) {
                // The player leaves a running match: a forced-exit settlement, the quit event,
                // the replay record saved, the room left (it is not one to rejoin).
                if (battle && (phase == Phase::Running || phase == Phase::Building)) {
                    roomData.roomName = peer.room() ? peer.room()->Name : options_.room;
                    roomData.firstRandomSeed = static_cast<std::int32_t>(seed);
                    match::QuitRunningMatch(battle->Process(), quitSteps);
                }
                break;
            }
        }
        if (options_.leaveTick >= 0 && phase == Phase::Running && battle && !finalPrinted && !leftThroughSettings &&
            tickOffset + sim::TandemManager::Ticks() >= options_.leaveTick) {
            // The bot gives up as a player would: the settings window, then its leave button
            // once the window shows.
            if (!settingsOpened) {
                ui::UINotificationUtil::ShowNewSettingNotification();
                settingsOpened = true;
            } else if (const ui::UIDriver window = ui::UIDriver::ForPopup(ui::UINotificationUtil::NewSettingNotification);
                       window.State(kSettingsLeave).interactable) {
                window.Click(kSettingsLeave);
            }
        }
        if (leftThroughSettings && phase == Phase::Running) {
            Print("left " + std::to_string(tickOffset + sim::TandemManager::Ticks()) + " through the settings window result " +
                  (settlement ? std::to_string(settlement->gameResult) : std::string("none")));
            settleBy = Clock::now() + std::chrono::seconds(10);
            phase = Phase::Settling;
        }
        if (leftWaitingRoom && person && phase == Phase::Waiting) {
            // The person left the waiting room through its settings window: the lobby again, as
            // after the run's end screens (the room is being left already).
            leftWaitingRoom = false;
            Print("left the waiting room");
            backToLobby();
        }
        if (leftWaitingRoom || accountChanged || world.IsQuitting()) {
            Print(leftWaitingRoom ? "left the waiting room" : accountChanged ? "account change" : "quit");
            break;
        }
        if (mapHeld && mapPhase && mapPhase->Manager().Lockstep()) {
            // Back on a running map: announced at once, and the relay sends the ticks so far.
            if (rejoining) mapPhase->Manager().Lockstep()->ForceSendStart(static_cast<std::uint8_t>(peer.player()->ID));
            peer.StartReceiveMessage();
            mapHeld = false;
        }
        if (roomHeld && roomBattle && roomBattle->Manager().Lockstep()) {
            peer.StartReceiveMessage();
            roomHeld = false;
        }
        if (phase == Phase::Building && battle && battle->Manager().Lockstep()) {
            // The manager started: its communicator listens now.
            if (rejoining) {
                // Back in a running match: announce at once (the room's cache still holds this
                // player's announcement from before, so the lockstep itself would not), and the
                // relay sends the ticks so far.
                battle->Manager().Lockstep()->ForceSendStart(static_cast<std::uint8_t>(peer.player()->ID));
            }
            peer.StartReceiveMessage();
            phase = Phase::Running;
        }
        // Ticks are driven by the records that arrive: sleep until one does. A window still
        // draws at its own pace.
        peer.WaitForIncoming(std::chrono::milliseconds(view_ ? 1 : 20));
    }

    if (view_) view_->OnEnd(world, battle ? &battle->LastState() : nullptr);
    for (const std::string& screen : screenOrder) {
        const ScreenFrames& f = screenFrames[screen];
        char line[200];
        std::snprintf(line, sizeof line, "screen %s frames %d mean %.3fms longest %.3fms draw %.3fms", screen.c_str(), f.count,
                      std::chrono::duration<double, std::milli>(f.total).count() / f.count,
                      std::chrono::duration<double, std::milli>(f.longest).count(), view_ ? view_->ScreenDrawMs(screen) : 0.0);
        Print(line);
    }
    if (finalPrinted) {
        Print("summary levels " + std::to_string(levelsPassed) + " kills " +
              std::to_string(killsBefore + (battle ? battle->Kills() : 0)) +
              " ticks " + std::to_string(finalTick) + " time " + std::to_string(finalTick * 20 / 1000) + "s wall " +
              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count()) + "s settlement " +
              (settled ? "confirmed" : "unconfirmed"));
        // A line per family of the battle libraries: an empty one shows at a glance.
        RunFamilies families = familiesBefore;
        if (battle) families += battle->Families();
        for (const std::string& line : families.Lines()) Print(line);
        // What the run cost this process: the simulation's share of the frames' work (the
        // frame loop's waits for the network left out) and the peak resident memory.
        const Clock::duration simulation = simulationBefore + (battle ? battle->SimulationTime() : Clock::duration{});
        const double share = frameWork.count() > 0 ? 100.0 * static_cast<double>(simulation.count()) / static_cast<double>(frameWork.count()) : 0.0;
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        char cost[160];
        std::snprintf(cost, sizeof cost, "cost frames %.1fms simulation %.1fms share %.1f%% peak %ldKB",
                      std::chrono::duration<double, std::milli>(frameWork).count(),
                      std::chrono::duration<double, std::milli>(simulation).count(), share, usage.ru_maxrss);
        Print(cost);
    }
    if (std::string recordError; !recorder.Finish(recordError)) {
        std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), recordError.c_str());
        if (result == kExitOk) result = kExitFailed;
    }
    lobbyHall.reset();
    endRoomLockstep();
    roomState.Attach(nullptr);
    battle.reset();
    waiting.reset();
    net.protocolMap.RemoveListener<net::S2C_Match, MatchFound>(&matchFound, &MatchFound::On);
    if (logHook != 0) engine::Logger::RemoveHook(logHook);
    beacons.Update();  // what was logged while leaving
    beacons.Detach();
    match::UploadRecordManager::Serialize();
    ui::TrophyNotification::services = {};
    ui::NewSettingNotification::services = {};
    ClearDesktopHooks();
    ui::ScreenshotTool::fallbackFolder.clear();
    ui::NewTransferNotification::disconnect = nullptr;
    if (trophiesClosed || recordFlagsToClear) sim::ReplayRecord::ClearRecordFlag();
    if (peer.inRoom()) {
        peer.LeaveRoom(false, true);
        const auto leaveBy = Clock::now() + std::chrono::seconds(2);
        while (peer.inRoom() && Clock::now() < leaveBy) {
            peer.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    peer.DisconnectFromServer();
    const auto disconnectBy = Clock::now() + std::chrono::seconds(1);
    while (peer.connected() && Clock::now() < disconnectBy) {
        peer.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

}  // namespace app
