// The shared popups from their templates in the bundles, driven as a player would: toasts at
// once and at most eleven, warnings and confirms one after another, choice buttons, the tips
// bubble's place, the rules page, the reward reveal, prices against the balance, and a panel
// compared with its checked-in image.

#include <gtest/gtest.h>

#include "platform/room/NuvonNetwork.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "config/tables/OpenTreasureConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/UtilsText.h"
#include "ui/framework/DesignSize.h"
#include "ui/common/GatedPopups.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/EffectSounds.h"
#include "ui/common/FramedController.h"
#include "ui/common/PlainControls.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Fonts.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/engine/SceneFile.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "ui/common/CommonFixture.h"
#include "ui/framework/PanelPicture.h"
#include "ui/framework/UIDriver.h"

namespace ui::test {
namespace {

// Opens the shared popups through Popups and UIUtils, then clicks and reads them by widget path
// with UIDriver; Panel reaches the component behind a popup for counts that no widget shows. A
// popup stays cached under its path, so a driver or reference taken once is still used after the
// popup is shown again. Tests move time themselves with Settle, Run and Frame, and look for a
// hidden popup only after such a step. The placement suites run one body over a table of cases,
// RevealSounds adds recorded sounds, and the start-up dialog, toast and tips are built from scene
// text instead of the popup cache.
class SharedPopups : public CommonPopupWorld {};

TEST_F(SharedPopups, ToastsPlayTogetherNewestLastAtMostElevenAndFreedItemsAreReused) {
    // Twelve requests numbered 0 to 11 against a limit of eleven, so "toast 11" is the one that is
    // dropped. The template stays at child 0, which puts toast n at child n + 1: child 11 holds
    // "toast 10".
    for (int i = 0; i < 12; ++i) Popups::ShowToast("toast " + std::to_string(i));
    auto& toast = Panel<ToastNotification>(UINotificationUtil::ToastNotificationPath);
    EXPECT_EQ(toast.curShowNum(), 11) << "the twelfth is dropped";
    EXPECT_EQ(toast.createdItems(), 11u);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath);
    engine::GameObject& layout = d.Get("Layout");
    ASSERT_EQ(layout.ChildCount(), 12u);  // the inactive template and eleven items
    EXPECT_EQ(layout.Child(11).Find("Notification Title")->GetComponent<engine::Text>()->text, "toast 10");
    EXPECT_EQ(layout.Child(1).Find("Notification Title")->GetComponent<engine::Text>()->text, "toast 0");

    Run(2.0f);  // every item's animation ends
    EXPECT_EQ(toast.curShowNum(), 0);
    Popups::ShowToast("again", "", "CommonUI/none");
    EXPECT_EQ(toast.curShowNum(), 1);
    EXPECT_EQ(toast.createdItems(), 11u) << "a freed item is reused";
    // A reused item has to move to the end of the layout, or a new toast would appear among older
    // positions. Reading the last child checks the move as well as the text.
    engine::GameObject& last = layout.Child(layout.ChildCount() - 1);
    EXPECT_EQ(last.Find("Notification Title")->GetComponent<engine::Text>()->text, "again");
    EXPECT_FALSE(last.Find("Notification Title/Image1")->ActiveSelf());
    EXPECT_TRUE(last.Find("Notification Title/Image1/Image2")->ActiveSelf()) << "active, but under the hidden first icon";
}

// Made ahead as a battle loads, the toast popup waits hidden with its items; the first toasts
// take those items (none made), play them as any toast and free them again.
TEST_F(SharedPopups, PreparedToastsWaitHiddenAndTheFirstToastsPlayTheirReadyItems) {
    constexpr std::size_t kReady = ToastNotification::kPreparedItems;
    ASSERT_TRUE(Popups::PrepareToasts());
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
    auto& toast = Panel<ToastNotification>(UINotificationUtil::ToastNotificationPath);
    EXPECT_EQ(toast.createdItems(), kReady);
    EXPECT_EQ(toast.curShowNum(), 0);

    // Exactly as many toasts as there are ready items: one more would have to create an item and
    // hide whether the ready ones were used.
    for (std::size_t i = 0; i < kReady; ++i) Popups::ShowToast("toast " + std::to_string(i));
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(toast.createdItems(), kReady) << "the ready items are taken";
    EXPECT_EQ(toast.curShowNum(), static_cast<int>(kReady));
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath);
    engine::GameObject& layout = d.Get("Layout");
    ASSERT_EQ(layout.ChildCount(), kReady + 1);  // the inactive template and the ready items
    engine::GameObject& last = layout.Child(kReady);
    EXPECT_TRUE(last.ActiveSelf());
    EXPECT_EQ(last.Find("Notification Title")->GetComponent<engine::Text>()->text, "toast " + std::to_string(kReady - 1));
    // Long enough for the fade-in and short enough that the toast is still up. The longer run
    // after it carries the item past its end, where it is hidden again and its place freed.
    Run(0.3f);
    EXPECT_EQ(last.GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "its fade-in played";
    Run(2.0f);
    EXPECT_EQ(toast.curShowNum(), 0);
    EXPECT_FALSE(last.ActiveSelf());

    // A battle loading while the popup is shown leaves it shown, its items as they are.
    Popups::ShowToast("again");
    ASSERT_TRUE(Popups::PrepareToasts());
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(toast.curShowNum(), 1);
    EXPECT_EQ(toast.createdItems(), kReady);
}

// A toast shows over a popup shown after the toast popup first showed (its items still playing
// or not).
TEST_F(SharedPopups, AToastStandsOverAPopupShownSinceTheFirstToast) {
    Popups::ShowToast("first");
    Popups::ShowBaseConfirmNotification("t", "asked", nullptr, nullptr);
    engine::GameObject& toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath)->GetGameObject();
    engine::GameObject& confirm = UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)->GetGameObject();
    // Sibling indexes can be compared only under one parent, so this has to hold before the order
    // checks mean anything.
    ASSERT_EQ(toast.Parent(), confirm.Parent());
    ASSERT_GT(confirm.SiblingIndex(), toast.SiblingIndex()) << "the later popup came to the front";
    // The toast popup is already showing its first toast, so this second request has to bring it
    // to the front itself and cannot rely on a fresh show to do so.
    Popups::ShowToast("second");
    EXPECT_GT(toast.SiblingIndex(), confirm.SiblingIndex());
}

// The boss intro waits for the end of the beginner guide unless forced.
TEST_F(SharedPopups, GatedOpenersCheckTheirConditionFirst) {
    // A popup that was never opened is not in the cache, so the cache is asked first and the &&
    // keeps a driver from being made for a missing popup.
    const auto shown = [](std::string_view path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        return popup != nullptr && UIDriver::ForPopup(path).State("").visible;
    };
    auto boss = std::make_shared<config::PropertyConfigRow>();
    boss->ID = "Boss_Wolf";
    boss->Name_I2Localize = "Boss_Wolf_Name";

    engine::GameObject& guideObject = world.World().CreateObject("Guide");
    // The gate needs only an instance to find, not a running guide, so the component is put on an
    // object that is already inactive.
    guideObject.SetActive(false);
    auto& guide = guideObject.AddComponent<match::BeginnerGuideCustomTandemManager>();
    match::CustomTandemManager::instance = &guide;
    // Refused before anything is built: the cache still has no entry afterwards, which is a
    // stronger check than a popup that merely stays hidden.
    Popups::ShowVSNotification(boss);
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::VSNotification), nullptr);
    Popups::ShowVSNotification(boss, true);
    Settle();
    EXPECT_TRUE(shown(UINotificationUtil::VSNotification));
    EXPECT_EQ(Panel<VSNotification>(UINotificationUtil::VSNotification).bossRow(), boss);
    EXPECT_EQ(UIDriver::ForPopup(UINotificationUtil::VSNotification).ReadText("UIE - Notification Container/Shake/BossName"),
              "Config/PropertyConfig/Boss_Wolf_Name");
    // The instance is a static that points into this test's world. It is cleared before the object
    // is destroyed so that no later code follows a dead pointer.
    match::CustomTandemManager::instance = nullptr;
    world.World().DestroyImmediate(guideObject);
}

// A feature reached while its unlock item is not held (a hall talk's store or card packages) is
// not opened: a toast tells why, in the unlock row's own words when it has them, else by the
// feature's name; once held it opens.
TEST_F(SharedPopups, ALockedFeatureToastsWhyItIsLockedAndOpensOnceHeld) {
    Rows unlocks;
    // Ids run from 0 to 18 in order, so a row's id is also its index, which the next line relies
    // on to give row 14 a lock text of its own.
    for (int i = 0; i < 19; ++i) unlocks.push_back({std::to_string(i), {{"Name_I2Localize", "Unlock_" + std::to_string(i) + "_Name"}}});
    unlocks[14].second["NOKIntroduce_I2Localize"] = "Unlock_CardBox_Lock";
    tables->Table("UnlockItemConfig", unlocks);
    tables->Load();
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    // Without this term the item's name would have nowhere to go: {0} takes it, so item 18 should
    // read "locked: Config/UnlockItemConfig/Unlock_18_Name". The test searches for the name inside
    // the toast and does not compare the whole sentence.
    source.SetTerm("未解锁巡夜信物不足", 0, "locked: {0}");
    localization::LocalizationManager::AddSource(std::move(source));
    struct Case {
        int item;
        bool held;
        const char* toastHolds;  // null: opened, no toast
    };
    const Case cases[] = {{18, false, "Config/UnlockItemConfig/Unlock_18_Name"},
                          {14, false, "Config/UnlockItemConfig/Unlock_CardBox_Lock"},
                          {18, true, nullptr}};
    for (const Case& c : cases) {
        // Each case starts with nothing held, because the set belongs to the store and would
        // otherwise carry an item over from the case before.
        tables->store.mutableData().unlockItemSet.clear();
        if (c.held) tables->store.mutableData().unlockItemSet.insert(c.item);
        int opened = 0;
        const bool ok = Popups::OpenFeature(c.item, "the feature", "Assets.Feature.prefab", [&opened] { ++opened; });
        EXPECT_EQ(ok, c.toastHolds == nullptr) << c.item;
        EXPECT_EQ(opened, c.toastHolds == nullptr ? 1 : 0) << c.item;
        // The opened case stops here: the toast popup still has items from the earlier cases, so
        // its last child would say nothing about this one.
        if (c.toastHolds == nullptr) continue;
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath);
        engine::GameObject& layout = d.Get("Layout");
        const std::string told = layout.Child(layout.ChildCount() - 1).Find("Notification Title")->GetComponent<engine::Text>()->text;
        EXPECT_NE(told.find(c.toastHolds), std::string::npos) << c.item << ": " << told;
    }
    // The localization sources are global, so the term added here is dropped before another test
    // reads texts.
    localization::LocalizationManager::ResetForTesting();
}

TEST_F(SharedPopups, WarningsRequestedTogetherShowOneAfterAnother) {
    std::vector<std::string> clicks;
    for (const char* m : {"one", "two", "three"}) {
        // The pointer m is captured by value because the callback runs long after the loop
        // variable is gone. All three requests are made before any time passes, so the second and
        // third must wait in the queue.
        Popups::ShowWarningNotification("警告", m, true, false, [&clicks, m] { clicks.push_back(m); });
    }
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath);
    Settle();
    for (const char* m : {"one", "two", "three"}) {
        EXPECT_EQ(d.ReadText("Background/Scroll/Message"), m);
        EXPECT_TRUE(d.State("").visible);
        // One click runs this warning's callback and closes it, and the settling time lets the
        // next one in the queue take its place. The texts and the click order together show that
        // the queue is first in, first out.
        d.Click("Background/CloseBtn");
        Settle();
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(d.State("").visible);

    // A warning that cannot be hidden keeps the later ones waiting.
    Popups::ShowWarningNotification("t", "stuck", true, true, nullptr);
    Settle();
    Popups::ShowWarningNotification("t", "later", true, false, nullptr);
    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_EQ(d.ReadText("Background/Scroll/Message"), "stuck");
    // The warning on screen is not in the list, so the one entry left is "later".
    EXPECT_EQ(WarningNotification::Instance->dataList.size(), 1u);
}

// A warning its button may not close (a lost connection being repaired) shows the button
// inactive and stays until it is hidden; the next one's button closes it again.
TEST_F(SharedPopups, AWarningItsButtonMayNotCloseShowsTheButtonInactive) {
    // The third argument decides whether the button can be pressed, the fourth whether a press
    // leaves the warning up. So (true, false) closes on a click, (true, true) takes the click and
    // stays, and (false, false) shows an inactive button and has to be hidden by code.
    Popups::ShowWarningNotification("t", "waiting", false, false, nullptr);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath);
    EXPECT_EQ(d.ReadText("Background/Scroll/Message"), "waiting");
    EXPECT_FALSE(d.State("Background/CloseBtn").interactable);
    UINotificationUtil::HideNotification(UINotificationUtil::BaseNotificationPath);
    Settle();
    EXPECT_FALSE(d.State("").visible);

    int clicks = 0;
    Popups::ShowWarningNotification("t", "closable", true, false, [&clicks] { ++clicks; });
    Settle();
    // The button object is shared by successive warnings, so showing a closable one must switch it
    // back on after the last one switched it off.
    EXPECT_TRUE(d.State("Background/CloseBtn").interactable);
    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(d.State("").visible);
}

TEST_F(SharedPopups, ConfirmsQueueAndRunTheirOwnCallbacks) {
    std::vector<std::string> ran;
    Popups::ShowBaseConfirmNotification("a", "first", [&] { ran.push_back("done1"); }, [&] { ran.push_back("cancel1"); });
    Popups::ShowBaseConfirmNotification("b", "second", [&] { ran.push_back("done2"); }, nullptr, "买");
    Popups::ShowBaseConfirmNotification("c", "third", nullptr, nullptr);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
    // The dialog on screen is not counted: three were asked for, one is shown and two wait.
    EXPECT_EQ(Panel<ConfirmNotification>(UINotificationUtil::BaseConfirmNotificationPath).waiting(), 2u);
    EXPECT_EQ(d.ReadText("Background/ConfirmBtn/Label"), "确定");
    // The first is cancelled and the second confirmed, so only cancel1 and done2 may run. A done1
    // or a second cancel1 in the list would mean that callbacks leaked from one queued dialog to
    // another.
    d.Click("Background/CancelBtn");
    Settle();
    EXPECT_EQ(d.ReadText("Background/Title"), "b");
    EXPECT_EQ(d.ReadText("Background/ConfirmBtn/Label"), "买");
    d.Click("Background/ConfirmBtn");
    Settle();
    EXPECT_EQ(d.ReadText("Background/Title"), "c");
    d.Click("Background/ConfirmBtn");  // no callbacks: it only closes
    Settle();
    EXPECT_FALSE(d.State("").visible);
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel1", "done2"}));
}

TEST_F(SharedPopups, ChoiceButtonsOfferExactlyTheAskedNumberAgainAfterAShortRequest) {
    std::vector<int> chosen;
    // One label for two buttons: the first reads "Mine" and the second falls back to its own
    // number, "2". Buttons are numbered from 1 on screen, but the callback gets an index from 0,
    // so ConfirmBtn2 answers 1.
    Popups::ShowMultiButtonNotification("t", "c", [&](int i) { chosen.push_back(i); }, 2, nullptr, {"Mine"});
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::MultiButtonNotification);
    EXPECT_EQ(d.ReadText("Background/ConfirmBtn1/Label"), "Mine");
    EXPECT_EQ(d.ReadText("Background/ConfirmBtn2/Label"), "2");
    EXPECT_FALSE(d.State("Background/ConfirmBtn3").active);
    EXPECT_FALSE(d.State("Background/ConfirmBtn4").active);
    d.Click("Background/ConfirmBtn2");
    Settle();
    // The earlier request hid buttons 3 and 4 on the same cached popup. Asking for four must turn
    // them on again, and ConfirmBtn4 then answers 3.
    Popups::ShowMultiButtonNotification("t", "c", [&](int i) { chosen.push_back(i); }, 4, nullptr, {});
    Settle();
    for (const char* b : {"Background/ConfirmBtn1", "Background/ConfirmBtn2", "Background/ConfirmBtn3", "Background/ConfirmBtn4"}) {
        EXPECT_TRUE(d.State(b).active) << b;
    }
    d.Click("Background/ConfirmBtn4");
    EXPECT_EQ(chosen, (std::vector<int>{1, 3}));
}

// Expected offsets as factors, because the bubble's size is known only once its text is measured.
// AboveLeft has dx -1 and dy 1: with a bubble 100 x 60 and the 80 x 40 target at (300, 200), the
// centre is (300 - 90, 200 + 50) = (210, 250). The bubble's right edge is then 260, the target's
// left edge, and its lower edge 220, the target's top. bx covers the cases that align to the
// target's centre.
struct PlaceCase {
    const char* name;
    TipsInit::TipsAndTargetAnchorPoint anchor;
    TipsInit::Align align;
    float dx, dy;  // bubble centre minus target centre, in halves of (target + bubble) sizes
    float bx;      // and in halves of the bubble width alone
};

class TipsPlacement : public CommonPopupWorld, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TipsPlacement, TheBubbleSitsBesideItsTarget) {
    const PlaceCase& c = GetParam();
    // A target widget on a canvas of its own, in design units as every canvas of the client.
    engine::GameObject& canvasGo = world.World().CreateObject("TargetCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = kWindowWidth;
    canvas.pixelHeight = kWindowHeight;
    UseDesignSize(canvasGo);
    engine::GameObject& target = world.World().CreateObject("Target");
    target.SetParent(&canvasGo, false);
    auto& tr = target.AddComponent<engine::RectTransform>();
    // Both anchors at the lower left corner and a centred pivot make anchoredPosition the target's
    // centre in canvas units, so 300 and 200 can stand directly in the expected values.
    tr.SetAnchorsAndPivot({0, 0}, {0.5f, 0.5f});
    tr.anchoredPosition = {300, 200};
    tr.sizeDelta = {80, 40};
    // The target was placed after its canvas was made, so the layout is brought up to date before
    // the tips read where the target is.
    canvas.RebuildLayout();
    Popups::ShowTips(target, "Title", "Some words", c.anchor, c.align, TipsCloseType::CustomClose);
    auto& tips = Panel<TipsNotification>(UINotificationUtil::TipsNotificationPath);
    const engine::Vector2 size = tips.bgRect().sizeDelta;
    const engine::Vector2 at = tips.bgRect().Position();
    // The bubble's measured size goes into the expectation, so a change of font or text does not
    // break the case. For AboveFromCentreRight dx is 0 and bx is 1: the centre lies half a bubble
    // right of 300, which puts the bubble's left edge on the target's centre.
    EXPECT_FLOAT_EQ(at.x, 300 + c.dx * (80 + size.x) * 0.5f + c.bx * size.x * 0.5f) << c.name;
    EXPECT_FLOAT_EQ(at.y, 200 + c.dy * (40 + size.y) * 0.5f) << c.name;
    EXPECT_LE(size.x, tips.textMaxWidth + 20.0f) << "at most the text limit plus the margin";
}

using A = TipsInit::TipsAndTargetAnchorPoint;
using L = TipsInit::Align;
// The anchor picks above, below or centred, and the align picks the horizontal edges that meet.
// The last three numbers of a case are dx, dy and bx in that order; the start-up suite further
// down lists the vertical factor first.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TipsPlacement,
    ::testing::Values(PlaceCase{"AboveLeft", A::TipsDownAndTargetUp, L::TipsRightAndTargetLeft, -1, 1, 0},
                      PlaceCase{"BelowRight", A::TipsUpAndTargetDown, L::TipsLeftAndTargetRight, 1, -1, 0},
                      PlaceCase{"Centred", A::Middle, L::Middle, 0, 0, 0},
                      PlaceCase{"AboveFromCentreRight", A::TipsDownAndTargetUp, L::TipsLeftAndTargetMiddle, 0, 1, 1},
                      PlaceCase{"BelowFromCentreLeft", A::TipsUpAndTargetDown, L::TipsRightAndTargetMiddle, 0, -1, -1}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

// An 80 x 40 widget on a window-sized canvas of its own, for the tips to point at.
engine::GameObject& MakeTipsTarget(sim::test::TestWorld& world, const char* canvasName) {
    engine::GameObject& canvasGo = world.World().CreateObject(canvasName);
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = kWindowWidth;
    canvas.pixelHeight = kWindowHeight;
    UseDesignSize(canvasGo);
    engine::GameObject& target = world.World().CreateObject("Target");
    target.SetParent(&canvasGo, false);
    target.AddComponent<engine::RectTransform>().sizeDelta = {80, 40};
    canvas.RebuildLayout();
    return target;
}

TEST_F(SharedPopups, AnOutsideTouchClosesTheBubbleButNotInTheFirstTenthOfASecondNorOnIt) {
    engine::GameObject& target = MakeTipsTarget(world, "TouchCanvas");
    Popups::ShowTips(target, "T", "words", TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::Middle,
                     TipsCloseType::ClickOutSideClose);
    auto& tips = Panel<TipsNotification>(UINotificationUtil::TipsNotificationPath);
    engine::Canvas* root = engine::Canvas::Of(tips.GetGameObject());
    ASSERT_NE(root, nullptr);
    // Pointer events take screen points while the bubble's rectangle is in canvas units, so the
    // centre is converted once, while the bubble is in place.
    const engine::Vector2 inside = root->CanvasToScreen(tips.bgRect().CanvasRect().Center());
    // Press and release each get a frame of 0.02 s, so a whole touch takes 0.04 s. The first touch
    // therefore ends well inside the tenth of a second in which outside touches are ignored.
    const auto touch = [&](engine::Vector2 at) {
        engine::EventSystem::Current().PointerDown(at);
        world.Frame(0.02f);
        engine::EventSystem::Current().PointerUp(at);
        world.Frame(0.02f);
    };
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath);
    touch({1, 1});
    EXPECT_TRUE(d.State("").visible) << "too soon after showing";
    // Moves past the ignored start before the touch on the bubble, so that this touch is judged by
    // its place alone and not by its time.
    Run(0.2f);
    touch(inside);
    EXPECT_TRUE(d.State("").visible) << "a touch on the bubble";
    touch({1, 1});
    EXPECT_FALSE(d.State("").visible);
}

TEST_F(SharedPopups, ADelayedTipsShowsHalfASecondLaterUnlessItsHandleHidesItFirst) {
    engine::GameObject& target = MakeTipsTarget(world, "DelayCanvas");
    // Returns the handle of the delayed show, which is what Hide takes later. CustomClose keeps
    // outside touches out of the test, so only a handle or another show can change what is seen.
    const auto later = [&target](const std::string& text) {
        return TipsNotification::SetTipsDelayHalf(target, "T", text, TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp,
                                                  TipsInit::Align::Middle, TipsCloseType::CustomClose);
    };
    const auto shown = [] {
        engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::TipsNotificationPath);
        return popup != nullptr && popup->IsVisible();
    };
    const auto text = [] { return UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath).ReadText("Bg/Text"); };
    // Before the tips popup exists a hide does nothing: the delayed show still comes.
    const int first = later("first");
    TipsNotification::Hide(first);
    // Checked on both sides of the half second: at 0.4 s nothing is shown, and at 0.6 s the bubble
    // is up.
    Run(0.4f);
    EXPECT_FALSE(shown()) << "not before half a second";
    Run(0.2f);
    ASSERT_TRUE(shown());
    TipsNotification::Hide(first);
    Settle();
    EXPECT_FALSE(shown()) << "the handle closes the bubble its delay showed";

    const int cancelled = later("cancelled");
    Run(0.3f);
    TipsNotification::Hide(cancelled);
    // In all 0.8 s have passed since the request, well beyond its due time, so a show that was
    // merely late would have been caught.
    Run(0.5f);
    EXPECT_FALSE(shown()) << "hidden within the half second: never shown";

    const int replaced = later("replaced");
    Popups::ShowTips(target, "T", "direct", TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::Middle,
                     TipsCloseType::CustomClose);
    Run(0.6f);
    ASSERT_TRUE(shown());
    EXPECT_EQ(text(), "direct") << "a direct show cancels the delayed one";
    // Both handles are out of date: one belongs to a delay that the direct show cancelled, the
    // other to a bubble closed long ago. If Hide closed whatever is on screen instead of matching
    // the handle, "direct" would vanish here.
    TipsNotification::Hide(replaced);
    TipsNotification::Hide(first);
    Settle();
    EXPECT_TRUE(shown()) << "stale handles close nothing";
}

// A run item's card: the widgets SetGameUIItem fills, on a canvas, and the sprites it may load.
struct RunItemCard {
    explicit RunItemCard(sim::test::TestWorld& w) {
        engine::GameObject& canvasGo = w.World().CreateObject("CardCanvas");
        canvasGo.AddComponent<engine::Canvas>();
        const auto part = [&](const char* objectName) -> engine::GameObject& {
            engine::GameObject& o = w.World().CreateObject(objectName);
            o.SetParent(&canvasGo, false);
            o.AddComponent<engine::RectTransform>();
            return o;
        };
        // The card keeps plain pointers to components that the test world owns, so it may be used
        // only while that world is alive.
        icon = &part("Icon").AddComponent<engine::Image>();
        bg = &part("Bg").AddComponent<engine::Image>();
        frame = &part("Frame").AddComponent<engine::Image>();
        name = &part("Name").AddComponent<engine::Text>();
        intro = &part("Intro").AddComponent<engine::Text>();
        rarity = &part("Rarity").AddComponent<engine::Text>();
        engine::GameObject& b = part("Button");
        b.AddComponent<engine::Image>();
        button = &b.AddComponent<engine::Button>();
        // Sprites of three atlases; each w x h pixels.
        for (const auto& [atlasName, sprites] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"Items", {"sword", "skinSword", "coin", "card", "frame_1", "frame_2", "frame_3", "frame_4", "cardBg_1", "cardBg_4"}},
                 {"CardRewardNotification", {"rewardsGiftBox_1", "rewardsGiftBox_soul_1"}},
                 {"NewCardBoxNotiffiction", {"newCardFrameBig_3", "newCardFrameBig_collection_3"}}}) {
            engine::GameObject& atlas = w.World().CreateObject(atlasName);
            for (const std::string& sprite : sprites) {
                engine::GameObject& o = w.World().CreateObject(sprite);
                o.SetParent(&atlas, false);
                // Every sprite is 30 x 20. An icon that takes its sprite's own size is thus told
                // apart from the 60 x 60 used when no sprite is found.
                o.AddComponent<engine::SpriteRenderer>().sprite =
                    engine::Sprite::Create(engine::Texture::Solid(sprite, 30, 20, engine::Color::White()));
            }
            SpriteManager::AddSprite(atlas, true);
        }
    }
    // Fixes the arguments the tests do not vary, among them the background prefix "Items/cardBg_".
    // Only the frame's prefix and the press callback can be changed, and no release callback is
    // passed.
    void Fill(int type, const std::string& config, const std::string& rarityPrefix = "Items/frame_",
              std::function<void()> down = nullptr) {
        UIUtils::SetGameUIItem(type, config, button, *icon, bg, frame, name, intro, rarity, rarityPrefix, "Items/cardBg_",
                               0, 2, std::move(down), nullptr);
    }
    // Loads through the same manager the card uses, so the tests can compare sprite pointers and
    // not only names.
    static SpritePtr Sprite(const std::string& path) { return SpriteManager::LoadSpriteForce(path); }
    engine::Image *icon, *bg, *frame;
    engine::Text *name, *intro, *rarity;
    engine::Button* button;
};

TEST_F(SharedPopups, RunItemCardsShowTheirItemByTypeAndHoldingOneShowsItsTips) {
    tables->Table("WeaponConfig", {{"Sword", {{"Sprite", "Items/sword"}, {"Rarity", "2"}, {"Name_I2Localize", "Sword_Name"}}}});
    tables->Table("SkinConfig", {{"Plain", {{"BaseWeaponSpritePath", ""}}}, {"Gold", {{"BaseWeaponSpritePath", "Items/skinSword"}}}},
                  true);
    tables->Table("GoldConfig", {{"souls", {{"Type", "1"}, {"Money", "5"}, {"Rarity", "1"}, {"Sprite", "Items/coin"}}},
                                 {"books", {{"Type", "4"}, {"Money", "3"}, {"Rarity", "1"}, {"Name_I2Localize", "Book_Name"},
                                            {"Introduce_I2Localize", "Book_Intro"}}}});
    // Each row isolates one rule: Big has rarity 4 and uses the caller's background prefix, Rare
    // is a rarity 3 card of the collection, Lost names a sprite that does not exist, and Kept with
    // Kept2 is one card at its base and at level 2.
    tables->Table("CardConfig", {{"Big", {{"Icon", "Items/card"}, {"CardRarity", "4"}}},
                                 {"Rare", {{"Icon", "Items/card"}, {"CardRarity", "3"}, {"IsCollect", "1"}}},
                                 {"Lost", {{"Icon", "Items/none"}, {"CardRarity", "3"}}},
                                 {"Kept", {{"Icon", "Items/card"}, {"CardRarity", "1"}, {"Introduction_I2Localize", "Kept_Intro"}}},
                                 {"Kept2", {{"Icon", "Items/card"}, {"CardRarity", "1"}, {"Introduction_I2Localize", "Kept2_Intro"}}}});
    tables->Table("NewCardPackageConfig", {{"Kept", {{"Rarity", "1"}}}}, true);
    tables->Load();
    RunItemCard card(world);

    // The config of a type 1 item is the weapon and its skin joined by '^'. Plain has no sprite of
    // its own, so the weapon's is expected, while Gold below replaces it.
    card.Fill(1, "Sword^Plain");
    EXPECT_EQ(card.icon->sprite, RunItemCard::Sprite("Items/sword")) << "an empty skin sprite list keeps the weapon's";
    EXPECT_FALSE(card.bg->GetGameObject().ActiveSelf());
    EXPECT_EQ(card.frame->sprite, RunItemCard::Sprite("Items/frame_2"));
    EXPECT_EQ(card.name->color, UIUtils::GetGameItemColor(2));
    EXPECT_EQ(card.icon->Rect().sizeDelta, (engine::Vector2{30, 20}));
    // These two checks give the next comparison its worth: if the skin's sprite were missing or
    // were the weapon's own, the Gold case could pass without the skin ever being used.
    ASSERT_NE(RunItemCard::Sprite("Items/skinSword"), nullptr);
    ASSERT_NE(RunItemCard::Sprite("Items/skinSword"), RunItemCard::Sprite("Items/sword"));
    card.Fill(1, "Sword^Gold");
    EXPECT_EQ(card.icon->sprite, RunItemCard::Sprite("Items/skinSword"));

    // The atlas holds both rewardsGiftBox_1 and rewardsGiftBox_soul_1, so a plain prefix plus
    // rarity would also find a picture. The souls row must pick the soul one, and only under this
    // prefix.
    card.Fill(2, "souls", "CardRewardNotification/rewardsGiftBox_");
    EXPECT_EQ(card.frame->sprite, RunItemCard::Sprite("CardRewardNotification/rewardsGiftBox_soul_1"));
    card.Fill(2, "souls", "Items/frame_");
    EXPECT_EQ(card.frame->sprite, RunItemCard::Sprite("Items/frame_1")) << "another prefix is kept";

    int downs = 0;
    // The card and its tips draw on different texts: the card shows a fixed book name with the
    // row's Money, 3, worked into the sentence, while holding the button shows the terms named in
    // the GoldConfig row.
    card.Fill(2, "books", "Items/frame_", [&downs] { ++downs; });
    EXPECT_EQ(card.name->text, "传奇书籍");
    EXPECT_EQ(card.intro->text, "一本传奇书<color=#F7C323>经验*3</color>");
    // The caller's own press callback runs in addition to the tips, not in place of them.
    card.button->onPointerDown.Emit();
    EXPECT_EQ(downs, 1);
    UIDriver tips = UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath);
    EXPECT_TRUE(tips.State("").visible);
    EXPECT_EQ(tips.ReadText("Bg/Title"), "Config/GoldConfig/Book_Name") << "the tips show the gold row's own texts";
    EXPECT_EQ(tips.ReadText("Bg/Text"), "Config/GoldConfig/Book_Intro");
    card.button->onPointerUp.Emit();
    Settle();
    EXPECT_FALSE(tips.State("").visible);

    card.Fill(3, "Big");
    EXPECT_TRUE(card.bg->GetGameObject().ActiveSelf());
    EXPECT_EQ(card.bg->sprite, RunItemCard::Sprite("Items/cardBg_4"));
    // At rarity 3 the background no longer comes from the caller's prefix: Items has no cardBg_3,
    // and the frame is taken from the new card box atlas. IsCollect then chooses the collection
    // version; Lost, without it, gets the plain newCardFrameBig_3.
    card.Fill(3, "Rare");
    EXPECT_EQ(card.bg->sprite, RunItemCard::Sprite("NewCardBoxNotiffiction/newCardFrameBig_collection_3"));
    EXPECT_EQ(card.rarity->text, "传说典藏卡牌");
    card.Fill(3, "Lost");
    EXPECT_EQ(card.icon->Rect().sizeDelta, (engine::Vector2{60, 60})) << "no sprite";
    EXPECT_EQ(card.bg->sprite, RunItemCard::Sprite("NewCardBoxNotiffiction/newCardFrameBig_3"));

    // A card of the collection: its own introduction until the player has it at level 1 or more,
    // then that of the levelled card.
    tables->store.mutableData().newCardPackageData->AddCard("Kept");
    card.Fill(7, "Kept");
    EXPECT_EQ(card.intro->text, "Config/CardConfig/Kept_Intro");
    EXPECT_EQ(card.bg->sprite, RunItemCard::Sprite("Items/cardBg_1"));
    // Level 2 moves the lookup to the row whose id is the card's id followed by the level, so
    // "Kept" reads its introduction from "Kept2".
    tables->store.mutableData().newCardPackageData->SetCardLevel("Kept", 2);
    card.Fill(7, "Kept");
    EXPECT_EQ(card.intro->text, "Config/CardConfig/Kept2_Intro");

    // Cleared first, so that anything drawn before the exception would show. A type that is
    // refused must leave the card untouched.
    card.icon->sprite = nullptr;
    EXPECT_ANY_THROW(card.Fill(8, "x"));
    EXPECT_EQ(card.icon->sprite, nullptr) << "nothing drawn for another type";
}

TEST_F(SharedPopups, TheRulesPageShowsOneEntryPerHeadingAndHidesTheRest) {
    Popups::ShowCommonRuleNotification("eight");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::CommonRuleNotification);
    EXPECT_EQ(Panel<CommonRuleNotification>(UINotificationUtil::CommonRuleNotification).count(), 8);
    EXPECT_EQ(PlainControls(d.Root()), std::vector<std::string>{}) << "its close carries the X";
    // The longer page was shown first on purpose: the five headings reuse the first five of eight
    // entries, and the other three must be hidden or they would show the old rule's text.
    Popups::ShowCommonRuleNotification("five");
    Settle();
    engine::GameObject& content = d.Get("Background/Scroll View/Viewport/Content");
    int shown = 0;
    // The template stays inactive, so this count covers the entries alone: five of the nine
    // children.
    for (engine::GameObject* child : content.Children()) shown += child->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(content.ChildCount(), 9u) << "the template and eight entries, kept";
    // The scrolled height follows the headings shown, 5 x 90 = 450, and not the eight entries
    // kept; otherwise the page would scroll into empty space.
    EXPECT_FLOAT_EQ(content.GetComponent<engine::RectTransform>()->sizeDelta.y, 5 * 90.0f);
    EXPECT_EQ(d.ReadText("Background/Title"), "Config/CommonRuleConfig/five");
    // Headings are numbered from 0 and the template takes child 0, so entry n sits at child n and
    // shows heading n - 1. Child 5 is the last one shown, with h4.
    EXPECT_EQ(content.Child(5).Find("Heading")->GetComponent<engine::Text>()->text, "Config/CommonRuleConfig/five_h4");
    tables->errors.clear();
    Popups::ShowCommonRuleNotification("none");
    EXPECT_EQ(tables->errors, (std::vector<std::string>{"不存在该规则"}));
}

TEST_F(SharedPopups, TheRewardRevealStepsThroughEveryRewardAndClosesAfterTheLast) {
    // The three lists run in parallel: type 0 with a count of 100, then type 4 with a count of 5.
    // Both ids are empty, since these two kinds are named without one.
    ASSERT_TRUE(UIUtils::NewOpenBox(0, std::vector<int32_t>{0, 4}, std::vector<std::optional<std::string>>{"", ""},
                                    std::vector<int32_t>{100, 5}, true, true));
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::OpenTreasureNotification);
    auto& reveal = Panel<OpenTreasureNotification>(UINotificationUtil::OpenTreasureNotification);
    EXPECT_EQ(reveal.rewardCount(), 2u);
    EXPECT_EQ(d.ReadText("Item/Name"), "钻石 100枚");
    EXPECT_EQ(d.ReadText("Item/Rarity"), "稀有");
    EXPECT_TRUE(d.State("Item/RewardLight/Type1").active);
    d.Click("Item/NextBtn");
    EXPECT_EQ(reveal.curItemObjIndex(), 1);
    EXPECT_EQ(d.ReadText("Item/Name"), "魔晶 5个");
    // The index already stands on the last of two rewards, so this click has nothing to step to
    // and closes the popup.
    d.Click("Item/NextBtn");
    Settle();
    EXPECT_FALSE(d.State("").visible);
    EXPECT_EQ(tables->store.diamond(), 0) << "the reveal grants nothing";

    // A server push without rewards opens nothing.
    net::S2C_OpenTreasure empty;
    empty.openTreasureId = 1;
    // The list is present but has no entries, which is a different case from a push whose list is
    // missing.
    empty.itemData = std::vector<std::shared_ptr<net::S2C_TreasureItemData>>{};
    Popups::ShowOpenTreasureNotification(empty);
    Settle();
    EXPECT_FALSE(d.State("").visible);
    // A push names its rows; diamonds and crystals show the pushed counts.
    net::S2C_OpenTreasure push;
    push.openTreasureId = 1;
    auto entry = std::make_shared<net::S2C_TreasureItemData>();
    entry->openTreasureItemId = "gem";
    entry->num = 42;
    push.itemData = std::vector<std::shared_ptr<net::S2C_TreasureItemData>>{entry};
    push.isDontPlayOpenTreasureAnimation = true;
    Popups::ShowOpenTreasureNotification(push);
    Settle();
    EXPECT_TRUE(d.State("").visible);
    EXPECT_EQ(d.ReadText("Item/Name"), "钻石 42枚");
}

// The reveal's sounds (heard through the recording player): the chest's as an animated reveal
// begins, then each reward's by its kind as it is shown; the chest gets its colour's animation.
class RevealSounds : public SharedPopups {
protected:
    void SetUp() override {
        SharedPopups::SetUp();
        std::vector<EffectSounds::Clip> clips;
        for (const char* name : {"OpenUITreasure", "UITreasureDiamond", "UITreasureSkin", "UITreasureCharacter",
                                 "UITreasureCardPackage", "UITreasureCard", "UITreasureNormalGetReward", "UnlockChime"}) {
            clips.push_back({name, name, 1});
        }
        sounds.emplace(std::move(clips));
        savedLoader = UIGoodsItem::controllerLoader;
        UIGoodsItem::controllerLoader = [](const std::string& path) {
            auto c = std::make_shared<engine::AnimatorController>();
            c->name = path;
            engine::AnimatorState state;
            state.name = "Play";
            state.clip = std::make_shared<engine::AnimationClip>();
            c->layers.push_back({"Base Layer", {state}, ""});
            return std::shared_ptr<const engine::AnimatorController>(c);
        };
        Rows settings;
        for (const char* kind : {"OpenUI", "UITreasureDiamond", "UITreasureSkin", "UITreasureCharacter", "UITreasureCardPackage",
                                 "UITreasureCard", "UITreasureNormalGetReward"}) {
            // The chest's row breaks the pattern of the others. UITreasureSkin becomes the setting
            // UITreasureSkinSoundEffect with the sound UITreasureSkin, whereas OpenUI becomes
            // OpenUITreasureSoundEffect with the sound OpenUITreasure.
            const std::string sound = std::string(kind) == "OpenUI" ? "OpenUITreasure" : kind;
            settings.push_back({std::string(kind) + (std::string(kind) == "OpenUI" ? "TreasureSoundEffect" : "SoundEffect"),
                                {{"Value2", sound}}});
        }
        tables->Table("BaseSettingConfig", settings, true);
        tables->Table("PropertyConfig", {{"Hero", {}}}, true);
        tables->Table("CardPackageConfig", {{"Pack", {}}}, true);
        tables->Table("CardConfig", {{"Card", {}}}, true);
        // An unlock item names its sound in its own row, not in the settings, so a sound of its
        // own here shows which of the two was used.
        tables->Table("UnlockItemConfig", {{"7", {{"UnlockSoundEffect", "UnlockChime"}}}}, true);
        tables->Load();
    }
    void TearDown() override {
        // The loader is restored and the sounds are dropped before the base class tears down the
        // world they were used with.
        UIGoodsItem::controllerLoader = savedLoader;
        sounds.reset();
        SharedPopups::TearDown();
    }
    std::vector<std::string> Played() const { return sounds->Played(); }
    // Every reward has rarity 1 and a range of the single number 3, so the tests differ only in
    // type and id, the two things that choose the sound.
    static std::shared_ptr<const config::OpenTreasureItemConfigRow> Reward(int type, std::string itemId) {
        auto row = std::make_shared<config::OpenTreasureItemConfigRow>();
        row->Type = type;
        row->Rarity = 1;
        row->itemId = std::move(itemId);
        row->RangeNum = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3});
        return row;
    }
    static std::shared_ptr<const config::OpenTreasureConfigRow> Chest(int colour) {
        auto chest = std::make_shared<config::OpenTreasureConfigRow>();
        chest->TreasureColor = colour;
        return chest;
    }
    std::optional<EffectSounds> sounds;
    std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> savedLoader;
};

TEST_F(RevealSounds, ADiamondRevealPlaysTheChestSoundThenTheDiamondSound) {
    // The third argument is false when the opening animation plays and true when it is skipped.
    // Colour 2 shows up again as OpenTreasure2 in the controller's path checked below.
    Popups::ShowOpenTreasureNotification(Chest(2), {Reward(0, "")}, false, 0);
    Settle();
    EXPECT_EQ(Played(), (std::vector<std::string>{"OpenUITreasure", "UITreasureDiamond"}));
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::OpenTreasureNotification);
    const auto* chest = d.Get("Effect/Treasure").GetComponent<engine::Animator>();
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->Controller(), nullptr);
    EXPECT_EQ(chest->Controller()->name, "Assets.Resources.Animation.UI.OpenTreasure2.OpenTreasure2_Controller.controller");

    // Without the animation the chest stays silent and loses its animation; the reward still sounds.
    Popups::ShowOpenTreasureNotification(nullptr, {Reward(6, "")}, true, 0);
    Settle();
    // Played keeps everything since SetUp, so the second reveal adds one entry to the first two. A
    // second OpenUITreasure here would mean that the skipped chest still sounded.
    EXPECT_EQ(Played(), (std::vector<std::string>{"OpenUITreasure", "UITreasureDiamond", "UITreasureDiamond"}));
    EXPECT_EQ(chest->Controller(), nullptr);
    EXPECT_FALSE(d.Get("Effect/Treasure").GetComponent<engine::Image>()->Enabled());
}

// The chest is drawn only as its opening's frames: once through in its second, the last held
// behind the reward; a reveal without the animation leaves it undrawn.
TEST_F(RevealSounds, TheChestIsDrawnAsItsOpeningsFramesOnceThrough) {
    // Five frames over one second give each 0.2 s. Sampling from 0.1 s in steps of 0.2 s lands in
    // the middle of each frame, away from the changes, and the sixth sample at 1.1 s lies past the
    // end, where the fifth frame must hold and not start over.
    UIGoodsItem::controllerLoader = [](const std::string& path) { return test::FramedController(path, 1.0f, false, test::FrameNames("open", 1, 5)); };
    Popups::ShowOpenTreasureNotification(Chest(1), {Reward(0, "")}, false, 0);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::OpenTreasureNotification);
    const auto& chest = *d.Get("Effect/Treasure").GetComponent<engine::Image>();
    // Gives "-" for an image that is off or has no sprite, so "not drawn" can be compared like a
    // frame's name.
    const auto shown = [&chest] { return chest.Enabled() && chest.sprite ? chest.sprite->GetTexture()->Name() : std::string("-"); };
    std::vector<std::string> seen;
    Run(0.1f, 0.01f);
    for (int i = 0; i < 6; ++i) {  // at 0.1 s, 0.3 s, ... 1.1 s
        seen.push_back(shown());
        Run(0.2f, 0.01f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"open1", "open2", "open3", "open4", "open5", "open5"}));
    Popups::ShowOpenTreasureNotification(nullptr, {Reward(6, "")}, true, 0);
    Run(0.1f, 0.01f);
    EXPECT_EQ(shown(), "-");
}

TEST_F(RevealSounds, EachRewardSoundsByItsKindAsTheButtonStepsToIt) {
    struct Case {
        int type;
        const char* itemId;
        const char* sound;
    };
    // Types 0 and 6 share the diamond sound, and types 8 and 11 the general one. The unlock item
    // comes last, so its own sound must follow rewards that took theirs from the settings.
    const Case cases[] = {{0, "", "UITreasureDiamond"},       {6, "", "UITreasureDiamond"},
                          {1, "Scat3", "UITreasureSkin"},     {2, "Hero", "UITreasureCharacter"},
                          {4, "Pack", "UITreasureCardPackage"}, {5, "Card", "UITreasureCard"},
                          {8, "2", "UITreasureNormalGetReward"}, {11, "2", "UITreasureNormalGetReward"},
                          {3, "7", "UnlockChime"}};
    std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> rewards;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        rewards.push_back(Reward(c.type, c.itemId));
        expected.emplace_back(c.sound);
    }
    Popups::ShowOpenTreasureNotification(nullptr, rewards, true, 0);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::OpenTreasureNotification);
    // The first reward sounds as the popup opens, so the nine rewards need eight clicks. A ninth
    // would close the popup and break the check that the last reward is still shown.
    for (std::size_t i = 1; i < rewards.size(); ++i) d.Click("Item/NextBtn");
    EXPECT_EQ(Played(), expected);
    EXPECT_TRUE(d.State("").visible) << "the last reward is shown";
}

TEST_F(SharedPopups, ABoxGrantedUnopenedIsRevealedAsTheBoxWithItsPictureAndCount) {
    // A gift pack's bundle: diamonds and one box, which shows as its first display entry's material.
    tables->Table("NewTreasureConfig", {{"1001", {{"Rarity", "1"}, {"ForUIType", "2;0"}, {"ForUINum", "50;20"}}}}, true);
    tables->Load();
    engine::GameObject& atlas = world.World().CreateObject("Money");
    engine::GameObject& star = world.World().CreateObject("Star_Big");
    star.SetParent(&atlas, false);
    star.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid("star", 4, 4, engine::Color::White()));
    SpriteManager::AddSprite(atlas, true);
    ASSERT_TRUE(UIUtils::NewOpenBox(5, std::vector<int32_t>{0, 30}, std::vector<std::optional<std::string>>{"", "1001"},
                                    std::vector<int32_t>{60, 2}, true, true));
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::OpenTreasureNotification);
    EXPECT_EQ(d.ReadText("Item/Name"), "钻石 60枚");
    d.Click("Item/NextBtn");
    EXPECT_EQ(d.ReadText("Item/Name"), "Config/NewTreasureConfig/未知 2个") << "the box's name term, untranslated here";
    EXPECT_EQ(d.ReadText("Item/Rarity"), UIUtils::GetGameItemColorStr(1)) << "the box's own rarity";
    EXPECT_TRUE(d.State("Item/RewardLight/Type6").active);
    EXPECT_FALSE(d.State("Item/RewardLight/Type1").active) << "no diamond picture for the box";
    const auto* picture = d.Get("Item/RewardLight/Type6/Type0Image").GetComponent<engine::Image>();
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite, SpriteManager::LoadSpriteForce("Money/Star_Big")) << "the first display entry's picture";

    // A box id that is no number, or that the table lacks, is logged.
    tables->errors.clear();
    // Two ways to fail, each with its own message: "7x" cannot be read as a number, while "77" can
    // but has no row. The call still returns true, so a caller cannot tell from the result that a
    // box was not found.
    ASSERT_TRUE(UIUtils::NewOpenBox(0, std::vector<int32_t>{30, 30}, std::vector<std::optional<std::string>>{"7x", "77"},
                                    std::vector<int32_t>{1, 1}, true, false));
    EXPECT_EQ(tables->errors, (std::vector<std::string>{"宝箱ID7x转换Int失败", "NewTreasureConfig 77 找不到"}));
}

// Two panels on screen both hear one reward reply and both draw it; the account store alone
// mirrors the grant (from the reply its own request waits for), so drawing credits nothing.
class RewardListenerPanel : public BaseUIPanel {
public:
    int heard = 0;
    void OnReply(const net::S2C_OpenBox& m) {
        ++heard;
        UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    }
};

TEST_F(SharedPopups, ARewardReplyHeardByTwoShownPanelsIsCreditedOnceAndMalformedOnesNever) {
    engine::ComponentRegistry::Global().TypeOf<RewardListenerPanel>();
    auto& a = world.World().CreateObject("PanelA").AddComponent<RewardListenerPanel>();
    auto& b = world.World().CreateObject("PanelB").AddComponent<RewardListenerPanel>();
    // The balance stands at 10 and the reply also carries 10. If drawing granted the reward, one
    // panel would make it 20 and both would make it 30.
    tables->store.SetDiamond(10);  // what the store already took from the server's grant
    net::S2C_OpenBox reply;
    reply.rtCode = 2001;
    reply.typeArray = std::vector<int32_t>{0};
    reply.configArray = std::vector<std::optional<std::string>>{std::string()};
    reply.numArray = std::vector<int32_t>{10};
    a.OnReply(reply);
    b.OnReply(reply);
    Settle();
    EXPECT_EQ(a.heard + b.heard, 2);
    EXPECT_EQ(tables->store.diamond(), 10) << "drawn twice, credited once (by the store)";
    auto& reveal = Panel<OpenTreasureNotification>(UINotificationUtil::OpenTreasureNotification);
    // Both panels draw into the one cached popup. A count of 2 would mean the second drawing was
    // added to the first.
    EXPECT_EQ(reveal.rewardCount(), 1u) << "the second drawing replaced the first";

    // One type against no counts: the lists no longer match in length, so the bundle is logged
    // once and dropped before it is drawn.
    reply.numArray = std::vector<int32_t>{};
    tables->errors.clear();
    a.OnReply(reply);
    EXPECT_EQ(tables->errors.size(), 1u) << "a bundle with a short list is refused";
    EXPECT_EQ(tables->store.diamond(), 10);
}

TEST_F(SharedPopups, PricesTurnRedWhenShortAndTheConfirmChecksTheBalanceAgain) {
    tables->store.SetDiamond(5);
    // The first number is the balance and the second the price. A balance of 5 against 10 is red;
    // a balance equal to the price, as in the next check, already counts as enough. The last
    // argument only changes the price's colour, from white to that of the money.
    EXPECT_EQ(UIUtils::MoneyCostTextNew(0, 10, false), "<color=#FF050B>5</color>/<color=#FFFFFF>10</color>");
    tables->store.SetDiamond(10);
    EXPECT_EQ(UIUtils::MoneyCostTextNew(0, 10, false), "<color=#F7C323>10</color>/<color=#FFFFFF>10</color>");
    EXPECT_EQ(UIUtils::MoneyCostTextNew(0, 10, true), "<color=#F7C323>10</color>/<color=#43CFFF>10</color>");
    EXPECT_EQ(UIUtils::MoneyCostTextNew1(1, 7, true), "<color=#EECB4D>7</color>") << "the money's own colour";

    int bought = 0;
    // Two prices in one dialog: 10 of type 0 and 3 of type 4, which gives one line of the message
    // each.
    UIUtils::ShowMoreToastToBuy({0, 4}, {10, 3}, [&] { ++bought; });
    Settle();
    UIDriver confirm = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
    EXPECT_EQ(confirm.ReadText("Background/Scroll/Content/Message"), "钻石耗费\n魔晶耗费\n");
    // The dialog opened at a balance of 10, so a check made only at opening would let the purchase
    // through. With 4 left the confirm button must test again, refuse, and tell the player once
    // however many prices are asked.
    tables->store.SetDiamond(4);  // spent elsewhere while the dialog was open
    confirm.Click("Background/ConfirmBtn");
    Settle();
    EXPECT_EQ(bought, 0);
    auto& toast = Panel<ToastNotification>(UINotificationUtil::ToastNotificationPath);
    EXPECT_EQ(toast.curShowNum(), 1) << "the not-enough toast, and only one";
    EXPECT_FALSE(confirm.State("").visible) << "no shop offer for diamonds";

    // Both balances now cover their earlier prices, so this is the case where the confirm button
    // does run the purchase, exactly once.
    tables->store.SetDiamond(10);
    tables->store.SetCrystal(3);
    UIUtils::ShowToastToBuy(0, 10, [&] { ++bought; });
    Settle();
    confirm.Click("Background/ConfirmBtn");
    EXPECT_EQ(bought, 1);

    // Short of new-year money: the toast, then the shop offer.
    UIUtils::ShowToastToBuy(1, 30, [&] { ++bought; });
    Settle();
    confirm.Click("Background/ConfirmBtn");
    Settle();
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(confirm.State("").visible);
    EXPECT_EQ(confirm.ReadText("Background/Scroll/Content/Message"), "萤石不足CardRewardShopTip");
    // A negative type is no money at all: the answer is false even though a price of 0 would be
    // covered by any balance.
    EXPECT_FALSE(UIUtils::ShowToastIfEnoughToBuy(-1, 0));
}

TEST_F(SharedPopups, HoldingATipsButtonShowsItsTipsUntilReleasedAndASecondSetUpReplacesThem) {
    engine::GameObject& canvasGo = world.World().CreateObject("ButtonCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = 960;
    canvas.pixelHeight = 540;
    engine::GameObject& go = world.World().CreateObject("Item");
    go.SetParent(&canvasGo, false);
    go.AddComponent<engine::RectTransform>().sizeDelta = {60, 60};
    go.AddComponent<engine::Image>();
    auto& button = go.AddComponent<engine::Button>();
    canvas.RebuildLayout();
    // Set up twice on purpose, as happens when a reused item is filled again. If the first
    // handlers stayed, one press would run both; the title, the text and the single release that
    // hides the tips all have to belong to the second.
    UIUtils::FastSetTipsBtn(button, "first", 0, 1, "First");
    UIUtils::FastSetTipsBtn(button, "second", 0, 1, "Second");
    button.onPointerDown.Emit();
    UIDriver tips = UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath);
    EXPECT_TRUE(tips.State("").visible);
    EXPECT_EQ(tips.ReadText("Bg/Title"), "Second");
    EXPECT_EQ(tips.ReadText("Bg/Text"), "second");
    button.onPointerUp.Emit();
    Settle();
    EXPECT_FALSE(tips.State("").visible);
}

TEST_F(SharedPopups, TheStringMultiSelectOpensPreselectedInOrderAndKeepsAtMostTheAskedNumber) {
    std::vector<std::vector<int>> ok, notOk;
    const auto keep = [](std::vector<std::vector<int>>& into) {
        return [&into](const std::vector<int>& v) { into.push_back(v); };
    };
    // The picks are given by index in the order they were made, with a limit of two. The template
    // is child 0, so option i sits at child i + 1: indexes 2 and 0 mark children 3 and 1, and
    // child 2, "b", stays unmarked.
    Popups::ShowBaseSelectArrayNotification({"a", "b", "c"}, {2, 0}, 2, keep(ok), keep(notOk), nullptr);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseSelectListNotificationPath);
    engine::GameObject& content = d.Get("Background/Scroll View/Viewport/Content");
    ASSERT_EQ(content.ChildCount(), 4u);
    const auto marked = [&](std::size_t item) { return content.Child(item).Find("SelectImage")->ActiveSelf(); };
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(content.Child(2).Find("Label")->GetComponent<engine::Text>()->text, "b");
    d.Click("Background/ConfirmBtn");
    ASSERT_EQ(ok.size(), 1u);
    // The answer keeps the order of picking, 2 before 0, and is not sorted. That order also
    // decides which pick is given up next.
    EXPECT_EQ(ok[0], (std::vector<int>{2, 0}));
    // A third pick lets go of the earliest one.
    content.Child(2).GetComponent<engine::Button>()->onClick.Emit();
    d.Click("Background/ConfirmBtn");
    EXPECT_EQ(ok.back(), (std::vector<int>{0, 1}));

    // The smallest int stands for "no fixed number", so confirming with nothing picked goes to the
    // ok callback with an empty list and not to the other one.
    Popups::ShowBaseSelectArrayNotification({"a", "b"}, {}, std::numeric_limits<int>::min(), keep(ok), keep(notOk), nullptr);
    Settle();
    d.Click("Background/ConfirmBtn");
    EXPECT_EQ(ok.back(), (std::vector<int>{})) << "any number, none included";
    EXPECT_TRUE(notOk.empty());
}

// The first scene's own dialog, as the scene file authors it.
constexpr const char* kStartupDialogScene = R"({"objects": [
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Dialog", "components": [
    {"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "Popup", "fields": {"elementCategory": "Init", "elementName": "Confirm"}},
    {"type": "PluginConfirmNotificationInit", "fields": {"confirmBtn": "ok", "cancelBtn": "no", "confirmBtnLabel": "okLabel",
      "cancelBtnLabel": "noLabel", "title": "title", "content": "content"}}],
   "children": [
    {"name": "Title", "id": "title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Content", "id": "content", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Ok", "id": "ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "id": "okLabel", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "No", "id": "no", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "id": "noLabel", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]}]})";

TEST_F(SharedPopups, TheStartUpDialogAsksWithoutQueueAndForgetsItsAnswersOnceClosed) {
    const auto roots = engine::BuildSceneObjects(world.World(), kStartupDialogScene, "FirstScene.scene");
    ASSERT_EQ(roots.size(), 1u);
    // When the scene builder hands back a template, a live copy has to be made from it before
    // anything runs; otherwise the built object is used as it is.
    if (roots[0]->IsTemplate()) world.World().Instantiate(*roots[0]);
    world.Frame();
    PluginConfirmNotificationInit* dialog = PluginConfirmNotificationInit::Instance.Get();
    ASSERT_NE(dialog, nullptr);
    int done = 0, cancelled = 0;
    // The two questions add different amounts, so the total shows whose callback ran: 1 is the
    // second alone, 10 the first alone, 11 both. The last argument shows or hides the cancel
    // button, which the second question turns off.
    PluginConfirmNotificationInit::ShowBaseConfirmNotification("Update", "first", [&] { done += 10; }, "Yes", "No",
                                                               nullptr, true);
    PluginConfirmNotificationInit::ShowBaseConfirmNotification("Update", "Download 3 MB?", [&] { ++done; }, "Yes", "No",
                                                               [&] { ++cancelled; }, false);
    EXPECT_EQ(dialog->content->text, "Download 3 MB?") << "the second question replaces the first";
    EXPECT_FALSE(dialog->cancelBtn->GetGameObject().ActiveSelf());
    dialog->confirmBtn->onClick.Emit();
    EXPECT_EQ(done, 1);
    Settle();
    auto& popup = *dialog->GetGameObject().GetComponent<engine::Popup>();
    EXPECT_FALSE(popup.IsVisible());
    // The button is pressed again once the dialog is closed. Its callbacks must be gone by then,
    // or a late press would run an answer to a question no longer on screen.
    dialog->confirmBtn->onClick.Emit();
    dialog->cancelBtn->onClick.Emit();
    EXPECT_EQ(done, 1) << "a closed dialog's buttons do nothing";
    EXPECT_EQ(cancelled, 0);
    PluginConfirmNotificationInit::Hide();
    Settle();
    // Hiding goes further than closing: once settled, the static instance is empty, so code that
    // uses it afterwards has to check it first.
    EXPECT_EQ(PluginConfirmNotificationInit::Instance.Get(), nullptr);
}

// The start-up scenes' toast, as the scene file authors it.
constexpr const char* kStartupToastScene = R"({"objects": [
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Toast", "components": [
    {"type": "RectTransform"}, {"type": "CanvasGroup"},
    {"type": "Popup", "fields": {"elementCategory": "Init", "elementName": "Toast"}},
    {"type": "ToastInit", "fields": {"container": "box"}}],
   "children": [
    {"name": "Container", "id": "box", "components": [{"type": "RectTransform"}], "children": [
     {"name": "Notification Title Container", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Notification Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]}]}]})";

TEST_F(SharedPopups, TheStartUpToastHidesOneAndAHalfSecondsAfterItsLastText) {
    const auto roots = engine::BuildSceneObjects(world.World(), kStartupToastScene, "FirstScene.scene");
    ASSERT_EQ(roots.size(), 1u);
    if (roots[0]->IsTemplate()) world.World().Instantiate(*roots[0]);
    world.Frame();
    const std::vector<ToastInit*> toasts = world.World().FindComponents<ToastInit>(true);
    ASSERT_EQ(toasts.size(), 1u);
    auto& toast = *toasts[0];
    engine::GameObject* object = &toast.GetGameObject();
    auto& popup = *object->GetComponent<engine::Popup>();
    // Text and visibility are separate here: the caller sets the text and shows the popup itself,
    // and either order of work must not assume that one does the other.
    toast.SetText("first");
    EXPECT_FALSE(popup.IsVisible()) << "setting the text does not show it";
    popup.Show();
    Run(1.0f);
    toast.SetText("second");
    // At 2.0 s the first text's countdown would have ended half a second ago, while the second,
    // set at 1.0 s, runs until 2.5 s. The 0.6 s further down reaches 2.6 s, just past it.
    Run(1.0f);
    EXPECT_TRUE(popup.IsVisible()) << "the second text restarted the countdown";
    EXPECT_EQ(toast.text().text, "second");
    Run(0.6f);
    Settle();
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_FALSE(toast.IsCountingDown());
}

// The start-up scenes' tips bubble, as the scene file authors it: margins 20 x 20 around the text.
constexpr const char* kStartupTipsScene = R"({"objects": [
 {"name": "TipsCanvas", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}], "children": [
  {"name": "Tips", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "CanvasGroup"},
    {"type": "Popup", "fields": {"elementCategory": "Init", "elementName": "Tips"}},
    {"type": "TipsInit", "fields": {"tipsTitleText": "title", "tipsText": "text", "bgRect": "bg"}}],
   "children": [
    {"name": "Bg", "id": "bg", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [120, 60]}}],
     "children": [
      {"name": "Title", "id": "title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Text", "id": "text", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [100, 40]}}, {"type": "Text"}]}]}]}]}]})";

// The factors work as in PlaceCase, but the vertical one comes first, and the extra horizontal one
// counts halves of the target's width and not of the bubble's. Cases cannot be copied from one
// suite to the other without reordering them.
struct StartupPlaceCase {
    const char* name;
    TipsInit::TipsAndTargetAnchorPoint anchor;
    TipsInit::Align align;
    float dy;   // bubble centre minus target centre, in halves of (target + bubble) heights
    float dx;   // in halves of (target + bubble) widths
    float dxt;  // in halves of the target's width alone
};

class StartupTipsPlacement : public CommonPopupWorld, public ::testing::WithParamInterface<StartupPlaceCase> {};

// The target's canvas draws at twice the bubble canvas's scale: the vertical step takes the
// target's height in the bubble's units, the horizontal one the target's own width.
TEST_P(StartupTipsPlacement, TheStartUpBubbleSitsBesideItsTargetByItsOwnArithmetic) {
    const StartupPlaceCase& c = GetParam();
    const auto roots = engine::BuildSceneObjects(world.World(), kStartupTipsScene, "FirstScene.scene");
    ASSERT_EQ(roots.size(), 1u);
    if (roots[0]->IsTemplate()) world.World().Instantiate(*roots[0]);
    world.Frame();
    const std::vector<TipsInit*> found = world.World().FindComponents<TipsInit>(true);
    ASSERT_EQ(found.size(), 1u);
    TipsInit& tips = *found[0];
    engine::Canvas* root = engine::Canvas::Of(tips.GetGameObject());
    ASSERT_NE(root, nullptr);
    // The bubble's canvas gets the same pixel size as the target's and keeps its own scale, so
    // only the factor of 2 set below separates their units.
    root->pixelWidth = 960;
    root->pixelHeight = 540;
    root->RebuildLayout();

    engine::GameObject& canvasGo = world.World().CreateObject("StartupTargetCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = 960;
    canvas.pixelHeight = 540;
    canvas.scaleFactor = 2.0f;
    engine::GameObject& target = world.World().CreateObject("Target");
    target.SetParent(&canvasGo, false);
    auto& tr = target.AddComponent<engine::RectTransform>();
    tr.SetAnchorsAndPivot({0, 0}, {0.5f, 0.5f});
    tr.anchoredPosition = {150, 100};  // (300, 200) on the screen
    tr.sizeDelta = {40, 20};           // 80 x 40 on the screen
    canvas.RebuildLayout();

    // The title is made much wider than the text so that the width check can tell which of the two
    // the bubble was measured by.
    const std::string longTitle = "A title much wider than the few words of the text below it";
    tips.SetTips(target, longTitle, "Few words", c.anchor, c.align);
    auto& popup = *tips.GetGameObject().GetComponent<engine::Popup>();
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(tips.tipsTitleText->text, longTitle);
    const engine::Vector2 size = tips.bgRect->sizeDelta;
    // The 20 is the scene's margin, the bubble's 120 less the text's 100, and it is kept around
    // whatever the text measures.
    EXPECT_FLOAT_EQ(size.x, static_cast<float>(tips.tipsText->PreferredWidth()) + 20.0f) << "the title is not measured";
    EXPECT_LT(size.x, static_cast<float>(tips.tipsTitleText->PreferredWidth()));
    const engine::Vector2 at = tips.bgRect->Position();
    // The two 40s in these checks are different things. Across, it is the target's own width with
    // no scaling; up, it is the height of 20 times the canvas scale of 2. With a bubble 100 wide,
    // AboveLeft expects 300 - (40 + 100) / 2 = 230. A change to the target's size or scale must
    // treat the two separately.
    EXPECT_FLOAT_EQ(at.x, 300 + c.dx * (40 + size.x) * 0.5f + c.dxt * 40 * 0.5f) << c.name;
    EXPECT_FLOAT_EQ(at.y, 200 + c.dy * (40 + size.y) * 0.5f) << c.name;

    // No outside-touch close: the start-up bubble stays until code hides it.
    Run(0.3f);
    // The wait before this press takes it well past the time in which the shared bubble would
    // ignore touches, so staying open is this bubble's own behaviour and not that grace period.
    engine::EventSystem::Current().PointerDown({1, 1});
    world.Frame(0.02f);
    engine::EventSystem::Current().PointerUp({1, 1});
    world.Frame(0.02f);
    EXPECT_TRUE(popup.IsVisible());
}

using SA = TipsInit::TipsAndTargetAnchorPoint;
using SL = TipsInit::Align;
// The numbers are dy, dx and dxt. AboveLeft is thus 1, -1, 0 here, against -1, 1, 0 in the other
// suite for the same place.
INSTANTIATE_TEST_SUITE_P(
    Anchors, StartupTipsPlacement,
    ::testing::Values(StartupPlaceCase{"AboveLeft", SA::TipsDownAndTargetUp, SL::TipsRightAndTargetLeft, 1, -1, 0},
                      StartupPlaceCase{"BelowRight", SA::TipsUpAndTargetDown, SL::TipsLeftAndTargetRight, -1, 1, 0},
                      StartupPlaceCase{"Centred", SA::Middle, SL::Middle, 0, 0, 0},
                      StartupPlaceCase{"AboveFromCentreRight", SA::TipsDownAndTargetUp, SL::TipsLeftAndTargetMiddle, 1, 0, 1},
                      StartupPlaceCase{"BelowFromCentreLeft", SA::TipsUpAndTargetDown, SL::TipsRightAndTargetMiddle, -1, 0, -1}),
    [](const ::testing::TestParamInfo<StartupPlaceCase>& p) { return std::string(p.param.name); });

TEST(ScreenshotNames, ShotsWithinOneSecondGetTheirOwnFiles) {
    // The process id keeps test runs at the same time out of each other's folder, which matters
    // because the result depends on which files already exist.
    const auto folder = std::filesystem::temp_directory_path() / ("ui_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::tm t{};
    // Months count from 0 in std::tm, so 2 is March and appears as "03" at the start of the name.
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    const std::string first = ScreenshotTool::FileName(folder.string(), t);
    EXPECT_EQ(first, folder.string() + "/030309050757.png");
    // FileName only proposes a name; the file has to exist before the next call for the same
    // second moves on to "-2".
    std::FILE* f = std::fopen(first.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(ScreenshotTool::FileName(folder.string(), t), folder.string() + "/030309050757-2.png");
    EXPECT_EQ(ScreenshotTool::GetPath("Linux", "a", "b", "c"), "");
    std::filesystem::remove_all(folder);
}

// The developer pickers list the room server's lobbies and the room's players once as they open (a
// player's name as plain text); a tap answers with the entry's index and hides the popup.
TEST_F(SharedPopups, TheDeveloperPickersAnswerTheTappedEntryAndHide) {
    std::vector<int> picked;
    Popups::ShowLobbyNotification([&picked](int i) { picked.push_back(i); });
    Settle();
    UIDriver lobbies = UIDriver::ForPopup(UINotificationUtil::LobbyNotificationPath);
    EXPECT_EQ(lobbies.ReadText("Background/Title"), "服务器列表");
    EXPECT_TRUE(lobbies.State("").visible);
    // Apart from colour tags the name holds a closing noparse and an open bold tag, so it covers a
    // name that would end a plain-text wrapper early and have the rest read as markup.
    const std::string name = "<color=#ff0000>Ann</color></noparse><b>";
    room::NuvonNetwork::SetPlayerName(name);
    Popups::ShowRoomNotification([&picked](int i) { picked.push_back(i); });
    Settle();
    UIDriver players = UIDriver::ForPopup(UINotificationUtil::RoomSelectNotificationPath);
    EXPECT_EQ(players.ReadText("Background/Title"), "房间玩家列表");
    engine::GameObject& content = players.Get("Background/Scroll View/Viewport/Content");
    ASSERT_EQ(content.ChildCount(), room::NuvonNetwork::playerList().size() + 1) << "the template and one entry a player";
    // The room may have no players, and then there is no entry to tap. The entry count above is
    // still checked in that case.
    if (content.ChildCount() > 1) {
        ASSERT_EQ(room::NuvonNetwork::playerList()[0]->NickName, name);
        // A player's name is plain text: its tags are shown as typed and colour nothing.
        const engine::RichText shown = engine::ParseRichText(content.Child(1).Find("Label")->GetComponent<engine::Text>()->text);
        EXPECT_EQ(shown.plain, name);
        EXPECT_TRUE(std::none_of(shown.colors.begin(), shown.colors.end(), [](const auto& c) { return c.has_value(); }));
        content.Child(1).GetComponent<engine::Button>()->onClick.Emit();
        Settle();
        // Both pickers write to one list, but no lobby was tapped, so the single 0 is the room
        // picker's answer for child 1, the first entry after the template.
        EXPECT_EQ(picked, std::vector<int>{0});
        EXPECT_FALSE(players.State("").visible);
    }
}

// A shot on this desktop build goes to the client's folder, never to the filesystem's root; with
// no folder set it is refused.
TEST_F(SharedPopups, AScreenshotGoesToTheClientsFolderAndWithoutOneIsRefused) {
    engine::GameObject& go = world.World().CreateObject("Shooter");
    auto& tool = go.AddComponent<ScreenshotTool>();
    // The folder is a static setting, so it is emptied here to make sure of the refusal, whatever
    // ran before.
    ScreenshotTool::fallbackFolder.clear();
    EXPECT_EQ(tool.Jietu(), "");
    EXPECT_EQ(tables->errors.back(), "ScreenshotTool: no folder for screenshots on this platform");
    // The folder is only named here and not created, so the shot has to make it before the file
    // can exist.
    const auto folder = std::filesystem::temp_directory_path() / ("ui_jietu_" + std::to_string(::getpid()));
    ScreenshotTool::fallbackFolder = folder.string();
    const std::string file = tool.Jietu();
    // Cleared before the first assertion that can leave the test early, so a failure does not pass
    // this folder on to later tests.
    ScreenshotTool::fallbackFolder.clear();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove_all(folder);
}

TEST_F(SharedPopups, TheConfirmPanelLooksAsCheckedIn) {
    // The picture contains text, so without the expected font the comparison would fail on glyphs
    // and say nothing about the panel. The test is skipped instead.
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    Popups::ShowBaseConfirmNotification("提示 Notice", "确定要购买吗? Buy it?", nullptr, nullptr, "");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
    engine::Canvas* canvas = engine::Canvas::Of(d.Root());
    ASSERT_NE(canvas, nullptr);
    // Compares a 480 x 320 picture of the popup's whole canvas with the stored one, so an intended
    // change to the panel's look has to come with a new picture.
    ExpectPanelLooksAsCheckedIn(*canvas, 480, 320, "tests/ui/common/golden/confirm_panel.png");
}

}  // namespace
}  // namespace ui::test
