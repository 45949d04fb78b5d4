// The HUD's damage test in the training scenes, the rate-the-game button and the developer
// tools: a frame-timed clock from the first hit, the last three results, the button for one day
// after the rate prompt, and the hidden material grant only in developer builds.
#include <chrono>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/tables/MaterialConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "ui/hud/DamageTest.h"
#include "core/DevBuild.h"

namespace ui::test {
namespace {

// Puts the HUD in a training scene and drives its damage test as a player would: Arm presses the
// reset button, Hit reports damage through the global event, and Frames lets the clock run. The
// results are then read back from the widgets and the record rows.
class TrainingHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        world.AddScene("TrainingRoom1");
        LoadScene("TrainingRoom1");
        MakeHud();
    }
    // Only the event is sent. No character is hit, so the panel's figures come from this number
    // alone.
    void Hit(int damage) { core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnShowDamageTest, damage); }
    // The test's clock runs on frame time, so n frames of the default length make n / 10 seconds:
    // 60 frames are 6 s, enough to finish a five-second test.
    void Frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i) world.Frame(seconds);
    }
    // Returns the raw text with its colour tags, which is why the expected strings contain them.
    // The widget must carry a Text component, as the pointer is not checked.
    std::string Text(int widget) { return game().WidgetObject(widget).GetComponent<engine::Text>()->text; }
    void Arm() { game().WidgetObject(UIGame::ResetBtn).GetComponent<engine::Button>()->onClick.Emit(); }
    // Row i's three texts, joined by "|".
    std::string Row(std::size_t i) {
        const DamageTest::RecordItem& r = game().damageTest().recordItemList().at(i);
        return r.timeTxt->text + "|" + r.damageTxt->text + "|" + r.secondArrtTxt->text;
    }
};

TEST_F(TrainingHud, AFiveSecondTestFromTheFirstHitGivesTheTotalAndThePerSecondValue) {
    ASSERT_TRUE(game().WidgetObject(UIGame::TestShowObj).ActiveSelf()) << "shown in the training scenes";
    Hit(50);
    Frames(3);
    EXPECT_EQ(Text(UIGame::DamageTxt), "0") << "a hit before arming is ignored";
    Arm();
    EXPECT_FALSE(game().WidgetObject(UIGame::ResetBtn).ActiveSelf());
    EXPECT_TRUE(game().WidgetObject(UIGame::TipsTxt).ActiveSelf());
    // Half a second passes between arming and the first hit, and none of it may count toward the
    // five seconds.
    Frames(5);
    EXPECT_EQ(Text(UIGame::TimeTxt), "0.0<color=#63EE41>s</color>") << "the clock waits for the first hit";
    Hit(300);
    EXPECT_EQ(Text(UIGame::DamageTxt), "300");
    // 2 s after the first hit the test still runs. The 40 frames that follow bring it to 6 s, past
    // its end at 5.
    Frames(20);
    EXPECT_TRUE(game().damageTest().running());
    Frames(40);
    EXPECT_FALSE(game().damageTest().running());
    // The row shows the set duration, the total and the value per second: 300 / 5 = 60.
    EXPECT_EQ(Row(0), "5<color=#63EE41>s</color>|300|60");
    EXPECT_EQ(Text(UIGame::TimeTxt), "0.0<color=#63EE41>s</color>") << "the display resets";
    EXPECT_TRUE(game().WidgetObject(UIGame::ResetBtn).ActiveSelf());
}

// Halves go to the even neighbour: 2.5 s counts as 2 and gives 500 / 2 = 250, while 3.5 s counts
// as 4 and gives 125. The quotient is cut to a whole number, so 301 damage in 3.2 s gives 301 / 3
// = 100. A time of 0.5 s rounds to 0, and then the damage itself is returned instead of a division
// by zero.
TEST(DamageTestMath, ThePerSecondValueDividesByTheSecondsRoundedHalfToEven) {
    struct Case {
        int damage;
        double seconds;
        int expected;
    };
    const Case cases[] = {{500, 2.5, 250}, {500, 3.5, 125}, {500, 1.0, 500}, {0, 3.0, 0}, {301, 3.2, 100}, {7, 0.5, 7}};
    for (const Case& c : cases) EXPECT_EQ(DamageTest::PerSecond(c.damage, c.seconds), c.expected) << c.damage << " " << c.seconds;
}

TEST_F(TrainingHud, TheRowsKeepTheLastThreeResultsWithTheNewestHighlightedLast) {
    // Each round runs 6 s, so its test has ended and stored its result before the next Arm. The
    // fourth result pushes out the first, the one of 100 damage.
    for (int damage : {100, 200, 300, 400}) {
        Arm();
        Hit(damage);
        Frames(60);
    }
    EXPECT_EQ(game().damageTest().recordDic().size(), 3U);
    EXPECT_EQ(Row(0), "5<color=#63EE41>s</color>|200|40");
    EXPECT_EQ(Row(1), "5<color=#63EE41>s</color>|300|60");
    EXPECT_EQ(Row(2), "5<color=#63EE41>s</color>|400|80");
    const auto& rows = game().damageTest().recordItemList();
    // The highlight is switched through its alpha: 0 hides it, 1 shows it, and only the last row
    // may have it.
    EXPECT_EQ(rows[0].hightLightImg->color.a, 0.0f);
    EXPECT_EQ(rows[1].hightLightImg->color.a, 0.0f);
    EXPECT_EQ(rows[2].hightLightImg->color.a, 1.0f);
}

TEST_F(TrainingHud, HidingThePanelOrChoosingATabDiscardsARunningTest) {
    Arm();
    Hit(120);
    Frames(10);
    ASSERT_TRUE(game().damageTest().running());
    // Hiding the HUD after 1 s must drop the test altogether: not running, not armed, and no
    // partial result among the records.
    game().GetGameObject().SetActive(false);
    EXPECT_FALSE(game().damageTest().running());
    EXPECT_FALSE(game().damageTest().isRecordStart());
    EXPECT_TRUE(game().damageTest().recordDic().empty());
    game().GetGameObject().SetActive(true);
    Arm();
    Hit(120);
    Frames(5);
    // The 10-second tab: its duration, its look, and the test gone.
    engine::GameObject* tab = game().WidgetObject(UIGame::TabObj).Find("Btn2");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Find("Text")->GetComponent<engine::Text>()->text, "10s");
    tab->GetComponent<engine::Button>()->onClick.Emit();
    EXPECT_EQ(game().damageTest().setTime(), 10);
    EXPECT_FALSE(game().damageTest().running());
    EXPECT_EQ(game().damageTest().timeSpriteNames()[1], "TrainingRoom/commonDateBarSmallT_1");
    EXPECT_EQ(game().damageTest().timeSpriteNames()[0], "TrainingRoom/commonDateBarSmallT_0");
    EXPECT_TRUE(game().damageTest().recordDic().empty());
}

TEST_F(TrainingHud, TheRateButtonShowsForOneDayAfterThePrompt) {
    // The stamps are seconds since the epoch written as text, taken from the real clock, so the
    // cases are built relative to the moment the test runs.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    struct Case {
        std::string stamp;
        bool shown;
    };
    // One day is 86400 s. The extra 5 s put the second stamp clearly beyond the limit, and "0"
    // must hide the button as well.
    const Case cases[] = {{std::to_string(now), true}, {std::to_string(now - 86400 - 5), false}, {"0", false}};
    for (const Case& c : cases) {
        player::UserDataManager::Instance().SetLastAppraiseTime(c.stamp);
        // The button is updated by the HUD's frame, so a new stamp shows only after one has run.
        Frames(1);
        EXPECT_EQ(game().WidgetObject(UIGame::LimitedTimeBtn).ActiveSelf(), c.shown) << c.stamp;
    }
}

TEST_F(TrainingHud, TheMaterialGrantIsADeveloperBuildTool) {
#if GAME_DEV_BUILD
    // Two rows, with ids 5 and 1001. The nine separators after each id leave the other nine
    // columns empty.
    config::MaterialConfig::LoadInstance("5" + std::string(9, '$') + "\n1001" + std::string(9, '$') + "\n");
    std::vector<std::pair<int, int>> sent;
    UIGame::sendAddMaterial = [&sent](net::C2S_AddMaterial& m) { sent.emplace_back(m.materialId, m.num); };
    UIGame::localUserId = [] { return std::string("dev"); };
    EXPECT_FALSE(game().WidgetObject(UIGame::AddMaterailBtn).ActiveSelf()) << "hidden";
    // The signal is emitted directly, so the handler runs although the button is hidden. It sends
    // one request per material, each for 1000 pieces.
    game().WidgetObject(UIGame::AddMaterailBtn).GetComponent<engine::Button>()->onClick.Emit();
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{5, 1000}, {1001, 1000}}));
    // The first hook refers to the local vector and both are static, so they are cleared before
    // the test returns.
    UIGame::sendAddMaterial = nullptr;
    UIGame::localUserId = nullptr;
    config::MaterialConfig::LoadInstance("");
#else
    // Not in this build at all (removed at the end of the frame).
    Frames(1);
    EXPECT_EQ(game().GetGameObject().Find("Common/AddMaterailBtn"), nullptr);
    EXPECT_EQ(game().GetGameObject().Find("Common/DebugBtn"), nullptr);
#endif
}

}  // namespace
}  // namespace ui::test
