// The client's lobby screen fills what the HUD's red dots ask of the libraries above it: a first
// hunter who may rise, back from the first room and the first map, is taken to the ladder and its
// guide as the lobby opens, and the hunter button's dot is lit. A person's lobby screen presses
// nothing and follows the rooms the person goes in and out of.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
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
        std::ifstream table(std::string(GAME_ASSETS_DIR) + "/Config/NewHunterConfig.txt", std::ios::binary);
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
    LobbyScreen lobby(world.World(), options, hooks);
    const auto frames = [&lobby, this](int n) {
        for (int i = 0; i < n; ++i) {
            Settle();
            lobby.Update();
        }
    };
    frames(6);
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

}  // namespace
}  // namespace app
