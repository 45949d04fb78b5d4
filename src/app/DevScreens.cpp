#include "app/DevScreens.h"

#include <utility>

#include "app/account/PublishedRole.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkinConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/room/NetworkingPeer.h"
#include "platform/ui/Dropdown.h"
#include "player/store/UserDataManager.h"
#include "session/LoginManager.h"
#include "session/TutorialMenuMgr.h"
#include "ui/dev/UIEditorLogin.h"
#include "ui/dev/UIEditorRoom.h"
#include "ui/dev/UIMain.h"
#include "ui/dev/UIRoom.h"
#include "ui/framework/UIDriver.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hud/BattleHud.h"

namespace app {
namespace {
constexpr int kScreenOrder = 10;
// The frames a bot lets a fresh screen settle (the login's own first-frame set-up) before it acts.
constexpr int kSettleFrames = 3;
}  // namespace

struct DevScreens::Screens {
    engine::Ref<engine::GameObject> login;
    engine::Ref<engine::GameObject> main;
    engine::Ref<engine::GameObject> room;
    int frames = 0;  // since the screen on show opened
    bool loginPressed = false;
    bool joinPressed = false;
    bool choiceWritten = false;
    bool choiceEchoed = false;
    int skin = 0;
    bool enterPressed = false;
};

DevScreens::DevScreens(DevScreenLinks links) : links_(std::move(links)), screens_(std::make_unique<Screens>()) {}

DevScreens::~DevScreens() {
    CloseAll();
    ui::dev::UIEditorLogin::services = {};
    ui::dev::UIMain::services = {};
    ui::dev::UIEditorRoom::services = {};
    ui::dev::UIRoom::services = {};
}

namespace {
void Close(engine::World& world, engine::Ref<engine::GameObject>& screen) {
    if (engine::GameObject* g = screen.Get()) world.Destroy(*g);
    screen = nullptr;
}
}  // namespace

void DevScreens::CloseAll() {
    Close(*links_.world, screens_->login);
    Close(*links_.world, screens_->main);
    Close(*links_.world, screens_->room);
}

void DevScreens::OpenLogin() {
    auto& s = ui::dev::UIEditorLogin::services;
    s = {};
    s.login = links_.login;
    // The server the client was started against is the one entry: its settings are in force.
    s.serverEntries = {links_.peer->settings.ServerAddress + ":" + std::to_string(links_.peer->settings.ServerPort)};
    s.selectServer = [](int) {};
    s.assetVersion = [version = links_.version] { return version; };
    s.channelLogin = [login = links_.login] { login->AutoLoginLastUid(); };
    s.lobbies = [] { return std::vector<std::string>{}; };
    s.joinLobby = [](int) {};
    s.showLobbyList = [](std::function<void(int)>) {};
    screens_->login = &ui::OpenScreenTemplate(*links_.world, ui::dev::UIEditorLogin::kTemplate, links_.width, links_.height,
                                              kScreenOrder);
    screens_->frames = 0;
    if (links_.print) links_.print("dev screen login");
    if (links_.screenShown) links_.screenShown("dev-login");
}

void DevScreens::OpenMain() {
    Close(*links_.world, screens_->login);
    auto& s = ui::dev::UIMain::services;
    s = {};
    s.joinOrCreateRoom = links_.joinRoom;
    s.reconnectRoom = [menu = links_.menu] { menu->ReconnectRoom(); };
    s.disconnect = [menu = links_.menu] { menu->Disconnect(); };
    // The client asked at its login whether the account still holds a place in a room.
    s.init = [] {};
    s.haveSingleRecord = [] { return false; };
    s.loadSingleRecord = [] {};
    s.showConsole = [] {};
    // The hero window on the account's first hero, as the lobby's own would open it.
    s.showCharacter = [store = links_.store] {
        const auto& roles = store->data().roleDataArray;
        if (roles.empty() || !roles.front()) {
            engine::Logger::Warning("dev hub: the account holds no hero to show");
            return;
        }
        ui::ShowNewCharacterNotification(roles.front(), false, -1, nullptr);
    };
    s.showRoom = [this] { OpenRoom(); };
    screens_->main = &ui::OpenScreenTemplate(*links_.world, ui::dev::UIMain::kTemplate, links_.width, links_.height,
                                             kScreenOrder);
    screens_->frames = 0;
    if (links_.print) links_.print("dev screen main");
    if (links_.screenShown) links_.screenShown("dev-main");
}

// What both room screens take from the room client and the lobby front end.
template <class Services>
void DevScreens::FillRoomBasics(Services& s) {
    room::NetworkingPeer* peer = links_.peer;
    s.isMasterClient = [peer] { return peer->isMasterClient(); };
    s.playerCount = [peer] { return static_cast<int>(peer->playerList().size()); };
    s.setGameSceneName = [menu = links_.menu](const std::string& scene) { menu->gameSceneName = scene; };
    s.leaveRoom = [menu = links_.menu] { menu->LeaveRoom(""); };
    s.enterGame = [this] {
        entered_ = true;
        if (links_.print) links_.print("dev room entered");
    };
}

void DevScreens::OpenRoom() {
    if (screens_->room) return;
    Close(*links_.world, screens_->main);
    if (links_.simpleRoom) {
        OpenSimpleRoom();
        return;
    }
    room::NetworkingPeer* peer = links_.peer;
    match::RoomCustomDataManager* roomData = links_.roomData;
    player::UserDataManager* store = links_.store;
    auto& s = ui::dev::UIEditorRoom::services;
    s = {};
    FillRoomBasics(s);
    s.sceneListText = [list = links_.sceneList] { return list; };
    s.longMapIds = ui::dev::TableLongMapIds;
    s.weaponNames = ui::dev::TableWeaponNames;
    s.petIds = ui::dev::TablePetIds;
    s.hasPropertyRow = [](const std::string& key) { return config::PropertyConfig::Current().TryGet(key) != nullptr; };
    s.hasSkinRow = [](const std::string& key) { return config::SkinConfig::Current().TryGet(key) != nullptr; };
    s.ownRole = [peer, roomData]() -> match::RolePtr {
        if (!peer->player()) return nullptr;
        const auto it = roomData->playerRoleDataDic.find(peer->player()->ID);
        return it == roomData->playerRoleDataDic.end() ? nullptr : it->second;
    };
    // The account's tasks and worn achievement go with the chosen record.
    s.writeRole = [roomData, store](match::RoleSetup setup) {
        match::RoleSetup full = PublishedRole(*store, setup.roleData);
        full.weaponSerialize = setup.weaponSerialize;
        roomData->SetPlyaerCharacter(full);
    };
    s.writePlayerName = [peer, roomData] { roomData->SetPlayerName(peer->playerName(), 0); };
    s.writeEditorSetting = [roomData](match::EditorCustomSetting k, const std::vector<uint8_t>& bytes) {
        roomData->SetEditorCustomSetting(k, bytes);
    };
    s.writeFactors = [roomData](const std::vector<int32_t>& light, const std::vector<int32_t>& dark) {
        roomData->SetLightFactor(light);
        roomData->SetDarkFactor(dark);
    };
    // The start writes the settings popup's factor picks when the popup was opened in this room
    // (the default): a room started with light factors and no dark ones opens the run's dark
    // factor panel and then its contract.
    s.editorFactors = nullptr;
    // The talents of the copy are edited in the hero window's editor mode, on its talent page.
    s.openHeroWindow = [](match::RolePtr copy, std::function<void()> closed) {
        ui::ShowNewCharacterNotification(std::move(copy), true, 1, std::move(closed));
    };
    screens_->room = &ui::OpenScreenTemplate(*links_.world, ui::dev::UIEditorRoom::kTemplate, links_.width,
                                             links_.height, kScreenOrder);
    screens_->frames = 0;
    if (links_.print) links_.print("dev screen room");
    if (links_.screenShown) links_.screenShown("dev-room");
}

void DevScreens::OpenSimpleRoom() {
    auto& s = ui::dev::UIRoom::services;
    s = {};
    FillRoomBasics(s);
    s.playBgm = [](const std::string&) {};  // the headless client plays no music
    screens_->room = &ui::OpenScreenTemplate(*links_.world, ui::dev::UIRoom::kTemplate, links_.width, links_.height,
                                             kScreenOrder);
    screens_->frames = 0;
    if (links_.print) links_.print("dev screen simple room");
    if (links_.screenShown) links_.screenShown("dev-simple-room");
}

void DevScreens::BotStep(const std::string& userId, const std::string& nickName, const std::string& roomName) {
    Screens& s = *screens_;
    if (++s.frames < kSettleFrames) return;
    if (engine::GameObject* login = s.login.Get(); login && !s.loginPressed) {
        ui::UIDriver d(*login);
        // The typed-uid connect is in the old route group.
        for (int i = 0; i < 2 && !d.State("OldLoginObj").active; ++i) d.Click("IsNewLoginToggle");
        d.Type("OldLoginObj/ConnectToServerObj/UserIdInputField", userId);
        d.Type("OldLoginObj/ConnectToServerObj/NickNameInputField", nickName);
        d.Click("OldLoginObj/ConnectToServerObj/ConnectBtn");
        s.loginPressed = true;
        if (links_.print) links_.print("dev login " + userId);
    } else if (engine::GameObject* main = s.main.Get(); main && !s.joinPressed) {
        ui::UIDriver d(*main);
        d.Type("RoomInputField", roomName);
        d.Click("CreateRoomBtn");
        s.joinPressed = true;
        if (links_.print) links_.print("dev join " + roomName);
    } else if (engine::GameObject* simple = s.room.Get(); simple && links_.simpleRoom) {
        // The room events refresh the screen; the master enters once everyone is in.
        if (s.enterPressed || !links_.peer->isMasterClient()) return;
        if (static_cast<int>(links_.peer->playerList().size()) < links_.players) return;
        if (auto* screen = simple->GetComponent<ui::dev::UIRoom>()) screen->UpdateView();
        ui::UIDriver d(*simple);
        if (links_.print) links_.print("dev room " + d.ReadText("PlayerNumText"));
        d.Click("EnterGameBtn");
        s.enterPressed = true;
    } else if (engine::GameObject* room = s.room.Get()) {
        match::RolePtr own = ui::dev::UIEditorRoom::services.ownRole();
        if (!own) return;  // the room has not echoed the own record yet
        ui::UIDriver d(*room);
        if (!s.choiceWritten) {
            auto* skins = d.Get("CharacterSkinDropDown").GetComponent<engine::Dropdown>();
            s.skin = skins != nullptr && skins->options.size() > 1 ? 1 : 0;
            if (skins != nullptr) skins->SetValue(s.skin);
            s.choiceWritten = true;
            if (links_.print) links_.print("dev room skin " + std::to_string(s.skin));
        } else if (!s.choiceEchoed) {
            if (own->curSkin != s.skin) return;
            s.choiceEchoed = true;
            if (links_.print) links_.print("dev room own " + own->role.value_or("") + " skin " + std::to_string(own->curSkin));
        } else if (!s.enterPressed && links_.peer->isMasterClient()) {
            // The master bot enters once everyone is in and every member's record in the room
            // carries the same choice: the others' records reach it only through the room server.
            const auto& records = links_.roomData->playerRoleDataDic;
            const auto members = links_.peer->playerList();
            if (static_cast<int>(members.size()) < links_.players) return;  // not everyone has joined yet
            for (const auto& member : members) {
                const auto it = member ? records.find(member->ID) : records.end();
                if (it == records.end() || !it->second || it->second->curSkin != s.skin) return;
            }
            for (const auto& member : members) {
                if (links_.print) links_.print("dev room player " + std::to_string(member->ID) + " skin " + std::to_string(records.at(member->ID)->curSkin));
            }
            d.Click("EnterGameBtn");
            s.enterPressed = true;
        }
    }
}

}  // namespace app
