// The deck order editor over the content's template: the drag arithmetic, a drag reordering the
// working list only, saving handing the order to the deck editor and cancelling keeping it, the
// read-only ranking deck with its hidden cards, extra cards lighting for their origin's combos and
// ids from outside the tables left out without a throw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/cards/CardToastReader.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"

namespace ui::test {
namespace {

using cards::NewCardPackageEditorSortNotification;
using Ids = std::vector<std::string>;

// Opens the order popup from its template over the sample tables. The popup stays in the cache
// after closing, so tests can still ask whether it is visible.
class DeckOrderEditor : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        // The card tips a card opens are the run library's panel.
        run::RegisterRunPanels();
        cards::RegisterCardPanels();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        // The sample rows plus rows for Card_1 and Card_2, which the shared deck uses. A card
        // without a row in this table is left out of the view, as a later test shows with
        // Fire_Card2.
        config::NewCardPackageConfig::LoadInstance(battle::test::SampleTableText("NewCardPackageConfig") +
                                                   "Card_1$0$0$0$1$105$5$0$1001$CardBig/Card_1$$$\n"
                                                   "Card_2$0$0$0$3$106$5$0$1001$CardBig/Card_2$$$\n");
        // The helper is reset first and initialised last, after every table is in place, so
        // nothing from an earlier test's tables carries over.
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();
    }
    void TearDown() override {
        // deckEditor is static and its callback captures a test's local list. Clearing it also
        // gives the next test a popup with no deck editor attached.
        NewCardPackageEditorSortNotification::deckEditor = {};
        config::ConfigHelper::ResetForTesting();
        BundlePopupWorld::TearDown();
    }
    NewCardPackageEditorSortNotification& Open(const Ids& cards, bool needDrag, const std::string& title = "",
                                               const std::string& content = "") {
        // An empty title makes the popup show its own standard title, which the first drag test
        // checks.
        cards::ShowNewCardPackageEditorSortNotification(cards, title, content, needDrag);
        Settle();
        return *UINotificationUtil::Cached(NewCardPackageEditorSortNotification::kPath)->DataAs<NewCardPackageEditorSortNotification>();
    }
    static UIDriver Popup() { return UIDriver::ForPopup(NewCardPackageEditorSortNotification::kPath); }
    // Slot(3) gives "Grid/Viewport/Card3" and Slot(3, "cardinfo") gives
    // "Grid/Viewport/Card3/cardinfo". child is dereferenced, so it must not be null.
    static std::string Slot(int i, const char* child = "") {
        return "Grid/Viewport/Card" + std::to_string(i) + (*child ? std::string("/") + child : std::string());
    }
    // Where the picked-up card hangs during a drag, directly under Grid and outside its slot.
    // Nothing may be left at this path after the release.
    static std::string DraggedCard() { return "Grid/cardinfo"; }
        // Guard_Card1 is in twice, in slots 1 and 6, so the view has to cope with two copies of
        // one id.
        const Ids seven = {"Fire_Card1", "Guard_Card1", "Speed_Card1", "Ice_Card1", "Card_1", "Card_2", "Guard_Card1"};
};

TEST(DeckOrderDrag, TargetSlotFromTheOffset) {
    struct Case {
        const char* name;
        engine::Vector2 offset;
        int own, target;
    };
    // A cell is 147 wide and high, a row has five slots, and a positive y goes toward the start.
    // One right and one down from 3 is 3 + 1 + 5 = 9. Fractions are cut toward zero: 370 / 147 is
    // 2.5 and counts as 2. The result is not clamped: -300 from slot 1 gives 1 - 2 = -1, and
    // rejecting that is left to Moved.
    const std::vector<Case> cases = {
        {"one cell right and one row down", {147.0f, -147.0f}, 3, 9},
        {"just short of a cell stays", {146.0f, 0.0f}, 3, 3},
        {"short of a cell the other way stays", {-146.9f, -146.9f}, 4, 4},
        {"one cell left", {-147.0f, 0.0f}, 3, 2},
        {"a row up goes toward the start", {0.0f, 147.0f}, 7, 2},
        {"two and a half cells right", {370.0f, 0.0f}, 0, 2},
        {"off the start", {-300.0f, 0.0f}, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(cards::deckorder::Target(c.offset, c.own), c.target) << c.name;
}

TEST(DeckOrderDrag, MovingTheFirstCopyOfACard) {
    // The card is taken out first and the target counts in the shortened list. Moving A to 3
    // leaves B, C, B and puts A behind them; valid targets are therefore 0 to 3, and 4 is already
    // outside.
    const Ids list = {"A", "B", "C", "B"};
    EXPECT_EQ(cards::deckorder::Moved(list, "B", 0), (Ids{"B", "A", "C", "B"}));
    EXPECT_EQ(cards::deckorder::Moved(list, "A", 3), (Ids{"B", "C", "B", "A"}));
    EXPECT_EQ(cards::deckorder::Moved(list, "A", 4), list) << "outside the list: unchanged";
    EXPECT_EQ(cards::deckorder::Moved(list, "A", -1), list);
}

TEST_F(DeckOrderEditor, DraggingReordersTheWorkingListAndSavingHandsItToTheDeckEditor) {
    std::vector<Ids> saved;
    // Collects every list handed over, so the test sees both the order and the number of saves.
    NewCardPackageEditorSortNotification::deckEditor.setCardList = [&saved](Ids cards) { saved.push_back(std::move(cards)); };
    const Ids caller = seven;
    NewCardPackageEditorSortNotification& view = Open(caller, true);
    EXPECT_EQ(Popup().ReadText(Slot(0, "numBg/sortNum")), "1");
    EXPECT_EQ(Popup().ReadText(Slot(6, "numBg/sortNum")), "7");
    EXPECT_EQ(Popup().ReadText(Slot(3, "numBg/name")), "Config/CardConfig/Ice_Card1_Name");
    EXPECT_EQ(Popup().ReadText("Title"), "自动激活说明");
    EXPECT_TRUE(Popup().State("SaveBtn").active);
    EXPECT_TRUE(Popup().State("DownBg").active);
    // Slot 1 one cell right and one row down: slot 7 is past the end, nothing moves.
    Popup().Drag(Slot(1, "cardinfo"), {147.0f, 147.0f});
    Settle();
    EXPECT_EQ(view.CardList(), caller);
    // Slot 3 one row down lands on slot 8 (past the end) - unchanged; one cell left lands on 2.
    Popup().Drag(Slot(3, "cardinfo"), {-147.0f, 0.0f});
    Settle();
    // -147 from slot 3 gives target 2: Ice_Card1 goes in there and Speed_Card1 shifts to slot 3.
    const Ids moved = {"Fire_Card1", "Guard_Card1", "Ice_Card1", "Speed_Card1", "Card_1", "Card_2", "Guard_Card1"};
    EXPECT_EQ(view.CardList(), moved);
    EXPECT_EQ(view.ShownIds(), moved);
    EXPECT_FALSE(Popup().Exists(DraggedCard())) << "the card went back to its slot";
    // The slots stay where they are and each gets its card object back as a child; the new order
    // shows in their content.
    EXPECT_EQ(Popup().Get(Slot(3)).Find("cardinfo")->Parent(), &Popup().Get(Slot(3)));
    Popup().Click("SaveBtn");
    Settle();
    EXPECT_EQ(saved, std::vector<Ids>{moved});
    EXPECT_EQ(LastCardToast(), cards::BaseTerm("SaveSuccess"));
    // Closing hides the popup but keeps it cached, so view can still be read, and its working list
    // must be empty by then.
    EXPECT_FALSE(UINotificationUtil::Cached(NewCardPackageEditorSortNotification::kPath)->IsVisible());
    EXPECT_TRUE(view.CardList().empty());
}

TEST_F(DeckOrderEditor, CancellingAfterDragsKeepsTheFormerOrder) {
    std::vector<Ids> saved;
    NewCardPackageEditorSortNotification::deckEditor.setCardList = [&saved](Ids cards) { saved.push_back(std::move(cards)); };
    Open(seven, true);
    // -588 is four cells, so Card_1 goes from slot 4 to the head. The second drag moves
    // Guard_Card1 from slot 2 to 3. Both really change the working list, so the cancel has
    // something to discard.
    Popup().Drag(Slot(4, "cardinfo"), {-147.0f * 4, 0.0f});
    Popup().Drag(Slot(2, "cardinfo"), {147.0f, 0.0f});
    Settle();
    Popup().Click("CloseBtn");
    Settle();
    EXPECT_TRUE(saved.empty());
    // A second close before the next show does nothing.
    UINotificationUtil::Cached(NewCardPackageEditorSortNotification::kPath)
        ->DataAs<NewCardPackageEditorSortNotification>()->OnClickClose();
    // Opened again the views are built afresh from the caller's list.
    NewCardPackageEditorSortNotification& view = Open(seven, true);
    EXPECT_EQ(view.ShownIds(), seven);
}

TEST_F(DeckOrderEditor, DroppingOnSlotZeroShowsTheDraggedCardThereAndMovesItToTheHead) {
    NewCardPackageEditorSortNotification& view = Open(seven, true);
    UIDriver driver = Popup();
    // Press holds the drag without letting go, which allows a look at the preview. -294 from slot
    // 2 is two cells, so the target is slot 0.
    driver.Press(Slot(2, "cardinfo"), {-147.0f * 2, 0.0f});
    EXPECT_TRUE(driver.Exists(Slot(2, "cardinfo"))) << "the copy left in the slot";
    EXPECT_TRUE(driver.Get(Slot(0, "cardinfo")).ActiveInHierarchy()) << "slot 0 stays visible";
    EXPECT_EQ(driver.ReadText(Slot(0, "numBg/name")), "Config/CardConfig/Speed_Card1_Name") << "and shows the dragged card";
    EXPECT_EQ(view.CardList(), seven) << "the list is not changed while dragging";
    driver.Release();
    Settle();
    // The release is what changes the list: Speed_Card1 goes in at 0 and the two cards before it
    // move back by one.
    EXPECT_EQ(view.CardList(), (Ids{"Speed_Card1", "Fire_Card1", "Guard_Card1", "Ice_Card1", "Card_1", "Card_2", "Guard_Card1"}));
    // Any other target hides that slot's card while the drag is on it.
    driver.Press(Slot(0, "cardinfo"), {147.0f, 0.0f});
    EXPECT_FALSE(driver.Get(Slot(1, "cardinfo")).ActiveInHierarchy());
    driver.Release();
    Settle();
    EXPECT_TRUE(driver.Get(Slot(1, "cardinfo")).ActiveInHierarchy());
    // The second drag took Speed_Card1 from slot 0 to slot 1, which brings Fire_Card1 back to the
    // front.
    EXPECT_EQ(view.CardList().front(), "Fire_Card1");
}

TEST_F(DeckOrderEditor, AReadOnlyDeckShowsTenCardsAndHiddenBacksWithoutCombosOrSaving) {
    Ids twelve = seven;
    // Seven and five make twelve, two more than the ten shown face up. Slots 10 and 11 are there,
    // but without name and frame.
    for (const char* id : {"Fire_Card1", "Guard_Card1", "Ice_Card1", "Guard_Card1", "Card_1"}) twelve.push_back(id);
    NewCardPackageEditorSortNotification& view = Open(twelve, false, "DarkCardIntroduce", "someone's deck");
    EXPECT_EQ(Popup().ReadText("Title"), "DarkCardIntroduce");
    EXPECT_EQ(Popup().ReadText("Content"), "someone's deck");
    EXPECT_FALSE(Popup().State("SaveBtn").active);
    EXPECT_FALSE(Popup().State("DownBg").active);
    for (int i = 0; i < 12; ++i) {
        const bool shown = i < 10;
        EXPECT_EQ(Popup().State(Slot(i, "numBg/name")).active, shown) << i;
        EXPECT_EQ(Popup().State(Slot(i, "cardinfo/cardframe")).active, shown) << i;
    }
    EXPECT_FALSE(view.combinationcards().empty()) << "the deck completes combos";
    // Exists is asked first because the combo object may not have been created at all, and State
    // needs one to read.
    EXPECT_FALSE(Popup().Exists("Combos/Combo0") && Popup().State("Combos/Combo0").active) << "but none is shown";
    // No drag in read-only use.
    Popup().Drag(Slot(1, "cardinfo"), {-147.0f, 0.0f});
    Settle();
    // In a deck open for dragging the same move would bring slot 1 to the head. Here the list
    // keeps all twelve cards, hidden ones included, in their order.
    EXPECT_EQ(view.CardList(), twelve);
}

TEST_F(DeckOrderEditor, AnExtraCardCountsAsItsOriginForCombosAndLights) {
    NewCardPackageEditorSortNotification& view = Open({"Guard_Card1", "Fire_CardEcho", "Ice_Card1"}, true);
    // The combo list replaces Fire_CardEcho by Fire_Card1 but keeps every position, so a match at
    // index 1 can light slot 1, where the extra card lies.
    EXPECT_EQ(view.ComboCardList(), (Ids{"Guard_Card1", "Fire_Card1", "Ice_Card1"}));
    ASSERT_EQ(view.combinationcards(), Ids{"Combo_FireIce"});
    EXPECT_EQ(Popup().ReadText(Slot(1, "numBg/name")), "Config/CardConfig/Fire_CardEcho_Name") << "named as itself";
    // Clicking a combo lights the slots of its cards. Guard_Card1 in slot 0 has no part in
    // Combo_FireIce and stays dark.
    Popup().Click("Combos/Combo0");
    EXPECT_TRUE(Popup().State("Combos/Combo0/Light").active);
    EXPECT_FALSE(Popup().State(Slot(0, "cardbg/light")).active);
    EXPECT_TRUE(Popup().State(Slot(1, "cardbg/light")).active);
    EXPECT_TRUE(Popup().State(Slot(2, "cardbg/light")).active);
}

TEST_F(DeckOrderEditor, IdsOutsideTheTablesAreLeftOutWithoutAThrow) {
    // A pointer, because the call has to sit inside the ASSERT macro. If Open throws, the test
    // ends there and the null is never used.
    NewCardPackageEditorSortNotification* view = nullptr;
    ASSERT_NO_THROW(view = &Open({"Fire_Card1", "NoSuchCard", "Fire_Card2", "Ice_Card1"}, false));
    EXPECT_EQ(view->CardList(), (Ids{"Fire_Card1", "Ice_Card1"})) << "an unknown card and a card without a package row";
}

TEST_F(DeckOrderEditor, SavingWithoutTheDeckEditorOnlyCloses) {
    Open(seven, true);
    // No setCardList is set here, so there is nobody to take the order. The popup must then close
    // without calling an empty function and without reporting a save.
    Popup().Click("SaveBtn");
    Settle();
    EXPECT_EQ(LastCardToast(), "");
    EXPECT_FALSE(UINotificationUtil::Cached(NewCardPackageEditorSortNotification::kPath)->IsVisible());
}

}  // namespace
}  // namespace ui::test
