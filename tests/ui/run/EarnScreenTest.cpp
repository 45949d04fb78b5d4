// The end-of-run reward screen: time, grade and bar targets per game type from the settlement's
// record, the bars' texts along the way, and the fail markers: the single bar's only on a lost
// run, the chapter bar's only below the final.
#include <ostream>
#include <string>
#include <vector>

#include "platform/tween/TweenManager.h"
#include "platform/ui/Popup.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/EarnNotification.h"

namespace ui::test {
namespace {

using run::EarnRun;

struct EarnCase {
    const char* name;
    EarnRun run;
    std::string time;
    bool gradeShown;
    std::string grade;  // "=" the icon keeps its sprite
    bool single, chapter;
    float max;
    int target;
    std::string textAtTarget;
    bool failsAtTarget;
};

void PrintTo(const EarnCase& c, std::ostream* os) { *os << c.name; }

class EarnFigures : public ::testing::TestWithParam<EarnCase> {};

TEST_P(EarnFigures, FollowTheSettlementAndTheGameType) {
    const EarnCase& c = GetParam();
    const run::EarnFigures f = run::ComputeEarnFigures(c.run);
    EXPECT_EQ(f.timeText, c.time);
    EXPECT_EQ(f.gradeShown, c.gradeShown);
    if (c.grade == "=") {
        EXPECT_TRUE(f.keepGrade);
    } else {
        EXPECT_FALSE(f.keepGrade);
        EXPECT_EQ(f.gradeSprite, c.grade);
    }
    EXPECT_EQ(f.bars.singleShown, c.single);
    EXPECT_EQ(f.bars.chapterShown, c.chapter);
    EXPECT_EQ(f.bars.maxValue, c.max);
    EXPECT_EQ(f.bars.curLevel, c.target);
    const float v = static_cast<float>(c.target);
    if (c.chapter) {
        EXPECT_EQ(run::ChapterBarLevelText(f.bars, v), c.textAtTarget);
        EXPECT_EQ(run::ChapterBarFails(f.bars, v), c.failsAtTarget);
    } else if (c.single) {
        EXPECT_EQ(run::SingleBarLevelText(c.run, f.bars, v), c.textAtTarget);
        EXPECT_EQ(run::SingleBarFails(c.run, f.bars, v), c.failsAtTarget);
    }
}

// EarnRun: game type, difficulty, finished scenes, time (ms), pass config, box index, game over, won.
INSTANTIATE_TEST_SUITE_P(
    GameTypes, EarnFigures,
    ::testing::Values(
        EarnCase{"AdventureMapStaysAtZero", {0, 0, 3, 95000, "Count-SS", 0, false, true}, "00:01:35", true,
                 "CountUI/rewardLevelIconSS", true, false, 0.0f, 0, "0", false},
        EarnCase{"TowerLostBelow21", {1, 0, 20, 61000, "", 0, true, false}, "00:01:01", true, "CountUI/rewardLevelIcon_20",
                 true, false, 25.0f, 21, "21", true},
        EarnCase{"TowerWonPast21", {1, 0, 22, 3600000, "", 0, false, true}, "01:00:00", true, "CountUI/rewardLevelIcon_22",
                 true, false, 25.0f, 25, "21", false},
        EarnCase{"TowerWithoutAFinishedScene", {1, 0, 0, 0, "", 0, true, false}, "00:00:00", true,
                 "CountUI/rewardLevelIcon_1", true, false, 25.0f, 1, "1", true},
        EarnCase{"PuppetCityStopsAtItsCount", {3, 0, 4, 1000, "SkyBattle-A", 9, false, true}, "00:00:01", true,
                 "CountUI/rewardLevelIcons", true, false, 5.0f, 4, "4", false},
        EarnCase{"PuppetCityBoxTen", {3, 0, 0, 1000, "", 10, true, false}, "00:00:01", true, "CountUI/rewardLevelIcon", true,
                 false, 5.0f, 0, "0", false},
        EarnCase{"DeepDarkCountsFloors", {5, 0, 12, 332000, "DeepDark-B", 0, true, false}, "12层 05:32", false, "=", true,
                 false, 50.0f, 13, "13", true},
        EarnCase{"LongMapLostInChapterTwo", {2, 0, 7, 1000, "LongMap-A", 0, true, false}, "00:00:01", true,
                 "CountUI/rewardLevelIconA", false, true, 20.0f, 8, "2-3", true},
        EarnCase{"LongMapWonAtDifficultyZero", {2, 0, 16, 1000, "LongMap-S", 0, false, true}, "00:00:01", true,
                 "CountUI/rewardLevelIconS", false, true, 20.0f, 20, "终关", false},
        EarnCase{"LongMapDifficultyOne", {2, 1, 18, 1000, "", 0, false, true}, "00:00:01", true, "", false, true, 24.0f, 24,
                 "终关", false},
        EarnCase{"PhantomTheatreHasNoBar", {4, 0, 2, 1000, "DreamDrama-A", 0, false, true}, "00:00:01", false, "=", false,
                 false, 0.0f, 0, "", false},
        EarnCase{"ActivitySideGameOver", {6, 0, 1, 1000, "Side-A", 0, true, false}, "00:00:01", true,
                 "CountUI/rewardLevelIcon_E", false, false, 0.0f, 0, "", false},
        EarnCase{"ActivitySideCleared", {6, 0, 1, 1000, "", 0, false, true}, "00:00:01", true, "CountUI/rewardLevelIcon_SSS",
                 false, false, 0.0f, 0, "", false}),
    [](const ::testing::TestParamInfo<EarnCase>& i) { return std::string(i.param.name); });

TEST(EarnBars, TheChapterBarCountsChapterAndLevelAndNamesTheFinal) {
    const run::EarnFigures f = run::ComputeEarnFigures({2, 0, 7, 0, "", 0, true, false});
    const std::vector<std::pair<float, std::string>> steps{{3.0f, "1-3"}, {5.0f, "1-5"}, {7.0f, "2-2"}, {10.0f, "2-5"},
                                                           {15.5f, "3-5"}, {16.0f, "终关"}};
    for (const auto& [v, text] : steps) EXPECT_EQ(run::ChapterBarLevelText(f.bars, v), text) << v;
    EXPECT_EQ(f.bars.labels, (std::vector<std::string>{"0", "1-5", "2-5", "3-5", "终关"}));
}

class EarnScreen : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        run::RegisterRunPanels();
    }
    void TearDown() override {
        run::EarnNotification::runSource = nullptr;
        BundlePopupWorld::TearDown();
    }
    static run::EarnNotification& Screen() {
        return *UINotificationUtil::Cached(UINotificationUtil::EarnNotification)->DataAs<run::EarnNotification>();
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            engine::TweenManager::Default().Update(dt);
            world.Frame(dt);
        }
    }
};

TEST_F(EarnScreen, ALostTowerRunFillsItsBarToTheTargetAndMarksWhereItStopped) {
    for (const bool won : {false, true}) {
        UINotificationUtil::ResetForTesting();
        run::EarnNotification::runSource = [won] { return EarnRun{1, 0, 20, 61000, "", 0, !won, won, 3}; };
        UINotificationUtil::ShowEarnNotification();
        UIDriver screen = UIDriver::ForPopup(UINotificationUtil::EarnNotification);
        EXPECT_EQ(screen.ReadText("NewTimeText"), "00:01:01");
        // Three players: three heads on the stage modes' row, the long map's row hidden.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(screen.State("PlayersRect/HeadIconLayOut/HeadBgItem" + std::to_string(i)).active, i <= 3);
        EXPECT_FALSE(screen.State("ComPlayerRect").active);
        EXPECT_FALSE(screen.State("ChapterBar/ComProgress").active);
        EXPECT_EQ(screen.ReadText("SingleBar/Progress/LevelGroup/Level6"), "21");
        Frames(4, 0.1f);
        EXPECT_EQ(Screen().singleValue(), 0.0f) << "the bar waits a second before it moves";
        Frames(200, 0.1f);
        EXPECT_EQ(Screen().singleValue(), 21.0f);
        EXPECT_EQ(screen.ReadText("SingleBar/Progress/LevelTxt"), "21");
        EXPECT_EQ(screen.State("SingleBar/Progress/FailImg").active, !won) << (won ? "won" : "lost");
    }
}

}  // namespace
}  // namespace ui::test
