// The deck editor tab against an in-process game server: a page edited (added by a drop, removed,
// reordered through the order editor), finished, stored by the server and equal after a new
// login; the finish checks (unchanged closes, an emptied worn page refused, an empty other page
// sent); a mutually exclusive card refused; a reply for a page or card the client does not know
// skipped; the count text and the drop highlight.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "core/events/EventDispatcher.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/DesignSize.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/cards/CardToastReader.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckEditor.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {
namespace {

using cards::NewCardPackageEditorSubPanel;
using Ids = std::vector<std::string>;

// C3 excludes C1; a page holds 3 cards.
gameserver::GameServerSettings DeckServerRows(const testcommon::TempFolder& folder) {
    // Each table becomes one "<table>.txt" with one row per line. Binary mode keeps the line ends
    // as a bare \n on every platform.
    auto write = [&](const std::string& table, const std::vector<std::string>& rows) {
        std::ofstream out(folder.Path() / (table + ".txt"), std::ios::binary);
        for (const std::string& r : rows) out << r << "\n";
    };
    // The first field is the card's id and the last one the cards it excludes, so C3 names C1
    // while C1 names nobody. SetUp gives the client the same one-sided rule, and the two sets of
    // rows have to be changed together.
    write("NewCardPackageConfig", {"C1$0$0$0$1$501$5$1$1$$E/C1$$", "C2$0$0$0$1$501$5$2$1$$E/C2$$", "C3$0$0$0$1$501$5$1$2$$E/C3$$C1",
                                   "C4$0$0$0$1$501$5$1$2$$E/C4$$"});
    // The server's page size. SetUp loads the same 3 into the client's BaseSettingConfig, which is
    // where the "/3" in the count text comes from.
    write("BaseSettingConfig", {"NormalNewCardPackageCardNum$0$0$3$$$$"});
    gameserver::GameServerSettings s;
    s.configDirectory = folder.Path().string();
    return s;
}

// Joins one GameServer, one logged-in client store and one editor tab. Requests pile up in the
// recording transport until a test calls Exchange, so a test can look at the state between a click
// and the server's reply.
class DeckEditorTab : public CommonPopupWorld {
protected:
    // The order matters: tables are loaded and the account's cards and pages written before
    // LoggedIn, because the login reply is filled from the server's records at that moment.
    // Anything recorded later would not reach the client's store.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        cards::RegisterCardPanels();
        tables->Table("CardConfig", {{"C1", {{"Name_I2Localize", "C1_Name"}}}, {"C2", {{"Name_I2Localize", "C2_Name"}}},
                                     {"C3", {{"Name_I2Localize", "C3_Name"}}}, {"C4", {{"Name_I2Localize", "C4_Name"}}}});
        // The client's view of the same four cards. MutuallyExclusiveCard stands on C3 alone,
        // which is what lets a test show that the add check looks at the list of the card being
        // added.
        tables->Table("NewCardPackageConfig", {{"C1", {{"Rarity", "1"}, {"EditorSprite", "E/C1"}}},
                                               {"C2", {{"Rarity", "2"}, {"EditorSprite", "E/C2"}}},
                                               {"C3", {{"Rarity", "2"}, {"EditorSprite", "E/C3"}, {"MutuallyExclusiveCard", "C1"}}},
                                               {"C4", {{"Rarity", "2"}, {"EditorSprite", "E/C4"}}}});
        tables->Table("BaseSettingConfig", {{"NormalNewCardPackageCardNum", {{"Value1", "3"}}}}, true);
        // C4 is not owned: a combo needing it cannot be completed from the collection.
        Rows combos = {{"K12", {{"CardConfig", "C1;C2"}, {"Num", "1;1"}, {"NeedNum", "2"}, {"IconSpritePath", "K/12"}}},
                       {"K23", {{"CardConfig", "C2;C3"}, {"Num", "1;1"}, {"NeedNum", "2"}, {"IconSpritePath", "K/23"}}},
                       {"K24", {{"CardConfig", "C2;C4"}, {"Num", "1;1"}, {"NeedNum", "2"}, {"IconSpritePath", "K/24"}}}};
        // Adds KX0, KX1 and so on, each needing C2 and C3 just as K23 does. With C2 alone in the
        // deck every one of them is therefore a candidate, which pushes the grid past its images.
        for (int i = 0; i < extraCombos; ++i) {
            combos.push_back({"KX" + std::to_string(i), {{"CardConfig", "C2;C3"}, {"Num", "1;1"}, {"NeedNum", "2"}, {"IconSpritePath", "K/X"}}});
        }
        tables->Table("CardComboConfig", combos);
        tables->Load();
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
        gameserver::CardRecords records(game->store());
        // C4 gets no level and so is not owned, though both sides have its rows. The server
        // refuses a page holding it, and K24 cannot be offered as a candidate.
        for (const char* card : {"C1", "C2", "C3"}) records.SetCardLevel("me", card, 1);
        // The pages have to exist before at(0) can read the first one. That page is then stored
        // with C1, so page 0 opens with one card while the others start empty.
        records.EnsurePages("me");
        gameserver::CardPage worn = records.Pages("me").at(0);
        worn.cards = {"C1"};
        records.SetPage("me", worn);
        store = LoggedIn(tables->net, transport);
        UIUtils::SetAccount(store.get());
        // The host callbacks stand in for the collection panel. endEditing does what closing means
        // here: it resets the index, counts the call for the tests and hides the tab, which the
        // next Edit activates again.
        NewCardPackageEditorSubPanel::host.editorIndex = [this] { return editorIndex; };
        NewCardPackageEditorSubPanel::host.endEditing = [this] {
            editorIndex = -1;
            ++ended;
            if (tab) tab->SetActive(false);
        };
    }
    // Objects go before the data they use: the canvas with the tab under it, then the cached
    // popups, then one frame, and after that the callbacks and the stores.
    void TearDown() override {
        if (canvasObj) world.World().Destroy(*canvasObj);
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        // host is static and its callbacks capture this fixture, or a local of the test in the
        // case of showNewCardBox. Left in place they would point at dead objects during the next
        // test.
        NewCardPackageEditorSubPanel::host = {};
        // The account is pointed back at the base fixture's store before ours is freed, so UIUtils
        // is not left with a dangling pointer.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        again.reset();
        CommonPopupWorld::TearDown();
    }
    // Logs "me" in on the given connection and returns the store filled by the reply. The manager
    // is built before the reply is received, so that it is there to take it. Called a second time
    // with another net and transport, it acts as a fresh client that knows nothing but what the
    // server has stored.
    std::unique_ptr<player::UserDataManager> LoggedIn(net::NetSystemManager& n, net::testing::RecordingRoomTransport& t) {
        n.Init(t);
        player::UserDataServices services = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(n, services);
        net::S2C_Login login;
        login.rtCode = 2001;
        login.uid = std::string("me");
        login.nickname = std::string("Ann");
        login.version = std::string("1.0");
        // Read from the server's records at the time of the call, then sent through the real
        // protocol bytes. A comparison after a second login thus covers storing, encoding and
        // decoding of the pages.
        gameserver::CardRecords(game->store()).FillLogin("me", login);
        gameserver::FillAbsentRecords(login);
        t.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(login));
        return made;
    }
    // Runs the requests recorded so far through the server and delivers the replies. The count in
    // answered is kept between calls, since a test may exchange more than once.
    void Exchange() {
        AnswerRequests(transport, *game, answered);
    }
    // The tab on page `index`, as the collection panel activates it.
    NewCardPackageEditorSubPanel& Edit(int index) {
        // Set before the tab is activated, because the panel asks host.editorIndex for its page.
        // The tab is instantiated once and reused, so a reference returned by an earlier Edit
        // stays valid after a later one.
        editorIndex = index;
        if (!tab) {
            engine::AssetPtr keep = bundles->LoadSync(NewCardPackageEditorSubPanel::kTemplate, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
            // The cast gives null both for a failed load and for an asset of another type, so the
            // one check below covers both and stops the test with a clear message.
            const auto* t = dynamic_cast<const engine::TemplateAsset*>(keep.get());
            if (t == nullptr || t->Root() == nullptr) throw std::runtime_error("no deck editor template");
            engine::GameObject& canvas = world.World().CreateObject("DeckCanvas");
            canvas.AddComponent<engine::Canvas>();
            // Laid out for the design size, as under the collection's popup.
            UseDesignSize(canvas);
            canvasObj = &canvas;
            tab = &world.World().Instantiate(*t->Root(), &canvas);
        }
        // endEditing hides the tab, so opening a page again is a new activation of the same
        // object. Settle then lets the opening animation finish before a test reads the view.
        tab->SetActive(true);
        Settle();
        return *tab->GetComponent<NewCardPackageEditorSubPanel>();
    }
    UIDriver Tab() const { return UIDriver(*tab); }
    // Reads the page in a client's store, not the editor's working cardList. A page without a list
    // gives an empty result, the same as a page with an empty one.
    static Ids Page(player::UserDataManager& s, int index) {
        Ids ids;
        const auto& page = s.data().newCardPackageData->GetPageData(index);
        if (page.newCardPackageConfig) {
            for (const auto& id : *page.newCardPackageConfig) ids.push_back(id.value_or(""));
        }
        return ids;
    }
    // Taken from the laid-out highlight rather than written as a number, so the drops follow the
    // template. Tests add 5000 to x to land outside the area.
    engine::Vector2 DropCentre() const {
        return UIDriver(*tab).Get("Move/Mask/CardPutInLight").GetComponent<engine::RectTransform>()->Position();
    }
    // Counts what the first client has sent. Tests compare it before and after a click to tell a
    // request from a purely local close.
    std::size_t Sent() const { return transport.operations.size(); }

    // Declaration order counts here: the folder must exist when the initializer of game writes the
    // rows into it. The transports and netAgain come before the stores, so the stores that refer
    // to them are destroyed first.
    testcommon::TempFolder folder{"deck-rows"};
    std::unique_ptr<gameserver::GameServer> game = std::make_unique<gameserver::GameServer>(DeckServerRows(folder));
    net::testing::RecordingRoomTransport transport, transportAgain;
    net::NetSystemManager netAgain;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store, again;
    engine::Ref<engine::GameObject> tab, canvasObj;
    int editorIndex = -1;
    int ended = 0;
    int extraCombos = 0;  // more combos of C2 and C3 than the grid has images
};

class DeckEditorManyCombos : public DeckEditorTab {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which builds and loads the combo table from it.
        extraCombos = 6;
        DeckEditorTab::SetUp();
    }
};

TEST_F(DeckEditorTab, APageEditedIsStoredByTheServerAndEqualAfterANewLogin) {
    NewCardPackageEditorSubPanel& editor = Edit(1);
    EXPECT_TRUE(editor.cardList.empty());
    EXPECT_EQ(Tab().ReadText("Move/Mask/Count"), "0/3");
    // Dropped inside the area: added; outside: nothing.
    editor.OnNewCardPackageCardItemEndDrag({DropCentre().x + 5000.0f, DropCentre().y}, "C1");
    EXPECT_TRUE(editor.cardList.empty());
    // Cards are appended in drop order, so C1 takes item 0 and C2 item 1. The checks on CardItem1
    // below rely on that.
    editor.OnNewCardPackageCardItemEndDrag(DropCentre(), "C1");
    editor.OnNewCardPackageCardItemEndDrag(DropCentre(), "C2");
    EXPECT_EQ(editor.cardList, (Ids{"C1", "C2"}));
    EXPECT_EQ(Tab().ReadText("Move/Mask/Count"), "2/3");
    EXPECT_EQ(Tab().ReadText("Move/Mask/CardScroll/Viewport/Content/CardItem1/Name"), "Config/CardConfig/C2_Name");
    // A card's picture opens the detail box on it.
    std::vector<std::pair<std::string, int>> boxes;
    NewCardPackageEditorSubPanel::host.showNewCardBox = [&boxes](const std::string& id, int index, const Ids&) { boxes.emplace_back(id, index); };
    Tab().Click("Move/Mask/CardScroll/Viewport/Content/CardItem1/CardTypeImage");
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, int>>{{"C2", 1}}));
    // The title: an unnamed page gets the default name, the blue bar, the light.
    EXPECT_EQ(Tab().ReadText("Title/Name"), cards::BaseTerm("DefaultNewCardPageName"));
    EXPECT_TRUE(Tab().State("Title/Light").active);
    EXPECT_FALSE(Tab().State("Title/WearText").active);
    // Removed by its delete button, then added again.
    Tab().Click("Move/Mask/CardScroll/Viewport/Content/CardItem0/DeleteBtn");
    // C2 moves up into item 0 and item 1 is switched off: items stand for positions in the list,
    // not for particular cards.
    EXPECT_EQ(editor.cardList, Ids{"C2"});
    EXPECT_FALSE(Tab().State("Move/Mask/CardScroll/Viewport/Content/CardItem1").active);
    // Adding C1 again puts it at the end, giving C2, C1. Dragging slot 1 by -147, one cell to the
    // left, moves it to slot 0, so the saved order becomes C1, C2.
    editor.OnNewCardPackageCardItemEndDrag(DropCentre(), "C1");
    // Reordered through the order editor's save.
    Tab().Click("Move/Mask/SortBtn");
    Settle();
    UIDriver::ForPopup(cards::NewCardPackageEditorSortNotification::kPath).Drag("Grid/Viewport/Card1/cardinfo", {-147.0f, 0.0f});
    UIDriver::ForPopup(cards::NewCardPackageEditorSortNotification::kPath).Click("SaveBtn");
    Settle();
    EXPECT_EQ(editor.cardList, (Ids{"C1", "C2"}));
    // Taken after the edits and just before the finish, so the one extra request can only come
    // from the finish button.
    const std::size_t before = Sent();
    Tab().Click("Move/Mask/FinishBtn");
    ASSERT_EQ(Sent(), before + 1);
    EXPECT_EQ(ended, 0) << "open until the reply";
    Exchange();
    Settle();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Page(*store, 1), (Ids{"C1", "C2"}));
    EXPECT_EQ(gameserver::CardRecords(game->store()).Pages("me").at(1).cards, (Ids{"C1", "C2"}));
    // A second client with its own net and transport. What it shows for page 1 can come from the
    // server alone, and page 0 must still hold C1, untouched by the edit.
    again = LoggedIn(netAgain, transportAgain);
    EXPECT_EQ(Page(*again, 1), Page(*store, 1));
    EXPECT_EQ(Page(*again, 0), Ids{"C1"});
}

TEST_F(DeckEditorTab, AReconnectRedrawsTheOpenTab) {
    NewCardPackageEditorSubPanel& editor = Edit(1);
    EXPECT_EQ(Tab().ReadText("Move/Mask/Count"), "0/3");
    // The list is changed without UpdateView, so the view still shows 0/3. The count can reach 2/3
    // only if the reconnect event redraws the tab from cardList.
    editor.cardList = {"C1", "C2"};
    core::EventDispatcher::Instance().Dispatcher(BaseUIPanel::kReconnectEvent);
    EXPECT_EQ(Tab().ReadText("Move/Mask/Count"), "2/3");
}

TEST_F(DeckEditorTab, FinishChecks) {
    // Unchanged: closes without sending; a reorder counts as a change.
    Edit(0);
    // Page 0 holds C1 both in the editor and in the store. With no difference the tab closes at
    // once, without waiting for a reply.
    std::size_t before = Sent();
    Tab().Click("Move/Mask/FinishBtn");
    EXPECT_EQ(Sent(), before);
    EXPECT_EQ(ended, 1);
    // The worn page emptied is refused on the client.
    NewCardPackageEditorSubPanel& editor = Edit(0);
    // Deletes the page's single card. The refusal must leave the request count as it was and ended
    // at 1, meaning the tab is still open for correction.
    Tab().Click("Move/Mask/CardScroll/Viewport/Content/CardItem0/DeleteBtn");
    Tab().Click("Move/Mask/FinishBtn");
    EXPECT_EQ(Sent(), before);
    EXPECT_EQ(LastCardToast(), cards::BaseTerm("CardNumNotEnoughReason"));
    EXPECT_EQ(ended, 1);
    // Another page may be saved empty... once it differs from what is stored.
    editor.cardList = {"C2"};
    // Still page 0, now with C2 in place of the stored C1: not empty and different, so it is sent,
    // and the tab closes on the reply.
    editor.UpdateView();
    Tab().Click("Move/Mask/FinishBtn");
    Exchange();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(Page(*store, 0), Ids{"C2"});
    Edit(2);
    EXPECT_TRUE(editor.cardList.empty());
    // Taken afresh, because saving C2 has raised the count since the first reading.
    before = Sent();
    Tab().Click("Move/Mask/FinishBtn");
    EXPECT_EQ(Sent(), before) << "an empty page left empty is unchanged";
}

TEST_F(DeckEditorTab, AMutuallyExclusiveCardIsRefusedAndAFullDeckOverflows) {
    NewCardPackageEditorSubPanel& editor = Edit(0);
    ASSERT_EQ(editor.cardList, Ids{"C1"});
    // True means the card is blocked. The call also leaves the blocking card's id in
    // MutuallyCardName, and a later call that finds no conflict clears it again, as checked
    // further down.
    EXPECT_TRUE(editor.IsAddCardEditor("C3")) << "C3's own list names C1";
    EXPECT_EQ(editor.MutuallyCardName, "C1");
    editor.OnNewCardPackageCardItemEndDrag(DropCentre(), "C3");
    EXPECT_EQ(editor.cardList, Ids{"C1"});
    EXPECT_FALSE(LastCardToast().empty());
    // The other way round does not block: C1's list is empty.
    editor.cardList = {"C3"};
    EXPECT_FALSE(editor.IsAddCardEditor("C1"));
    EXPECT_EQ(editor.MutuallyCardName, "");
    // AddCardList: over the page size adds nothing; otherwise each card is judged with the ones
    // added before it.
    editor.cardList = {"C2"};
    // One card in the deck plus three makes 4, over the limit of 3, so the whole batch is dropped
    // rather than cut to fit.
    editor.AddCardList({"C1", "C3", "C4"});
    EXPECT_EQ(editor.cardList, Ids{"C2"});
    EXPECT_EQ(LastCardToast(), cards::BaseTerm("NumOverflow"));
    // 1 + 2 = 3 passes the size check. C1 goes in first, and C3 is then judged against a deck that
    // already holds C1 and is left out, so two cards remain.
    editor.AddCardList({"C1", "C3"});
    EXPECT_EQ(editor.cardList, (Ids{"C2", "C1"}));
    // The drop highlight: green inside, red inside with a full deck, yellow outside.
    EXPECT_TRUE(editor.UpdateCardPutInLightImage(DropCentre(), true));
    // 2 + 1 fills the deck. AddCardList takes C4 although it is not owned; ownership is judged by
    // the server when the page is saved.
    editor.AddCardList({"C4"});
    ASSERT_EQ(editor.cardList.size(), 3u);
    // The result tells whether the point lies inside the area, not whether a card would fit, so it
    // stays true with a full deck. The refusal comes with the drop below.
    EXPECT_TRUE(editor.UpdateCardPutInLightImage(DropCentre(), true));
    editor.OnNewCardPackageCardItemEndDrag(DropCentre(), "C4");
    EXPECT_EQ(editor.cardList.size(), 3u);
    EXPECT_EQ(LastCardToast(), cards::BaseTerm("NumOverflow"));
    EXPECT_FALSE(editor.UpdateCardPutInLightImage({DropCentre().x + 5000.0f, DropCentre().y}, true));
}

TEST_F(DeckEditorTab, APageTheServerRefusesStaysOpenAndUnchanged) {
    NewCardPackageEditorSubPanel& editor = Edit(1);
    // The body shows once the title has moved in, then fades in.
    EXPECT_TRUE(Tab().State("Move").active);
    EXPECT_EQ(Tab().Get("Move/Mask").GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    // C4 is not owned (the collection would not offer it; a forged list would).
    editor.cardList = {"C1", "C4"};
    editor.UpdateView();
    Tab().Click("Move/Mask/FinishBtn");
    // The server's refusal comes back here. It must neither end the editing nor change the page in
    // the client's store or in the server's records.
    Exchange();
    Settle();
    EXPECT_EQ(ended, 0) << "still editing; the player may finish again";
    EXPECT_TRUE(Page(*store, 1).empty());
    EXPECT_TRUE(gameserver::CardRecords(game->store()).Pages("me").at(1).cards.empty());
    // Set without UpdateView: finishing sends cardList itself, not what the items show. A refused
    // attempt must not block this second one.
    editor.cardList = {"C1"};
    Tab().Click("Move/Mask/FinishBtn");
    Exchange();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Page(*store, 1), Ids{"C1"});
}

TEST_F(DeckEditorTab, ARepliesUnknownPageOrCardIsSkipped) {
    NewCardPackageEditorSubPanel& editor = Edit(1);
    // Each case spoils one thing: the index above the range, the index below it, or the card id on
    // a page that does exist.
    struct Case {
        const char* name;
        int index;
        Ids cards;
    };
    const std::vector<Case> cases = {{"a page past the list", 9, {"C1"}}, {"a page below", -1, {"C1"}}, {"an unknown card", 1, {"C9"}}};
    for (const Case& c : cases) {
        // Injected without any request from the client. It carries the same rtCode as the login
        // reply in LoggedIn, so a skip is due to the index or the card and not to a failure code.
        net::S2C_ChangeNewCardPage m;
        m.rtCode = 2001;
        m.index = c.index;
        m.newCardPackageConfig = std::vector<net::String>(c.cards.begin(), c.cards.end());
        ASSERT_NO_THROW(transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m))) << c.name;
        EXPECT_EQ(ended, 0) << c.name;
        EXPECT_TRUE(Page(*store, 1).empty()) << c.name;
    }
    EXPECT_TRUE(editor.cardList.empty());
}

TEST_F(DeckEditorTab, TheComboGridShowsCompleteCombosThenTheOnesTheDeckCouldStillComplete) {
    NewCardPackageEditorSubPanel& editor = Edit(1);
    auto ids = [](const std::vector<config::CardComboConfig::RowPtr>& rows) {
        Ids out;
        for (const auto& r : rows) out.push_back(r->ID);
        return out;
    };
    // shown is what the grid lists, complete combos first and then candidates; possible holds the
    // candidates alone. flashing and light follow from the candidates.
    struct Case {
        const char* name;
        Ids deck, shown, possible;
        std::vector<bool> flashing;  // the first three images
        bool light;
    };
    // With C2 alone, K12 lacks C1 and K23 lacks C3, both owned, while K24 lacks the unowned C4.
    // With C2 and C3, K12 would need C1, which C3 excludes; the candidate check drops it although
    // IsAddCardEditor lets C1 join a deck with C3. In the full deck C4 counts for K24, since a
    // complete combo does not ask for ownership.
    const std::vector<Case> cases = {
        {"nothing in the deck", {}, {}, {}, {false, false, false}, false},
        {"two free slots: both owned combos of C2 flash, C4's is not completable", {"C2"}, {"K12", "K23"}, {"K12", "K23"},
         {true, true, false}, true},
        {"complete first; C3 excludes C1, so K12's candidate is dropped", {"C2", "C3"}, {"K23"}, {}, {false, false, false}, false},
        {"a full deck offers no candidate", {"C2", "C1", "C4"}, {"K12", "K24"}, {}, {false, false, false}, false},
    };
    for (const Case& c : cases) {
        // The cases share one editor, so each UpdateView must also clear what the case before it
        // had shown.
        editor.cardList = c.deck;
        editor.UpdateView();
        EXPECT_EQ(ids(editor.shownComboList()), c.shown) << c.name;
        EXPECT_EQ(ids(editor.possibleCarComboList), c.possible) << c.name;
        const std::vector<bool> flashing = editor.FlashingImages();
        // Must stop the test here: begin() + 3 on a shorter vector would be undefined behaviour.
        ASSERT_GE(flashing.size(), 3u);
        EXPECT_EQ(std::vector<bool>(flashing.begin(), flashing.begin() + 3), c.flashing) << c.name;
        EXPECT_EQ(Tab().State("Move/Mask/ComboGridLight").active, c.light) << c.name;
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(Tab().State("Move/Mask/ComboGrid/ComboImage" + std::to_string(i)).active, i < c.shown.size()) << c.name << " " << i;
        }
    }
}

TEST_F(DeckEditorManyCombos, MoreCombosThanImagesEndInAFlashingEllipsisAndSixFlashesHideTheLight) {
    NewCardPackageEditorSubPanel& editor = Edit(1);
    editor.cardList = {"C2"};
    editor.UpdateView();
    // Eight candidates meet seven places. Six images show combos, ComboImage6 stays off, and the
    // seventh entry of FlashingImages belongs to the ellipsis.
    ASSERT_EQ(editor.possibleCarComboList.size(), 8u) << "K12, K23 and the six others";
    const std::vector<bool> flashing = editor.FlashingImages();
    EXPECT_EQ(flashing, std::vector<bool>(7, true)) << "the last image is the ellipsis, flashing for the candidates";
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Tab().State("Move/Mask/ComboGrid/ComboImage" + std::to_string(i)).active, i <= 5) << i;
    EXPECT_FALSE(Tab().State("Move/Mask/ComboGridLight").active) << "six or more flash";
    // With a full deck nothing flashes; the ellipsis then stays still.
    editor.cardList = {"C2", "C3", "C1"};
    // K12, K23 and the six KX combos are now complete, still eight for seven places, so the
    // ellipsis is needed but has no candidate to flash for.
    editor.UpdateView();
    EXPECT_EQ(editor.FlashingImages(), std::vector<bool>(7, false));
}

}  // namespace
}  // namespace ui::test
