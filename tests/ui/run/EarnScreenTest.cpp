// The end-of-run reward screen: time, grade and bar targets per game type from the settlement's
// record, the bars' texts along the way, and the fail markers: the single bar's only on a lost
// run, the chapter bar's only below the final; the combos a deck forms; the loadout review's
// entries, their highlights and tips, the weapons and the grade icon shown a second later.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CountConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/WeaponConfig.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/EarnNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/common/PlainControls.h"

namespace ui::test {
namespace {

using run::EarnRun;

// One row of the table below: a run as the settlement records it, then the figures and bar state
// expected from it. The rows fill these fields by position, so moving or inserting a field shifts
// the meaning of the values after it.
struct EarnCase {
    const char* name;
    EarnRun run;
    std::string time;
    // Checked apart from the sprite, since the two vary separately: DeepDarkCountsFloors expects a
    // hidden icon with its sprite kept, LongMapDifficultyOne a shown icon with an empty sprite
    // name.
    bool gradeShown;
    std::string grade;  // "=" the icon keeps its sprite
    // At most one of the two is true in a row. With both false, as for the phantom theatre,
    // textAtTarget and failsAtTarget go unread.
    bool single, chapter;
    // The value at the bar's full length. It depends on difficulty as well as game type: the long
    // map expects 20 at difficulty 0 and 24 at difficulty 1.
    float max;
    // The value the bar runs to. A tower run lost after 20 finished scenes aims at 21, the one it
    // stopped in; a long map won after 16 runs on to the full 20; the adventure map stays at 0
    // whatever was finished.
    int target;
    // Not simply the target printed: a tower won with 22 scenes runs to 25 but still reads "21",
    // and a long map target of 8 reads "2-3".
    std::string textAtTarget;
    // A lost run alone is not enough for a marker: PuppetCityBoxTen is lost with a target of 0 and
    // expects none.
    bool failsAtTarget;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// EarnCase. Failures then print the case's name instead of the struct's raw bytes.
void PrintTo(const EarnCase& c, std::ostream* os) { *os << c.name; }

// Needs no popup world: the figures come from plain functions over an EarnRun, so each case runs
// without building the screen.
class EarnFigures : public ::testing::TestWithParam<EarnCase> {};

// Computes the figures once, then feeds the expected target back into the text and fail functions
// of whichever bar the case shows. This covers the state at the end of the animation without
// running it.
TEST_P(EarnFigures, FollowTheSettlementAndTheGameType) {
    const EarnCase& c = GetParam();
    const run::EarnFigures f = run::ComputeEarnFigures(c.run);
    EXPECT_EQ(f.timeText, c.time);
    EXPECT_EQ(f.gradeShown, c.gradeShown);
    // With "=" the sprite name is left unchecked, because the flag says the icon is not to be
    // changed.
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
    // The bar functions take the moving value of the animation, a float, while the target is a
    // whole level.
    const float v = static_cast<float>(c.target);
    // The two bars have separate functions, and the single bar's also take the run, because its
    // text and marker depend on the game type and the outcome.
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

// Probes the text at values on the way, not just at the target. Chapters are five levels long, so
// 5 is still "1-5", 7 is two levels into the second chapter, and 10 closes that chapter as "2-5".
TEST(EarnBars, TheChapterBarCountsChapterAndLevelAndNamesTheFinal) {
    // The seven finished scenes do not limit the values tried next: the text follows the value
    // passed in and the bar's own figures.
    const run::EarnFigures f = run::ComputeEarnFigures({2, 0, 7, 0, "", 0, true, false});
    const std::vector<std::pair<float, std::string>> steps{{3.0f, "1-3"}, {5.0f, "1-5"}, {7.0f, "2-2"}, {10.0f, "2-5"},
                                                           {15.5f, "3-5"}, {16.0f, "终关"}};
    // 15.5 is the rounding case: the fraction is dropped, so the bar still reads "3-5" and names
    // the final only once it reaches 16.
    for (const auto& [v, text] : steps) EXPECT_EQ(run::ChapterBarLevelText(f.bars, v), text) << v;
    EXPECT_EQ(f.bars.labels, (std::vector<std::string>{"0", "1-5", "2-5", "3-5", "终关"}));
}

// Builds the real popup from registered panels and feeds it through two static sources, which a
// test must set before it shows the screen.
class EarnScreen : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();  // the loadout review's tips
        run::RegisterRunPanels();
    }
    // The sources are static and outlive the test, so one left set would hand its run or loadout
    // to the next test that opens the screen. They are cleared before the base class takes the
    // world down.
    void TearDown() override {
        run::EarnNotification::runSource = nullptr;
        run::EarnNotification::loadoutSource = nullptr;
        BundlePopupWorld::TearDown();
    }
    // Dereferences the cached popup unchecked, so the screen has to be shown first. After a reset
    // and a new show, call it again instead of keeping the old reference.
    static run::EarnNotification& Screen() {
        return *UINotificationUtil::Cached(UINotificationUtil::EarnNotification)->DataAs<run::EarnNotification>();
    }
    // Steps the tweens and then the world by the same time, so that animations and timers stay
    // together. Simulated time is n times dt: 200 steps of 0.1 make 20 seconds.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            engine::TweenManager::Default().Update(dt);
            world.Frame(dt);
        }
    }
};

// Every grade the screen can ask for is a picture of the built content: the letters of every
// settlement row (for the game types that read them), the tower's floors, the puppet city's boxes and
// the activity side's two ends.
TEST_F(EarnScreen, EveryGradeItCanShowIsAPictureOfTheContent) {
    // The loop below reads its rows from the current instance of this table, so it has to be
    // loaded first.
    battle::test::LoadSample<config::CountConfig>("CountConfig");
    std::vector<EarnRun> runs;
    for (const auto& row : config::CountConfig::Current().rowList()) {
        // The tower's rows: its grade goes by the floors alone.
        const std::vector<int> types = row->ID.starts_with("Tower-") ? std::vector<int>{1} : std::vector<int>{0, 2};
        // The row's ID goes in as the pass config, which types 0 and 2 turn into a grade. Tower
        // rows run as type 1 instead, so that their letters are not asked for.
        for (const int type : types) runs.push_back({type, 0, 3, 1000, row->ID, 0, false, true});
    }
    // Both ends are included: 0 finished floors still has a grade, and 25 is the top of the
    // tower's bar.
    for (int floors = 0; floors <= 25; ++floors) runs.push_back({1, 0, floors, 1000, "", 0, false, true});
    // Runs past ten, because the sprite changes there: box 9 and box 10 expect different names in
    // the figures' table above.
    for (int box = 0; box <= 11; ++box) runs.push_back({3, 0, 0, 1000, "", box, false, true});
    // Exactly one of game over and won is set in each of the two runs, giving the failed end and
    // the cleared one.
    for (const bool over : {false, true}) runs.push_back({6, 0, 1, 1000, "", 0, over, !over});
    // The three loops above add 26 + 12 + 2 = 40 runs, so more than 60 have to come from the
    // settlement table. An empty or shortened table would otherwise let the test pass after
    // checking little.
    ASSERT_GT(runs.size(), 100u);
    // Drops the misses gathered so far, so that the list compared at the end belongs to the
    // lookups of this loop.
    SpriteManager::TakeMisses();
    for (const EarnRun& r : runs) {
        const run::EarnFigures f = run::ComputeEarnFigures(r);
        // Some runs rightly ask for no picture, either keeping the icon or giving an empty name;
        // looking those up would report a false miss.
        if (f.keepGrade || f.gradeSprite.empty()) continue;
        // An expectation and not an assertion, so one run of the test names each missing picture
        // with the row that asked for it.
        EXPECT_NE(SpriteManager::LoadSpriteForce(f.gradeSprite), nullptr) << f.gradeSprite << " of " << r.passCountConfig;
    }
    EXPECT_EQ(SpriteManager::TakeMisses(), std::vector<std::string>{});
}

// Plays the same 20 floors once lost and once won. Both bars end at 21, so the outcome shows only
// in the fail marker.
TEST_F(EarnScreen, ALostTowerRunFillsItsBarToTheTargetAndMarksWhereItStopped) {
    for (const bool won : {false, true}) {
        // Starts each pass from a fresh popup, so that the bar value and marker of the lost run
        // cannot carry over into the won one.
        UINotificationUtil::ResetForTesting();
        // The trailing 3 is the number of players, which the head icons below are counted against.
        run::EarnNotification::runSource = [won] { return EarnRun{1, 0, 20, 61000, "", 0, !won, won, 3}; };
        UINotificationUtil::ShowEarnNotification();
        UIDriver screen = UIDriver::ForPopup(UINotificationUtil::EarnNotification);
        EXPECT_EQ(screen.ReadText("NewTimeText"), "00:01:01");
        // Three players: three heads on the stage modes' row, the long map's row hidden.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(screen.State("PlayersRect/HeadIconLayOut/HeadBgItem" + std::to_string(i)).active, i <= 3);
        EXPECT_FALSE(screen.State("ComPlayerRect").active);
        EXPECT_FALSE(screen.State("ChapterBar/ComProgress").active);
        EXPECT_EQ(screen.ReadText("SingleBar/Progress/LevelGroup/Level6"), "21");
        // Only 0.4 seconds in total, well inside the delay checked next.
        Frames(4, 0.1f);
        EXPECT_EQ(Screen().singleValue(), 0.0f) << "the bar waits a second before it moves";
        // Twenty seconds, ample for the delay and the whole run of the bar, so the value can be
        // compared exactly with its end.
        Frames(200, 0.1f);
        EXPECT_EQ(Screen().singleValue(), 21.0f);
        EXPECT_EQ(screen.ReadText("SingleBar/Progress/LevelTxt"), "21");
        EXPECT_EQ(screen.State("SingleBar/Progress/FailImg").active, !won) << (won ? "won" : "lost");
        const auto* icon = screen.Get("SingleBar/Progress/IconGroup/Icon5").GetComponent<engine::Image>();
        // Stops here if the icon or its sprite is absent, since the next line reads the sprite's
        // name.
        ASSERT_TRUE(icon && icon->sprite);
        EXPECT_EQ(icon->sprite->name, "CountUI/mapPointNormalTower_5");
    }
    // The adventure map names no stage icons: the template's blank slots stay hidden.
    UINotificationUtil::ResetForTesting();
    run::EarnNotification::runSource = [] { return EarnRun{0, 0, 3, 95000, "", 0, false, true, 2}; };
    UINotificationUtil::ShowEarnNotification();
    UIDriver adventure = UIDriver::ForPopup(UINotificationUtil::EarnNotification);
    // The bar itself is still shown, although its target is 0 in this mode; only its icons are
    // absent.
    EXPECT_TRUE(adventure.State("SingleBar/Progress").active);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(adventure.State("SingleBar/Progress/IconGroup/Icon" + std::to_string(i)).active) << i;
}

// The result goes by the size of the need before table order: "Tri" is the first row but comes
// last, while the three needs of two keep the order of their rows.
TEST(EarnCombos, NeedsOfTwoThenThreeThenFourEachCopyCountingOnce) {
    // Replaces the shared combo table with rows made for this test. Each gives an ID, its cards, a
    // number for each card and the total needed; "Five" asks for more than the four cards held and
    // so must stay out.
    config::CardComboConfig::LoadInstance(
        "Tri$B$A;B;D$1;1;1$3$$$Icon/Tri$Tri_Name$Tri_Intro\n"
        "Pair$B$A;B$1;1$2$$$Icon/Pair$Pair_Name$Pair_Intro\n"
        "Twice$B$A$2$2$$$Icon/Twice$Twice_Name$Twice_Intro\n"
        "AAndC$B$A;C$1;1$2$$$Icon/AAndC$AAndC_Name$AAndC_Intro\n"
        "One$B$A$1$1$$$Icon/One$One_Name$One_Intro\n"
        "Five$B$A;B;D;A;B$1;1;1;1;1$5$$$Icon/Five$Five_Name$Five_Intro\n");
    // A held twice meets a need of two alone, so "AAndC" is listed without C.
    EXPECT_EQ(run::EarnCombos({"A", "A", "B", "D"}), (std::vector<std::string>{"Pair", "Twice", "AAndC", "Tri"}));
    // The single A would meet "One", whose need is 1, yet the list stays empty: needs below two
    // are not listed.
    EXPECT_EQ(run::EarnCombos({"A"}), std::vector<std::string>{});
    EXPECT_EQ(run::EarnCombos({}), std::vector<std::string>{});
}

// Walks one screen through its whole life: entries as first shown, taps on several lists, then the
// late grade icon. The steps share the popup and its highlight, so their order matters.
TEST_F(EarnScreen, TheLoadoutReviewDimsWhatNeverWorkedAndTipsWhatIsTapped) {
    // These tables are shared between tests. The combo table above all must be loaded again here,
    // because the test before this one leaves its own rows in it.
    battle::test::LoadSample<config::CardConfig>("CardConfig");
    battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
    battle::test::LoadSample<config::NewCardPackageConfig>("NewCardPackageConfig");
    battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
    UINotificationUtil::ResetForTesting();
    run::EarnNotification::runSource = [] { return EarnRun{0, 0, 3, 95000, "Count-SS", 0, false, true, 1}; };
    // The deck holds one card twice and one that was not active, the bag mixes rarities, and a
    // single weapon leaves the second slot empty.
    run::EarnNotification::loadoutSource = [] {
        run::EarnLoadout l;
        l.deck = {"Fire_Card1", "Fire_Card1", "Guard_Card1"};
        l.active = {"Fire_Card1"};
        l.bag = {"Card_1", "Fire_Card1", "Guard_Card2"};
        l.weapons = {"Pistol"};
        // Sets the list but leaves it empty, which states that no combo was in force at the end;
        // the dimmed combo icon below rests on this.
        l.inForceCombos.emplace();
        return l;
    };
    UINotificationUtil::ShowEarnNotification();
    UIDriver screen = UIDriver::ForPopup(UINotificationUtil::EarnNotification);
    run::EarnNotification& panel = Screen();
    EXPECT_FALSE(screen.State("GradeFrame/RewardLevelImage").active) << "the grade icon comes a second later";
    EXPECT_EQ(panel.combinationcards(), (std::vector<std::string>{"Combo_FireIce", "Combo_FireGuard"})) << "the fire card counts twice";
    // Both copies of Fire_Card1 keep an entry of their own, so index 2 is the guard card. The
    // assertion protects the indexing that follows.
    ASSERT_EQ(panel.cardItemList().size(), 3u);
    auto alpha = [](const run::EarnNotification::Entry& e) { return e.Go->GetComponent<engine::Image>()->color.a; };
    EXPECT_EQ(alpha(panel.cardItemList()[0]), 1.0f) << "active";
    EXPECT_EQ(alpha(panel.cardItemList()[2]), 0.5f) << "never active";
    EXPECT_LT(panel.combineItemList()[0].iconImg->color.a, 1.0f) << "not in force at the end";
    // The bag's rarity marks: none at 0, the frame at 1, frame and background at 2.
    const auto& bag = panel.bagItemList();
    ASSERT_EQ(bag.size(), 3u);
    EXPECT_FALSE(bag[0].rarityImg->GetGameObject().ActiveSelf());
    EXPECT_TRUE(bag[1].rarityImg->GetGameObject().ActiveSelf());
    EXPECT_FALSE(bag[1].bgImg->GetGameObject().ActiveSelf());
    EXPECT_TRUE(bag[2].rarityImg->GetGameObject().ActiveSelf());
    EXPECT_TRUE(bag[2].bgImg->GetGameObject().ActiveSelf());
    // One weapon: the second's icon and name hidden.
    EXPECT_EQ(screen.ReadText("Loadout/WeaponObj/WeaponItem1/FirstName"), "Config/WeaponConfig/Pistol_Name");
    EXPECT_FALSE(screen.State("Loadout/WeaponObj/WeaponItem2/SecondIcon").active);
    EXPECT_FALSE(screen.State("Loadout/WeaponObj/WeaponItem2/SecondName").active);
    // The empty slot is still a button (it lights up), so it shows the bare bar a weapon of the
    // lowest rarity sits on, not a plain square; the pistol's slot shows the same bar.
    const std::vector<std::string> plain = PlainControls(screen.Get("Loadout/WeaponObj"));
    // PlainControls yields names, so the check counts this one name and leaves other plain
    // controls out of account.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "WeaponItem2"), 0) << "the empty weapon slot is a plain square";
    for (const char* bg : {"Loadout/WeaponObj/WeaponItem1/FirstBg", "Loadout/WeaponObj/WeaponItem2/SecondBg"}) {
        const auto* bar = screen.Get(bg).GetComponent<engine::Image>();
        // The sprite's name is read next, so a missing sprite has to end the test here.
        ASSERT_NE(bar->sprite, nullptr) << bg;
        EXPECT_EQ(bar->sprite->name, "CountUI/rewardsWeaponsBarColorBar_1") << bg;
        // Opaque white multiplies the picture by one, so the bar appears in its own colours.
        EXPECT_EQ(bar->color.ToRgba8(), 0xFFFFFFFFu) << bg << " tints its bar";
    }
    // The weapon's picture at its own size, inside its slot: a size added to a stretched rect
    // spilled it over the slot's edges.
    engine::Canvas::ForceUpdateCanvases();
    // Both rectangles are read in canvas units after the forced layout; before it they could still
    // hold sizes from an earlier layout.
    const engine::Rect icon = screen.Get("Loadout/WeaponObj/WeaponItem1/FirstIcon").GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect slot = screen.Get("Loadout/WeaponObj/WeaponItem1").GetComponent<engine::RectTransform>()->CanvasRect();
    const auto picture = screen.Get("Loadout/WeaponObj/WeaponItem1/FirstIcon").GetComponent<engine::Image>()->sprite;
    // The content may lack the weapon's picture; the icon then keeps a size of 60 by 60, and the
    // test holds either way.
    EXPECT_EQ(icon.width, picture ? static_cast<float>(picture->Rect().width) : 60.0f);
    EXPECT_EQ(icon.height, picture ? static_cast<float>(picture->Rect().height) : 60.0f);
    // All four edges are compared, with a hundredth of a unit allowed at the top for float
    // rounding in the layout.
    EXPECT_TRUE(icon.x >= slot.x && icon.y >= slot.y && icon.xMax() <= slot.xMax() && icon.yMax() <= slot.yMax() + 0.01f)
        << "the picture at " << icon.x << "," << icon.y << " " << icon.width << "x" << icon.height << " spills over its slot at " << slot.x
        << "," << slot.y << " " << slot.width << "x" << slot.height;

    // A tap lights the entry alone and opens the tips; the second weapon button only lights.
    panel.bagItemList()[2].Btn->onClick.Emit();
    // bag refers to the panel's own list, so it shows the state after the tap without being
    // fetched again.
    EXPECT_TRUE(bag[2].lightImg->ActiveSelf());
    EXPECT_FALSE(bag[1].lightImg->ActiveSelf());
    // The bubble is a popup of its own, found in the cache once a tap has opened it. The same
    // pointer serves the visibility checks below.
    engine::Popup* tips = UINotificationUtil::Cached(UINotificationUtil::TipsNotificationPath);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->IsVisible());
    panel.cardItemList()[1].Btn->onClick.Emit();
    EXPECT_FALSE(bag[2].lightImg->ActiveSelf()) << "one highlight over every list";
    EXPECT_TRUE(panel.cardItemList()[1].lightImg->ActiveSelf());
    // The bubble covers the screen; the full-screen button behind it is what a tap outside reaches.
    screen.Get("HideLightBtn").GetComponent<engine::Button>()->onClick.Emit();
    // The light goes out at once, while the bubble is given the next 1.5 seconds to close.
    EXPECT_FALSE(panel.cardItemList()[1].lightImg->ActiveSelf());
    Frames(3, 0.5f);
    EXPECT_FALSE(tips->IsVisible());
    // Only one weapon was given, so this button has nothing to describe. The bubble must be closed
    // before the tap, or the check below could not tell that the tap left it shut.
    screen.Click("Loadout/WeaponObj/WeaponItem2");
    EXPECT_TRUE(screen.State("Loadout/WeaponObj/WeaponItem2/LightImg2").active);
    EXPECT_FALSE(tips->IsVisible()) << "no weapon behind the second button";
    // The contrast to the tap before: this slot has a weapon, so the tap moves the highlight here
    // and opens the bubble again.
    screen.Click("Loadout/WeaponObj/WeaponItem1");
    EXPECT_TRUE(screen.State("Loadout/WeaponObj/WeaponItem1/LightImg1").active);
    EXPECT_FALSE(screen.State("Loadout/WeaponObj/WeaponItem2/LightImg2").active);
    EXPECT_TRUE(tips->IsVisible());

    // With the 1.5 seconds stepped earlier, at least 2.7 seconds have now passed, beyond the one
    // second the grade icon waits.
    Frames(12, 0.1f);
    EXPECT_TRUE(screen.State("GradeFrame/RewardLevelImage").active);
}

// One row of the chapter bar's table: a run, how far the bar has got, and the slots expected.
// Filled by position like EarnCase.
struct ChapterCase {
    const char* name;
    EarnRun run;
    // How many slots the bar has reached. It caps the lit chapters: with three recorded, a length
    // of 2 lights two. A lost run needs 4, one past the third chapter, to show the final; a won
    // run shows it already at 3.
    int length;
    std::vector<std::string> icons;  // the recorded chapters' slots lit
    // Positions in the property table's row list. With no bosses recorded the heads are hidden
    // (-2); with some but too few, as one boss for two chapters, they are shown without a picture
    // of their own (-1).
    std::vector<int> heads;          // their bosses (positions); -1 a head shown with its own sprite; -2 hidden
    bool finalShown, finalLit, fails;
    // Equals the number of chapters in the run's record, not the number lit: LostInChapterTwo
    // lights one of its two and expects 2.
    int finalIndex;
    // Read only when finalShown is set, as is finalHead; the other rows leave it empty.
    std::string finalIcon;
    int finalHead;  // -1 none given
};

void PrintTo(const ChapterCase& c, std::ostream* os) { *os << c.name; }

// Tests the slots as plain data, with no screen. Both tables are loaded for each case, since the
// slots take their icons from the map row and their heads from the property rows.
class ChapterSlotsOf : public ::testing::TestWithParam<ChapterCase> {
protected:
    void SetUp() override {
        // The first map is written with the prefix Difficult_, but the cases expect the icon of
        // plain BigMapGrass, so this row also checks that the prefix is dropped.
        config::LongBigMapConfig::LoadInstance("LM$1;2;3$Difficult_BigMapGrass;BigMapSnow;BigMapFire$1;1;1$3$0;1;2$Grass_Town_1$0$\n");
        battle::test::LoadSample<config::PropertyConfig>("PropertyConfig");
    }
};

TEST_P(ChapterSlotsOf, FollowTheRecordTheBossesAndTheEnd) {
    const ChapterCase& c = GetParam();
    const run::ChapterSlots slots = run::ComputeChapterSlots(c.run, c.length);
    const auto& rows = config::PropertyConfig::Current().rowList();
    // Has to stop on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(slots.slots.size(), c.icons.size());
    for (std::size_t i = 0; i < c.icons.size(); ++i) {
        EXPECT_EQ(slots.slots[i].icon, "NewLongMapEnterNotificaion/bigMapNewBigIcon_" + c.icons[i]) << i;
        EXPECT_EQ(slots.slots[i].headShown, c.heads[i] != -2) << i;
        // Both negative marks expect an empty picture here; what separates them is the headShown
        // check just above.
        EXPECT_EQ(slots.slots[i].head, c.heads[i] >= 0 ? rows[static_cast<std::size_t>(c.heads[i])]->BossBloodSpritePath : std::string()) << i;
    }
    EXPECT_EQ(slots.finalShown, c.finalShown);
    EXPECT_EQ(slots.finalLit, c.finalLit);
    EXPECT_EQ(slots.fails, c.fails);
    EXPECT_EQ(slots.finalIndex, c.finalIndex);
    if (c.finalShown) {
        EXPECT_EQ(slots.finalSlot.icon, "NewLongMapEnterNotificaion/bigMapNewBigIcon_" + c.finalIcon);
        // In WonWithEveryBoss the first three bosses fill the chapters and the fourth, at position
        // 3, becomes the final's head.
        EXPECT_EQ(slots.finalSlot.head, c.finalHead >= 0 ? rows[static_cast<std::size_t>(c.finalHead)]->BossBloodSpritePath : std::string());
    }
}

// EarnRun: game type, difficulty, scenes, time, pass, box, game over, won, players, chapters, row, final flag, bosses.
INSTANTIATE_TEST_SUITE_P(
    Chapters, ChapterSlotsOf,
    ::testing::Values(
        ChapterCase{"LostInChapterTwo", {2, 0, 7, 0, "", 0, true, false, 1, {0, 1}, "LM", 0, {}}, 1, {"BigMapGrass"}, {-2},
                    false, false, false, 2, "", -1},
        ChapterCase{"WonWithEveryBoss", {2, 0, 16, 0, "", 0, false, true, 1, {0, 1, 2}, "LM", 0, {0, 1, 2, 3}}, 3,
                    {"BigMapGrass", "BigMapSnow", "BigMapFire"}, {0, 1, 2}, true, true, false, 3, "Final", 3},
        ChapterCase{"FewerBossesThanChaptersKeepTheHeadsSprites", {2, 0, 12, 0, "", 0, true, false, 1, {0, 1, 2}, "LM", 0, {4}}, 2,
                    {"BigMapGrass", "BigMapSnow"}, {-1, -1}, false, false, false, 3, "", -1},
        ChapterCase{"LostAtTheFinal", {2, 0, 17, 0, "", 0, true, false, 1, {0, 1, 2}, "LM", 1, {}}, 4,
                    {"BigMapGrass", "BigMapSnow", "BigMapFire"}, {-2, -2, -2}, true, false, true, 3, "Final", -1},
        ChapterCase{"LostBeforeTheFinalsBar", {2, 0, 15, 0, "", 0, true, false, 1, {0, 1, 2}, "LM", 1, {}}, 3,
                    {"BigMapGrass", "BigMapSnow", "BigMapFire"}, {-2, -2, -2}, false, false, false, 3, "", -1},
        ChapterCase{"WonAtDifficultyTwoWithoutARecord", {2, 2, 18, 0, "", 0, false, true, 1, {}, "", 0, {}}, 0, {}, {}, true, true,
                    false, 0, "ChapterIII_Final", -1}),
    [](const ::testing::TestParamInfo<ChapterCase>& i) { return std::string(i.param.name); });

// Runs the real animation over a run lost in its second chapter, so that one cover is passed and
// the next is not.
TEST_F(EarnScreen, TheChapterBarUncoversEachCompletedChapterAsItPasses) {
    // This fixture does not load the map and property tables, unlike the one for the slots, so the
    // test does it before the screen opens.
    config::LongBigMapConfig::LoadInstance("LM$1;2;3$Difficult_BigMapGrass;BigMapSnow;BigMapFire$1;1;1$3$0;1;2$Grass_Town_1$0$\n");
    battle::test::LoadSample<config::PropertyConfig>("PropertyConfig");
    UINotificationUtil::ResetForTesting();
    run::EarnNotification::runSource = [] { return EarnRun{2, 0, 7, 1000, "LongMap-A", 0, true, false, 1, {0, 1}, "LM", 0, {0}}; };
    UINotificationUtil::ShowEarnNotification();
    UIDriver screen = UIDriver::ForPopup(UINotificationUtil::EarnNotification);
    // Gives the opacity of the cover over a chapter's picture: 0 means uncovered.
    auto cover = [&screen](int i) {
        return screen.Get("ChapterBar/ComProgress/SceneFadeImgGroup/Icon" + std::to_string(i)).GetComponent<engine::Image>()->color.a;
    };
    // Taken before any frame is stepped, so the later check compares with the cover's own starting
    // opacity and needs no fixed number.
    const float second = cover(2);
    Frames(200, 0.1f);
    // Seven finished scenes and a loss aim at 8. That passes the first chapter's end at 5 but not
    // the second's at 10, which decides the two covers below.
    EXPECT_EQ(Screen().chapterValue(), 8.0f);
    EXPECT_EQ(cover(1), 0.0f) << "the first chapter was completed";
    EXPECT_EQ(cover(2), second) << "the second was not";
    EXPECT_TRUE(screen.State("ChapterBar/ComProgress/SceneImgGroup/Icon1/HeadImg").active) << "a boss was killed";
    EXPECT_TRUE(screen.State("ChapterBar/ComProgress/ComFailImg").active);
}

}  // namespace
}  // namespace ui::test
