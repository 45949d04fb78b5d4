// The lobby phases: the lobby screen and its hall (with a new account's prologue) until a room
// to play is known, the joining of that room, and the way back to the lobby after a run.
#include "app/ClientSession.h"

#include "app/LobbyHall.h"
#include "app/LobbyScreen.h"
#include "app/MatchClient.h"
#include "app/PrologueStep.h"
#include "app/RunContent.h"
#include "app/RunTalk.h"
#include "app/WaitingRoom.h"
#include "app/account/JoinSteps.h"
#include "app/account/PublishedRole.h"
#include "battle/match/SceneChanges.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "net/messages/AllMessages.h"
#include "session/TutorialMenuMgr.h"
#include "ui/anniversary/Anniversary.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/UIGame.h"
#include "ui/shop/GiftPack.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "app/DevScreens.h"
#endif

namespace app {

namespace {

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

bool MatchRunning(room::NetworkingPeer& peer) {
    room::Room* r = peer.room();
    const room::Value* v = r ? r->CustomProperties.Find(std::string("isSend")) : nullptr;
    return v && v->As<bool>() && *v->As<bool>();
}

}  // namespace

bool ClientSession::GuideThumb() const {
    return driver_->GivesGuideTaps();
}

void ClientSession::InstallLobbyServices() {
    // A new account's prologue, begun from the game-type choice's Begin.
    GuideOptions prologueOptions;
    prologueOptions.content = content_;
    prologueOptions.peer = &peer_;
    prologueOptions.localUserId = [this] { return LocalUserId(); };
    prologueOptions.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { net_.SendMessage(*m, false); };
    // A person at the window plays it with the window's keys, mouse and on-screen controls and
    // presses its prompts; else the bot plays it.
    prologueOptions.inputDevice = driver_->HeroInput();
    personsPrologue_ = prologueOptions.inputDevice != nullptr;
    prologue_ = std::make_unique<PrologueStep>(world_, std::move(prologueOptions), *storeSlot_,
                                               [this](const std::string& line) { Log(line); });
    lobbyPanelsHooks_.Install(ui::ChooseGameTypeNotification::services, decltype(ui::ChooseGameTypeNotification::services){});
    lobbyPanelsHooks_.Install(ui::GameRoomSubPanel::services, ui::GameRoomSubPanel::Services{});
    // The lobby's managers read this client's account (its guide finished or not, its unlocks)
    // from its store, whose data a login replaces (a login after a run, a reconnection).
    lobbyPanelsHooks_.Install(match::LobbyCustomTandemManager::accountStore, &*storeSlot_);
    events_.joinedRoom = [this] {
        KeepModeOfLobbyRoom();
        // The match may come in the same service as the join and move the client on before the
        // lobby's next frame: the lobby notes the room as it is joined.
        if (lobby_ && phase_ == ClientPhase::Lobby) lobby_->NoteRoom();
    };
    ui::ChooseGameTypeNotification::services.sceneEvent = [this](const std::string& event) { prologue_->OnSceneEvent(event); };
    const auto createLobbyRoom = [this](int gameType, int difficulty, const std::string& config) {
        menu_->JoinOrCreateRoomInLobbyScene(gameType, difficulty, config);
    };
    ui::ChooseGameTypeNotification::services.createRoom = createLobbyRoom;
    // The anniversary's special map opens a room of its own, as a chosen mode does.
    lobbyPanelsHooks_.Install(ui::AnniversaryCelebrationSubPanel::enterMap, createLobbyRoom);
    // So does the training ground, offered by a lobby NPC's talk.
    lobbyPanelsHooks_.Install(RunTalkPanels::lobbyRoom, createLobbyRoom);
    storeSlot_->services().joinOrCreateRoom = [this](const std::string& roomName) { menu_->JoinOrCreateRoom(roomName, false); };
    storeSlot_->services().leaveRoomFor = [this](const std::string& roomName) { menu_->LeaveRoom(roomName); };
    ui::GameRoomSubPanel::services.isMasterClient = [this] { return peer_.isMasterClient(); };
    ui::GameRoomSubPanel::services.match = [this] { menu_->Match(); };
    ui::GameRoomSubPanel::services.cancelMatch = [this] { menu_->CancelMatch(); };
    // Every room joined hears of this player at once: its name and astrolabe level, its hero,
    // potions, pet, looks and worn card page.
    menu_->publishLocalPlayer = [this] {
        PublishLocalPlayer(roomData_, *storeSlot_, HeroRecord(*storeSlot_), MatchRunning(peer_), peer_.playerName());
    };
    // The endless panel's load button: a run suspended on this device goes on at its scene,
    // raised through the room data the suspend file was read into; else the game server is
    // asked whether the last joined room takes the player back.
    ui::DeepDarkRecordServices& deepDark = ui::NewDeepDarkNotification::record;
    lobbyPanelsHooks_.Install(deepDark.setSceneSingleRecord, [this] { match::SceneChanges(roomData_).SetSceneSingleRecord(); });
    // The client's lobby plays in a scene of the content's name: the load hears it as the lobby,
    // the one place this client resumes from (elsewhere the load asks the reconnect check).
    lobbyPanelsHooks_.Install(deepDark.sceneName, [this] {
        return phase_ == ClientPhase::Lobby ? std::string("Lobby") : world_.ActiveScene().Name();
    });
    lobbyPanelsHooks_.Install(deepDark.checkReconnectRoom, [this] { menu_->CheckReconnectRoom(); });
    lobbyPanelsHooks_.Install(deepDark.setDifferenceTime, [this](sim::FP t) { storeSlot_->mutableData().DeepDarkDifferenceTime = t; });
    lobbyPanelsHooks_.Install(ui::UIGame::roomCode, [this] { return peer_.inRoom() && peer_.room() ? peer_.room()->Name : std::string(); });
    lobbyPanelsHooks_.Installed([this] {
        storeSlot_->services().joinOrCreateRoom = nullptr;
        storeSlot_->services().leaveRoomFor = nullptr;
    });
}

std::unique_ptr<LobbyScreen> ClientSession::MakeLobbyScreen() {
    const auto lobbyOptions = [this] {
        LobbyScreen::Options o;
        o.screenWidth = options_.windowWidth;
        o.screenHeight = options_.windowHeight;
        o.code = options_.room;
        o.opener = !options_.joinRoom;
        o.players = options_.players;
        // Made again after the prologue: the account holds its pass by then.
        o.prologue = options_.prologue && !storeSlot_->data().isProloguesuccess;
        // The purchase aid keeps the bot in the lobby: its screen presses nothing.
        o.person = driver_->LeavesTheLobbyToTheWindow() || !options_.lobbyPurchase.empty();
        o.closesTourChoice = driver_->ClosesTheTourChoice();
        o.closesWarnings = o.closesTourChoice || !options_.lobbyPurchase.empty();
        o.mode = options_.mode;
        o.takesAdventureBegin = o.person && driver_->TakesTheAdventureBegin();
        return o;
    };
    const auto lobbyHooks = [this] {
        LobbyScreen::Hooks h;
        h.roomName = [this] { return peer_.inRoom() && peer_.room() ? peer_.room()->Name : std::string(); };
        h.isMaster = [this] { return peer_.isMasterClient(); };
        h.members = [this] { return ActiveMembers(peer_); };
        h.now = [this] { return std::chrono::duration<double>(GameNow() - gameStarted_).count(); };
        h.screenShown = [this](const std::string& screen) {
            if (view_) view_->OnScreen(world_, screen);
        };
        h.log = [this](const std::string& line) { std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), line.c_str()); };
        h.greetingsDecided = [this] {
            const match::LobbyCustomTandemManager* lobby = match::LobbyCustomTandemManager::Current();
            greeted_ = greeted_ || lobby == nullptr || lobby->GreetingsDecided();
            return greeted_;
        };
        return h;
    };
    return std::make_unique<LobbyScreen>(world_, lobbyOptions(), lobbyHooks());
}

void ClientSession::OpenLobby() {
    try {
        lobby_.reset();  // the old screen's hooks go before the new one's come
        lobby_ = MakeLobbyScreen();
        lobbyHall_ = OpenClientLobbyHall(world_, content_, peer_, net_, driver_->HeroInput(),
                                         GuideThumb());
        if (lobbyHall_) std::fprintf(stderr, "client %s: lobby hall %s\n", options_.name.c_str(), LobbyHall::kClientScene);
        phase_ = ClientPhase::Lobby;
    } catch (const std::exception& e) {
        Fail(std::string("no lobby screen: ") + e.what());
    }
}

void ClientSession::KeepModeOfLobbyRoom() {
    const room::Room* r = peer_.inRoom() && run_->targetRoom.empty() ? peer_.room() : nullptr;
    if (!r) return;
    const auto integer = [r](const char* key) {
        const room::Value* v = r->CustomProperties.Find(std::string(key));
        return v ? static_cast<int>(v->AsInteger(0)) : 0;
    };
    matchedGameType_ = integer("GameType");
    matchedDifficulty_ = integer("Difficulty");
}

void ClientSession::StepLobby() {
    if (!run_->resumeScene.empty()) {
        // The endless panel's load read a suspended run: it goes on without a room.
        phase_ = ClientPhase::Resuming;
        return;
    }
    KeepModeOfLobbyRoom();
    if (prologue_->Busy() || !prologue_->Failure().empty()) {
        lobby_.reset();  // the prologue plays instead of the lobby screen and its hall
        lobbyHall_.reset();
        events_.failed = events_.failed || !prologue_->Failure().empty();  // the client ends on the next frame
        if (events_.failure.empty()) events_.failure = prologue_->Failure();
        return;
    }
    if (prologue_->TakeBackInLobby()) {
        lobby_.reset();
        lobby_ = MakeLobbyScreen();
        lobbyHall_ = OpenClientLobbyHall(world_, content_, peer_, net_, driver_->HeroInput(),
                                         GuideThumb());
    }
    if (!lobby_->Failure().empty()) {
        Fail(lobby_->Failure());
        return;
    }
    if (lobby_->MatchLocked() && !run_->lobbyMatchAsked) {
        // The account may not press the strip's start-match yet: the matchmaking it
        // would start is asked for through the lobby front-end.
        Log("lobby: matching through the front-end");
        menu_->Match();
        run_->lobbyMatchAsked = true;
    }
    if (!options_.lobbyPurchase.empty()) {
        menu_->Update();
        StepLobbyPurchase();
        return;
    }
    menu_->Update();
    if (!run_->targetRoom.empty()) {
        lobbyHall_.reset();
        lobby_.reset();
        phase_ = ClientPhase::Joining;
    }
}

void ClientSession::StepLobbyPurchase() {
    if (options_.lobbyPurchase != "watch" && !posterBuyPressed_) {
        const engine::Popup* poster = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewGiftPackLoginPushNotification);
        const auto* panel = poster ? poster->DataAs<ui::NewGiftPackLoginPushNotification>() : nullptr;
        // Pressed while its purchase may start (after a cancelled one, once the page gave it back).
        if (poster && poster->IsVisible() && panel && panel->isBuy()) {
            try {
                ui::UIDriver::ForPopup(ui::UINotificationUtil::NewGiftPackLoginPushNotification).Click("Background/BuyBtn");
                posterBuyPressed_ = true;
                Print("pressed the login poster's buy button");
            } catch (const ui::UIDriverError& e) {
                Log(std::string("the login poster's buy button: ") + e.what());
            }
        }
    }
    auto* hud = ui::UIPanelManager::GetPanel<ui::UIGame>();
    if (!hud) return;
    try {
        const std::string diamonds = ui::UIDriver(hud->GetGameObject()).ReadText("Lobby/DiamondBgObj/DiamondText");
        if (diamonds != lobbyDiamonds_) {
            lobbyDiamonds_ = diamonds;
            Print("lobby diamonds " + diamonds);
        }
    } catch (const ui::UIDriverError&) {
    }
}

void ClientSession::StepJoining() {
    if (events_.joined && peer_.inRoom() && peer_.room()->Name == run_->targetRoom) {
        run_->actor = peer_.player()->ID;
        Print("joined " + options_.room + " actor " + std::to_string(peer_.player()->ID));
        Print("run levels " + std::to_string(run_->levels.size()));
        // This player's entries of the room (its hero, from which the scene makes it, and its
        // deck) went in on the join, through the lobby front-end.
        phase_ = ClientPhase::Waiting;
#if GAME_DEV_BUILD
        if (dev_) dev_->OpenRoom();
#endif
        // A match already running (a player coming back): the room's cache holds what
        // the lockstep must hear, so build at once with the queue held, once the
        // heroes' records are in (the scene makes every hero from them).
        const std::string at = roomData_.curScene.value_or("");
        if (MatchRunning(peer_) && !at.empty() && !WaitingRoom::IsWaitingScene(at)) {
            run_->rejoining = true;
            if (HeroRecordsIn(peer_, roomData_)) RejoinRunning();
        }
    }
}

void ClientSession::StepReturning() {
    if (!peer_.insideLobby() || peer_.inRoom()) return;
    if (returnLoginReplies_ < 0) {
        // Back from a run the account logs in again, as the room client's way back to the lobby
        // server does: the account store's fill of its reply lets the hall begin, which the
        // run's settlement held. The lobby is made on the account that reply brings, as the
        // first lobby is on the login's.
        returnLoginReplies_ = login_->LoginReplies();
        returnLoginBy_ = Clock::now() + std::chrono::seconds(10);
        if (!peer_.CallAuthenticate()) {
            Log("lobby: the login after the run could not be sent");
            returnLoginBy_ = Clock::now();
        }
        return;
    }
    const bool answered = login_->LoginReplies() > returnLoginReplies_;
    if (!answered && Clock::now() < returnLoginBy_) return;
    if (!answered) Log("lobby: the login after the run was not answered; the lobby opens without it");
    returnLoginReplies_ = -1;
    OpenLobby();
}

}  // namespace app
