// The status block's card strip: the slots for a table of card lists and capacities, one row of
// seven or all rows with the combo grid below them, a picked-up card thrown away by dragging it
// onto the trash can (the throw message for its place among the picked-up cards), and a rebuild
// only when a count or the capacity changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/characters/InputMessages.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/tables/CardConfig.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/common/PlainControls.h"
#include "ui/hud/BuffDetailSubPanel.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/widgets/Widgets.h"

namespace ui::test {
namespace {

using Slot = BuffDetailSubPanel::CardItemData;

// Every test runs the real strip inside the HUD world and steers it from outside:
// `wearsAchievement` answers the strip's achievement question, `sent` collects the messages it
// wants sent, and `self` is the character whose card lists it reads. A test fills the lists, calls
// InitState, then compares the slots as short text.
class CardStrip : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Both hooks are static and capture this fixture. They read the members at call time, so a
        // test may flip `wearsAchievement` after the HUD is built, as long as it does so before
        // the InitState that should see it.
        BuffDetailSubPanel::wearsAchievement = [this](const battle::PropertyHolder&) { return wearsAchievement; };
        UIPlayerInfo::sendOtherMessage = [this](const std::string& m) { sent.push_back(m); };
        MakeHud();
        hud->PlayerInfo().WidgetObject(UIPlayerInfo::kBuffDetailGridPanelObj).SetActive(true);
    }
    void TearDown() override {
        // The static hooks outlive the fixture, so they are emptied here; left set, they would
        // point to a destroyed object in the next test.
        BuffDetailSubPanel::wearsAchievement = nullptr;
        UIPlayerInfo::sendOtherMessage = nullptr;
        HudWorld::TearDown();
    }
    static config::CardConfig::RowPtr Card(const std::string& id, bool locked = false) {
        auto row = std::make_shared<config::CardConfigRow>();
        row->ID = id;
        row->Icon = "Card/" + id;
        row->CardRarity = 2;
        row->IsLock = locked;
        return row;
    }
    // Fills one of the manager's optional lists. The list owns its cards through unique_ptr, while
    // the config rows are shared with the caller.
    static void Put(std::optional<battle::equipment::CardList>& list, const std::vector<config::CardConfig::RowPtr>& rows) {
        // Emplacing replaces whatever the optional held, so a second Put starts from an empty list
        // instead of appending. With no rows the list is present but empty, which is not the same
        // as unset.
        list.emplace();
        for (const auto& r : rows) {
            auto c = std::make_unique<battle::equipment::BaseCard>();
            c->row = r;
            list->push_back(std::move(c));
        }
    }
    // The local player with a card capacity, and the strip bound to it.
    battle::equipment::EquipmentManager& Player(int capacity, int index = 1) {
        // The capacity travels in the character's property row, while the lists live in an
        // EquipmentManager added to the same game object. That object owns the manager, so the
        // returned reference is good only as long as the character. `self` is overwritten by each
        // call, and a test that calls this repeatedly passes a fresh index each time.
        auto row = std::make_shared<config::PropertyConfigRow>();
        row->CardCapacity = capacity;
        self = MakeHudCharacter(world.World(), index, 10, 0, true, row);
        auto& e = self.holder->GetGameObject().AddComponent<battle::equipment::EquipmentManager>();
        return e;
    }
    BuffDetailSubPanel& strip() { return *hud->PlayerInfo().buffDetailSubPanel(); }
    // Each slot as "type:row:lock" ("-" for an empty slot).
    static std::vector<std::string> Describe(const std::vector<Slot*>& slots) {
        // Type 0 marks base and reward cards and type 1 the picked-up range, so "0:B1:L" is a
        // locked base card and "1:-" a free pick-up slot.
        std::vector<std::string> out;
        for (const Slot* s : slots) out.push_back(std::to_string(s->type) + ":" + (s->row ? s->row->ID : "-") + (s->isLock ? ":L" : ""));
        return out;
    }
    // Canvas positions are read by the drag test, so the layout has to be settled first.
    void Layout() {
        hud->Canvas().RebuildLayout();
        engine::Canvas::ForceUpdateCanvases();
    }

    bool wearsAchievement = false;
    std::vector<std::string> sent;
    HudCharacter self;
};

// The slot count is the base cards plus the reward cards plus the capacity, with one empty type 0
// slot in front when no achievement is worn. The first case gives 1 + 1 + 4 = 6 slots, the second
// 1 + 1 + 2 = 4, and the last none at all.
TEST_F(CardStrip, SlotsForATableOfCardListsAndCapacities) {
    struct Case {
        const char* name;
        bool achievement;
        int capacity;
        std::vector<std::string> base, reward, picked;
        std::vector<std::string> slots;
    };
    const Case cases[] = {
        {"one base, one picked, capacity 4", false, 4, {"B1"}, {}, {"P1"},
         {"0:-", "0:B1:L", "1:P1", "1:-", "1:-", "1:-"}},
        {"worn achievement, reward and a locked pick-up", true, 2, {"B1"}, {"R1"}, {"P1", "P2"},
         {"0:B1:L", "0:R1:L", "1:P1", "1:P2:L"}},
        {"no capacity", true, 0, {}, {}, {}, {}},
    };
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wearsAchievement = c.achievement;
        auto& e = Player(c.capacity, index++);
        // Only the id at position 1 is ever locked, so P2 in the second case carries the lock and
        // the single P1 of the first does not. Base and reward rows are built unlocked, yet their
        // slots are expected to show a lock: for them it comes from the kind of card, not from the
        // row.
        const auto rows = [](const std::vector<std::string>& ids, bool lockSecond) {
            std::vector<config::CardConfig::RowPtr> out;
            for (std::size_t i = 0; i < ids.size(); ++i) out.push_back(Card(ids[i], lockSecond && i == 1));
            return out;
        };
        Put(e.baseCardList, rows(c.base, false));
        Put(e.rewardCardList, rows(c.reward, false));
        Put(e.pickUpCardList, rows(c.picked, true));
        strip().InitState(*self.holder);
        EXPECT_EQ(Describe(strip().cardItemDataList()), c.slots);
        EXPECT_EQ(strip().showCardItemDataList().size(), c.slots.size()) << "fewer than seven show collapsed";
        strip().OnCardTapBtnClick();
        EXPECT_EQ(strip().showCardItemDataList().size(), c.slots.size());
        // The second tap folds the strip again, because the same strip serves all cases and the
        // next one must start collapsed.
        strip().OnCardTapBtnClick();
    }
}

// With an achievement worn and no base or reward cards, a capacity of 10 gives exactly 10 slots.
// That is three more than the collapsed row holds, so opening has something to add.
TEST_F(CardStrip, TenSlotsShowSevenCollapsedAndMoveTheCombosDownOneRowOpen) {
    auto& e = Player(10);
    e.pickUpCardList.emplace();
    wearsAchievement = true;
    strip().InitState(*self.holder);
    ASSERT_EQ(strip().cardItemDataList().size(), 10u);
    EXPECT_EQ(strip().showCardItemDataList().size(), 7u);
    // Taken while the strip is collapsed, as the reference for the shift measured after the tap.
    const engine::Vector2 base = strip().baseCardComboGridPos();
    EXPECT_EQ(strip().comboGridRect()->anchoredPosition.y, base.y);
    strip().OnCardTapBtnClick();
    EXPECT_TRUE(strip().isOpen());
    EXPECT_EQ(strip().showCardItemDataList().size(), 10u);
    // Without this check a shift of zero would satisfy the position comparison on the next line,
    // although the combos had not moved.
    EXPECT_NE(strip().cardTapBtnAddPosY().y, 0.0f);
    EXPECT_EQ(strip().comboGridRect()->anchoredPosition.y, base.y + strip().cardTapBtnAddPosY().y);
    // The button that opens the rows says so: it was a bare pale square beside the cards.
    const engine::GameObject* tap = strip().GetGameObject().Find("TapBtn");
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(test::DrawsPictureOrText(*tap));
}

// The message carries the card's place among the picked-up cards, not its slot: P2 sits in slot 4,
// three base cards come before it, so the throw is for index 4 - 3 = 1.
TEST_F(CardStrip, DroppingAPickedUpCardOnTheTrashCanSendsItsThrowAndOutsideNothing) {
    auto& e = Player(4);
    Put(e.baseCardList, {Card("B1"), Card("B2"), Card("B3")});
    Put(e.pickUpCardList, {Card("P1"), Card("P2")});
    wearsAchievement = true;
    strip().InitState(*self.holder);
    Layout();
    // [B1, B2, B3, P1, P2, empty, empty]: the second picked-up card is slot 4.
    ASSERT_EQ(Describe(strip().cardItemDataList())[4], "1:P2");
    engine::GameObject* cell = strip().cardGrid()->GetItem(4);
    ASSERT_NE(cell, nullptr);
    auto* drag = cell->Find("Icon")->GetComponent<UIDragItem>();
    ASSERT_TRUE(drag->onBeginDrag);
    // A base card cannot be dragged.
    EXPECT_FALSE(strip().cardGrid()->GetItem(0)->Find("Icon")->GetComponent<UIDragItem>()->onBeginDrag);

    // The drop point is computed from the laid-out rectangle, so it follows the can if the layout
    // changes.
    const engine::Vector2 can = strip().trashCanObj()->GetComponent<engine::RectTransform>()->CanvasRect().Center();
    // The three callbacks are called by hand in the order of a real drag: begin shows the can,
    // each move decides the highlight from the pointer position, and the end sends the throw and
    // hides the can.
    drag->onBeginDrag({0, 0});
    EXPECT_TRUE(strip().trashCanObj()->ActiveSelf());
    drag->onDrag(can);
    EXPECT_TRUE(strip().trashCanHeightLightObj()->ActiveSelf());
    drag->onEndDrag(can);
    EXPECT_EQ(sent, std::vector<std::string>{battle::GetThrowCardOtherMessage(1)});
    EXPECT_FALSE(strip().trashCanObj()->ActiveSelf());

    // `sent` is not cleared after the first drag, so a size still at 1 at the end proves that this
    // second one added nothing.
    drag->onBeginDrag({0, 0});
    drag->onDrag({-5000, -5000});
    EXPECT_FALSE(strip().trashCanHeightLightObj()->ActiveSelf());
    drag->onEndDrag({-5000, -5000});
    EXPECT_EQ(sent.size(), 1u) << "dropped outside: nothing is thrown";
}

TEST_F(CardStrip, ARebuildHappensOnlyWhenACountOrTheCapacityChanged) {
    auto& e = Player(3);
    Put(e.pickUpCardList, {Card("P1")});
    wearsAchievement = true;
    strip().InitState(*self.holder);
    // The comparison after the frame is on slot pointers, not contents: equal pointers in equal
    // order show that the strip kept its slots.
    const std::vector<Slot*> before = strip().cardItemDataList();
    // A card goes and another comes between two rebuild calls: the counts are as they were.
    e.pickUpCardList->clear();
    Put(e.pickUpCardList, {Card("P9")});
    world.Frame();
    EXPECT_EQ(strip().cardItemDataList(), before);
    EXPECT_EQ(Describe(strip().cardItemDataList())[0], "1:P1");
    // The capacity grows: rebuilt.
    self.holder->addPickUpCardMaxNum = 1;
    world.Frame();
    EXPECT_EQ(Describe(strip().cardItemDataList()), (std::vector<std::string>{"1:P9", "1:-", "1:-", "1:-"}));
}

TEST_F(CardStrip, TheComboGridShowsTheCombosThePlayerCompleted) {
    auto& e = Player(2);
    wearsAchievement = true;
    strip().InitState(*self.holder);
    // The combos are added after InitState, so the grid can learn of them only through the event
    // dispatched below.
    e.holderCardComboList.emplace();
    for (const char* icon : {"Combo/fire", "Combo/ice"}) {
        auto row = std::make_shared<config::CardComboConfigRow>();
        row->IconSpritePath = icon;
        auto combo = std::make_unique<battle::equipment::BaseCardCombo>();
        combo->Init(row);
        e.holderCardComboList->push_back(std::move(combo));
    }
    core::EventDispatcher::Instance().Dispatcher(BuffDetailSubPanel::kComboChangeEvent);
    ASSERT_EQ(strip().comboGrid()->dataArray->size(), 2u);
    // The second cell is the one checked, since it exists only if the grid made a cell for each
    // combo and not just the first.
    engine::GameObject* second = strip().comboGrid()->GetItem(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->ActiveSelf());
}

}  // namespace
}  // namespace ui::test
