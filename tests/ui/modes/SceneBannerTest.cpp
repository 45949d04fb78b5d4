// The level banner: the mode line by game type and difficulty, the level's name, the level's
// extra cards once each and without the material prefixes; two seconds on screen, a one-second
// fade, then hidden.
#include <gtest/gtest.h>

#include "battle/match/CustomTandemManager.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "battle/level/LevelManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/SceneConfig.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/SceneBannerNotification.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

// Reads a table from the source tree in binary mode, so its line ends reach the parser as stored.
// A file that cannot be opened gives an empty string, not an error, and surfaces later in the
// tests that use the table.
std::string BannerConfig(const std::string& name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SceneBanner : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterModePanels();
        BundlePopupWorld::SetUp();
        config::CardConfig::LoadInstance(BannerConfig("CardConfig"));
        config::SceneConfig::LoadInstance(BannerConfig("SceneConfig"));
        // One row written by hand: card ids beginning with Fire_ are the ones the banner leaves
        // out. The two tables above come from the source tree.
        config::BaseSettingConfig::LoadInstance("LevelMaterialCard$0$0$0$Fire_$$$\n");
        world.AddScene("Grass_Level_1");
        LoadScene("Grass_Level_1");
    }
    void TearDown() override {
        // These singletons outlive the fixture, so the cards, game type, difficulty and setting a
        // test wrote are emptied here for the next one.
        battle::level::LevelManager::Instance().addBaseCardConfig.reset();
        match::RoomCustomDataManager::Instance().gameType = 0;
        match::RoomCustomDataManager::Instance().difficulty = 0;
        config::BaseSettingConfig::LoadInstance("");
        BundlePopupWorld::TearDown();
    }
    SceneBannerNotification& Open() {
        UINotificationUtil::ShowSceneBannerNotification();
        return UINotificationUtil::PanelOf<SceneBannerNotification>(UINotificationUtil::SceneBannerNotification);
    }
};

TEST_F(SceneBanner, TheModeLineFollowsTheGameTypeAndDifficulty) {
    struct Case {
        int gameType, difficulty;
        const char* place;
        bool placeShown, cardsShown;
    };
    const Case cases[] = {
        {2, 0, "普通难度", true, false}, {2, 1, "噩梦难度", true, true}, {2, 5, "深渊难度", true, true},
        {1, 3, "历练秘境", true, true},  {0, 0, "", false, true},        {7, 0, "", true, true},
    };
    // A card is present in every round, so where Devil is hidden (game type 2 at difficulty 0) the
    // mode hides it, not an empty list.
    battle::level::LevelManager::Instance().addBaseCardConfig = std::vector<std::string>{"Card_1"};
    for (const Case& c : cases) {
        UINotificationUtil::ResetForTesting();
        LoadScene("Grass_Level_1");
        match::RoomCustomDataManager::Instance().gameType = c.gameType;
        match::RoomCustomDataManager::Instance().difficulty = c.difficulty;
        Open();
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::SceneBannerNotification);
        EXPECT_EQ(d.ReadText("Band/Place"), c.place) << c.gameType << " " << c.difficulty;
        // Text and visibility are checked apart: game type 0 hides the line, while type 7 leaves
        // it on with empty text.
        EXPECT_EQ(d.Get("Band/Place").ActiveSelf(), c.placeShown) << c.gameType;
        EXPECT_EQ(d.Get("Devil").ActiveSelf(), c.cardsShown) << c.gameType << " " << c.difficulty;
        EXPECT_EQ(d.ReadText("Band/SceneName"), "Config/SceneConfig/Scene_Grass_Level_1_Name");
    }
}

// The client builds a level into the world's own scene: the banner names the level the match
// flow plays, not that scene.
TEST_F(SceneBanner, TheLevelsNameIsTheMatchFlowsSceneWhenItNamesOne) {
    struct Flow final : match::BattleSceneServices {
        std::string ActiveSceneName() override { return "Grass_Level_2"; }
    } flow;
    // services is a static pointer and flow lives on this test's stack, so the old value goes back
    // before the test ends. The check in between is an EXPECT, which does not return early.
    auto* saved = match::CustomTandemManager::services;
    match::CustomTandemManager::services = &flow;
    Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::SceneBannerNotification);
    EXPECT_EQ(d.ReadText("Band/SceneName"), "Config/SceneConfig/Scene_Grass_Level_2_Name");
    match::CustomTandemManager::services = saved;
}

TEST_F(SceneBanner, TheLevelsCardsShowOnceEachWithoutTheMaterialPrefixes) {
    // Four ids leave one: the two Fire_ ids go by their prefix and the second Card_1 goes as a
    // repeat.
    battle::level::LevelManager::Instance().addBaseCardConfig =
        std::vector<std::string>{"Card_1", "Fire_Card1", "Card_1", "Fire_Card2"};
    SceneBannerNotification& banner = Open();
    ASSERT_EQ(banner.devilitems().size(), 1U);
    EXPECT_EQ(banner.devilitems()[0].devilname->text, "Config/CardConfig/Card_1_Name");
    EXPECT_TRUE(banner.devilitems()[0].gameObject->ActiveSelf());
    // Without the setting's row the repeats stay too, so dropping duplicates depends on the
    // setting just as dropping prefixes does.
    config::BaseSettingConfig::LoadInstance("");
    EXPECT_EQ(SceneBannerNotification::ShownCards({"Card_1", "Card_1"}), (std::vector<std::string>{"Card_1", "Card_1"}))
        << "without the setting every id stays";
}

TEST_F(SceneBanner, ItHoldsTwoSecondsFadesInOneAndHides) {
    Open();
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::SceneBannerNotification);
    ASSERT_NE(popup, nullptr);
    auto* group = popup->GetGameObject().GetComponent<engine::CanvasGroup>();
    // The world's frames advance the tweens.
    const auto step = [this](float seconds) {
        // Frames of a tenth of a second. Adding 0.5 before the cast rounds to the nearest count,
        // so 1.9 gives 19 frames even if the float product falls just under it.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) world.Frame(0.1);
    };
    step(1.9f);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(group->alpha, 1.0f) << "held";
    // 2.5 seconds in all, halfway through the fade. The bounds leave the shape of the fade open.
    step(0.6f);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    // 3.5 seconds in all, half a second past hold and fade, so the check does not sit on the
    // boundary frame.
    step(1.0f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(popup->IsVisible());
}

}  // namespace
}  // namespace ui::test
