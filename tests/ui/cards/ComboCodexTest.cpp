// The card combo codex over the content's template: one page a card type with the combos holding
// a card of it (the guide's card never counts), the ratings and texts of the type, paging that
// keeps the buttons made and hides the surplus, the combo view's slots, plus signs and place by
// the combo's size, and the lights and texts of the combo and of its member cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/ComboCodex.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {
namespace {

using cards::NewCombinationDrawingNotification;

// Three card types: 1001 (three cards), 1002 (one card and the guide's card), 1003 (two cards).
constexpr const char* kCodexPackages =
    "Fire_Card1$0$0$0$1$101$5$0$1001$CardBig/Fire_Card1$$$\n"
    "Ice_Card1$0$0$0$1$102$5$0$1002$CardBig/Ice_Card1$$$\n"
    "Speed_Card1$0$0$0$1$104$5$0$1001$CardBig/Speed_Card1$$$\n"
    "BeginnerGuideBloodMageCard$0$0$0$1$104$5$0$1002$CardBig/Guide$$$\n"
    "Guard_Card1$0$0$0$1$103$5$0$1003$CardBig/Guard_Card1$$$\n"
    "Card_2$0$0$0$1$106$5$0$1001$CardBig/Card_2$$$\n"
    "Card_1$0$0$0$1$105$5$0$1003$CardBig/Card_1$$$\n";
// Each row lists its member cards, a number for each, then how many members there are. A combo is
// on the page of each type among its members: C8 holds Ice_Card1 (1002), Guard_Card1 and Card_1
// (both 1003), so it is on two pages, once on each. C7 has the guide's card of 1002 and
// Guard_Card1, and is on the 1003 page alone.
constexpr const char* kCodexCombos =
    "C1$$Fire_Card1;Ice_Card1$1;1$2$$$ComboIcon/C1$C1_Name$C1_Introduce\n"
    "C2$$Speed_Card1;Card_1$1;1$2$$$ComboIcon/C2$C2_Name$C2_Introduce\n"
    "C3$$Card_2;Fire_Card1;Speed_Card1$1;1;1$3$$$ComboIcon/C3$C3_Name$C3_Introduce\n"
    "C4$$Fire_Card1;Speed_Card1;Card_2;Guard_Card1$1;1;1;1$4$$$ComboIcon/C4$C4_Name$C4_Introduce\n"
    "C5$$Card_2;Guard_Card1$1;1$2$$$ComboIcon/C5$C5_Name$C5_Introduce\n"
    "C6$$Speed_Card1;Ice_Card1$1;1$2$$$ComboIcon/C6$C6_Name$C6_Introduce\n"
    "C7$$BeginnerGuideBloodMageCard;Guard_Card1$1;1$2$$$ComboIcon/C7$C7_Name$C7_Introduce\n"
    "C8$$Ice_Card1;Guard_Card1;Card_1$1;1;1$3$$$ComboIcon/C8$C8_Name$C8_Introduce\n";

class ComboCodex : public BundlePopupWorld {
protected:
    // The packages and combos are replaced whole, while the other tables keep the sample's rows
    // and gain rows for the guide's card or for type 1003. So the combos of each page follow from
    // the rows above, and the sample supplies the texts and ratings of the other types.
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        cards::RegisterCardPanels();
        config::CardConfig::LoadInstance(battle::test::SampleTableText("CardConfig") +
                                         "BeginnerGuideBloodMageCard$Buff_Rage$1$$Guide_Name$Guide_Introduce$CardIcon/Guide$$$2$1$$$$0$1\n");
        config::NewCardPackageConfig::LoadInstance(kCodexPackages);
        config::CardComboConfig::LoadInstance(kCodexCombos);
        config::NewCardTypeConfig::LoadInstance(battle::test::SampleTableText("NewCardTypeConfig") +
                                                "1003$CardBack/Guard$CardTypeIcon/Guard$$$CardType_Guard\n");
        // The numbers 0;5;2 are the stars for single, group and assist. The three names before
        // them are keys that the localize rows added below turn into terms, so GuardPlay is shown
        // as GuardPlayTerm.
        config::BaseSettingConfig::LoadInstance(battle::test::SampleTableText("BaseSettingConfig") +
                                                "1003$0$0$0$GuardExplain;GuardPlay;GuardIntroduce$0;5;2$$\n");
        config::BaseI2LocalizeConfig::LoadInstance(battle::test::SampleTableText("BaseI2LocalizeConfig") +
                                                   "GuardExplain$GuardExplainTerm\nGuardPlay$GuardPlayTerm\nGuardIntroduce$GuardIntroduceTerm\n");
    }
    NewCombinationDrawingNotification& Open() {
        UINotificationUtil::ShowNewCombinationDrawingNotification();
        Settle();
        // The data object stays with the cached popup, so the reference is still good after the
        // codex is closed and reopened.
        return *UINotificationUtil::Cached(NewCombinationDrawingNotification::kPath)->DataAs<NewCombinationDrawingNotification>();
    }
    static UIDriver Popup() { return UIDriver::ForPopup(NewCombinationDrawingNotification::kPath); }
    static std::string Button(int i) { return "Combos/Viewport/Content/ComboBtn" + std::to_string(i); }
    // An empty child gives the view itself, without a trailing slash that would make it another
    // path.
    static std::string View(const std::string& child = "") { return "ComboView/ComCard" + (child.empty() ? "" : "/" + child); }
    // Order and repeats are kept, so comparing with a list also checks the table order and that a
    // combo holding several cards of the type is listed once.
    static std::vector<std::string> Ids(const std::vector<config::CardComboConfig::RowPtr>& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row->ID);
        return ids;
    }
    static float Alpha(const std::string& path) { return Popup().Get(path).GetComponent<engine::Graphic>()->color.a; }
    static engine::Vector2 ViewPlace() { return Popup().Get(View()).GetComponent<engine::RectTransform>()->anchoredPosition; }
    // Card slots and plus signs shown, as "11001" for card1..card4 then add1..add3 ("1" shown).
    static std::string Slots() {
        // A combo of n cards shows n slots and n - 1 plus signs: two cards give 1100100, three
        // 1110110 and four 1111111.
        std::string shown;
        for (const char* child : {"card1", "card2", "card3", "card4", "add1", "add2", "add3"}) {
            shown += Popup().State(View(child)).active ? '1' : '0';
        }
        return shown;
    }
};

TEST_F(ComboCodex, TheFirstPageShowsTheFirstTypeWithItsCombosRatingsAndTexts) {
    NewCombinationDrawingNotification& codex = Open();
    EXPECT_EQ(codex.CardType(), (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(codex.Pageindex(), 0);
    std::vector<std::string> cards;
    for (const auto& row : codex.newcardpacklist()) cards.push_back(row->ID);
    EXPECT_EQ(cards, (std::vector<std::string>{"Card_2", "Speed_Card1", "Fire_Card1"})) << "the type's cards, last first";
    // C7 and C8 are missing because none of their members is of type 1001. C3 has three members of
    // that type and still comes once.
    EXPECT_EQ(Ids(codex.CardComborows()), (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5", "C6"})) << "in the combo table's order";
    EXPECT_EQ(Popup().ReadText("TypeName"), "Config/NewCardTypeConfig/CardType_Attack");
    EXPECT_FALSE(Popup().State("LeftBtn").active) << "the first page has no way back";
    EXPECT_TRUE(Popup().State("RightBtn").active);
    // The attack type's ratings are 3, 1 and 2 stars of five.
    for (int k = 1; k <= 5; ++k) {
        // A rating of n lights stars 1 to n, so each star is checked for being on or off: at 3,
        // stars 4 and 5 must be dark.
        const std::string star = "/star" + std::to_string(k);
        EXPECT_EQ(Popup().State("Ratings/Single" + star).active, k <= 3) << k;
        EXPECT_EQ(Popup().State("Ratings/Group" + star).active, k <= 1) << k;
        EXPECT_EQ(Popup().State("Ratings/Assist" + star).active, k <= 2) << k;
    }
    EXPECT_EQ(Popup().ReadText("Explain"), "Config/BaseI2LocalizeConfig/CardTypeAttackExplain");
    EXPECT_EQ(Popup().ReadText("Play"), "Config/BaseI2LocalizeConfig/CardTypeAttackPlay");
    EXPECT_EQ(Popup().ReadText("Introduce"), "Config/BaseI2LocalizeConfig/CardTypeAttackIntroduce");
    // The first combo is selected: two cards and one plus sign, the view moved right.
    EXPECT_EQ(Popup().ReadText("CardName"), "Config/CardComboConfig/C1_Name");
    EXPECT_EQ(Popup().ReadText("CardIntroduce"), "Config/CardComboConfig/C1_Introduce");
    EXPECT_TRUE(Popup().State(View("ComBtn/light")).active);
    EXPECT_EQ(Slots(), "1100100");
    EXPECT_EQ(ViewPlace().x, 95.5f);
    EXPECT_EQ(ViewPlace().y, 0.0f);
    EXPECT_EQ(Alpha(Button(1)), 1.0f);
    // Selection is shown by opacity: the chosen button is opaque and the other five are at half.
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(Alpha(Button(i)), 0.5f) << i;
}

TEST_F(ComboCodex, PagingKeepsTheButtonsMadeAndSelectsTheFirstComboOfThePage) {
    // The field right is the direction to step; page, combos, left and rightShown are what must
    // hold after the step.
    struct Step {
        const char* name;
        bool right;
        int page;
        std::vector<std::string> combos;
        bool left, rightShown;
    };
    // The steps run one after another on the same open codex, so each starts from the page the one
    // before left; reordering them changes what is expected.
    const std::vector<Step> steps = {
        // The single ice card lists every combo holding it; the guide's card lists none.
        {"to the ice page", true, 1, {"C1", "C6", "C8"}, true, true},
        {"to the last page", true, 2, {"C2", "C4", "C5", "C7", "C8"}, true, false},
        {"past the end rebuilds the same page", true, 2, {"C2", "C4", "C5", "C7", "C8"}, true, false},
        {"back", false, 1, {"C1", "C6", "C8"}, true, true},
        {"back to the first", false, 0, {"C1", "C2", "C3", "C4", "C5", "C6"}, false, true},
        {"before the start rebuilds the same page", false, 0, {"C1", "C2", "C3", "C4", "C5", "C6"}, false, true},
    };
    NewCombinationDrawingNotification& codex = Open();
    for (const Step& s : steps) {
        // At either end that button is hidden: its operation is called directly.
        const bool hidden = !Popup().State(s.right ? "RightBtn" : "LeftBtn").active;
        // Read before the step, because the step may change which buttons are shown. The direct
        // call then proves that the page index stops at 0 and 2 even when no hidden button guards
        // it.
        if (hidden) {
            s.right ? codex.OnClickRightBtn() : codex.OnClickLeftBtn();
        } else {
            Popup().Click(s.right ? "RightBtn" : "LeftBtn");
        }
        EXPECT_EQ(codex.Pageindex(), s.page) << s.name;
        EXPECT_EQ(Ids(codex.CardComborows()), s.combos) << s.name;
        // The first page has the most combos, six, so six buttons exist from the start and the
        // later pages reuse them.
        EXPECT_EQ(codex.GetCardGameObjects().size(), 6u) << s.name << ": no button is destroyed";
        for (int i = 1; i <= 6; ++i) {
            // On the ice page, with three combos, buttons 1 to 3 are shown and 4 to 6 are hidden.
            EXPECT_EQ(Popup().State(Button(i)).active, i <= static_cast<int>(s.combos.size())) << s.name << " button " << i;
        }
        EXPECT_EQ(Popup().State("LeftBtn").active, s.left) << s.name;
        EXPECT_EQ(Popup().State("RightBtn").active, s.rightShown) << s.name;
        EXPECT_EQ(codex.comCard().GetRow->ID, s.combos.front()) << s.name << ": the first combo selected";
        EXPECT_EQ(Alpha(Button(1)), 1.0f) << s.name;
    }
    // The steps ended on the first page, so two presses reach type 1002 and then 1003.
    Popup().Click("RightBtn");
    EXPECT_EQ(Popup().ReadText("TypeName"), "Config/NewCardTypeConfig/CardType_Defence");
    Popup().Click("RightBtn");
    EXPECT_EQ(Popup().ReadText("TypeName"), "Config/NewCardTypeConfig/CardType_Guard");
    EXPECT_FALSE(Popup().State("Ratings/Single/star1").active) << "no star at 0";
    EXPECT_TRUE(Popup().State("Ratings/Group/star5").active);
    EXPECT_EQ(Popup().ReadText("Play"), "Config/BaseI2LocalizeConfig/GuardPlayTerm");
}

TEST_F(ComboCodex, TheComboViewFollowsTheComboSizeAndLightsTheClickedCard) {
    struct Case {
        int button;
        std::string combo, slots;
        float x;
    };
    // The choice and order matter: C2 is last because the checks after the loop use it, and button
    // 1 is left out because the loop expects it dimmed after each click.
    const std::vector<Case> cases = {
        {3, "C3", "1110110", 46.5f},
        {4, "C4", "1111111", 0.0f},
        {2, "C2", "1100100", 95.5f},
    };
    NewCombinationDrawingNotification& codex = Open();
    for (const Case& c : cases) {
        Popup().Click(Button(c.button));
        EXPECT_EQ(codex.comCard().GetRow->ID, c.combo);
        EXPECT_EQ(Slots(), c.slots) << c.combo;
        // The fewer cards the view holds, the further right it sits: 95.5 for two, 46.5 for three
        // and 0 for four.
        EXPECT_EQ(ViewPlace().x, c.x) << c.combo;
        EXPECT_EQ(Alpha(Button(c.button)), 1.0f) << c.combo;
        EXPECT_EQ(Alpha(Button(1)), 0.5f) << c.combo;
    }
    // C2 is shown: its second member lit alone, with that card's texts.
    Popup().Click(View("card2"));
    // Choosing a member puts out the combo's own light as well as leaving the other card dark.
    EXPECT_FALSE(Popup().State(View("card1/light")).active);
    EXPECT_TRUE(Popup().State(View("card2/light")).active);
    EXPECT_FALSE(Popup().State(View("ComBtn/light")).active);
    // C2 lists Speed_Card1 and then Card_1, so the second slot is Card_1. The name now comes from
    // the card table, not the combo table.
    EXPECT_EQ(Popup().ReadText("CardName"), "Config/CardConfig/Card_1_Name");
    EXPECT_EQ(Popup().ReadText("CardIntroduce"), "Config/CardConfig/Card_1_Introduce");
    // The combo's own button shows the combo's texts again.
    Popup().Click(View("ComBtn"));
    EXPECT_TRUE(Popup().State(View("ComBtn/light")).active);
    EXPECT_FALSE(Popup().State(View("card2/light")).active);
    EXPECT_EQ(Popup().ReadText("CardName"), "Config/CardComboConfig/C2_Name");
    // The move button changes nothing.
    Popup().Click("MoveBtn");
    EXPECT_EQ(codex.comCard().GetRow->ID, "C2");
}

TEST_F(ComboCodex, ReopeningShowsThePageLastViewedWithItsSelection) {
    NewCombinationDrawingNotification& codex = Open();
    // This goes to the ice page with C1, C6 and C8, so button 3 selects C8.
    Popup().Click("RightBtn");
    Popup().Click(Button(3));
    Popup().Click("CloseBtn");
    Settle();
    EXPECT_FALSE(UINotificationUtil::Cached(NewCombinationDrawingNotification::kPath)->IsVisible());
    // Closing only hides the popup. It stays cached, and the same address shows that reopening
    // reuses the object that holds the page and the selection.
    EXPECT_EQ(&Open(), &codex);
    EXPECT_TRUE(UINotificationUtil::Cached(NewCombinationDrawingNotification::kPath)->IsVisible());
    // A first opening starts on page 0 with its first combo, so page 1 with C8 can only come from
    // the earlier visit.
    EXPECT_EQ(codex.Pageindex(), 1);
    EXPECT_EQ(codex.comCard().GetRow->ID, "C8");
    EXPECT_EQ(Popup().ReadText("CardName"), "Config/CardComboConfig/C8_Name");
}

}  // namespace
}  // namespace ui::test
