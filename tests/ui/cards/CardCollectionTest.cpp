// The lobby's card collection over the content's template and an in-process game server reading
// the very rows the client shows: the guide's card never listed, collection cards shown but not
// counted, the filter groups with their owned-only rule while a page is edited, the reset; the
// page strip's opening shifts, its wear and rename asked of the server and equal after a new
// login, the client's refusals sending nothing; the name rule in ICU's dialect and UTF-16 units.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "ui/cards/CardCollection.h"
#include "ui/cards/CardCombination.h"
#include "ui/cards/ComboCodex.h"
#include "ui/cards/CardDetailBox.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckEditor.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/Notifications.h"
#include "ui/framework/UIDriver.h"
#include "ui/guide/RegisterGuide.h"

namespace ui::test {
namespace {

using cards::NewCardPackageNotification;
using cards::ScrollPanel;

// The strip's entries are numbered from 1 in the scene while the tests count pages from 0, so
// Page() adds one to the index before it joins the number to this prefix.
constexpr const char* kStrip = "Background/MyPage/newallscroll/scrollbtn";

// One row of the card package table. The price list is read by the next level: an unowned card
// pays the first entry, 10, a card at level 0 pays 20, at level 1 it pays 30 and at level 2 it
// pays 40. Level is 3 unless given; F2's row passes 0, yet the tests still expect three stars for
// it in the collection's total and in the preview.
Cells CardPackage(const char* type, const char* rarity, const char* top = "3") {
    return {{"NewCardTypeConfig", type}, {"Rarity", rarity}, {"Level", top}, {"MaterialConfig", "4"},
            {"LevelUpNeedMaterialNum", "10;20;30;40"}, {"UISpriteBig", "Card/big"}};
}

// The fixture joins a client account store and a real game server through one recording transport.
// Requests from the client wait in the transport until a test calls Exchange(), so a test can look
// at the state before and after the server's answer, or prove that nothing was sent.
class CardCollection : public CommonPopupWorld {
protected:
    // The order matters. Client tables and server row files are written first, then the tables are
    // loaded and the server is built over the folder. The account, its cards and its pages go into
    // the server's store before the client logs in, so that the first login already carries them.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        cards::RegisterCardPanels();
        RegisterGuidePanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        // The compiler turns the two escapes into the characters themselves, so the pattern holds
        // a plain character range and no escape for the regex engine to read. The rule allows
        // ASCII letters, digits, the underscore and that range, over the whole name.
        source.SetTerm("名称规范正则", 0, "^[A-Za-z0-9_\u4e00-\u9fa5]+$");
        localization::LocalizationManager::AddSource(std::move(source));
        // F1 F2 fire, I1 ice, X1 a collection card, G the guide's card.
        Both("NewCardTypeConfig", {{"1", {{"PageSprite", "Page/fire"}, {"Name_I2Localize", "Fire"}}},
                                   {"2", {{"PageSprite", "Page/ice"}, {"Name_I2Localize", "Ice"}}}});
        Both("NewCardPackageConfig", {{"F1", CardPackage("1", "1")}, {"F2", CardPackage("1", "3", "0")}, {"I1", CardPackage("2", "2")},
                                      {"X1", CardPackage("2", "2")}, {NewCardPackageNotification::kHiddenCard, CardPackage("1", "0")}});
        Rows cardRows;
        for (const char* id : {"F1", "F2", "I1", "X1", NewCardPackageNotification::kHiddenCard}) {
            // X1 alone is marked as a collection card. The guide's card has 0 here like the
            // others, so its absence from the list has to come from its id, not from this column.
            cardRows.push_back({id, {{"Name_I2Localize", std::string(id) + "_Name"}, {"IsCollect", std::string(id) == "X1" ? "1" : "0"}}});
        }
        Both("CardConfig", cardRows);
        // One title for each of the six filter groups, in the order of the group index that
        // Filter() takes.
        Rows terms = {{"CardFilterType", {{"value1_I2Localize", "T0;T1;T2;T3;T4;T5"}}}};
        // Each key serves as its own text. The language source above has no translation for these,
        // so the tests compare labels and toasts with the term path, such as
        // Config/BaseI2LocalizeConfig/AlreadyWear.
        for (const char* key : {"AllCardType", "AllRarity", "Rarity0", "Rarity1", "Rarity2", "Rarity3", "AllCardLevel", "CardLevel0",
                                "CardLevel1", "CardLevel2", "CardLevel3", "AllCard", "Have", "DontHave", "SortingUp", "SortingDown",
                                "NumOverflow", "CardNumNotEnoughReason", "AlreadyWear", "CardPageRename", "RenameCardTips", "NameRules",
                                "IsSensitive", "DefaultNewCardPageName"}) {
            terms.push_back({key, {{"value1_I2Localize", key}}});
        }
        tables->Table("BaseI2LocalizeConfig", terms, true);
        // F1's combos for the detail box; the collector's copy of K1 is not listed beside K1.
        tables->Table("CardComboConfig", {{"K1", {{"CardConfig", "F1;I1"}, {"Num", "1;1"}, {"NeedNum", "2"}, {"Name_I2Localize", "K1Name"}}},
                                          {"K1_Collet", {{"CardConfig", "F1;X1"}, {"Num", "1;1"}, {"NeedNum", "2"}}},
                                          {"K2", {{"CardConfig", "F1;F2"}, {"Num", "1;1"}, {"NeedNum", "2"}, {"Name_I2Localize", "K2Name"}}}});
        // The card types' ratings and texts of the combo codex.
        tables->Table("BaseSettingConfig", {{"NormalNewCardPackageCardNum", {{"Value1", "3"}}},
                                            {"1", {{"Value2", "AllCard;Have;DontHave"}, {"Value3", "1;2;3"}}},
                                            {"2", {{"Value2", "AllCard;Have;DontHave"}, {"Value3", "3;2;1"}}}},
                      true);
        // The server gets the deck size alone; the rating rows 1 and 2 are for the client's codex.
        // The size must be 3 on both sides, as it is the 3 in every count such as 1/3 that the
        // tests read.
        ServerOnly("BaseSettingConfig", {{"NormalNewCardPackageCardNum", {{"Value1", "3"}}}});
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.crystal = 15;
        // A failure here leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, which works with a store that was not made yet.
        ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
        gameserver::CardRecords records(game->store());
        // Level 0 means owned without a star, so I1 counts as owned but adds no star. F2 gets no
        // record at all and is the one listed card the player lacks.
        records.SetCardLevel("me", "F1", 1);
        records.SetCardLevel("me", "I1", 0);
        records.SetCardLevel("me", "X1", 2);
        // The pages are made before two of them are filled. The account then has five: page 0 is
        // worn and holds F1, page 2 is named Deck and holds two cards, and pages 1, 3 and 4 are
        // empty and unnamed.
        records.EnsurePages("me");
        records.SetPage("me", {0, "", {"F1"}, true});
        records.SetPage("me", {2, "Deck", {"F1", "I1"}, false});
        store = LoggedIn();
        UIUtils::SetAccount(store.get());
    }
    void TearDown() override {
        // The hooks are static and the tests' lambdas capture local variables by reference. By now
        // those locals are gone, so the hooks are cleared before any popup is taken down and
        // before the next test starts.
        NewCardPackageNotification::hooks = {};
        // Popups are cached by path and would outlive the test with its data in them. Cached()
        // gives null for a path that was not opened, so those are skipped.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        // The UI holds a plain pointer to the account. It is turned back to the base fixture's
        // store before this one is freed; the other way round it would dangle.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }
    // Writes the same rows for the client and the server. A table that both sides use, for
    // instance the card prices, should go through here, or the price shown and the price charged
    // can drift apart.
    void Both(std::string_view table, const Rows& rows) {
        tables->Table(table, rows);
        ServerOnly(table, rows);
    }
    void ServerOnly(std::string_view table, const Rows& rows) {
        WriteServerRows(folder.Path(), table, rows);
    }
    // Makes a new client store and logs it in to the same server. The first call gives the
    // fixture's own store; a later call gives a second one that knows just what the server kept,
    // which is how the tests check that a change was really saved. The caller decides whether the
    // UI uses it.
    std::unique_ptr<player::UserDataManager> LoggedIn() {
        tables->net.Init(transport);
        player::UserDataServices s = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(tables->net, std::move(s));
        // The manager exists before the login answer arrives, so it is there to receive it. The
        // counter gives every login its own number: 1 in SetUp, 2 for a test's second login.
        ReceiveRelogin(*game, transport, ++logins);
        return made;
    }
    // Lets the server answer what the client has sent. Without this call a request stays
    // unanswered and the client's store keeps its old state, so tests call it after a confirmed
    // action and before they check the result.
    void Exchange() {
        AnswerRequests(transport, *game, answered);
    }
    // Opens the collection and waits a second so that its opening is over before a test clicks. It
    // can be called again after a close, as the editing test does.
    NewCardPackageNotification& Open() {
        try {
            UINotificationUtil::ShowNewCardPackageNotification();
        } catch (...) {
            // Errors collected while loading tables are often the real cause of a throw here, so
            // they are reported as failures before the exception goes on.
            for (const auto& e : tables->errors) ADD_FAILURE() << e;
            throw;
        }
        Run(1.0f);
        return Panel<NewCardPackageNotification>(std::string(NewCardPackageNotification::kPath));
    }
    static UIDriver Box() { return UIDriver::ForPopup(NewCardPackageNotification::kPath); }
    // Takes the page index from 0. Page(0, "selectbtn/edit") gives the strip's path ending in
    // scrollbtn1/selectbtn/edit, and without a rest it gives the entry itself.
    static std::string Page(int index, const std::string& rest = "") {
        return kStrip + std::to_string(index + 1) + (rest.empty() ? "" : "/" + rest);
    }
    // Unlike Page(), both numbers go into the path unchanged. Filter(3, 2) ends in
    // TypeItem3/Btns/BtnItem2, the button for cards not owned. In groups 0 to 4 button 0 is the
    // default; in group 5, the sort order, the default is button 1.
    static std::string Filter(int group, int button) {
        return "Background/SelectCard/Groups/TypeItem" + std::to_string(group) + "/Btns/BtnItem" + std::to_string(button);
    }
    // The newest toast is the last child of the layout. At least one toast must have been shown
    // and settled, since with no children the index would be -1.
    static std::string LastToast() {
        engine::GameObject& layout = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath).Get("Layout");
        return layout.Child(layout.ChildCount() - 1).Find("Notification Title")->GetComponent<engine::Text>()->text;
    }
    // The page names and worn flags of an account store.
    static std::vector<std::string> Pages(const player::UserDataManager& s) {
        std::vector<std::string> out;
        // A missing name reads as an empty string, and a star marks the worn page. The account
        // from SetUp reads as "*", "", "Deck", "", "".
        for (const auto& p : s.data().newCardPackageData->newCardPageDataList) out.push_back(p->name.value_or("") + (p->isWear ? "*" : ""));
        return out;
    }
    // Renames a page as a player does: open its entry, press the name button, type, confirm, then
    // let the server answer. The wait of 0.6 seconds outlasts the half second in which the strip
    // takes no clicks, so the name button's click is not lost.
    void Rename(int page, const std::string& name) {
        Box().Click(Page(page));
        Run(0.6f);
        Box().Click(Page(page, "selectbtn/name"));
        Settle();
        UIDriver input = UIDriver::ForPopup(UINotificationUtil::BaseInputFieldConfirmNotificationPath);
        // In a helper a failed ASSERT returns from the helper alone; the test that called it
        // carries on.
        ASSERT_TRUE(input.Type("Panel/InputField", name));
        input.Click("Panel/ConfirmBtn");
        Exchange();
        Run(0.2f);
    }

    // Holds the row files the server is pointed at. It is declared before the server, so it is
    // destroyed after it.
    testcommon::TempFolder folder{"card-collection-rows"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport;
    std::unique_ptr<player::UserDataManager> store;
    // The position in the recorded requests up to which the server has answered. It is kept in the
    // fixture so that one exchange can carry on where the last one ended.
    std::size_t answered = 0;
    int logins = 0;
};

TEST_F(CardCollection, TheGuidesCardIsNeverShownAndCollectionCardsAreShownButNotCounted) {
    NewCardPackageNotification& panel = Open();
    const auto& shown = panel.curCardList();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), NewCardPackageNotification::kHiddenCard), 0);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(panel.collectionCount(), (std::pair<int, int>{2, 3})) << "F1 and I1 of F1 F2 I1; X1 not counted";
    // F1 gives 1 star and I1 gives 0; X1's 2 stars stay out. The total is three stars for each of
    // the three counted cards, F1, F2 and I1.
    EXPECT_EQ(panel.starCount(), (std::pair<int, int>{1, 9}));
    EXPECT_EQ(Box().ReadText("Background/CollectionText"), "2/3");
    EXPECT_EQ(Box().ReadText("Background/StarText"), "1/9");
}

TEST_F(CardCollection, TheCombinationButtonOpensTheComboCodexOnTheFirstCardType) {
    Open();
    Box().Click("Background/CombinationBtn");
    Settle();
    engine::Popup* popup = UINotificationUtil::Cached(cards::NewCombinationDrawingNotification::kPath);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    const auto& codex = *popup->DataAs<cards::NewCombinationDrawingNotification>();
    EXPECT_EQ(codex.CardType(), (std::vector<int>{1, 2}));
    std::vector<std::string> combos;
    for (const auto& row : codex.CardComborows()) combos.push_back(row->ID);
    // All three combos hold F1, a card of type 1. The collector's copy is listed here, while the
    // detail box leaves it out.
    EXPECT_EQ(combos, (std::vector<std::string>{"K1", "K1_Collet", "K2"})) << "every combo holding a fire card";
    EXPECT_EQ(UIDriver::ForPopup(cards::NewCombinationDrawingNotification::kPath).ReadText("CardName"), "Config/CardComboConfig/K1Name");
}

TEST_F(CardCollection, FilterGroupsNarrowTheListAndTheResetReturnsToTheDefaults) {
    NewCardPackageNotification& panel = Open();
    Box().Click("Background/SortBtn");
    Run(0.6f);
    ASSERT_TRUE(panel.isSelectClick());
    struct Case {
        const char* name;
        int group, button;
        std::vector<std::string> shown;  // sorted, order within is the sort's
    };
    const std::vector<Case> cases = {
        {"owned", 3, 1, {"F1", "I1", "X1"}},
        {"not owned", 3, 2, {"F2"}},
        {"fire cards", 0, 1, {"F1", "F2"}},
        // 15 crystal: F2's first level costs 10; I1's next 20, F1's 30, X1's 40.
        {"can star up now", 4, 1, {"F2"}},
        {"cannot star up", 4, 2, {"F1", "I1", "X1"}},
    };
    // The groups work together, so each case starts from a reset; otherwise the choice of the case
    // before would narrow the list as well. The result is sorted by id because the cases test
    // which cards are shown, not their order.
    for (const Case& c : cases) {
        Box().Click("Background/ResetBtn");
        Box().Click(Filter(c.group, c.button));
        std::vector<std::string> got = panel.curCardList();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.shown) << c.name;
        EXPECT_EQ(panel.ChosenIndex(c.group), c.button) << c.name;
    }
    // Sorting up is kept when the popup closes and opens again.
    Box().Click(Filter(5, 0));
    // This shuts the filter box alone; the card popup behind it stays open. The choice of the sort
    // group has to survive that.
    Box().Click("Background/SelectCard/SelectCloseBtn");
    Run(0.6f);
    EXPECT_FALSE(panel.isSelectClick());
    Box().Click("Background/SortBtn");
    Run(0.6f);
    EXPECT_EQ(Box().ReadText(Filter(5, 0) + "/NameTxt"), "Config/BaseI2LocalizeConfig/SortingUp");
    EXPECT_EQ(panel.ChosenIndex(5), 0);
    Box().Click("Background/ResetBtn");
    // The reset does not put button 0 everywhere: the first five groups go back to it, while the
    // sort group goes back to button 1, sorting down.
    for (int g = 0; g < 5; ++g) EXPECT_EQ(panel.ChosenIndex(g), 0) << g;
    EXPECT_EQ(panel.ChosenIndex(5), 1) << "sorting down";
    EXPECT_EQ(panel.curCardList().size(), 4u);
}

// The filter box is scaled to nothing while closed: its close button, laid out at its own size
// over the card grid, is neither drawn nor pressed there until the filter button opens the box.
TEST_F(CardCollection, TheFilterBoxsCloseButtonTakesPressesOnlyWhileTheBoxIsOpen) {
    Open();
    // Asks what a press at the centre of the close button would hit. The hit may be the button
    // itself or a graphic directly under it; a card of the grid at the same spot, or nothing at
    // all, counts as not pressed.
    const auto pressed = [] {
        engine::GameObject& close = Box().Get("Background/SelectCard/SelectCloseBtn");
        const engine::Rect r = close.GetComponent<engine::RectTransform>()->CanvasRect();
        const engine::Graphic* hit = engine::EventSystem::Raycast(engine::Canvas::Of(close)->CanvasToScreen(r.Center()));
        return hit != nullptr && (&hit->GetGameObject() == &close || hit->GetGameObject().Parent() == &close);
    };
    const auto hidden = [] { return engine::ScaledToNothing(Box().Get("Background/SelectCard/SelectCloseBtn")); };
    EXPECT_TRUE(hidden()) << "no filter box before the filter button";
    EXPECT_FALSE(pressed());
    Box().Click("Background/SortBtn");
    Run(0.6f);
    EXPECT_FALSE(hidden());
    EXPECT_TRUE(pressed());
    Box().Click("Background/SelectCard/SelectCloseBtn");
    Run(0.6f);
    EXPECT_TRUE(hidden()) << "closed again";
    EXPECT_FALSE(pressed());
}

TEST_F(CardCollection, WhileAPageIsEditedOnlyOwnedCardsAreListedAndTheHaveGroupIsLocked) {
    std::vector<std::string> deck = {"I1"};
    // The hook stands in for the editor tab's deck. It returns the local vector as it is at the
    // time of the call and has to be set while that vector lives.
    NewCardPackageNotification::hooks.editorCardList = [&deck] { return deck; };
    NewCardPackageNotification& panel = Open();
    Box().Click("Background/SortBtn");
    Run(0.6f);
    // The not-owned choice is made before editing starts. It is the hardest case for the
    // owned-only rule, as applying the group while editing would leave just F2, the very card that
    // must disappear.
    Box().Click(Filter(3, 2));
    EXPECT_EQ(panel.curCardList(), std::vector<std::string>{"F2"});
    ASSERT_TRUE(Box().State(Page(0, "selectbtn")).active) << "the worn page is open";
    Box().Click(Page(0, "selectbtn/edit"));
    EXPECT_EQ(panel.editorIndex, 0);
    EXPECT_TRUE(Box().State("Background/EditorMode").active);
    EXPECT_FALSE(Box().State("Background/MyPage").active);
    std::vector<std::string> got = panel.curCardList();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"F1", "I1", "X1"})) << "owned only, whatever the group says";
    EXPECT_EQ(panel.CardsName(), deck);
    Box().Click(Filter(3, 0));
    EXPECT_EQ(panel.ChosenIndex(3), 2) << "the have group takes no click while editing";
    // The check mark of the card in the deck.
    Run(0.2f);
    auto* list = Box().Get("Background/CardScroll").GetComponent<engine::RecyclingList>();
    ASSERT_NE(list, nullptr);
    int hooks = 0;
    // The list makes cells for the rows in view, and the key is the row's index in the shown
    // cards. An entry can be null and is skipped.
    for (const auto& [index, cell] : list->VisibleCells()) {
        if (!cell) continue;
        const bool inDeck = panel.curCardList().at(static_cast<std::size_t>(index)) == "I1";
        EXPECT_EQ(cell->Find("cardbg/Hook")->ActiveSelf(), inDeck) << index;
        hooks += inDeck ? 1 : 0;
    }
    // Guards the loop above: if I1 had no cell in view, every check in the loop would pass without
    // a single mark being seen.
    EXPECT_EQ(hooks, 1);
    // Hidden while editing, reopened: the strip, and the earlier have choice again.
    panel.OnClickClose();
    Run(1.0f);
    // The popup was hidden, not destroyed, so the panel reference taken earlier still points at
    // the same panel. The stored choice of group 3 takes effect again once the editing index is
    // back at -1.
    Open();
    EXPECT_EQ(panel.editorIndex, -1);
    EXPECT_TRUE(Box().State("Background/MyPage").active);
    EXPECT_FALSE(Box().State("Background/EditorMode").active);
    EXPECT_EQ(panel.curCardList(), std::vector<std::string>{"F2"});
}

TEST_F(CardCollection, ACardOpensItsDetailBoxAndWhileEditingOnlyCardsOutsideTheDeckAreDragged) {
    std::vector<std::string> deck = {"I1"};
    std::vector<std::string> opened, dropped;
    NewCardPackageNotification::hooks.editorCardList = [&deck] { return deck; };
    // Packs the three arguments into one string, card@index/list length, so that a click on F2 at
    // index 1 of four cards would read F2@1/4.
    NewCardPackageNotification::hooks.showCardBox = [&opened](const std::string& id, int index, const std::vector<std::string>& list) {
        opened.push_back(id + "@" + std::to_string(index) + "/" + std::to_string(list.size()));
    };
    NewCardPackageNotification::hooks.editorDragEnd = [&dropped](engine::Vector2, const std::string& id) { dropped.push_back(id); };
    NewCardPackageNotification& panel = Open();
    Run(0.2f);
    // Finds the card's cell anew on each call. Entering the editor drops F2 from the list, so an
    // index or cell found earlier may belong to another card. The card must be shown and its cell
    // in view, or at() throws.
    const auto cellOf = [&panel](const std::string& id) -> engine::GameObject& {
        auto* list = Box().Get("Background/CardScroll").GetComponent<engine::RecyclingList>();
        const auto& shown = panel.curCardList();
        const int index = static_cast<int>(std::find(shown.begin(), shown.end(), id) - shown.begin());
        return *list->VisibleCells().at(index);
    };
    UIDriver(cellOf("F2")).Click("cardbg");
    const auto& shown = panel.curCardList();
    const auto at = std::find(shown.begin(), shown.end(), "F2") - shown.begin();
    EXPECT_EQ(opened, std::vector<std::string>{"F2@" + std::to_string(at) + "/4"});
    UIDriver(cellOf("F2")).Drag("cardbg", {0.0f, 200.0f});
    EXPECT_TRUE(dropped.empty()) << "no drag while no page is edited";

    Box().Click(Page(0, "selectbtn/edit"));
    Run(0.2f);
    // While dragged the card rides above the grid; then it goes home.
    engine::GameObject& f1 = cellOf("F1");
    // The pointer to the card is taken before the drag, because during the drag the card hangs
    // under another parent and could not be found through its cell.
    engine::GameObject* card = &UIDriver(f1).Get("cardbg");
    engine::GameObject* scrollParent = Box().Get("Background/CardScroll").Parent();
    std::vector<std::string> duringDrag;
    NewCardPackageNotification::hooks.editorDragStep = [&](engine::Vector2) {
        // The last sibling is drawn over the others, so "above last" means that the dragged card
        // has left the grid and lies on top of everything beside the scroll.
        duringDrag.push_back(std::string(card->Parent() == scrollParent ? "above" : "in grid") +
                             (card->SiblingIndex() + 1 == static_cast<int>(scrollParent->Children().size()) ? " last" : ""));
    };
    UIDriver(f1).Drag("cardbg", {0.0f, 200.0f});
    ASSERT_FALSE(duringDrag.empty());
    EXPECT_EQ(duringDrag.front(), "above last");
    EXPECT_EQ(card->Parent(), &f1) << "back under its cell";
    NewCardPackageNotification::hooks.editorDragStep = nullptr;
    // The drop hook just records ids and does not change the deck, so the deck is still I1 alone.
    // Dragging I1 must therefore add nothing to the record.
    UIDriver(cellOf("I1")).Drag("cardbg", {0.0f, 200.0f});
    EXPECT_EQ(dropped, std::vector<std::string>{"F1"}) << "I1 is in the deck already";
    EXPECT_FALSE(Box().State("Background/MaskWhenDrag").active) << "the mask goes with the drop";
}

TEST_F(CardCollection, TheGuideHookFillsTheEditedDeckToFifteenCards) {
    // Fourteen entries leave room for one, so the first call adds one of the four shown cards and
    // stops. The limit of this fill is fifteen and does not follow the deck size of 3 in the
    // test's tables.
    std::vector<std::string> deck(14, "Other");
    NewCardPackageNotification::hooks.editorCardList = [&deck] { return deck; };
    NewCardPackageNotification::hooks.editorAddCard = [&deck](const std::string& id) { deck.push_back(id); };
    NewCardPackageNotification& panel = Open();
    panel.GetShowCard();
    EXPECT_EQ(deck.size(), 15u) << "one card joins a deck of 14";
    // With the deck full, the second call adds no card and shows the overflow toast instead.
    panel.GetShowCard();
    EXPECT_EQ(deck.size(), 15u);
    Settle();
    EXPECT_EQ(LastToast(), "Config/BaseI2LocalizeConfig/NumOverflow");
}

TEST_F(CardCollection, TheStripOpensTheWornPageAndShiftsThePagesUpToTheOpenOne) {
    Open();
    ScrollPanel& strip = *Box().Get("Background/MyPage").GetComponent<ScrollPanel>();
    Run(0.6f);
    EXPECT_EQ(strip.curOpenIndex(), 0);
    const auto y = [](int page) { return Box().Get(Page(page)).GetComponent<engine::RectTransform>()->anchoredPosition.y; };
    // Measured while page 0 is open. Pages 1 and 3 lie after it and are not shifted, so these are
    // their resting heights.
    const float base1 = y(1), base3 = y(3);
    EXPECT_TRUE(strip.Scrolls()[0]->IsMove);
    EXPECT_FALSE(strip.Scrolls()[1]->IsMove);
    Box().Click(Page(3));
    Run(0.6f);
    EXPECT_EQ(strip.curOpenIndex(), 3);
    // Opening page 3 lifts the pages up to and including it by one fixed shift, whatever their
    // place in the strip. Going back to page 1 later leaves page 1 raised and lowers page 3.
    EXPECT_FLOAT_EQ(y(1), base1 + ScrollPanel::kShift);
    EXPECT_FLOAT_EQ(y(3), base3 + ScrollPanel::kShift);
    EXPECT_TRUE(Box().State(Page(3, "NumNotEnoughImage")).active) << "an open page that is not worn shows its count";
    EXPECT_EQ(Box().ReadText(Page(3, "NumNotEnoughImage/NumText")), "0/3");
    EXPECT_FALSE(Box().State(Page(0, "NumNotEnoughImage")).active);
    // Back to page 1: the pages after it go down again.
    Box().Click(Page(1));
    Run(0.6f);
    EXPECT_FLOAT_EQ(y(3), base3);
    EXPECT_FLOAT_EQ(y(1), base1 + ScrollPanel::kShift);
    // The open page again: nothing moves, and clicks wait out the half second.
    Box().Click(Page(1));
    // Entry 2 was not the one clicked, which shows that the pause holds for the other entries too.
    // The flag is true when an entry takes clicks.
    EXPECT_FALSE(strip.Scrolls()[2]->IsOnClick);
    Run(0.6f);
    EXPECT_TRUE(strip.Scrolls()[2]->IsOnClick);
    EXPECT_EQ(strip.curOpenIndex(), 1);
    // The page names and the dominant type.
    EXPECT_EQ(Box().ReadText(Page(2, "NameText")), "Deck");
    EXPECT_EQ(Box().ReadText(Page(1, "NameText")), "Config/BaseI2LocalizeConfig/DefaultNewCardPageName");
    EXPECT_TRUE(Box().State(Page(0, "IsWearText")).active);
    EXPECT_FALSE(Box().State(Page(1, "PageTypeImage")).active) << "an empty page shows no type";
    // I1 is of type 2 and F1 of type 1, one card each, so the first card's type wins. Adding F2
    // makes it two against one for type 1.
    EXPECT_EQ(cards::DominantCardType({"I1", "F1"}), 2) << "a tie goes to the type met first";
    EXPECT_EQ(cards::DominantCardType({"I1", "F1", "F2"}), 1);
}

TEST_F(CardCollection, TheStripFadesInOnceAfterTheEditorClosesAndHidesEntriesWithoutAPage) {
    NewCardPackageNotification& panel = Open();
    ScrollPanel& strip = *panel.scrollPanel();
    Box().Click(Page(0, "selectbtn/edit"));
    strip.isShowAnimation = true;  // as the editor tab does when it closes
    panel.editorIndex = -1;
    // No frame has run yet when the next lines look, so the strip must be fully transparent and
    // the mask up at once, before the fade begins.
    panel.UpdateView();
    auto* group = Box().Get("Background/MyPage").GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(Box().State("Background/MaskWhenDrag").active);
    Run(1.2f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(Box().State("Background/MaskWhenDrag").active);
    // The fade clears the flag itself, which is what makes it happen once for each time the flag
    // is set.
    EXPECT_FALSE(strip.isShowAnimation);
    // Shown again without the flag: no fade.
    Box().Click(Page(0, "selectbtn/edit"));
    // Ends the editing by hand again but leaves the flag alone, so the strip has to be fully
    // visible straight away.
    panel.editorIndex = -1;
    panel.UpdateView();
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    auto& pages = store->mutableData().newCardPackageData->newCardPageDataList;
    // Cuts the pages in the client's store alone; the server still has five. The strip has more
    // entries than pages now, so it must hide entries 3 and 4 and not read past the end.
    pages.resize(3);
    EXPECT_NO_THROW(strip.UpdateView());
    EXPECT_TRUE(Box().State(Page(2)).active);
    EXPECT_FALSE(Box().State(Page(3)).active);
    EXPECT_FALSE(Box().State(Page(4)).active);
}

TEST_F(CardCollection, WearingAPageIsAskedOfTheServerAndEqualAfterANewLogin) {
    Open();
    // The transport records every operation sent, so an unchanged count later proves that the
    // refusals came from the client.
    const std::size_t before = transport.operations.size();
    // An empty page and the worn page are refused by the client, nothing sent.
    Box().Click(Page(1));
    Run(0.6f);
    Box().Click(Page(1, "selectbtn/wear"));
    Settle();
    EXPECT_EQ(LastToast(), "Config/BaseI2LocalizeConfig/CardNumNotEnoughReason");
    Box().Click(Page(0));
    Run(0.6f);
    Box().Click(Page(0, "selectbtn/wear"));
    Settle();
    EXPECT_EQ(LastToast(), "Config/BaseI2LocalizeConfig/AlreadyWear");
    EXPECT_EQ(transport.operations.size(), before);
    // The see button of an empty page only toasts.
    Box().Click(Page(1));
    Run(0.6f);
    // This toast's text is compared as a bare string, without the term path of the others. The
    // null check after it shows that the combination popup was not even created.
    Box().Click(Page(1, "selectbtn/see"));
    Settle();
    EXPECT_EQ(LastToast(), "CardComboineNotice");
    EXPECT_EQ(UINotificationUtil::Cached(cards::CardcombinationNotification::kPath), nullptr);

    // Page 2 holds two cards of three and can still be worn. The refusal of page 1 above is
    // therefore about a page without cards, not about one that is not full.
    Box().Click(Page(2));
    Run(0.6f);
    Box().Click(Page(2, "selectbtn/wear"));
    Exchange();
    Run(0.2f);
    // The star has moved from page 0 to page 2, so wearing one page takes off the other.
    EXPECT_EQ(Pages(*store), (std::vector<std::string>{"", "", "Deck*", "", ""}));
    EXPECT_TRUE(Box().State(Page(2, "IsWearText")).active) << "the strip follows the store's reply";
    EXPECT_FALSE(Box().State(Page(0, "IsWearText")).active);
    auto again = LoggedIn();
    EXPECT_EQ(Pages(*again), Pages(*store));
}

// The page's cards as the account store holds them.
std::vector<std::string> StoredPage(const player::UserDataManager& s, int index) {
    std::vector<std::string> ids;
    const auto& page = s.data().newCardPackageData->GetPageData(index);
    // A page may have no card list at all, which gives an empty result, the same as an empty list.
    // A missing id inside the list reads as an empty string and keeps its place.
    if (page.newCardPackageConfig) {
        for (const auto& id : *page.newCardPackageConfig) ids.push_back(id.value_or(""));
    }
    return ids;
}

TEST_F(CardCollection, APageEditedThroughTheEditorTabIsStoredByTheServerAndEqualAfterANewLogin) {
    const std::string tabPath = "Background/EditorMode/NewCardPackageEditorSubPanel";
    NewCardPackageNotification& panel = Open();
    Box().Click(Page(0, "selectbtn/edit"));
    // Gives the tab time to come in; the editor is asked for after that, and the drags below need
    // it in place.
    Run(1.2f);
    cards::NewCardPackageEditorSubPanel* editor = panel.editorSubPanel();
    ASSERT_NE(editor, nullptr) << "the tab sits under the editor holder";
    ASSERT_TRUE(Box().State(tabPath).active);
    EXPECT_EQ(editor->cardList, std::vector<std::string>{"F1"}) << "the worn page, loaded by the tab";
    EXPECT_EQ(Box().ReadText(tabPath + "/Move/Mask/Count"), "1/3");
    // Drags a card from the grid onto the tab's drop area. Both positions are read anew on every
    // call, and the drag is given as the way from one to the other. The highlight is inactive at
    // that moment, but its rectangle can still be read.
    const auto dragIntoDeck = [&panel, &tabPath](const std::string& id) {
        auto* list = Box().Get("Background/CardScroll").GetComponent<engine::RecyclingList>();
        const auto& shown = panel.curCardList();
        const int index = static_cast<int>(std::find(shown.begin(), shown.end(), id) - shown.begin());
        engine::GameObject& cell = *list->VisibleCells().at(index);
        const engine::Vector2 from = cell.Find("cardbg")->GetComponent<engine::RectTransform>()->Position();
        const engine::Vector2 to = Box().Get(tabPath + "/Move/Mask/CardPutInLight").GetComponent<engine::RectTransform>()->Position();
        // Canvas units to the pixels the pointer moves.
        const float scale = engine::Canvas::Of(cell)->scaleFactor;
        // With a scale factor of 2, for example, a way of 100 canvas units becomes a drag of 200
        // pixels.
        UIDriver(cell).Drag("cardbg", {(to.x - from.x) * scale, (to.y - from.y) * scale});
    };
    // Dragged from the collection's grid into the tab, removed with the tab's delete button.
    EXPECT_FALSE(Box().State(tabPath + "/Move/Mask/CardPutInLight").active) << "the drop highlight shows only while a card is dragged";
    dragIntoDeck("I1");
    EXPECT_FALSE(Box().State(tabPath + "/Move/Mask/CardPutInLight").active);
    EXPECT_EQ(editor->cardList, (std::vector<std::string>{"F1", "I1"}));
    EXPECT_EQ(panel.CardsName(), (std::vector<std::string>{"F1", "I1"})) << "the grid marks the deck's cards";
    // Item 0 is F1, the first card of the deck, so I1 moves up and is left alone.
    Box().Click(tabPath + "/Move/Mask/CardScroll/Viewport/Content/CardItem0/DeleteBtn");
    EXPECT_EQ(editor->cardList, std::vector<std::string>{"I1"});
    EXPECT_EQ(panel.CardsName(), std::vector<std::string>{"I1"});
    // Cards join at the end in the order they are dropped. F1 is last now because it was removed
    // and added again, and the stored page must keep that order.
    dragIntoDeck("X1");
    dragIntoDeck("F1");
    EXPECT_EQ(editor->cardList, (std::vector<std::string>{"I1", "X1", "F1"}));
    EXPECT_EQ(Box().ReadText(tabPath + "/Move/Mask/Count"), "3/3");

    // Until this button the deck is just the tab's working list. The button sends it, and the tab
    // stays open until the answer comes, so the exchange is needed before the closed state can be
    // checked.
    Box().Click(tabPath + "/Move/Mask/FinishBtn");
    Exchange();
    Run(1.2f);
    EXPECT_EQ(StoredPage(*store, 0), (std::vector<std::string>{"I1", "X1", "F1"}));
    EXPECT_EQ(panel.editorIndex, -1) << "the tab closed on the server's reply";
    EXPECT_FALSE(Box().State("Background/EditorMode").active);
    EXPECT_TRUE(Box().State("Background/MyPage").active);
    EXPECT_EQ(Box().ReadText(Page(0, "NumNotEnoughImage/NumText")), "3/3");
    auto again = LoggedIn();
    EXPECT_EQ(StoredPage(*again, 0), StoredPage(*store, 0));
}

TEST_F(CardCollection, TheGuideHookFillsTheRealEditorTabWithTheShownCards) {
    NewCardPackageNotification& panel = Open();
    Box().Click(Page(1));
    Run(0.6f);
    Box().Click(Page(1, "selectbtn/edit"));
    Run(1.2f);
    cards::NewCardPackageEditorSubPanel* editor = panel.editorSubPanel();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->cardList.empty());
    panel.GetShowCard();
    // Page 1 starts empty and the three owned cards are just enough for a deck of three, so the
    // whole shown list fits. This test sets no hooks, which makes the tab itself take the cards.
    EXPECT_EQ(editor->cardList, panel.curCardList()) << "every shown (owned) card, in the shown order";
    EXPECT_EQ(panel.CardsName(), editor->cardList);
    EXPECT_EQ(Box().ReadText("Background/EditorMode/NewCardPackageEditorSubPanel/Move/Mask/Count"),
              std::to_string(editor->cardList.size()) + "/3");
}

int StoredLevel(const player::UserDataManager& s, const std::string& id) { return s.data().newCardPackageData->GetCardLevel(id); }

TEST_F(CardCollection, TheDetailBoxPagesTheShownCardsAndActivatesACardPricedByTheServer) {
    NewCardPackageNotification& panel = Open();
    Run(0.2f);
    // A copy, not a reference, so the paging checks at the end still compare with the list as it
    // was before the activation.
    const std::vector<std::string> shown = panel.curCardList();
    const auto at = static_cast<int>(std::find(shown.begin(), shown.end(), "F2") - shown.begin());
    panel.OnCardClick("F2");
    Settle();
    auto& box = Panel<cards::NewCardBoxNotification>(std::string(cards::NewCardBoxNotification::kPath));
    UIDriver view = UIDriver::ForPopup(cards::NewCardBoxNotification::kPath);
    EXPECT_EQ(box.CardID(), "F2");
    EXPECT_EQ(box.CurIndex(), at);
    EXPECT_EQ(view.State("Panel/PreviousBtn").active, at > 0);
    EXPECT_EQ(view.State("Panel/NextBtn").active, at + 1 < static_cast<int>(shown.size()));
    EXPECT_FALSE(view.State("Panel/AddBtn").active) << "no page is edited";
    EXPECT_TRUE(view.State("Panel/Lock").active) << "F2 is not owned";
    EXPECT_EQ(view.ReadText("Panel/Title"), "无星效果");
    // The preview cycles 0, 1, 2, 3, 0 from the unowned -1.
    std::vector<int> previews;
    // Five clicks are one more than the four levels 0 to 3, so the last one shows the return to 0.
    for (int i = 0; i < 5; ++i) {
        view.Click("Panel/StarBtn");
        previews.push_back(box.clickIndex());
    }
    EXPECT_EQ(previews, (std::vector<int>{0, 1, 2, 3, 0}));

    // 15 crystal; the activation costs 10: confirmed, sent, booked from the server's reply.
    view.Click("Panel/UpgradeBtn");
    Settle();
    UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
    Exchange();
    Run(0.2f);
    EXPECT_EQ(StoredLevel(*store, "F2"), 0);
    // Currency 4 is the one the card rows name as their material. 15 less the first price of 10
    // leaves 5.
    EXPECT_EQ(store->GetMoneyNum(4), 5);
    EXPECT_FALSE(view.State("Panel/Lock").active);
    // The next star costs 20 of the 5 held: the not-enough toast, nothing sent.
    const std::size_t before = transport.operations.size();
    view.Click("Panel/UpgradeBtn");
    Settle();
    UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
    Settle();
    EXPECT_EQ(transport.operations.size(), before);
    EXPECT_EQ(StoredLevel(*store, "F2"), 0);
    auto again = LoggedIn();
    EXPECT_EQ(StoredLevel(*again, "F2"), 0);
    EXPECT_EQ(again->GetMoneyNum(4), 5);
    // Puts the UI's account on the fixture's store for the rest of the test; the second one is a
    // local and ends with the test body.
    UIUtils::SetAccount(store.get());

    // Paging from the first shown card walks the list.
    panel.OnCardClick(shown.front());
    Settle();
    for (std::size_t i = 1; i < shown.size(); ++i) {
        view.Click("Panel/NextBtn");
        EXPECT_EQ(box.CardID(), shown[i]);
        EXPECT_EQ(box.CurIndex(), static_cast<int>(i));
    }
    // At the last card there is no next button. One step back must land on the card before it, so
    // the paging stops at the end and does not wrap round.
    EXPECT_FALSE(view.State("Panel/NextBtn").active);
    view.Click("Panel/PreviousBtn");
    EXPECT_EQ(box.CardID(), shown[shown.size() - 2]);
}

TEST_F(CardCollection, TheDetailBoxListsTheCardsCombosAndOpensAMember) {
    Open();
    // Started after the collection has opened, so the captured lines come from the detail box and
    // not from the cards shown behind it.
    testcommon::LogCapture log;
    cards::ShowNewCardBoxNotification("F1", 0, {});
    Settle();
    auto& box = Panel<cards::NewCardBoxNotification>(std::string(cards::NewCardBoxNotification::kPath));
    UIDriver view = UIDriver::ForPopup(cards::NewCardBoxNotification::kPath);
    std::vector<std::string> combos;
    for (const auto& r : box.rows()) combos.push_back(r->ID);
    // F1 is in all three combos, but the collector's copy of K1 is left out, which leaves two
    // rows.
    EXPECT_EQ(combos, (std::vector<std::string>{"K1", "K2"}));
    EXPECT_FALSE(view.State("Panel/PreviousBtn").active) << "no list: no paging";
    EXPECT_FALSE(view.State("Panel/NextBtn").active);
    EXPECT_EQ(box.CardConfigList(), (std::vector<std::string>{"F1", "I1"})) << "the first combo is selected";
    EXPECT_EQ(view.ReadText("Panel/ComboName"), "Config/CardComboConfig/K1Name");
    EXPECT_TRUE(view.State("Panel/Members/card2").active);
    EXPECT_FALSE(view.State("Panel/Members/card3").active);
    EXPECT_TRUE(view.State("Panel/Members/Add1").active) << "a plus between the two members";
    // The card has two combos, so the third button of the row stays empty.
    EXPECT_FALSE(view.State("Panel/ComboRow/combobtn3/cardsp").active);
    view.Click("Panel/ComboRow/combobtn2");
    EXPECT_EQ(box.CardConfigList(), (std::vector<std::string>{"F1", "F2"}));
    EXPECT_TRUE(view.State("Panel/ComboRow/combobtn2/frame").active);
    EXPECT_FALSE(view.State("Panel/ComboRow/combobtn1/frame").active);
    // The second member of K2 is F2. Pressing it turns the same box to that card; no second box is
    // opened.
    view.Click("Panel/Members/card2");
    EXPECT_EQ(box.CardID(), "F2");
    EXPECT_EQ(view.ReadText("Panel/Name"), "Config/CardConfig/F2_Name");
    // The box's first showing, as it is made and before it is given its card, looks up no card.
    for (const auto& [type, line] : log.Entries()) EXPECT_FALSE(line.starts_with("不存此在卡牌")) << line;
    // An id no table knows is logged and leaves the box as it was.
    EXPECT_NO_THROW(cards::ShowNewCardBoxNotification("Nowhere", 0, {"Nowhere"}));
}

TEST_F(CardCollection, TheDetailBoxPutsACardIntoTheEditedPageAndTakesItOut) {
    NewCardPackageNotification& panel = Open();
    Box().Click(Page(1));
    Run(0.6f);
    Box().Click(Page(1, "selectbtn/edit"));
    Run(1.2f);
    cards::NewCardPackageEditorSubPanel* editor = panel.editorSubPanel();
    ASSERT_NE(editor, nullptr);
    panel.OnCardClick("F1");
    Settle();
    UIDriver view = UIDriver::ForPopup(cards::NewCardBoxNotification::kPath);
    EXPECT_TRUE(view.State("Panel/AddBtn").active);
    EXPECT_FALSE(view.State("Panel/RemoveBtn").active);
    view.Click("Panel/AddBtn");
    // Adding and removing change the tab's working list at once, and the grid's marks and the
    // box's count follow it. The test has no exchange because nothing needs the server until the
    // page is finished.
    EXPECT_EQ(editor->cardList, std::vector<std::string>{"F1"});
    EXPECT_EQ(panel.CardsName(), std::vector<std::string>{"F1"});
    EXPECT_EQ(view.ReadText("Panel/CountText"), "1/3");
    EXPECT_FALSE(view.State("Panel/AddBtn").active);
    view.Click("Panel/RemoveBtn");
    EXPECT_TRUE(editor->cardList.empty());
    EXPECT_TRUE(panel.CardsName().empty());
    EXPECT_EQ(view.ReadText("Panel/CountText"), "0/3");
}

TEST_F(CardCollection, ANineUnitNameIsStoredAndATenUnitOneIsRefusedUnsent) {
    Open();
    Rename(3, "NineUnits");
    EXPECT_EQ(Pages(*store), (std::vector<std::string>{"*", "", "Deck", "NineUnits", ""}));
    EXPECT_EQ(Box().ReadText(Page(3, "NameText")), "NineUnits");
    // Taken after the accepted name was sent, so any further operation would come from the refused
    // one.
    const std::size_t before = transport.operations.size();
    UIDriver input = UIDriver::ForPopup(UINotificationUtil::BaseInputFieldConfirmNotificationPath);
    // Page 3 is still open from the first rename, so its name button can be pressed without
    // opening the page again.
    Box().Click(Page(3, "selectbtn/name"));
    Settle();
    ASSERT_TRUE(input.Type("Panel/InputField", "TenUnits10"));
    input.Click("Panel/ConfirmBtn");
    Settle();
    EXPECT_EQ(transport.operations.size(), before);
    EXPECT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseInputFieldConfirmNotificationPath)->IsVisible())
        << "the input stays open for another try";
    // The refused name must have left no trace on either side: the server's pages still equal the
    // client's, with the nine-unit name on page 3.
    auto again = LoggedIn();
    EXPECT_EQ(Pages(*again), Pages(*store));
}

// Needs no fixture, as the rule check is a static function of pattern and text. A name passes when
// the pattern is found somewhere in it and it has at most nine UTF-16 units.
TEST(CardPageNameRule, TheRuleIsSearchedInIcusDialectAndCountsUtf16Units) {
    struct Case {
        const char* pattern;
        std::string text;
        bool ok;
    };
    const char* rule = "^[A-Za-z0-9_\u4e00-\u9fa5]+$";
    // The nine Chinese characters take 27 bytes in UTF-8 and pass, so bytes are not what is
    // counted. Five emoji and an x make eleven units and fail, though they are six characters. The
    // emoji cases also show a search, not a full match: \w fits just the x, and that is enough.
    const std::vector<Case> cases = {
        {rule, "abcdefghi", true},
        {rule, "abcdefghij", false},
        {rule, "九个汉字的卡组名称", true},
        {rule, "十个汉字的卡组名称啊", false},
        {rule, "a b", false},
        {"\\p{L}", "卡组", true},           // ICU's Unicode classes
        {"\\w", "\U0001F600\U0001F600\U0001F600\U0001F600x", true},  // four emoji are eight units, x one
        {"\\w", "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600x", false},
        {"[", "abc", false},  // no pattern passes nothing
        {"", "a b c d e", true},  // no rule: the length only
        {"", "a b c d e ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollPanel::NameFollowsRule(c.pattern, c.text), c.ok) << c.pattern << " " << c.text;
}

}  // namespace
}  // namespace ui::test
