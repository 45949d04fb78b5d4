/*
 * Drives the list widgets on a small object tree in a test world and reads back what they did to
 * it. ListTest builds the canvas, scroll view and item template, and MakeList fills a widget's
 * fields on an inactive object before activating it. The tests then set dataArray, call Refresh to
 * make or reuse the clones, and emit button or popup events. SelectListTest adds callbacks that
 * record marks and confirmations in the fixture. The grid, content height and text size widgets
 * are set up inside their own tests.
 */
#include "ui/widgets/ListComponents.h"

#include <gtest/gtest.h>

#include "core/singletons/TestWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// Stores std::string rather than const char*, because itemInit and the filter predicate use
// any_cast<std::string>, which throws std::bad_any_cast for any other held type.
std::vector<std::any> Names(std::initializer_list<const char*> names) {
    std::vector<std::any> out;
    for (const char* n : names) out.emplace_back(std::string(n));
    return out;
}

// A canvas with a scroll view (100 x 100) whose content is anchored at its top left, and an
// item template with a button and a text.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World& w = world_.World();
        canvasGo_ = &w.CreateObject("Canvas");
        canvas_ = &canvasGo_->AddComponent<engine::Canvas>();
        canvasGo_->AddComponent<engine::RectTransform>();
        canvas_->pixelWidth = 400;
        canvas_->pixelHeight = 400;
        engine::GameObject& view = w.CreateObject("Scroll");
        view.SetParent(canvasGo_, false);
        view.AddComponent<engine::RectTransform>().sizeDelta = {100.0f, 100.0f};
        scroll_ = &view.AddComponent<engine::ScrollRect>();
        engine::GameObject& content = w.CreateObject("Content");
        content.SetParent(&view, false);
        auto& crt = content.AddComponent<engine::RectTransform>();
        // With anchors and pivot both at (0, 1), anchoredPosition is the offset from the view's
        // top left corner, so (0, 0) means scrolled to the top.
        crt.SetAnchorsAndPivot({0.0f, 1.0f}, {0.0f, 1.0f});
        crt.sizeDelta = {100.0f, 100.0f};
        scroll_->content = &crt;
        // The template sits under the canvas, not under the content, and is still active here. The
        // first test relies on both: it checks that Refresh hides the template and that the clones
        // have the content as their parent.
        item_ = &w.CreateObject("Item");
        item_->SetParent(canvasGo_, false);
        item_->AddComponent<engine::RectTransform>();
        item_->AddComponent<engine::Text>();
        item_->AddComponent<engine::Button>();
    }

    // The object stays inactive while the component is added and filled, so its wake-up code runs
    // at the last SetActive with the fields in place. The before hook runs after the defaults and
    // can therefore replace them.
    template <class T>
    T& MakeList(const std::function<void(T&)>& before = {}) {
        engine::GameObject& go = world_.World().CreateObject("List");
        go.SetActive(false);
        auto& list = go.AddComponent<T>();
        list.scrollRect = scroll_;
        list.itemObj = item_;
        list.itemInit = [](engine::GameObject& item, const std::any& data, int) {
            item.GetComponent<engine::Text>()->text = std::any_cast<std::string>(data);
        };
        // The default argument is an empty std::function, and calling one throws
        // std::bad_function_call.
        if (before) before(list);
        go.SetActive(true);
        return list;
    }

    // Counts the clones whose own active flag is set. The size of itemObjList will not do, since
    // it includes the surplus clones that are kept hidden: five clones showing three rows give 3
    // here.
    int Shown(const ScrollRectInit& list) const {
        int n = 0;
        for (const auto& c : list.itemObjList) n += c->ActiveSelf() ? 1 : 0;
        return n;
    }

    // Owns the objects that the pointers below refer to, so they must not be used beyond the life
    // of this fixture. GoogleTest makes a new fixture for each test.
    core::test::TestWorld world_;
    engine::GameObject* canvasGo_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
    engine::ScrollRect* scroll_ = nullptr;
    engine::GameObject* item_ = nullptr;
};

TEST_F(ListTest, RefreshKeepsItsClonesAndHidesTheSurplus) {
    auto& list = MakeList<ScrollRectInit>();
    // Read before the first Refresh: the sensitivity has to be in place as soon as the list is
    // active.
    EXPECT_EQ(scroll_->scrollSensitivity, 10.0f);
    list.Refresh();  // no data: no entries
    EXPECT_TRUE(list.itemObjList.empty());
    list.dataArray = Names({"a", "b", "c", "d", "e"});
    list.Refresh();
    EXPECT_FALSE(item_->ActiveSelf());
    ASSERT_EQ(list.itemObjList.size(), 5u);
    EXPECT_EQ(list.itemObjList[4]->Parent(), &scroll_->content->GetGameObject());
    EXPECT_EQ(list.itemObjList[4]->GetComponent<engine::Text>()->text, "e");
    // Three rows after five: clones 0 to 2 are bound again to x, y and z, clones 3 and 4 go
    // inactive, and the list of clones stays at 5.
    list.dataArray = Names({"x", "y", "z"});
    list.Refresh();
    EXPECT_EQ(list.itemObjList.size(), 5u);
    EXPECT_EQ(Shown(list), 3);
    EXPECT_EQ(list.itemObjList[0]->GetComponent<engine::Text>()->text, "x");
}

TEST_F(ListTest, FilterShowsWhatPassesAndEverythingForAnEmptyText) {
    engine::GameObject& input = world_.World().CreateObject("Filter");
    auto& text = input.AddComponent<engine::Text>();
    auto& button = input.AddComponent<engine::Button>();
    auto& list = MakeList<ScrollRectInit>([&](ScrollRectInit& l) {
        l.filterInputFilter = &text;
        l.filterBtn = &button;
        // The predicate gets the search text already in lower case but the data as it is, so the
        // names above are written in lower case. "fire" is found in "fire" and "firefly" but not
        // in "ice".
        l.filterFunc = [](const std::any& data, const std::string& lower) {
            return std::any_cast<std::string>(data).find(lower) != std::string::npos;
        };
    });
    list.dataArray = Names({"fire", "ice", "firefly"});
    list.Refresh();
    text.text = "FIRE";  // compared in lower case
    button.onClick.Emit();
    EXPECT_EQ(Shown(list), 2);
    // The rejected clone is hidden in place, so index 1 still belongs to "ice" and the clones stay
    // aligned with dataArray.
    EXPECT_FALSE(list.itemObjList[1]->ActiveSelf());
    // std::string::find of an empty text returns 0, so this predicate would accept every row as
    // well; the count of 3 holds whether or not it is asked.
    text.text = "";
    button.onClick.Emit();
    EXPECT_EQ(Shown(list), 3);
}

TEST_F(ListTest, ContainerElementWakesAndPutsToSleepTheScrollView) {
    engine::GameObject& panel = world_.World().CreateObject("Panel");
    auto& element = panel.AddComponent<engine::PopupElement>();
    engine::GameObject& view = world_.World().CreateObject("Viewport");
    view.SetParent(&scroll_->GetGameObject(), false);
    auto& viewport = view.AddComponent<engine::RectTransform>();
    scroll_->viewport = &viewport;
    // containerTra has to be set before the list wakes, as the next line expects the scroll view
    // to be off without any Refresh or event.
    MakeList<ScrollRectInit>([&](ScrollRectInit& l) { l.containerTra = &panel.GetTransform(); });
    EXPECT_FALSE(scroll_->Enabled());
    scroll_->viewport = nullptr;  // lost while the container was hidden
    element.onShowFinished.Emit();
    EXPECT_TRUE(scroll_->Enabled());
    // The field was cleared after the list woke, so the list must have kept the viewport from
    // before and put it back on show.
    EXPECT_EQ(scroll_->viewport.Get(), &viewport);
    // Scrolls down by 40, so that the reset to zero can be told from a content that never moved.
    scroll_->content->anchoredPosition = {0.0f, 40.0f};
    element.onHideStarted.Emit();
    EXPECT_FALSE(scroll_->Enabled());
    // The start of hiding is checked for switching the scroll view off, the end of it for the
    // return to the top, so that the next show begins at the first row.
    element.onHideFinished.Emit();
    EXPECT_EQ(scroll_->content->anchoredPosition, (engine::Vector2{0.0f, 0.0f}));
}

class SelectListTest : public ListTest {
protected:
    // Builds a select list with identical rows, since selection goes by index and not by data. The
    // limit and callbacks are set after activation but before Refresh. The items count is cast to
    // std::size_t, so it must not be negative.
    ScrollRectSelectInit& MakeSelect(int maxSelect, int items) {
        auto& list = MakeList<ScrollRectSelectInit>();
        list.maxSelectNum = maxSelect;
        list.itemIsSelectAction = [this](engine::GameObject&, bool selected, int index) { marks.emplace_back(index, selected); };
        // Both confirm callbacks store the selection in the same field; ok tells which of the two
        // ran.
        list.onConfirmOKAction = [this](const std::vector<int>& s) { confirmed = s; ok = true; };
        list.onConfirmNoOkAction = [this](const std::vector<int>& s) { confirmed = s; ok = false; };
        std::vector<std::any> data(static_cast<std::size_t>(items), std::any(std::string("card")));
        list.dataArray = data;
        list.Refresh();
        // Drops whatever marks the Refresh reported, so a test sees those of its own clicks alone.
        marks.clear();
        return list;
    }
    // Goes through the clone's button, so it tests the listener that Refresh bound as well as the
    // toggle. The index is not checked and must be below the number of clones.
    void Click(ScrollRectSelectInit& list, int index) { list.itemObjList[static_cast<std::size_t>(index)]->GetComponent<engine::Button>()->onClick.Emit(); }

    std::vector<std::pair<int, bool>> marks;
    std::vector<int> confirmed;
    // Empty until a confirm callback runs, which keeps "not called" apart from "called as not ok".
    std::optional<bool> ok;
};

TEST_F(SelectListTest, SelectionAtItsMaximumDropsTheOldest) {
    auto& list = MakeSelect(2, 4);
    Click(list, 0);
    Click(list, 1);
    Click(list, 2);
    EXPECT_EQ(list.selectList, (std::vector<int>{1, 2}));
    // The third click finds {0, 1} full at a maximum of 2: item 0 is unmarked first, then item 2
    // is marked, leaving {1, 2}.
    EXPECT_EQ(marks, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}, {2, true}}));
    Click(list, 1);  // a second click deselects
    EXPECT_EQ(list.selectList, (std::vector<int>{2}));
    EXPECT_EQ(marks.back(), (std::pair<int, bool>{1, false}));

    // An array replaces the whole selection and keeps its order, 3 before 0. An absent one changes
    // nothing, which differs from passing an empty array.
    list.SetSelectArray(std::vector<int>{3, 0});
    EXPECT_EQ(list.selectList, (std::vector<int>{3, 0}));
    list.SetSelectArray(std::nullopt);
    EXPECT_EQ(list.selectList, (std::vector<int>{3, 0}));
    list.Refresh();  // a refresh forgets the selection and rebinds the clicks once
    EXPECT_TRUE(list.selectList.empty());
    // This is the second Refresh of the same clones. Had the click listener been added twice, one
    // click would select and at once deselect item 1, and the selection would be empty.
    Click(list, 1);
    EXPECT_EQ(list.selectList, (std::vector<int>{1}));
    // There are four items, so 9 is out of range and throws instead of being ignored.
    EXPECT_THROW(list.ToggleIndex(9), std::out_of_range);

    // maxSelectNum is still 2, yet the flag lets a third item in without dropping the oldest. The
    // result keeps click order: 1, 0, 2.
    list.shouldSelectMaxNum = false;  // no maximum
    Click(list, 0);
    Click(list, 2);
    EXPECT_EQ(list.selectList, (std::vector<int>{1, 0, 2}));
}

TEST_F(SelectListTest, ConfirmIsOkAtTheMaximumOrWithEveryItemOfAShortList) {
    struct Case {
        int max;
        int items;
        std::vector<int> select;
        bool shouldMax;
        bool ok;
    };
    // The cases agree with needing the smaller of maximum and item count. A maximum of 3 over 2
    // items needs 2, so {0, 1} is ok; a maximum of 3 over 3 items needs 3, so {0} is not.
    const std::vector<Case> cases{
        {3, 2, {0, 1}, true, true},      // every item of a short list
        {3, 3, {0}, true, false},        // one of three
        {2, 4, {0, 3}, true, true},      // exactly the maximum
        {2, 4, {1}, true, false},
        {2, 4, {}, false, true},         // no maximum: always ok
    };
    for (const Case& c : cases) {
        auto& list = MakeSelect(c.max, c.items);
        list.shouldSelectMaxNum = c.shouldMax;
        list.SetSelectArray(c.select);
        // Cleared in every round, so a Confirm that calls neither callback stops at the ASSERT
        // instead of passing on the previous round's result.
        ok.reset();
        // Confirm is called directly here and has to work with no button assigned.
        list.confirmBtn = nullptr;
        list.Confirm();
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, c.ok) << c.max << " of " << c.items;
        // The selection is handed over in the not-ok cases too.
        EXPECT_EQ(confirmed, c.select);
    }
}

TEST_F(SelectListTest, ConfirmAndCancelButtonsAreBoundOnRefresh) {
    engine::GameObject& bar = world_.World().CreateObject("Bar");
    auto& confirm = bar.AddComponent<engine::Button>();
    auto& cancel = world_.World().CreateObject("Cancel").AddComponent<engine::Button>();
    // MakeSelect has already refreshed once without the buttons, so the bindings tested here come
    // from the second Refresh below.
    auto& list = MakeSelect(1, 2);
    // Starts at -1, which is no item index, so a cancel callback that did not run cannot be
    // mistaken for one that got an empty selection.
    std::vector<int> cancelled{-1};
    list.confirmBtn = &confirm;
    list.cancelBtn = &cancel;
    list.onCancelAction = [&](const std::vector<int>& s) { cancelled = s; };
    confirm.onClick.Connect([] {});  // an old listener goes on Refresh
    list.Refresh();
    EXPECT_EQ(confirm.onClick.Count(), 1u);
    Click(list, 1);
    confirm.onClick.Emit();
    EXPECT_EQ(ok, true);
    cancel.onClick.Emit();
    // Confirming leaves the selection in place, so a cancel after it still reports item 1.
    EXPECT_EQ(cancelled, (std::vector<int>{1}));
}

// Counts Init calls and records the index of every Update, which lets the grid test tell one-time
// set-up from the binding on each refresh.
struct CountingItemInit : IGridLayoutGroupItemInit {
    int inits = 0;
    std::vector<int> updates;
    void Init(engine::GameObject&) override { ++inits; }
    void Update(const std::any&, int index) override { updates.push_back(index); }
};

TEST_F(ListTest, GridInitialisesEachCloneOnceAndUpdatesItEveryRefresh) {
    engine::GameObject& gridGo = world_.World().CreateObject("Grid");
    // Unlike MakeList, this adds the grid to an active object, so the template, factory and data
    // are assigned after it was added and must take effect at Refresh.
    auto& grid = gridGo.AddComponent<GridLayoutGroupInit>();
    grid.itemObj = item_;
    EXPECT_THROW(grid.Refresh(), std::logic_error);  // data first
    int made = 0;
    grid.createItemInitFunc = [&] {
        ++made;
        return std::make_unique<CountingItemInit>();
    };
    grid.dataArray = Names({"a", "b", "c"});
    grid.Refresh();
    // Two rows over three clones: the factory is not called again, so made stays at 3, and the
    // third clone goes inactive with its single update {2}.
    grid.dataArray = Names({"a", "b"});
    grid.Refresh();
    EXPECT_EQ(made, 3);
    // The cast to a reference throws std::bad_cast if the grid returns something other than the
    // factory's object.
    auto& first = dynamic_cast<CountingItemInit&>(grid.GetItemInit(0));
    EXPECT_EQ(first.inits, 1);
    EXPECT_EQ(first.updates, (std::vector<int>{0, 0}));
    EXPECT_EQ(dynamic_cast<CountingItemInit&>(grid.GetItemInit(2)).updates, (std::vector<int>{2}));
    // The showing list shrinks to two, while GetItemInit(2) and GetItem(2) still reach the hidden
    // third entry.
    EXPECT_EQ(grid.showingItemInitList.size(), 2u);
    EXPECT_FALSE(grid.GetItem(2)->ActiveSelf());
    EXPECT_EQ(grid.GetItem(0)->Parent(), &gridGo);
    // Past the end the two getters differ: GetItem returns null and GetItemInit throws.
    EXPECT_EQ(grid.GetItem(5), nullptr);
    EXPECT_THROW(grid.GetItemInit(5), std::out_of_range);
}

TEST_F(ListTest, ContentTallerThanTheViewEasesTowardTheBottom) {
    // 300 of content in a view of 100 leaves 200 to scroll.
    scroll_->content->sizeDelta = {100.0f, 300.0f};
    auto& follow = scroll_->GetGameObject().AddComponent<AutoSetContentHeight>();
    canvas_->RebuildLayout();
    world_.Frame();  // Start, then the first eased step
    canvas_->RebuildLayout();
    EXPECT_EQ(follow.contentHeight, 300.0f);
    // The normalized position is 1 at the top and 0 at the bottom. Each step here covers a fifth
    // of the remaining way: 1 becomes 0.8, then 0.8 * 0.8 = 0.64.
    EXPECT_FLOAT_EQ(scroll_->NormalizedPosition().y, 0.8f);
    world_.Frame();
    EXPECT_FLOAT_EQ(scroll_->NormalizedPosition().y, 0.64f);
}

TEST_F(ListTest, TextSizeGrowsOneSideUpToItsLimitAndFramesFollow) {
    engine::GameObject& go = world_.World().CreateObject("Tip");
    go.SetParent(canvasGo_, false);
    go.SetActive(false);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.sizeDelta = {50.0f, 20.0f};
    auto& text = go.AddComponent<engine::Text>();
    text.text = "a long line of text that cannot fit in one row of the tip";
    engine::GameObject& frameGo = world_.World().CreateObject("Frame");
    auto& frame = frameGo.AddComponent<engine::RectTransform>();
    frame.sizeDelta = {70.0f, 30.0f};  // 20 x 10 around the text
    auto& other = world_.World().CreateObject("Other").AddComponent<engine::RectTransform>();
    auto& size = go.AddComponent<AutoSetTextSize>();
    size.maxWidth = 120.0f;
    size.referenceRectArray = {&frame};
    // Keeps activation from resizing the text, so the frame offsets are taken from the authored
    // sizes: 70 - 50 = 20 and 30 - 20 = 10.
    size.setPreferredSizeAwake = false;
    go.SetActive(true);
    // The test left these three arrays empty; activation fills them with one entry for the one
    // frame. A minimum of -1 puts no lower bound on that side.
    EXPECT_EQ(size.offsetSizeDeltaArray, (std::vector<engine::Vector2>{{20.0f, 10.0f}}));
    EXPECT_EQ(size.referenceSetModeArray, (std::vector<ReferenceSetMode>{ReferenceSetMode::WidthHeight}));
    EXPECT_EQ(size.referenceMinSize, (std::vector<engine::Vector2>{{-1.0f, -1.0f}}));

    size.AutoSet(true);
    EXPECT_EQ(rt.sizeDelta.x, 120.0f);
    EXPECT_GT(rt.sizeDelta.y, static_cast<float>(text.fontSize) * 1.5f);  // wrapped onto more lines
    // The frame follows the text by its offset: 120 + 20 = 140 wide, and the new text height plus
    // 10.
    EXPECT_EQ(frame.sizeDelta, (engine::Vector2{140.0f, rt.sizeDelta.y + 10.0f}));

    struct Case {
        ReferenceSetMode mode;
        engine::Vector2 min;
        engine::Vector2 expected;
    };
    const float h = rt.sizeDelta.y;
    // A minimum wins when it is larger: 200 over 140. In the one-sided modes the other side is the
    // frame's authored 70 or 30, not its present size, which AutoSet has already changed to 140 by
    // h + 10.
    const std::vector<Case> cases{
        {ReferenceSetMode::WidthHeight, {200.0f, -1.0f}, {200.0f, h + 10.0f}},
        {ReferenceSetMode::OnlyWidth, {-1.0f, -1.0f}, {140.0f, 30.0f}},
        {ReferenceSetMode::OnlyHeight, {-1.0f, 500.0f}, {70.0f, 500.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(size.CalculateRenferenceSize(frame, c.min, c.mode), c.expected);
    // The rect called other is not in referenceRectArray, so there is no stored offset to size it
    // by.
    EXPECT_THROW(size.CalculateRenferenceSize(other, {-1.0f, -1.0f}, ReferenceSetMode::WidthHeight), std::invalid_argument);
    EXPECT_THROW(size.CalculateRenferenceSize(frame, {-1.0f, -1.0f}, static_cast<ReferenceSetMode>(7)), std::invalid_argument);
}

}  // namespace
}  // namespace ui
