// The client's lobby screen fills what the HUD's red dots ask of the libraries above it: a first
// hunter who may rise, back from the first room and the first map, is taken to the ladder and its
// guide as the lobby opens, and the hunter button's dot is lit. A person's lobby screen presses
// nothing and follows the rooms the person goes in and out of.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/LobbyScreen.h"
#include "app/ClientPanels.h"
#include "app/MatchClient.h"
#include "config/tables/NewHunterConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/hud/UIGame.h"
#include "ui/modes/ChooseGameType.h"
#include "platform/log/Logger.h"
#include "net/messages/AllMessages.h"
#include "net/NetSystemManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "common/TreePaths.h"

namespace app {
namespace {

class ClientLobbyHud : public ui::test::BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        prefs = std::make_unique<engine::Preferences>(dataDir / "lobby_prefs.json");
        core::PlayerPrefsManager::SetStore(prefs.get());
        RegisterClientPanels();
        saved = player::UserDataManager::Instance().data();
        world.AddScene("Lobby");
        LoadScene("Lobby");
    }
    void TearDown() override {
        player::UserDataManager::Instance().mutableData() = saved;
        std::ifstream table(tree_paths::AssetsDir() + "/Config/NewHunterConfig.txt", std::ios::binary);
        std::stringstream text;
        text << table.rdbuf();
        config::NewHunterConfig::LoadInstance(text.str());
        core::PlayerPrefsManager::SetStore(nullptr);
        // The ladder's guide pauses the game while it runs.
        sim::TandemManager::SetIsPauseGame(false);
        BundlePopupWorld::TearDown();
    }
    std::unique_ptr<engine::Preferences> prefs;
    player::UserData saved;
};

TEST_F(ClientLobbyHud, AFirstHunterWhoMayRiseIsTakenToTheLadderAndItsGuideAsTheLobbyOpens) {
    // The second rank asks nothing: the first-rank hunter may rise.
    config::NewHunterConfig::LoadInstance("1$Hunter/Badge_1;Hunter/Num_1$$$$$\n2$Hunter/Badge_2;Hunter/Num_2$$$$$\n");
    auto& account = player::UserDataManager::Instance();
    account.mutableData().hunterLevel = 1;
    account.mutableData().unlockItemSet = {static_cast<int>(player::UnlockItem::NewHunter)};
    account.SetPassedRoom(1);
    account.SetPassedBigMap(1);
    {
        LobbyScreen lobby(world.World(), {}, {});
        Settle();
        EXPECT_TRUE(ui::UIGame::redDotHooks.canLevelUpHunter);
        auto* hud = ui::UIPanelManager::GetPanel<ui::UIGame>();
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(ui::UIDriver(hud->GetGameObject()).State("Lobby/PlayerLevelBtn/RedDot").active);
        engine::Popup* ladder = ui::UINotificationUtil::Cached(ui::UINotificationUtil::HuntingNotification);
        ASSERT_NE(ladder, nullptr);
        EXPECT_TRUE(ladder->IsVisible());
        const ui::GuideNotification* guide = ui::GuideNotification::Instance();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->startedFlows(), std::vector<int>{-5});
    }
    EXPECT_FALSE(ui::UIGame::redDotHooks.canLevelUpHunter) << "the hooks go with the lobby screen";
}

// The lobby menu's buttons, where a person finds them, and the popup each opens.
struct MenuButton {
    const char* path;
    const std::string* popup;  // null: no popup of its own
};
const std::vector<MenuButton>& MenuButtons() {
    using N = ui::UINotificationUtil;
    static const std::vector<MenuButton> buttons = {
        {"Lobby/PlayerLevelBtn", &N::HuntingNotification},
        {"Lobby/BtnAry/DailySignBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/ActivityInfoBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/TaskBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/MailBtn", &N::MailNotification},
        {"Lobby/BtnAry/ShopBtn", &N::NewStoreNotification},
        {"Lobby/BtnAry/GifBtn", &N::NewGiftPackNotification},
        {"Lobby/BtnAry/MonthCardBtn", &N::NewGiftPackNotification},
        {"Lobby/BtnAry/FirstBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/WarTokenBtn", &N::NewWarTokenNotification},
        {"Lobby/BtnAry/ActivityBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/InviteBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/AnniversaryBtn", &N::HuntingActivityNotification},
        {"Lobby/BtnAry/RebateBtn", &N::NewRebateNotification},
        {"Lobby/BtnAry/Preinstall", &N::NewShortcutApplicationNotification},
        {"Lobby/ExchangeObj/ExchangeBtn", &N::ExchangeNotification},
        {"Lobby/DiamondBgObj/AddDiamondBg", &N::NewStoreNotification},
        {"Lobby/SummonStoneObj/AddSumStoneBtn", &N::NewStoreNotification},
        {"Lobby/NewYearObj/AddCrystalbtn", &N::NewGiftPackNotification},
        {"Common/StartBtn", &N::ChooseGameTypeNotification},
    };
    return buttons;
}

bool Shows(const ui::UIDriver& hud, const std::string& path) { return hud.Exists(path) && hud.Get(path).ActiveInHierarchy(); }

// A new account's lobby: the unlock rules hide what the account has not opened; the base
// settings' anniversary, the first recharge (nothing taken yet), the sign-in, the redeem button
// (greyed below hunter level 2), the counters and the rooms' buttons show.
TEST_F(ClientLobbyHud, ANewAccountSeesOnlyTheButtonsItsUnlockRulesShow) {
    player::UserData& d = player::UserDataManager::Instance().mutableData();
    d.hunterLevel = 0;
    d.unlockItemSet.clear();
    d.isFinishDailySign = false;
    d.TaskIds.clear();
    d.buyGiftInfo.reset();
    LobbyScreen lobby(world.World(), {}, {});
    Settle();
    auto* game = ui::UIPanelManager::GetPanel<ui::UIGame>();
    ASSERT_NE(game, nullptr);
    const ui::UIDriver hud(game->GetGameObject());
    const std::set<std::string> shown = {"Lobby/BtnAry/ActivityInfoBtn", "Lobby/BtnAry/FirstBtn", "Lobby/BtnAry/AnniversaryBtn",
                                         "Lobby/BtnAry/MailBtn", "Lobby/ExchangeObj/ExchangeBtn", "Common/StartBtn"};
    for (const MenuButton& b : MenuButtons()) EXPECT_EQ(Shows(hud, b.path), shown.contains(b.path)) << b.path;
    for (const char* counter : {"Lobby/DiamondBgObj/DiamondText", "Lobby/NewYearObj/NewYearText", "Lobby/SummonStoneObj/SummonStoneText",
                                "Lobby/OpenBtn", "Common/JoinBtn", "Common/FriendBtn", "Lobby/PlayerLevelText"}) {
        EXPECT_TRUE(Shows(hud, counter)) << counter;
    }
    EXPECT_FALSE(hud.State("Lobby/ExchangeObj/ExchangeBtn").interactable) << "greyed for a first-level hunter";
}

// An account that opened everything: each shown button opens its panel, which closes again.
TEST_F(ClientLobbyHud, ARaisedAccountsButtonsEachOpenTheirPanelWhichClosesAgain) {
    player::UserDataManager& account = player::UserDataManager::Instance();
    player::UserData& d = account.mutableData();
    d.hunterLevel = 10;
    d.certificateNum = 60;
    d.unlockItemSet.clear();
    for (int i = 0; i < player::kUnlockItemCount; ++i) d.unlockItemSet.insert(i);
    d.wartokenData = std::make_shared<net::S2C_WartokenView>();
    d.wartokenData->seasonIndex = 1;
    d.isFinishDailySign = true;
    d.inviteViewInfo = std::make_shared<net::S2C_InviteRefreshView>();
    d.inviteViewInfo->bindCode = "bind7";
    d.TaskIds = {47};
    account.SetDiamond(5000);
    LobbyScreen lobby(world.World(), {}, {});
    Settle();
    auto* game = ui::UIPanelManager::GetPanel<ui::UIGame>();
    ASSERT_NE(game, nullptr);
    const ui::UIDriver hud(game->GetGameObject());
    EXPECT_EQ(hud.ReadText("Lobby/DiamondBgObj/DiamondText"), "5000");
    // Hidden with this account: the rebate (no gift pack ids), the sign-in (signed in today).
    const std::set<std::string> hidden = {"Lobby/BtnAry/RebateBtn", "Lobby/BtnAry/DailySignBtn", "Lobby/BtnAry/ActivityInfoBtn"};
    for (const MenuButton& b : MenuButtons()) {
        SCOPED_TRACE(b.path);
        if (hidden.contains(b.path)) {
            EXPECT_FALSE(Shows(hud, b.path));
            continue;
        }
        ASSERT_TRUE(Shows(hud, b.path));
        EXPECT_NO_THROW(hud.Click(b.path));
        Settle();
        engine::Popup* popup = ui::UINotificationUtil::Cached(*b.popup);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsVisible());
        ui::UINotificationUtil::HideNotification(*b.popup);
        Settle();
        EXPECT_FALSE(popup->IsVisible());
        // What a panel pushed over the lobby besides (the first recharge's poster) goes too.
        for (const std::string& other : ui::UINotificationUtil::SceneCachePaths()) ui::UINotificationUtil::HideNotification(other);
        Settle();
    }
}

// The game server's own replies decide the menu: a new account's login reply shows what the
// unlock rules show a new account; the developer option puts it at rank 2 and its next login
// reply shows the buttons rank 2 opens, each of which opens its panel.
TEST_F(ClientLobbyHud, TheGameServersLoginBeforeAndAfterTheDeveloperOptionDecidesTheMenu) {
    gameserver::GameServerSettings settings;
    settings.developerTools = true;
    gameserver::GameServer game(settings);
    gameserver::Account a;
    a.uid = "me";
    a.nickname = "Ann";
    a.createdAt = 1;
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    auto& net = net::NetSystemManager::Instance();
    // The login fill adds the unlock items of the ranks held, as the client's start-up has it.
    player::UserDataManager& account = player::UserDataManager::Instance();
    const auto savedRows = account.services().hunterRows;
    player::UseHunterAndChannelTables(account.services());
    const auto login = [&] {
        devserver::LoginRequest request;
        request.parameters = {{"loginType", "-1"}, {"uid", "me"}};
        request.isRelogin = true;
        const auto result = game.BeginLogin(1, request, {});
        ASSERT_TRUE(result && result->accepted);
        const auto reply = net.GetProtocol(result->loginReply);
        const auto* accepted = dynamic_cast<const net::S2C_Login*>(reply.get());
        ASSERT_NE(accepted, nullptr);
        ASSERT_EQ(accepted->rtCode, 2001);
        player::UserDataManager::Instance().OnLoginCallBack(*accepted);
        game.OnDisconnected("me");
    };
    const auto shown = [&](const std::set<std::string>& expected, const char* what) {
        LobbyScreen lobby(world.World(), {}, {});
        Settle();
        auto* hud = ui::UIPanelManager::GetPanel<ui::UIGame>();
        ASSERT_NE(hud, nullptr);
        const ui::UIDriver driver(hud->GetGameObject());
        for (const MenuButton& b : MenuButtons()) {
            EXPECT_EQ(Shows(driver, b.path), expected.contains(b.path)) << what << ": " << b.path;
            // Greyed buttons (the exchange below rank 2) take no press.
            if (!expected.contains(b.path) || b.popup == nullptr || !driver.State(b.path).interactable) continue;
            EXPECT_NO_THROW(driver.Click(b.path));
            Settle();
            engine::Popup* popup = ui::UINotificationUtil::Cached(*b.popup);
            ASSERT_NE(popup, nullptr) << b.path;
            EXPECT_TRUE(popup->IsVisible()) << b.path;
            for (const std::string& other : ui::UINotificationUtil::SceneCachePaths()) ui::UINotificationUtil::HideNotification(other);
            Settle();
            EXPECT_FALSE(popup->IsVisible()) << b.path;
        }
    };
    login();
    shown({"Lobby/BtnAry/ActivityInfoBtn", "Lobby/BtnAry/FirstBtn", "Lobby/BtnAry/AnniversaryBtn", "Lobby/BtnAry/RebateBtn",
           "Lobby/BtnAry/MailBtn", "Lobby/ExchangeObj/ExchangeBtn", "Common/StartBtn"},
          "a new account");
    Settle();

    net::C2S_AddMaterial2 raise;
    raise.uid = std::string("me");
    raise.password = std::string();
    raise.config = std::string("hunterLevel");
    raise.num = 2;
    gameserver::FillAbsentRecords(raise);
    EXPECT_EQ(game.HandleMessage("me", net::NetSystemManager::GetProtocolBytes(raise), "").size(), 1u);
    login();
    EXPECT_EQ(player::UserDataManager::Instance().data().hunterLevel, 2);
    // Rank 2 without the level road's first claim: the hunter button waits for it; the server's
    // season shows the battle pass, its activity tasks the activity button.
    shown({"Lobby/BtnAry/ActivityInfoBtn", "Lobby/BtnAry/FirstBtn", "Lobby/BtnAry/AnniversaryBtn", "Lobby/BtnAry/RebateBtn",
           "Lobby/BtnAry/MailBtn", "Lobby/BtnAry/WarTokenBtn", "Lobby/BtnAry/ActivityBtn",
           "Lobby/BtnAry/TaskBtn", "Lobby/BtnAry/ShopBtn", "Lobby/BtnAry/GifBtn", "Lobby/BtnAry/MonthCardBtn",
           "Lobby/BtnAry/Preinstall", "Lobby/ExchangeObj/ExchangeBtn", "Lobby/DiamondBgObj/AddDiamondBg",
           "Lobby/SummonStoneObj/AddSumStoneBtn", "Lobby/NewYearObj/AddCrystalbtn", "Common/StartBtn"},
          "raised to rank 2");
    account.services().hunterRows = savedRows;
}

// A panel whose template is missing: the press logs the template and the panel's name, a toast
// tells the player, and the lobby goes on (its other buttons still open theirs).
TEST_F(ClientLobbyHud, AFailedOpenIsLoggedAndToastedAndTheLobbyGoesOn) {
    player::UserData& d = player::UserDataManager::Instance().mutableData();
    d.hunterLevel = 10;
    d.unlockItemSet.clear();
    for (int i = 0; i < player::kUnlockItemCount; ++i) d.unlockItemSet.insert(i);
    const std::string missing = ui::UINotificationUtil::MailNotification;
    ui::UINotificationUtil::SetTemplateSource([missing](std::string_view path) {
        if (path == missing) return ui::UINotificationUtil::LoadedTemplate{};
        return ui::UINotificationUtil::DefaultTemplateSource(path);
    });
    std::vector<std::string> errors;
    const auto hook = engine::Logger::AddHook([&errors](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(message);
    });
    LobbyScreen lobby(world.World(), {}, {});
    Settle();
    auto* game = ui::UIPanelManager::GetPanel<ui::UIGame>();
    ASSERT_NE(game, nullptr);
    const ui::UIDriver hud(game->GetGameObject());
    EXPECT_NO_THROW(hud.Click("Lobby/BtnAry/MailBtn"));
    Settle();
    engine::Logger::RemoveHook(hook);
    ui::UINotificationUtil::SetTemplateSource(nullptr);
    EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                           [&missing](const std::string& e) { return e.find("MailNotification") != std::string::npos &&
                                                                     e.find(missing) != std::string::npos && e.rfind("cannot open", 0) == 0; }),
              errors.end());
    const engine::Popup* toast = ui::UINotificationUtil::Cached(ui::UINotificationUtil::ToastNotificationPath);
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsVisible());
    EXPECT_EQ(ui::UINotificationUtil::Cached(missing), nullptr);
    hud.Click("Lobby/BtnAry/ShopBtn");
    Settle();
    const engine::Popup* store = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewStoreNotification);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->IsVisible());
}

TEST_F(ClientLobbyHud, APersonsLobbyPressesNothingAndShowsTheStripInWhicheverRoomThePersonIsIn) {
    std::string room;
    std::vector<std::string> screens, lines;
    LobbyScreen::Options options;
    options.person = true;
    options.players = 1;
    LobbyScreen::Hooks hooks;
    hooks.roomName = [&room] { return room; };
    hooks.isMaster = [] { return true; };
    hooks.members = [] { return 1; };
    hooks.screenShown = [&screens](const std::string& screen) { screens.push_back(screen); };
    hooks.log = [&lines](const std::string& line) { lines.push_back(line); };
    bool greeted = false;
    double clock = 0.0;
    hooks.greetingsDecided = [&greeted] { return greeted; };
    hooks.now = [&clock] { return clock; };
    LobbyScreen lobby(world.World(), options, hooks);
    const auto frames = [&lobby, this](int n) {
        for (int i = 0; i < n; ++i) {
            Settle();
            lobby.Update();
        }
    };
    // The person's frames begin once the login's greetings are decided, not before (within
    // ten seconds: a lobby the server never starts shows then).
    frames(6);
    clock = 9.5;
    frames(1);
    EXPECT_TRUE(screens.empty());
    greeted = true;
    frames(1);
    EXPECT_EQ(screens, std::vector<std::string>{"lobby"});
    for (const std::string& popup : {ui::UINotificationUtil::ChooseGameTypeNotification, ui::UINotificationUtil::JoinRoomNotification}) {
        const engine::Popup* shown = ui::UINotificationUtil::Cached(popup);
        EXPECT_FALSE(shown && shown->IsVisible()) << popup << ": the bot pressed nothing";
    }
    // The person's press on the HUD's start opens the choice, whose screen is named.
    auto* hud = ui::UIPanelManager::GetPanel<ui::UIGame>();
    ASSERT_NE(hud, nullptr);
    ui::UIDriver(hud->GetGameObject()).Click(LobbyScreen::kStartButton);
    frames(2);
    EXPECT_EQ(screens.back(), "mode-choice");
    ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::ChooseGameTypeNotification);
    // A room of any name the person is in shows the strip; its start-match is the person's.
    room = "a1b2c3";
    frames(3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "lobby: in the room a1b2c3"), lines.end());
    EXPECT_FALSE(lobby.MatchPressed());
    room.clear();
    frames(1);
    EXPECT_EQ(lines.back(), "lobby: out of the room");
    room = "d4e5f6";
    frames(1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "lobby: in the room d4e5f6"), lines.end());
}

// A loaded client may hear of the room it joined and of its match in one service, which leaves the
// room before the lobby's frame: the session lets the lobby note the room as it is joined, and the
// lobby's frames do not note it twice.
TEST_F(ClientLobbyHud, ARoomIsNotedAsItIsJoinedOnceWithoutALobbyFrame) {
    struct Case {
        const char* name;
        bool person;
        std::string room;
        std::vector<std::string> noted;
    };
    const Case cases[] = {
        {"person, any room", true, "7f3c9a", {"lobby: in the room 7f3c9a"}},
        {"bot, the run's room", false, "run-room", {"lobby: in the room run-room"}},
        {"bot, another room", false, "other", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string room;
        std::vector<std::string> lines;
        LobbyScreen::Options options;
        options.person = c.person;
        options.code = "run-room";
        options.players = 2;
        LobbyScreen::Hooks hooks;
        hooks.roomName = [&room] { return room; };
        hooks.isMaster = [] { return false; };
        hooks.members = [] { return 2; };
        hooks.greetingsDecided = [] { return true; };
        hooks.log = [&lines](const std::string& line) {
            if (line.rfind("lobby: in the room", 0) == 0) lines.push_back(line);
        };
        LobbyScreen lobby(world.World(), options, hooks);
        lobby.NoteRoom();
        EXPECT_TRUE(lines.empty()) << "no room yet";
        room = c.room;
        lobby.NoteRoom();
        EXPECT_EQ(lines, c.noted);
        lobby.NoteRoom();
        Settle();
        lobby.Update();
        EXPECT_EQ(lines, c.noted);
        EXPECT_TRUE(lobby.Failure().empty()) << lobby.Failure();
    }
}

// The opener's bot chooses its mode on the game-type choice's pages as a person does (the page's
// tab, or the main tab's right arrow to the long map's harder pages, then Begin): the room it asks
// for is of the mode's game type and difficulty; a mode the account has not unlocked, a long map
// before the prologue is passed, or a harder page behind a new hunter's first-click hint (its
// right arrow hidden) fails the lobby instead.
TEST_F(ClientLobbyHud, TheOpenersModeIsChosenOnTheChoicesPageAndItsRoomIsOfThatGameType) {
    using U = player::UnlockItem;
    struct Case {
        const char* mode;
        bool prologuePassed;
        std::set<int> unlocked;
        int gameType;  // -1: the lobby fails
        const char* failure;
        int difficulty = 0;
        int hunterLevel = 2;
    };
    const Case cases[] = {
        {"longmap", true, {}, 2, ""},
        {"longmap", false, {}, -1, "the game-type choice opened on the prologue: the account has it to pass before the longmap"},
        {"tower", false, {static_cast<int>(U::Tower)}, -1,
         "the game-type choice opened on the prologue: the account has it to pass before the tower"},
        {"tower", true, {static_cast<int>(U::Tower)}, 1, ""},
        {"tower", true, {}, -1, "the tower is locked for this account"},
        {"endless", true, {static_cast<int>(U::EndlessMap)}, 5, ""},
        {"endless", true, {static_cast<int>(U::Tower)}, -1, "the endless is locked for this account"},
        {"puppet-city", true, {static_cast<int>(U::DummyGameMap)}, 3, ""},
        {"puppet-city", true, {}, -1, "the puppet-city is locked for this account"},
        {"phantom-theater", true, {static_cast<int>(U::PhantomTheaterMap)}, 4, ""},
        {"phantom-theater", true, {static_cast<int>(U::DummyGameMap)}, -1, "the phantom-theater is locked for this account"},
        {"", true, {}, 0, ""},
        {"difficult", true, {static_cast<int>(U::DifficultLongMap)}, 2, "", 1},
        {"difficult", true, {}, -1, "the difficult is locked for this account", 0},
        {"difficult", true, {static_cast<int>(U::DifficultLongMap)}, -1,
         "the game-type choice's tab did not turn to the difficult", 0, 1},
        {"abyss", true, {static_cast<int>(U::AbyssalModel)}, 2, "", 2},
        {"abyss", true, {static_cast<int>(U::DifficultLongMap)}, -1, "the abyss is locked for this account", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode '") + c.mode + "'" + (c.prologuePassed ? "" : " before the prologue"));
        player::UserData& d = player::UserDataManager::Instance().mutableData();
        d.isProloguesuccess = c.prologuePassed;
        d.unlockItemSet = c.unlocked;
        d.GotoSkyBattleNum = 1;  // a free entry of the puppet city's
        d.hunterLevel = c.hunterLevel;
        player::UserDataManager::Instance().strengthDataManager().curStrength = 100;  // the harder pages' vitality
        d.GotoDreamDramaNum = 1;  // and of the phantom theatre's
        std::vector<std::pair<int, int>> asked;
        const auto savedServices = ui::ChooseGameTypeNotification::services;
        ui::ChooseGameTypeNotification::services.createRoom = [&asked](int gameType, int difficulty, const std::string&) {
            asked.emplace_back(gameType, difficulty);
        };
        {
            LobbyScreen::Options options;
            options.code = "room-1";
            options.mode = c.mode;
            LobbyScreen::Hooks hooks;
            hooks.roomName = [] { return std::string(); };
            hooks.isMaster = [] { return true; };
            hooks.members = [] { return 1; };
            LobbyScreen lobby(world.World(), options, hooks);
            for (int i = 0; i < 12 && asked.empty() && lobby.Failure().empty(); ++i) {
                Settle();
                lobby.Update();
            }
            if (c.gameType < 0) {
                EXPECT_EQ(lobby.Failure(), c.failure);
                EXPECT_TRUE(asked.empty());
            } else {
                EXPECT_EQ(lobby.Failure(), "");
                EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{c.gameType, c.difficulty}}));
            }
        }
        ui::ChooseGameTypeNotification::services = savedServices;
        // The next case's choice opens afresh on its account.
        if (engine::Popup* choice = ui::UINotificationUtil::Cached(ui::UINotificationUtil::ChooseGameTypeNotification)) {
            world.World().Destroy(choice->GetGameObject());
        }
        ui::UINotificationUtil::ResetForTesting();
        Settle();
    }
}

}  // namespace
}  // namespace app
