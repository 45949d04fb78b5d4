// The sky battle's score bar: kills of the enemies' camp by character type, the total toward the
// chest thresholds (one big kill passing several), the room state that carries the counts to the
// next level, counting stopped for good, and kills heard while the HUD is hidden.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/ai/CampManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/AffixationConfig.h"
#include "sim/math/FP.h"
#include "ui/hud/ModeBars.h"
#include "ui/hud/UIPlayerInfo.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

class SkyBattleBar : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Thresholds 100, 300, 600, ... as shipped.
        std::ifstream table(tree_paths::SourceDir() + "/assets/Config/AffixationConfig.txt", std::ios::binary);
        std::stringstream text;
        text << table.rdbuf();
        config::AffixationConfig::LoadInstance(text.str());
        auto& room = match::RoomCustomDataManager::Instance();
        room.curskyBattleScore = room.curskyBattleMobseNum = room.curskyBattleEliteNum = room.curskyBattleBoxIndex = 0;
    }
    void TearDown() override {
        UIPlayerInfo::simulationTime = nullptr;
        HudWorld::TearDown();
    }
    void Open(const std::string& scene) {
        world.AddScene(scene);
        LoadScene(scene);
        MakeHud();
    }
    // An enemy (or, with camp 1, a friend) of a type and score dies.
    void Kill(int type, int score, int camp = 2) {
        auto row = std::make_shared<config::PropertyConfigRow>();
        row->CharacterType = type;
        row->KillCharacterscore = score;
        const HudCharacter c = MakeHudCharacter(world.World(), next++, 10, 0, false, row);
        c.holder->GetGameObject().SetLayer(static_cast<int>(camp == 2 ? battle::ai::CampName::Camp_2 : battle::ai::CampName::Camp_1));
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnMonsterCharacterDead, c.holder);
    }
    SkyBattle& sky() { return game().modeBars().Sky(); }

    int next = 200;
};

TEST_F(SkyBattleBar, KillsCountByTypeAndOneBigKillPassesSeveralThresholds) {
    Open("SkyBattle_1");
    ASSERT_GE(sky().scorelist.size(), 3u);
    EXPECT_TRUE(game().WidgetObject(UIGame::SkyBottleObjPanel).ActiveSelf());
    auto& room = match::RoomCustomDataManager::Instance();

    Kill(0, 30);
    Kill(0, 30);
    Kill(1, 20);
    Kill(0, 500, 1);  // a friend's death counts nothing
    EXPECT_EQ(sky().mobsescore, 2);
    EXPECT_EQ(sky().elitescore, 1);
    EXPECT_EQ(sky().TotalText(), "80/100");
    EXPECT_FLOAT_EQ(sky().SliderValue(), 0.8f);
    EXPECT_EQ(sky().ShownEffects(), 3);
    EXPECT_EQ(room.curskyBattleMobseNum, 2);
    EXPECT_EQ(room.curskyBattleEliteNum, 1);
    EXPECT_EQ(room.curskyBattleScore, 80);

    // A boss worth 600 takes the total to 680: past 100, 300 and 600 at once.
    Kill(2, 600);
    EXPECT_EQ(sky().mobsescore, 2) << "bosses are not counted as kills";
    EXPECT_EQ(sky().curboxindex, 3);
    EXPECT_EQ(sky().TotalText(), "680/1000");
    // One less is stored: the next level's bar crosses the last threshold again.
    EXPECT_EQ(room.curskyBattleBoxIndex, 2);
    EXPECT_EQ(room.curskyBattleScore, 680);
    for (int i = 0; i < 5; ++i) world.Frame(0.25);
    EXPECT_EQ(sky().ChestSprite(), "CountUI/skyBattleUIChestBigIcon_4");
    EXPECT_EQ(sky().ShownEffects(), 0) << "kill effects hide after 0.876 s";

    // Kills heard while the HUD is hidden still count (the listeners live with the HUD).
    game().GetGameObject().SetActive(false);
    Kill(0, 20);
    game().GetGameObject().SetActive(true);
    EXPECT_EQ(sky().mobsescore, 3);
    EXPECT_EQ(room.curskyBattleScore, 700);

    // The mission ran out: nothing counts any more.
    game().ControlSkyBattleScore();
    Kill(0, 50);
    Kill(2, 5000);
    EXPECT_EQ(sky().mobsescore, 3);
    EXPECT_EQ(room.curskyBattleScore, 700);
}

TEST_F(SkyBattleBar, TheNextLevelsBarStartsFromTheRoomStateAndTheLastChestStopsCounting) {
    auto& room = match::RoomCustomDataManager::Instance();
    room.curskyBattleScore = 5400;
    room.curskyBattleMobseNum = 40;
    room.curskyBattleEliteNum = 6;
    room.curskyBattleBoxIndex = 8;
    Open("SkyBattle_2");
    EXPECT_EQ(sky().mobsescore, 40);
    EXPECT_EQ(sky().TotalText(), "5400/5500");
    EXPECT_TRUE(sky().IsAdd);
    Kill(2, 200);
    EXPECT_EQ(sky().curboxindex, 10);
    EXPECT_FALSE(sky().IsAdd) << "the last chest is reached";
    EXPECT_EQ(room.curskyBattleBoxIndex, 9);
    for (int i = 0; i < 5; ++i) world.Frame(0.25);
    EXPECT_EQ(sky().ChestSprite(), "CountUI/skyBattleUIChestBigIcon_10") << "the picture index stops at 10";
    Kill(0, 10);
    EXPECT_EQ(sky().mobsescore, 40);
}

TEST_F(SkyBattleBar, ThePortalsCountdownRunningOutStopsTheCounting) {
    float now = 0;
    UIPlayerInfo::simulationTime = [&now] { return now; };
    Open("SkyBattle_3");
    core::EventDispatcher::Instance().Dispatcher(std::string("GameEventOnPortalAppear"), sim::FP(5));
    Kill(0, 10);
    now = 4;
    world.Frame();
    Kill(0, 10);
    EXPECT_EQ(sky().mobsescore, 2);
    now = 5.5f;
    world.Frame();
    Kill(0, 10);
    EXPECT_EQ(sky().mobsescore, 2) << "the portal is open: kills count no more";
}

TEST_F(SkyBattleBar, OtherScenesHideTheBarAndCountNothing) {
    Open("Level_1");
    EXPECT_FALSE(game().WidgetObject(UIGame::SkyBottleObjPanel).ActiveSelf());
    Kill(0, 30);
    EXPECT_EQ(sky().mobsescore, 0);
    EXPECT_EQ(match::RoomCustomDataManager::Instance().curskyBattleScore, 0);
}

}  // namespace
}  // namespace ui::test
