// The client's lobby screen fills what the HUD's red dots ask of the libraries above it: a first
// hunter who may rise, back from the first room and the first map, is taken to the ladder and its
// guide as the lobby opens, and the hunter button's dot is lit.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/LobbyScreen.h"
#include "app/MatchClient.h"
#include "config/tables/NewHunterConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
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
        EXPECT_TRUE(ui::UIDriver(hud->GetGameObject()).State("Unused/PlayerLevelBtn/RedDot").active);
        engine::Popup* ladder = ui::UINotificationUtil::Cached(ui::UINotificationUtil::HuntingNotification);
        ASSERT_NE(ladder, nullptr);
        EXPECT_TRUE(ladder->IsVisible());
        const ui::GuideNotification* guide = ui::GuideNotification::Instance();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->startedFlows(), std::vector<int>{-5});
    }
    EXPECT_FALSE(ui::UIGame::redDotHooks.canLevelUpHunter) << "the hooks go with the lobby screen";
}

}  // namespace
}  // namespace app
