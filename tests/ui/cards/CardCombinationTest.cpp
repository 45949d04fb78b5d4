// The lobby's card combo view over the content's template: the combos a set completes by equal
// pairs (extra cards as themselves), the possible ones of the deck editor after them, a combo with
// a member excluded by a card of a complete combo dropped even when complete, and the completion
// of a possible combo handing its missing cards to the deck editor.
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
#include "platform/ui/Popup.h"
#include "ui/cards/CardCombination.h"
#include "ui/cards/CardViews.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {
namespace {

using cards::CardcombinationNotification;

class CardCombination : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        cards::RegisterCardPanels();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        // Card_1 of the guard combo as a collectible card too.
        config::NewCardPackageConfig::LoadInstance(battle::test::SampleTableText("NewCardPackageConfig") +
                                                   "Card_1$0$0$0$1$105$5$0$1001$$$$\n");
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();
    }
    void TearDown() override {
        CardcombinationNotification::deckEditor = {};
        config::ConfigHelper::ResetForTesting();
        BundlePopupWorld::TearDown();
    }
    CardcombinationNotification& Open(std::vector<std::string> cards, std::vector<std::string> possible = {}) {
        std::vector<config::CardComboConfig::RowPtr> rows;
        for (const std::string& id : possible) rows.push_back(config::CardComboConfig::Current().Get(id));
        cards::ShowCardcombinationNotification(std::move(cards), rows);
        Settle();
        return *UINotificationUtil::Cached(CardcombinationNotification::kPath)->DataAs<CardcombinationNotification>();
    }
    static UIDriver Popup() { return UIDriver::ForPopup(CardcombinationNotification::kPath); }
};

TEST_F(CardCombination, CompleteCombosThenPossibleOnesWithoutConflicts) {
    struct Case {
        const char* name;
        std::vector<std::string> cards, possible, complete, shown;
    };
    const std::vector<Case> cases = {
        {"fire and two guards complete the fire-guard combo", {"Fire_Card1", "Guard_Card1", "Guard_Card1"}, {},
         {"Combo_FireGuard"}, {"Combo_FireGuard"}},
        {"fire and ice exclude each other: their complete combo is not shown", {"Fire_Card1", "Ice_Card1"}, {},
         {"Combo_FireIce"}, {}},
        {"a possible combo with an excluded member is dropped", {"Fire_Card1", "Guard_Card1", "Guard_Card1"},
         {"Combo_FireIce", "Combo_Guard"}, {"Combo_FireGuard"}, {"Combo_FireGuard", "Combo_Guard"}},
        {"a possible combo that is complete is shown once", {"Fire_Card1", "Guard_Card1", "Guard_Card1"},
         {"Combo_FireGuard"}, {"Combo_FireGuard"}, {"Combo_FireGuard"}},
    };
    for (const Case& c : cases) {
        CardcombinationNotification& view = Open(c.cards, c.possible);
        EXPECT_EQ(view.cardslist(), c.complete) << c.name;
        EXPECT_EQ(view.combineCardList(), c.shown) << c.name;
        Popup().Click("CloseBtn");
        Settle();
    }
}

TEST_F(CardCombination, APossibleCombosMissingCardsGoToTheDeckEditor) {
    std::vector<std::vector<std::string>> added;
    CardcombinationNotification::deckEditor.addCardList = [&added](const std::vector<std::string>& cards) { added.push_back(cards); };
    CardcombinationNotification::deckEditor.cardList = [] {
        return std::vector<std::string>{"Fire_Card1", "Guard_Card1", "Guard_Card1", "Card_1"};
    };
    CardcombinationNotification::deckEditor.possibleCarComboList = [] { return std::vector<config::CardComboConfig::RowPtr>{}; };
    CardcombinationNotification& view = Open({"Fire_Card1", "Guard_Card1", "Guard_Card1"}, {"Combo_Guard"});
    EXPECT_EQ(Popup().ReadText("Combination/CombinationCardName"), "Config/CardComboConfig/Combo_FireGuard_Name");
    EXPECT_EQ(view.detailId(), "Combo_FireGuard") << "the first complete combo in the detail";
    EXPECT_FALSE(Popup().State("CardData/CompleteBtn").active) << "a complete combo offers nothing";
    // The second item: the guard combo, not complete; its member Card_1 is missing.
    Popup().Click("Combination/Items/Item2/ComboBtn");
    EXPECT_EQ(view.detailId(), "Combo_Guard");
    ASSERT_TRUE(Popup().State("CardData/CompleteBtn").active);
    Popup().Click("CardData/CompleteBtn");
    EXPECT_EQ(added, std::vector<std::vector<std::string>>{{"Card_1"}});
    // The view reads the edited page again: the guard combo is now complete.
    EXPECT_EQ(view.cardslist(), (std::vector<std::string>{"Combo_FireGuard", "Combo_Guard"}));
}

}  // namespace
}  // namespace ui::test
