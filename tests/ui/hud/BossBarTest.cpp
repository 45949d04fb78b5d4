// The layered boss health bar over recorded fights (one layer per 1000 points, leftovers up to 200
// merged into the top layer), its trailing bar and flashes; the HUD's bars per living boss and the
// versus popup's timing.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/characters/DamageParam.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/BossHPColorChange.h"
#include "ui/hud/UIBossBars.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using GE = core::EventName::GameEvent;

// The fixture swaps the four static hooks of UIBossBars for its own values, so the versus popup
// and both clocks are under the test's control. The hooks are set before MakeHud and cleared in
// TearDown, since three of them reach into the fixture.
class BossBar : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // A boss without a config row is recorded as an empty string, so a popup without a row
        // would still be counted.
        UIBossBars::showVersus = [this](const UIBossBars::BossRow& row) { versus.push_back(row ? row->ID : std::string()); };
        UIBossBars::ticks = [this] { return tick; };
        UIBossBars::time = [this] { return now; };
        UIBossBars::gameStartTime = [] { return 1.0f; };
        MakeHud();
    }
    void TearDown() override {
        UIBossBars::showVersus = nullptr;
        UIBossBars::ticks = nullptr;
        UIBossBars::time = nullptr;
        UIBossBars::gameStartTime = nullptr;
        HudWorld::TearDown();
    }
    HudCharacter MakeBoss(int index, int maxHp, const std::string& id = "Boss") {
        auto row = std::make_shared<config::PropertyConfigRow>();
        row->ID = id;
        row->CharacterType = 2;
        return MakeHudCharacter(world.World(), index, maxHp, 0, false, row);
    }
    void Settle(float seconds = 1.5f) {
        // Runs world frames of 0.05 seconds, about 30 for the default. It does not move the
        // fixture's now, which the versus popup waits on.
        for (float t = 0; t < seconds; t += 0.05f) world.Frame(0.05);
    }
    BossHPColorChange& bar(std::size_t i = 0) { return *hud->BossBars().Bar(i); }

    std::vector<std::string> versus;
    // Well past the level's start, so in most tests the versus popup does not wait.
    int tick = 100;
    float now = 0;
};

struct SetUpCase {
    int maxHp;
    std::size_t colours;
    int index;
    float max;
    float value;
};

TEST_F(BossBar, LayersOfATableOfMaxima) {
    const auto& palette = BossHPColorChange::Palette();
    // 5000 is five full layers. 5300 leaves 300, more than 200, which makes a sixth layer shown as
    // a full 1000. 5100 leaves 100, which joins the fifth layer and raises its maximum to 1100.
    // 12345 has 13 layers but 15 colours, so the current index is not simply the length of the
    // list.
    const std::vector<SetUpCase> cases = {
        {5000, 5, 5, 1000, 1000}, {5300, 6, 6, 1000, 1000}, {5100, 5, 5, 1100, 1100}, {12345, 15, 13, 1000, 1000},
    };
    int index = 100;
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.maxHp);
        MakeBoss(++index, c.maxHp);
        BossHPColorChange& b = bar(hud->BossBars().Count() - 1);
        ASSERT_EQ(b.ColorList().size(), c.colours);
        EXPECT_EQ(b.CurIndex(), c.index);
        EXPECT_FLOAT_EQ(b.MainMax(), c.max);
        EXPECT_FLOAT_EQ(b.MainValue(), c.value);
        EXPECT_TRUE(b.CounterShown());
        // Layers count from 1 at the bottom, so layer n takes entry n - 1 of the colour list.
        EXPECT_EQ(b.TopColor(), b.ColorList()[static_cast<std::size_t>(c.index - 1)]);
    }
    // 12345: red to blue, then orange to purple twice.
    const auto& list = bar(3).ColorList();
    EXPECT_EQ(list[0], palette[0]);
    EXPECT_EQ(list[4], palette[4]);
    EXPECT_EQ(list[5], palette[1]);
    EXPECT_EQ(list[9], palette[5]);
    EXPECT_EQ(list[14], palette[5]);
}

struct FightStep {
    int hp;
    int index;
    float value;
    float max;
};

TEST_F(BossBar, ARecordedFightMovesTheBarAndItsTrailingBar) {
    // A short top layer is stretched to 1000: with 5300, health 5150 leaves 150 of 300 and shows
    // 500. A merged one is not: with 5100, health 4900 shows 900 of 1100. A round number is the
    // full lower layer, so 5000 is layer 5 at 1000, and 2001 is layer 3 at 1.
    const std::vector<std::pair<int, std::vector<FightStep>>> fights = {
        {5300, {{5150, 6, 500, 1000}, {5000, 5, 1000, 1000}, {4321, 5, 321, 1000}}},
        {5100, {{4900, 5, 900, 1100}, {3999, 4, 999, 1000}, {3000, 3, 1000, 1000}}},
        {5000, {{4500, 5, 500, 1000}, {2001, 3, 1, 1000}, {0, 1, 0, 1000}}},
        {12345, {{12000, 12, 1000, 1000}, {11999, 12, 999, 1000}}},
    };
    int index = 100;
    for (const auto& [maxHp, steps] : fights) {
        SCOPED_TRACE(maxHp);
        const HudCharacter boss = MakeBoss(++index, maxHp);
        BossHPColorChange& b = bar(hud->BossBars().Count() - 1);
        for (const FightStep& s : steps) {
            SCOPED_TRACE(s.hp);
            boss.health->SetCurHP(s.hp);
            battle::DamageParam param;
            // The handlers get the same arguments at each step, so the expected values can come
            // only from the health set just before.
            for (auto& f : boss.health->onHurt) f(param, 1);
            Settle();
            EXPECT_EQ(b.CurIndex(), s.index);
            EXPECT_FLOAT_EQ(b.MainValue(), s.value);
            EXPECT_FLOAT_EQ(b.MainMax(), s.max);
            Settle(2.5f);
            EXPECT_FLOAT_EQ(b.TrailingValue(), s.value) << "the trailing bar follows two seconds behind";
        }
    }
    // Health 0: layer 1, no counter, grey behind.
    BossHPColorChange& last = bar(2);
    EXPECT_FALSE(last.CounterShown());
    EXPECT_EQ(last.DownColor(), BossHPColorChange::LastBarColor());
}

TEST_F(BossBar, OnlyTheLowerLayersFlash) {
    const HudCharacter boss = MakeBoss(101, 5000);
    BossHPColorChange& b = bar();
    const auto hit = [&](int hp) {
        boss.health->SetCurHP(hp);
        battle::DamageParam param;
        for (auto& f : boss.health->onHurt) f(param, 1);
        Settle();
    };
    hit(4500);
    // The count is taken after a first hit inside layer 5, so the checks below measure only the
    // flashes that the layer changes add.
    const int start = b.Flashes();
    hit(3500);
    EXPECT_EQ(b.CurIndex(), 4);
    EXPECT_EQ(b.Flashes(), start) << "from layer 5 to 4 nothing flashes";
    hit(2500);
    EXPECT_EQ(b.Flashes(), start + 1);
    hit(1500);
    EXPECT_EQ(b.CurIndex(), 2);
    EXPECT_EQ(b.Flashes(), start + 2);
    // A heal rises through the layers by the heal event.
    boss.health->SetCurHP(4800);
    // The event's name ends in the character's index, so only boss 101 hears it. The amount is the
    // difference 4800 - 1500.
    core::EventDispatcher::Instance().Dispatcher(std::string(GE::OnAddBlood) + "101", 3300);
    Settle();
    EXPECT_EQ(b.CurIndex(), 5);
    EXPECT_FLOAT_EQ(b.MainValue(), 800);
}

TEST_F(BossBar, BarsFollowTheirBossesAndTheVersusPopupWaitsForTheStart) {
    // Tick 14 is the last one that waits, as 15 opens the popup at once further down. A waiting
    // popup opens half a second after the start time of 1.0: not yet at 1.4, but at 1.5.
    tick = 14;
    const HudCharacter first = MakeBoss(101, 5000, "BossA");
    EXPECT_TRUE(versus.empty()) << "before the level's start it waits";
    now = 1.4f;
    world.Frame();
    EXPECT_TRUE(versus.empty());
    now = 1.5f;
    world.Frame();
    EXPECT_EQ(versus, (std::vector<std::string>{"BossA"}));
    tick = 15;
    const HudCharacter second = MakeBoss(102, 3000, "BossB");
    EXPECT_EQ(versus, (std::vector<std::string>{"BossA", "BossB"})) << "later it opens at once";
    ASSERT_EQ(hud->BossBars().Count(), 2u);

    // Only the event is raised; the character itself lives on, which is why its health can still
    // be changed and its handlers called below.
    core::EventDispatcher::Instance().Dispatcher(GE::OnCharacterDestroy, 101);
    world.Frame();
    ASSERT_EQ(hud->BossBars().Count(), 1u);
    EXPECT_EQ(hud->BossBars().Boss(0), second.holder);
    EXPECT_EQ(bar(0).ColorList().size(), 3u) << "the second boss keeps its own layers";
    // The first boss's handlers are gone; the second's heal still reaches its bar.
    first.health->SetCurHP(10);
    battle::DamageParam param;
    for (auto& f : first.health->onHurt) f(param, 1);
    core::EventDispatcher::Instance().Dispatcher(std::string(GE::OnAddBlood) + "101", 1);
    second.health->SetCurHP(1500);
    core::EventDispatcher::Instance().Dispatcher(std::string(GE::OnAddBlood) + "102", 5);
    // Bar 0 now belongs to the second boss. It must read 1500, its own health, and neither the 10
    // of the first boss nor the 5 carried by the heal event.
    Settle();
    EXPECT_EQ(bar(0).CurHp(), 1500);
}

TEST_F(BossBar, AMissingLayerSettingIsLoggedNotThrownIntoTheTick) {
    std::ifstream table(tree_paths::SourceDir() + "/assets/Config/BaseSettingConfig.txt", std::ios::binary);
    std::string text, line;
    while (std::getline(table, line)) {
        // rfind with position 0 tests only the start of the line, so just the row with this key is
        // left out and the rest of the shipped table stays as it is.
        if (line.rfind("BossperHp$", 0) != 0) text += line + "\n";
    }
    config::BaseSettingConfig::LoadInstance(text);
    // The creation is raised inside the tick: nothing may come back out of the HUD.
    EXPECT_NO_THROW(MakeBoss(101, 5000));
    // The bar is still created for the boss, but without the setting it has no layers.
    EXPECT_TRUE(hud->BossBars().Bar(0)->ColorList().empty());
}

}  // namespace
}  // namespace ui::test
