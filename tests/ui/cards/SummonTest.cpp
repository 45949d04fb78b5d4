// The summon window against an in-process game server: the pools it lists, single and ten draws
// confirmed through the cost dialog, priced, drawn and granted by the server and booked once by
// the account store (equal to the server's rows after a new login); a draw the server refuses
// grants nothing; the bonus box claimed early is refused, then granted once; the reveal of a reply
// whose arrays disagree shows what all of them reach; the reveal's animator controllers and effect
// sounds at each step of its sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "common/TempFolder.h"
#include "core/audio/AudioClipManager.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/messages/AllMessages.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Popup.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/EffectSounds.h"
#include "ui/common/PlainControls.h"
#include "ui/cards/CardCollection.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckEditor.h"
#include "ui/cards/CardDetailBox.h"
#include "ui/cards/Summon.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/GuideTourLines.h"
#include "ui/framework/PanelPicture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UIRoot.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/tours/UnlockWalkthroughs.h"

namespace ui::test {
namespace {

using cards::SummonCardNotification;
using cards::SummonCardpoolNotification;
using cards::SummonrewardNotification;

constexpr int kShards = 501;

// Pool1 draws only C1: one for 5 stars, ten for 40; an owned C1 comes as 4 shards; its box fills
// at 3 draws and gives C2.
gameserver::GameServerSettings SummonServerRows(const testcommon::TempFolder& folder, bool ended) {
    auto write = [&](const std::string& table, const std::vector<std::string>& rows) {
        std::ofstream out(folder.Path() / (table + ".txt"), std::ios::binary);
        for (const std::string& r : rows) out << r << "\n";
    };
    write("NewCardPackageConfig", {"C1$1$0$0$1$501$5;10$0$0$$$$", "C2$1$0$0$1$501$5;10$2$0$$$$"});
    std::vector<std::string> pool(25);
    pool[0] = "Pool1";
    pool[11] = "Box1";
    pool[15] = "4";
    pool[16] = "2";
    pool[17] = "5";
    pool[18] = "2";
    pool[19] = "40";
    pool[24] = "C1";
    std::string poolRow;
    for (std::size_t i = 0; i < pool.size(); ++i) poolRow += (i ? "$" : "") + pool[i];
    write("NewCardPoolConfig", {poolRow});
    write("NewCardGiveCardConfig", {"Box1$3$1$1$C2"});
    gameserver::GameServerSettings s;
    s.configDirectory = folder.Path().string();
    if (ended) s.cardPoolEnds = {{"Pool1", 0}};
    return s;
}

class SummonWindow : public CommonPopupWorld {
protected:
    using Logged = std::vector<std::pair<int, std::vector<std::string>>>;
    Logged logged;
    void SetUp() override {
        CommonPopupWorld::SetUp();
        SummonCardNotification::services.logEvent = [this](int event, const std::vector<std::string>& values) {
            logged.emplace_back(event, values);
        };
        cards::RegisterCardPanels();
        tables->Table("MaterialConfig", {{"501", {{"Rarity", "1"}}}}, true);
        tables->Table("CardConfig", {{"C1", {{"Name_I2Localize", "C1_Name"}}},
                                     {"C2", {{"Name_I2Localize", "C2_Name"}, {"CardRarity", "2"}}},
                                     {"C3", {{"Name_I2Localize", "C3_Name"}, {"CardRarity", "3"}}},
                                     {"C4", {{"Name_I2Localize", "C4_Name"}, {"CardRarity", "3"}}}});
        tables->Table("NewCardPackageConfig", {{"C1", {{"MaterialConfig", "501"}, {"Rarity", "1"}, {"Level", "1"}, {"LevelUpNeedMaterialNum", "5;10"}}},
                                               {"C2", {{"MaterialConfig", "502"}, {"Rarity", "2"}, {"Level", "1"}, {"LevelUpNeedMaterialNum", "5;10"}}},
                                               {"C3", {{"MaterialConfig", "503"}, {"Rarity", "3"}, {"Level", "1"}, {"LevelUpNeedMaterialNum", "5;10"}}},
                                               {"C4", {{"MaterialConfig", "504"}, {"Rarity", "3"}, {"Level", "1"}, {"LevelUpNeedMaterialNum", "5;10"}}}});
        tables->Table("NewCardPoolConfig", {{"Pool1", {{"NewCardGiveCardConfig", "Box1"}, {"SingleCostType", "2"}, {"SingleCostNum", "5"},
                                                      {"TenCostType", "2"}, {"TenCostNum", "40"}, {"Name_I2Localize", "Pool1_Name"},
                                                      {"Icon", "PoolIcon/Normal"}, {"UISprite", "PoolArt/Normal"}}}});
        tables->Table("NewCardGiveCardConfig", {{"Box1", {{"GiveCardTriggerTime", "3"}, {"NewCardPackageConfig", "C2"}}}});
        // What the card collection reads, for the guide's walkthrough that goes on into it.
        tables->Table("NewCardTypeConfig", {{"0", {{"PageSprite", "Page/fire"}, {"Name_I2Localize", "Fire"}}}});
        Rows terms = {{"CardFilterType", {{"value1_I2Localize", "T0;T1;T2;T3;T4;T5"}}}};
        for (const char* key : {"NumOverflow", "DefaultNewCardPageName", "CardNumNotEnoughReason"}) terms.push_back({key, {{"value1_I2Localize", key}}});
        tables->Table("BaseI2LocalizeConfig", terms, true);
        tables->Table("BaseSettingConfig", {{"NormalNewCardPackageCardNum", {{"Value1", "3"}}}}, true);
        tables->Load();
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.star = stars;
        ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
        gameserver::CardRecords(game->store()).EnsurePages("me");
        store = LoggedIn(tables->net, transport);
        UIUtils::SetAccount(store.get());
    }
    void TearDown() override {
        SummonCardNotification::services = {};
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        again.reset();
        CommonPopupWorld::TearDown();
    }

    // A store on the login the server would send now: its stars, shards, cards and draw count.
    std::unique_ptr<player::UserDataManager> LoggedIn(net::NetSystemManager& n, net::testing::RecordingRoomTransport& t) {
        n.Init(t);
        player::UserDataServices services = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(n, services);
        net::S2C_Login login;
        login.rtCode = 2001;
        login.uid = std::string("me");
        login.nickname = std::string("Ann");
        login.version = std::string("1.0");
        gameserver::CardRecords(game->store()).FillLogin("me", login);
        login.moneyData = std::make_shared<net::MoneyData>();
        login.moneyData->star = ledger().Balance("me", 2);
        auto shards = std::make_shared<net::MaterialData>();
        shards->id = kShards;
        shards->num = ledger().Balance("me", kShards);
        login.materialData = std::vector<std::shared_ptr<net::MaterialData>>{shards};
        login.totalRandomCardNum = ledger().CardsDrawn("me");
        gameserver::FillAbsentRecords(login);
        t.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(login));
        return made;
    }
    gameserver::PlayerLedger ledger() { return gameserver::PlayerLedger(game->store()); }
    // Hands every request sent so far to the server and its replies back.
    void Exchange() {
        AnswerRequests(transport, *game, answered);
    }
    SummonCardNotification& OpenWindow() {
        cards::ShowSummonCardNotification();
        Exchange();
        Settle();
        return Panel<SummonCardNotification>(std::string(SummonCardNotification::kPath));
    }
    static UIDriver Window() { return UIDriver::ForPopup(SummonCardNotification::kPath); }
    static std::string Area(const std::string& child) {
        return "UIE - Notification Container/Background/AdaptObj/Right/SummonArea/" + child;
    }
    void ConfirmCost() {
        Settle();
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Exchange();
    }
    SummonCardpoolNotification& Reveal() { return Panel<SummonCardpoolNotification>(std::string(SummonCardpoolNotification::kPath)); }
    std::map<std::string, int> ClientCards(player::UserDataManager& s) {
        std::map<std::string, int> out;
        for (const std::string& c : s.data().newCardPackageData->allPlayerHaveCardList()) out[c] = s.data().newCardPackageData->GetCardLevel(c);
        return out;
    }
    static int Shards(player::UserDataManager& s) {
        const auto it = s.data().materialDic.find(kShards);
        return it == s.data().materialDic.end() ? 0 : it->second;
    }
    std::size_t Sent(std::size_t from) { return transport.operations.size() - from; }
    // Plays on until the guide waits for a tap; false when it never does.
    bool AwaitGuideTap(const GuideNotification& g) {
        for (int i = 0; i < 200 && !g.canClick(); ++i) {
            Exchange();
            Run(0.1f);
        }
        return g.canClick();
    }
    void TapGuide() {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        world.Frame(0.05);
        engine::Input::SetTouches({});
    }

    int stars = 60;
    testcommon::TempFolder folder{"summon-rows"};
    std::unique_ptr<gameserver::GameServer> game = std::make_unique<gameserver::GameServer>(SummonServerRows(folder, false));
    net::testing::RecordingRoomTransport transport, transportAgain;
    net::NetSystemManager netAgain;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store, again;
};

TEST_F(SummonWindow, SingleAndTenDrawsArePricedAndGrantedByTheServerAndBookedOnce) {
    SummonCardNotification& window = OpenWindow();
    ASSERT_EQ(window.myCardIds(), std::vector<std::string>{"Pool1"});
    EXPECT_EQ(Window().ReadText(Area("SliderText")), "0/3");
    EXPECT_EQ(Window().ReadText(Area("SingleBtn/Typenum")), "5");
    EXPECT_EQ(Window().ReadText(Area("TenBtn/Typenum")), "40");
    EXPECT_EQ(window.boxbtnstate(), 0);

    Window().Click(Area("SingleBtn"));
    ConfirmCost();
    EXPECT_EQ(store->starNum(), 55) << "the server's price, booked once";
    EXPECT_EQ(ClientCards(*store), (std::map<std::string, int>{{"C1", 0}}));
    Run(5.0f);
    EXPECT_EQ(Reveal().openstate(), 1);
    EXPECT_EQ(Reveal().SlotCard(0), "C1");
    EXPECT_TRUE(Reveal().confirmShown());
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
    Settle();

    Window().Click(Area("TenBtn"));
    ConfirmCost();
    Run(5.0f);
    EXPECT_EQ(Reveal().SlotCard(9), "C1");
    // A revealed card opens its detail box over the whole draw.
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/Ten/rewardcard3/card");
    Settle();
    auto& box = Panel<ui::cards::NewCardBoxNotification>(std::string(ui::cards::NewCardBoxNotification::kPath));
    EXPECT_EQ(box.CardID(), "C1");
    EXPECT_EQ(box.CurIndex(), 2);
    EXPECT_EQ(box.curCardList().size(), 10u);
    UINotificationUtil::HideNotification(std::string(ui::cards::NewCardBoxNotification::kPath));
    Settle();
    EXPECT_EQ(store->starNum(), 15);
    EXPECT_EQ(Shards(*store), 40) << "ten owned C1 as 4 shards each";
    EXPECT_EQ(window.rewardnumlist(), std::vector<int>{11});
    EXPECT_EQ(window.boxbtnstate(), 1) << "11 of 3: the box is ready";
    EXPECT_EQ(store->data().totalRandomCardNum, 11);
    EXPECT_EQ(Window().ReadText(Area("TotalNum")), "11");
    const std::string ten = "C1;C1;C1;C1;C1;C1;C1;C1;C1;C1";
    EXPECT_EQ(logged, (Logged{{50004, {"0", "2", "5"}}, {20005, {"0", "1", "C1", "Pool1"}},
                              {50004, {"0", "2", "40"}}, {20005, {"0", "10", ten, "Pool1"}}}))
        << "each draw reports what it cost and what it gave";

    // The server's rows, and a new login on them, agree with the first store.
    EXPECT_EQ(ledger().Balance("me", 2), 15);
    EXPECT_EQ(ledger().Balance("me", kShards), 40);
    EXPECT_EQ(gameserver::CardRecords(game->store()).Cards("me"), (std::map<std::string, int>{{"C1", 0}}));
    again = LoggedIn(netAgain, transportAgain);
    EXPECT_EQ(again->starNum(), store->starNum());
    EXPECT_EQ(Shards(*again), Shards(*store));
    EXPECT_EQ(ClientCards(*again), ClientCards(*store));
    EXPECT_EQ(again->data().totalRandomCardNum, store->data().totalRandomCardNum);
}

// The pictures a person would see as the blank white box: shown, opaque white, big enough to be
// a picture, and without a sprite (or texture) to draw.
std::vector<std::string> BlankPictures(engine::World& w) {
    std::vector<std::string> blank;
    auto check = [&blank](const engine::Graphic& picture, bool drawsSomething) {
        const engine::GameObject& g = picture.GetGameObject();
        const engine::Color c = picture.color;
        if (drawsSomething || !picture.Enabled() || !g.ActiveInHierarchy()) return;
        if (c.r < 1.0f || c.g < 1.0f || c.b < 1.0f || c.a < 1.0f) return;
        const engine::Rect& r = picture.Rect().CanvasRect();
        if (r.width >= 24.0f && r.height >= 24.0f) blank.push_back(g.Name());
    };
    for (const engine::Image* image : w.FindComponents<engine::Image>()) check(*image, image->sprite != nullptr);
    for (const engine::RawImage* image : w.FindComponents<engine::RawImage>()) check(*image, image->texture != nullptr);
    return blank;
}

// The guide's card-box walkthrough opens the summon window under its overlay and points at the
// ten-draw with its line, in a talk box clear of the button and of the pool's name: the window and
// the guide draw every picture of that step (no blank white boxes).
TEST_F(SummonWindow, TheGuidesSummonStepPointsAtTheTenDrawOverAWindowWithoutBlankPictures) {
    RegisterGuidePanels();
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = *GuideNotification::Instance();
    g.StartRoutine(tours::UnlockWalkthrough(g, 14));
    ASSERT_TRUE(AwaitGuideTap(g)) << "the guide's first line";
    TapGuide();
    ASSERT_TRUE(AwaitGuideTap(g)) << "the ten-draw's line";
    auto& window = Panel<SummonCardNotification>(std::string(SummonCardNotification::kPath));
    ASSERT_TRUE(window.isShow());
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), &window.GetTenBtn());
    Settle();
    const std::vector<TourLine> lines = TourLines("card box");
    ASSERT_EQ(lines.size(), 1u);
    const GuideStep step = CurrentStep(g, &lines[0]);
    EXPECT_EQ(step.text, lines[0].term) << "untranslated here: the line's term";
    EXPECT_EQ(step.target, lines[0].button);
    EXPECT_EQ(step.covered, 0.0f) << "the talk box covers the ten-draw";
    EXPECT_EQ(step.headingCovered, 0.0f) << "the talk box covers the pool's name";
    EXPECT_EQ(BlankPictures(world.World()), std::vector<std::string>{});
}

// With a pool shown, on every shipped screen (the master canvas fitted to each as the start-up
// fits it): the close button lies inside the canvas, the pool's name clear of the essence and
// stone counts above the summon area, and the layout check finds nothing.
TEST_F(SummonWindow, WithAPoolShownItsCloseLiesInsideAndItsNameClearOfTheCountsOnEveryScreen) {
    SummonCardNotification& window = OpenWindow();
    ASSERT_EQ(window.myCardIds(), std::vector<std::string>{"Pool1"});
    const UIDriver driver = Window();
    ASSERT_FALSE(driver.ReadText(Area("PoolName")).empty());
    const auto rect = [&](const std::string& path) { return driver.Get(path).GetComponent<engine::RectTransform>()->CanvasRect(); };
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        const engine::Rect both = engine::Rect::Intersect(a, b);
        return both.width > 0 && both.height > 0;
    };
    const std::string close = "UIE - Notification Container/Background/Top/CloseBtn";
    ASSERT_TRUE(test::DrawsPictureOrText(driver.Get(close))) << "the close is a bare square";
    EXPECT_EQ(driver.ReadText(close), "X");
    const std::string counts = "UIE - Notification Container/Background/AdaptObj/Right/TitleBlock/";
    engine::CanvasScaler& scaler = *UIRoot::Get().GetGameObject().GetComponent<engine::CanvasScaler>();
    for (const auto& [w, h] : layoutcheck::kScreens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Camera::SetScreenSize(w, h);
        scaler.matchWidthOrHeight = layoutcheck::MatchFor(w, h);
        engine::Canvas::ForceUpdateCanvases();
        const engine::Rect canvas = engine::Canvas::Of(driver.Get(close))->RootRect();
        const engine::Rect c = rect(close);
        EXPECT_TRUE(c.x >= canvas.x && c.y >= canvas.y && c.xMax() <= canvas.xMax() && c.yMax() <= canvas.yMax())
            << "the close at (" << c.x << ", " << c.y << ", " << c.width << " x " << c.height << ") in " << canvas.width << " x " << canvas.height;
        for (const char* count : {"StoneText", "EssenceText"}) {
            EXPECT_FALSE(overlap(rect(Area("PoolName")), rect(counts + count))) << "the pool's name over " << count;
        }
        std::string findings;
        for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(window.GetGameObject())) findings += f.element + " " + f.problem + "\n";
        EXPECT_EQ(findings, "");
    }
    engine::Camera::SetScreenSize(kWindowWidth, kWindowHeight);
    scaler.matchWidthOrHeight = 1.0f;
    engine::Canvas::ForceUpdateCanvases();
}

// The guide's own ten-draw refused by the server (the client thinks it holds the price): the tour
// ends at the summon window, and the effect it showed over the ten-draw is not left behind.
TEST_F(SummonWindow, TheGuidesTenDrawRefusedEndsTheTourWithoutItsEffect) {
    RegisterGuidePanels();
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = *GuideNotification::Instance();
    const engine::RoutineHandle tour = g.StartRoutine(tours::UnlockWalkthrough(g, 14));
    ASSERT_TRUE(AwaitGuideTap(g)) << "the guide's first line";
    TapGuide();
    ASSERT_TRUE(AwaitGuideTap(g)) << "the ten-draw's line";
    ASSERT_TRUE(g.HighlightEffectShown()) << "the line's effect over the ten-draw";
    ASSERT_TRUE(ledger().Spend("me", {{2, 30}}));  // short of the ten-draw's 40 stars on the server
    TapGuide();
    for (int i = 0; i < 40 && world.World().IsRunning(tour); ++i) {
        Exchange();
        Run(0.1f);
    }
    EXPECT_FALSE(world.World().IsRunning(tour));
    EXPECT_EQ(UINotificationUtil::Cached(SummonCardpoolNotification::kPath), nullptr) << "no reveal";
    EXPECT_FALSE(g.HighlightEffectShown());
    EXPECT_FALSE(g.canClick()) << "no later line waits";
    EXPECT_EQ(ledger().Balance("me", 2), 30) << "nothing spent";
}

// Past the ten-draw the guide opens the card collection: its line waits over the first deck page,
// cut out of the dimmed screen, and the person's tap opens that page in the deck editor; the
// walkthrough goes on through the card box and the editor's finish and closes what it opened.
TEST_F(SummonWindow, TheGuidesCardStepPointsAtTheFirstDeckPageAndTheTapEditsIt) {
    RegisterGuidePanels();
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = *GuideNotification::Instance();
    const engine::RoutineHandle tour = g.StartRoutine(tours::UnlockWalkthrough(g, 14));
    for (const char* line : {"the guide's first line", "the ten-draw's line"}) {
        ASSERT_TRUE(AwaitGuideTap(g)) << line;
        TapGuide();
    }
    const auto poolShown = [] {
        const engine::Popup* p = UINotificationUtil::Cached(SummonCardpoolNotification::kPath);
        return p != nullptr && p->IsVisible();
    };
    for (int i = 0; i < 50 && !poolShown(); ++i) {
        Exchange();
        Run(0.1f);
    }
    ASSERT_TRUE(poolShown()) << "the ten-draw's cards";
    Run(5.0f);
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
    ASSERT_TRUE(AwaitGuideTap(g)) << "the line that sends the cards to the deck";
    TapGuide();
    ASSERT_TRUE(AwaitGuideTap(g)) << "the deck page's line";
    auto& collection = Panel<cards::NewCardPackageNotification>(std::string(cards::NewCardPackageNotification::kPath));
    ASSERT_NE(collection.scrollPanel(), nullptr);
    engine::GameObject& firstPage = *collection.scrollPanel()->Scrolls().front()->go;
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), &firstPage);
    EXPECT_TRUE(firstPage.ActiveInHierarchy()) << "the account's first page is shown";
    EXPECT_TRUE(g.maskedObj().ActiveInHierarchy()) << "the screen dimmed around the page";
    EXPECT_EQ(CurrentStep(g).text, "CaedGuide_007");
    EXPECT_EQ(CurrentStep(g).covered, 0.0f) << "the talk box covers the page";
    EXPECT_EQ(collection.editorIndex, -1) << "nothing is pressed before the tap";
    if (std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) {
        Settle();
        ExpectPanelLooksAsCheckedIn(*engine::Canvas::Of(g.GetGameObject()), 1280, 720, "tests/ui/cards/golden/guide_deck_page.png");
    }
    TapGuide();
    world.Frame(0.05);
    EXPECT_EQ(collection.editorIndex, 0) << "the tap opened the first page in the editor";
    ASSERT_TRUE(collection.editorSubPanel() != nullptr && collection.editorSubPanel()->GetGameObject().ActiveInHierarchy());
    for (int line = 0; line < 4 && world.World().IsRunning(tour); ++line) {
        ASSERT_TRUE(AwaitGuideTap(g)) << "line " << line << " after the page";
        TapGuide();
    }
    for (int i = 0; i < 40 && world.World().IsRunning(tour); ++i) {
        Exchange();
        Run(0.1f);
    }
    EXPECT_FALSE(world.World().IsRunning(tour));
    EXPECT_FALSE(collection.isShow()) << "the walkthrough closed the collection it opened";
}

TEST_F(SummonWindow, ADrawTheServerRefusesGrantsNothing) {
    OpenWindow();
    // The client thinks it holds the stars; the server holds 60 and refuses a forged count.
    const std::size_t before = transport.operations.size();
    net::C2S_RandomCardPool five;
    five.uid = std::string("me");
    five.newCardPoolConfig = std::string("Pool1");
    five.num = 5;
    store->net().SendMessage(five, false);
    Exchange();
    EXPECT_EQ(Sent(before), 1u);
    EXPECT_EQ(store->starNum(), 60);
    EXPECT_TRUE(ClientCards(*store).empty());
    EXPECT_EQ(UINotificationUtil::Cached(SummonCardpoolNotification::kPath), nullptr) << "no reveal";
    // Short of stars on the server (the client's balance is not what it decides on).
    ASSERT_TRUE(ledger().Spend("me", {{2, 58}}));
    Window().Click(Area("SingleBtn"));
    ConfirmCost();
    EXPECT_EQ(store->starNum(), 60) << "nothing booked on a refusal";
    EXPECT_TRUE(ClientCards(*store).empty());
    EXPECT_EQ(ledger().Balance("me", 2), 2);
    EXPECT_TRUE(gameserver::CardRecords(game->store()).Cards("me").empty());
}

TEST_F(SummonWindow, TheBoxClaimedEarlyIsRefusedThenGrantedOnce) {
    SummonCardNotification& window = OpenWindow();
    Window().Click(Area("SingleBtn"));
    ConfirmCost();
    Run(5.0f);
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
    Settle();
    // Not full: the box shows what it can give.
    Window().Click(Area("BoxBtn"));
    Settle();
    EXPECT_EQ(Panel<SummonrewardNotification>(std::string(SummonrewardNotification::kPath)).cardid(), "Box1");
    EXPECT_TRUE(UIDriver::ForPopup(SummonrewardNotification::kPath).State("CardGrid/card1").active);
    UIDriver::ForPopup(SummonrewardNotification::kPath).Click("CloseBtn");
    Settle();
    // A claim sent anyway is refused by the server's own count.
    net::C2S_RandomCardReward early;
    early.uid = std::string("me");
    early.newCardPoolConfig = std::string("Pool1");
    store->net().SendMessage(early, false);
    Exchange();
    EXPECT_EQ(ClientCards(*store), (std::map<std::string, int>{{"C1", 0}}));
    for (int i = 0; i < 2; ++i) {
        Window().Click(Area("SingleBtn"));
        ConfirmCost();
        Run(5.0f);
        UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
        Settle();
    }
    ASSERT_EQ(window.boxbtnstate(), 1);
    Window().Click(Area("BoxBtn"));
    Exchange();
    Run(5.0f);
    EXPECT_EQ(Reveal().openstate(), 0);
    EXPECT_EQ(logged.back(), (Logged::value_type{20008, {"0", "C2", "Pool1"}}));
    EXPECT_EQ(ClientCards(*store), (std::map<std::string, int>{{"C1", 0}, {"C2", 0}}));
    EXPECT_EQ(window.rewardnumlist(), std::vector<int>{0});
    EXPECT_EQ(window.boxbtnstate(), 0) << "the reply's count decides";
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("BoxLayout/BoxConfirm");
    Settle();
    const std::size_t before = transport.operations.size();
    store->net().SendMessage(early, false);
    Exchange();
    EXPECT_EQ(Sent(before), 1u);
    EXPECT_EQ(gameserver::CardRecords(game->store()).Cards("me"), (std::map<std::string, int>{{"C1", 0}, {"C2", 0}}));
}

TEST_F(SummonWindow, AnEndedPoolIsNotShown) {
    game = std::make_unique<gameserver::GameServer>(SummonServerRows(folder, true));
    gameserver::Account a;
    a.uid = "me";
    a.createdAt = 1;
    ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
    SummonCardNotification& window = OpenWindow();
    EXPECT_TRUE(window.myCardIds().empty());
    EXPECT_FALSE(Window().State(Area("PoolName")).active) << "the summon area hides";
    EXPECT_EQ(window.curCardIndex(), -1);
}

// A reply whose arrays disagree: three cards, two material entries, one essence entry.
TEST_F(SummonWindow, TheRevealReadsUnequalArraysAsFarAsAllReach) {
    auto material = [](int id, int num) {
        auto m = std::make_shared<net::MaterialData>();
        m->id = id;
        m->num = num;
        return m;
    };
    net::RecordArray<net::MaterialData> materials = std::vector<std::shared_ptr<net::MaterialData>>{material(501, 0), material(501, 4)};
    net::RecordArray<net::MaterialData> essences = std::vector<std::shared_ptr<net::MaterialData>>{material(501, 0)};
    cards::ShowSummonCardpoolNotification({"C1", "C2", "C1"}, materials, essences, 1);
    Run(6.0f);
    SummonCardpoolNotification& reveal = Reveal();
    EXPECT_EQ(reveal.ReadableDraws(), 1u);
    EXPECT_EQ(reveal.SlotCard(0), "C1");
    EXPECT_EQ(reveal.SlotCard(1), "");
    EXPECT_TRUE(reveal.confirmShown());
    EXPECT_FALSE(tables->errors.empty()) << "logged";
    // Without any material array: nothing to read, nothing shown.
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
    Settle();
    cards::ShowSummonCardpoolNotification({"C1"}, {}, {}, 1);
    Run(6.0f);
    EXPECT_EQ(Reveal().ReadableDraws(), 0u);
    EXPECT_EQ(Reveal().SlotCard(0), "");
}

// The reveal's animations and sounds: every controller the sequence asks for (with the big card
// the intro shows at a slap-in) and every effect sound started.
class SummonRevealEffects : public SummonWindow {
protected:
    struct Asked {
        std::string controller, bigCard;
        bool operator==(const Asked&) const = default;
        friend void PrintTo(const Asked& a, std::ostream* os) { *os << a.controller << " [" << a.bigCard << "]"; }
    };
    void SetUp() override {
        SummonWindow::SetUp();
        sounds.emplace(std::vector<EffectSounds::Clip>{{"UI/summonCard", "summonCard", 2}, {"UI/summonCardShort", "summonCardShort", 1}});
        savedLoader = UIGoodsItem::controllerLoader;
        UIGoodsItem::controllerLoader = [this](const std::string& path) -> std::shared_ptr<const engine::AnimatorController> {
            std::string bigCard;
            if (UINotificationUtil::Cached(SummonCardpoolNotification::kPath)) {
                bigCard = UIDriver::ForPopup(SummonCardpoolNotification::kPath).ReadText("Intro/card/NameText");
            }
            asked.push_back({path, bigCard});
            if (path == missing) return nullptr;
            auto c = std::make_shared<engine::AnimatorController>();
            c->name = path;
            engine::AnimatorState state;
            state.name = "Play";
            state.clip = std::make_shared<engine::AnimationClip>();
            c->layers.push_back({"Base Layer", {state}, ""});
            return c;
        };
    }
    void TearDown() override {
        UIGoodsItem::controllerLoader = savedLoader;
        sounds.reset();
        SummonWindow::TearDown();
    }
    std::vector<std::string> Played() const { return sounds->Played(); }
    static std::string Fast(int r) { return "Assets.Resources.Animation.UI.FastCard" + std::to_string(r) + ".Fastcard" + std::to_string(r) + ".controller"; }
    static std::string Slap(int r) { return "Assets.Resources.Animation.UI.SummonCard" + std::to_string(r) + ".summon" + std::to_string(r) + ".controller"; }
    static std::string Light(int r) {
        return "Assets.Resources.Animation.UI.RewardLight" + std::to_string(r) + ".RewardLight" + std::to_string(r) + "_Controller.controller";
    }
    // The controller on the animator of the reveal's object at path ("" for none).
    static std::string ControllerAt(const std::string& path) {
        auto* animator = UIDriver::ForPopup(SummonCardpoolNotification::kPath).Get(path).GetComponent<engine::Animator>();
        return animator && animator->Controller() ? animator->Controller()->name : std::string();
    }
    static net::RecordArray<net::MaterialData> Entries(std::size_t n, int total) {
        std::vector<std::shared_ptr<net::MaterialData>> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(std::make_shared<net::MaterialData>());
        if (total > 0) {
            out.push_back(std::make_shared<net::MaterialData>());
            out.back()->id = SummonCardNotification::kEssenceMaterial;
            out.back()->num = total;
        }
        return out;
    }

    std::optional<EffectSounds> sounds;
    std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> savedLoader;
    std::vector<Asked> asked;
    std::string missing;
};

TEST_F(SummonRevealEffects, ASingleDrawPlaysTheShortIntroOfItsRarityWithoutARarityLight) {
    OpenWindow();
    Window().Click(Area("SingleBtn"));
    ConfirmCost();
    Run(5.0f);
    ASSERT_EQ(Reveal().SlotCard(0), "C1");
    EXPECT_EQ(asked, (std::vector<Asked>{{Fast(1), ""}})) << "a rarity 1 card: the common intro of rarity 1";
    EXPECT_EQ(Played(), std::vector<std::string>{"summonCardShort"});
    EXPECT_EQ(ControllerAt("Intro/bg"), Fast(1));
    EXPECT_FALSE(UIDriver::ForPopup(SummonCardpoolNotification::kPath).State("DrawLayout/Single/SingleSlot/effect").active);
    EXPECT_TRUE(UIDriver::ForPopup(SummonCardpoolNotification::kPath).State("DrawLayout/Single/SingleSlot/card/new").active)
        << "new to the player before this draw, though booked when the reply came";
}

// Ten cards: C3 twice and C2 not owned, C4 owned, the rest rarity 1. The intro of the highest
// rarity, the new ones slapped in once each, highest first, then the lights of every high card as
// it pops in, at the priority pass and again at the full pass.
TEST_F(SummonRevealEffects, ATenDrawSlapsInItsNewHighCardsHighestFirstAndLightsEveryHighSlot) {
    store->data().newCardPackageData->AddCard("C4");
    missing = Slap(0);  // one the content lacks: the reveal goes on without it
    const std::vector<std::string> drawn{"C1", "C3", "C2", "C4", "C3", "C1", "C1", "C1", "C1", "C1"};
    cards::ShowSummonCardpoolNotification(drawn, Entries(10, 0), Entries(10, 30), 1);
    Run(12.0f);
    ASSERT_TRUE(Reveal().confirmShown());
    EXPECT_EQ(Played(), std::vector<std::string>{"summonCard"});
    const std::vector<Asked> lights{{Light(3), ""}, {Light(2), ""}, {Light(3), ""}, {Light(3), ""}};
    std::vector<Asked> expected{{Fast(3), ""}, {Slap(1), "Config/CardConfig/C3_Name"}, {Slap(0), "Config/CardConfig/C2_Name"}};
    for (int pass = 0; pass < 2; ++pass) expected.insert(expected.end(), lights.begin(), lights.end());
    // The big card keeps the last name it showed; what matters is the name at each request.
    for (Asked& a : asked) {
        if (a.controller.find("SummonCard") == std::string::npos) a.bigCard.clear();
    }
    EXPECT_EQ(asked, expected);
    const std::vector<std::string> slotLights{"", Light(3), Light(2), Light(3), Light(3), "", "", "", "", ""};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const std::string slot = "DrawLayout/Ten/rewardcard" + std::to_string(i + 1);
        EXPECT_EQ(Reveal().SlotCard(i), drawn[i]) << slot;
        EXPECT_EQ(ControllerAt(slot + "/effect"), slotLights[i]) << slot;
        EXPECT_EQ(UIDriver::ForPopup(SummonCardpoolNotification::kPath).State(slot + "/effect").active, !slotLights[i].empty()) << slot;
    }
    EXPECT_EQ(ControllerAt("Intro/bg"), Fast(3));
    EXPECT_EQ(ControllerAt("Intro/cardeffect"), "") << "the missing slap-in controller";
    EXPECT_EQ(UIDriver::ForPopup(SummonCardpoolNotification::kPath).ReadText("DrawLayout/EssenceTotal/num"), "x 30");
}

// A ten draw fills the box; its claim gives C2, new: the special intro and one slap-in, and the
// box slot shows no rarity light.
TEST_F(SummonRevealEffects, ABoxClaimOfANewCardSlapsItInAndLightsNoSlot) {
    SummonCardNotification& window = OpenWindow();
    Window().Click(Area("TenBtn"));
    ConfirmCost();
    Run(5.0f);
    EXPECT_EQ(asked, (std::vector<Asked>{{Fast(1), ""}}));
    EXPECT_EQ(Played(), std::vector<std::string>{"summonCardShort"});
    UIDriver::ForPopup(SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
    Settle();
    ASSERT_EQ(window.boxbtnstate(), 1);
    asked.clear();
    Window().Click(Area("BoxBtn"));
    Exchange();
    Run(8.0f);
    ASSERT_EQ(Reveal().openstate(), 0);
    EXPECT_EQ(Reveal().SlotCard(0), "C2");
    EXPECT_EQ(asked, (std::vector<Asked>{{Fast(2), ""}, {Slap(0), "Config/CardConfig/C2_Name"}}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"summonCardShort", "summonCard"}));
    EXPECT_EQ(ControllerAt("Intro/cardeffect"), Slap(0));
    EXPECT_FALSE(UIDriver::ForPopup(SummonCardpoolNotification::kPath).State("BoxLayout/BoxSlot/effect").active);
    EXPECT_TRUE(UIDriver::ForPopup(SummonCardpoolNotification::kPath).State("BoxLayout/BoxSlot/card/new").active);
    EXPECT_TRUE(UIDriver::ForPopup(SummonCardpoolNotification::kPath).State("BoxLayout/BoxName").active) << "a new card names itself";
}

}  // namespace
}  // namespace ui::test
