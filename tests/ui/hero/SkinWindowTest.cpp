// The character and skin window over the content builder's bundles, an account store of its own
// (user id "me") and an in-process game server reading the very rows the client shows: the skin
// viewer's steps, a skin bought at the stepped price shown and worn, the server's refusals of a
// short balance and of a skin not owned, a level-up with its bars, and the bars' figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/room/NetworkingPeer.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/Popup.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/TutorialMenuMgr.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/UIDriver.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hero/SkinOffer.h"
#include "ui/hero/SkinWindow.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// Heroes: BloodMage at level 1 (its second level costs 20 stars, and there is no third), Bowman
// owned at level 0 with skin 1, Scat locked at 300 diamonds. Skins: BloodMage1 steps 100, 60,
// 30 by its other owners; BloodMage2 costs 50. The offer tab's Scat1 steps as BloodMage1, Old1
// costs 40 and Bubble1 300. The account holds 80 diamonds and 30 stars.
Rows SkinHeroRows() {
    auto hero = [](const char* id, int type, int price, int strength, int speed, int cards) {
        return std::pair<std::string, Cells>{
            id, {{"moneyType", std::to_string(type)}, {"UnlockNeedDiamond", std::to_string(price)}, {"Strength", std::to_string(strength)},
                 {"Shield", "1"}, {"BaseMoveSpeed", std::to_string(speed)}, {"CardCapacity", std::to_string(cards)},
                 {"Name_I2Localize", std::string(id) + "_Name"}}};
    };
    return {hero("BloodMage", 0, 0, 3, 5500, 2), hero("BloodMage1", 2, 10, 4, 5500, 3), hero("BloodMage2", 2, 20, 6, 6000, 13),
            hero("Bowman", 0, 300, 2, 7000, 2),  hero("Bowman1", 2, 10, 3, 7000, 3),     hero("Scat", 0, 300, 4, 6500, 5),
            hero("Scat1", 2, 10, 5, 6500, 6),    hero("Old", 0, 100, 2, 5000, 2),       hero("Bubble", 0, 100, 2, 5000, 2),
            hero("CommanderLin", 0, 100, 2, 5000, 2), hero("Lillian", 0, 100, 2, 5000, 2)};
}

Rows SkinLookRows() {
    Rows rows;
    for (const char* hero : {"BloodMage", "Bowman", "Scat", "Old", "Bubble", "CommanderLin", "Lillian"}) {
        rows.push_back({hero, {{"Name_I2Localize", std::string(hero) + "_Skin0"}}});
    }
    rows.push_back({"BloodMage1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "100;60;30"}, {"Name_I2Localize", "BloodMage_Skin1"}}});
    rows.push_back({"BloodMage2", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "50"}, {"Name_I2Localize", "BloodMage_Skin2"}}});
    rows.push_back({"Bowman1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "100;60;30"}}});
    // The rest of the offer tab's skins.
    rows.push_back({"Scat1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "100;60;30"}}});
    rows.push_back({"Old1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "40"}}});
    rows.push_back({"Bubble1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "300"}}});
    return rows;
}

class SkinWindowTest : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterHeroPanels();
        CharacterNotification::ResetSkinCountsForTesting();
        ToBoth("PropertyConfig", SkinHeroRows());
        ToBoth("SkinConfig", SkinLookRows());
        ToBoth("PropertyLevelIntroduceConfig", {{"BloodMage", {{"LevelIntroduce_I2Localize", "Intro0"}}},
                                                {"BloodMage2", {{"LevelIntroduce_I2Localize", "Intro2"}}}});
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.diamond = 80;
        a.star = 30;
        ASSERT_TRUE(game->store().Create(a, {{0, 1}}));
        gameserver::PlayerLedger(game->store()).SetHeroLevel("me", 1, 0);
        gameserver::HeroRecords(game->store()).AddSkin("me", 1, 1);
        tables->net.Init(transport);
        player::UserDataServices s = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, std::move(s));
        Login(1);
        UIUtils::SetAccount(store.get());
        menu = std::make_unique<session::TutorialMenuMgr>(peer, tables->net, hooks, [] { return 0.0; });
        menu->store = store.get();
        SetCharacterWindowServices({});
    }
    void TearDown() override {
        SetCharacterWindowServices({});
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        menu.reset();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        game.reset();
        CommonPopupWorld::TearDown();
    }
    void ToBoth(std::string_view table, const Rows& rows) {
        tables->Table(table, rows);
        WriteServerRows(folder.Path(), table, rows);
    }
    void Login(int connection) {
        ASSERT_TRUE(ReceiveRelogin(*game, transport, connection, store.get()));
    }
    // Answers every request sent so far.
    void Answer() {
        AnswerRequests(transport, *game, answered);
        Run(0.2f);
    }
    CharacterNotification& OpenOn(int hero) {
        CharacterNotification* w = ShowCharacterNotification(hero);
        EXPECT_NE(w, nullptr);
        Run(1.0f);
        return *w;
    }
    static UIDriver D() { return UIDriver::ForPopup(CharacterNotification::kPath); }
    static constexpr const char* kRoot = "UIE - Notification Container/";
    static std::string At(const std::string& rest) { return kRoot + rest; }
    void Tap(const std::string& rest) {
        D().Click(At(rest));
        Run(0.2f);
    }
    static bool Showing(const std::string& rest) { return D().State(At(rest)).active; }
    static std::string TextAt(const std::string& rest) { return D().ReadText(At(rest)); }
    void ConfirmDialog() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(0.5f);
    }
    player::RolePtr Hero(const std::string& name) const {
        for (const auto& r : store->data().roleDataArray) {
            if (r->role.value_or("") == name) return r;
        }
        return nullptr;
    }
    std::string ToastShown() {
        engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        if (p == nullptr) return {};
        engine::GameObject& layout = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath).Get("Layout");
        if (layout.ChildCount() < 2) return {};
        return layout.Child(layout.ChildCount() - 1).Find("Notification Title")->GetComponent<engine::Text>()->text;
    }
    // The viewer: skin number, its name, and which of buy and use show.
    struct Look {
        int skin;
        std::string name;
        bool buy, use;
        friend bool operator==(const Look&, const Look&) = default;
        friend void PrintTo(const Look& l, std::ostream* os) {
            *os << "skin " << l.skin << " \"" << l.name << "\" buy " << l.buy << " use " << l.use;
        }
    };
    Look Viewer(const CharacterNotification& w) {
        return {w.curSkin(), TextAt("ModelShow/ModelNameText"), Showing("ModelShow/UnlockSkinBtn"), Showing("ModelShow/UseSkinBtn")};
    }

    testcommon::TempFolder folder{"skin-window"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport;
    std::unique_ptr<player::UserDataManager> store;
    room::NetworkingPeer peer;
    session::SessionHooks hooks;
    std::unique_ptr<session::TutorialMenuMgr> menu;
    std::size_t answered = 0;
};

TEST_F(SkinWindowTest, TheCatalogueOpenerShowsTheWindowOnTheFirstHero) {
    BaseUIPanel* panel = UINotificationUtil::ShowCharacterNotification();
    ASSERT_NE(dynamic_cast<CharacterNotification*>(panel), nullptr);
    Run(1.0f);
    EXPECT_EQ(dynamic_cast<CharacterNotification*>(panel)->curSelectCharacter(), 0);
    EXPECT_EQ(TextAt("CharacterNameText"), "BloodMage1_Name") << "the name of the hero's level row";
    EXPECT_EQ(TextAt("StarText"), "30");
    EXPECT_TRUE(Showing("CharacterBtns/CharacterBtn1/HighLight"));
    EXPECT_FALSE(Showing("CharacterBtns/CharacterBtn2/HighLight"));
    EXPECT_TRUE(DrawsPictureOrText(D().Get(At("CloseBtn")))) << "the close is a bare square";
    EXPECT_EQ(TextAt("CloseBtn"), "X");
    // Each hero tab shows its own hero's head, in the heroes' order; the model arrows and the
    // property tips say what they do, as every other control of the window.
    for (int i = 0; i < 7; ++i) {
        const std::string tab = "CharacterBtns/CharacterBtn" + std::to_string(i + 1) + "/Head";
        const engine::Image* head = D().Get(At(tab)).GetComponent<engine::Image>();
        ASSERT_TRUE(head != nullptr && head->sprite != nullptr) << tab;
        EXPECT_EQ(head->sprite->name, "NewCharacterNotification/chooseNoRole_" + std::to_string(i)) << tab;
    }
    EXPECT_EQ(PlainControls(D().Root()), std::vector<std::string>{});
    Tap("CloseBtn");
    Run(1.0f);
    EXPECT_FALSE(D().State("").visible);
}

TEST_F(SkinWindowTest, TheViewerStepsThroughTheSkinsToTheUnknownLookAndBack) {
    CharacterNotification& w = OpenOn(0);
    ASSERT_EQ(CharacterNotification::characterSkinNumDic().at(0), 3);
    const std::vector<Look> right = {{1, "Config/SkinConfig/BloodMage_Skin1", true, false},
                                     {2, "Config/SkinConfig/BloodMage_Skin2", true, false},
                                     {3, "未知造型", false, false},
                                     {0, "Config/SkinConfig/BloodMage_Skin0", false, false}};
    for (const Look& expected : right) {
        Tap("ModelShow/RightChangeModelBtn");
        EXPECT_EQ(Viewer(w), expected) << expected.skin;
    }
    Tap("ModelShow/LeftChangeModelBtn");
    EXPECT_EQ(Viewer(w), (Look{3, "未知造型", false, false}));
    EXPECT_TRUE(transport.operations.empty()) << "stepping sends nothing";
}

// Bowman owns skin 1, so BloodMage's skin 1 costs the second entry, 60: 80 diamonds are enough
// although the first entry is 100. The server charges its own price.
TEST_F(SkinWindowTest, ASkinIsBoughtAtTheSteppedPriceShownThenWorn) {
    CharacterNotification& w = OpenOn(0);
    Tap("ModelShow/RightChangeModelBtn");
    Tap("ModelShow/UnlockSkinBtn");
    ConfirmDialog();
    ASSERT_EQ(transport.operations.size(), 1u);
    Answer();
    EXPECT_EQ(store->diamond(), 20);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", 0), 20);
    EXPECT_EQ(gameserver::HeroRecords(game->store()).Skins("me", 0), std::vector<int>{1});
    EXPECT_EQ(Viewer(w), (Look{1, "Config/SkinConfig/BloodMage_Skin1", false, true})) << "owned, not worn: only use";

    Tap("ModelShow/UseSkinBtn");
    Answer();
    EXPECT_EQ(Hero("BloodMage")->curSkin, 1);
    EXPECT_EQ(gameserver::HeroRecords(game->store()).Hero("me", 0)->curSkin, 1);
    EXPECT_EQ(Viewer(w), (Look{1, "Config/SkinConfig/BloodMage_Skin1", false, false})) << "worn: neither";

    // Skin 2 at 50 with 20 left: the toast, nothing sent.
    const std::size_t sent = transport.operations.size();
    Tap("ModelShow/RightChangeModelBtn");
    Tap("ModelShow/UnlockSkinBtn");
    ConfirmDialog();
    EXPECT_EQ(transport.operations.size(), sent);
    EXPECT_NE(ToastShown().find("不足"), std::string::npos) << ToastShown();
}

// What the client's record says is not what the server believes: a balance the server does not
// hold, and a skin the hero does not own. Both are refused and neither side changes.
TEST_F(SkinWindowTest, TheServerRefusesAShortBalanceAndASkinNotOwned) {
    CharacterNotification& w = OpenOn(0);
    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Spend("me", {{0, 70}}));
    Tap("ModelShow/RightChangeModelBtn");
    Tap("ModelShow/RightChangeModelBtn");
    ASSERT_EQ(w.curSkin(), 2);
    Tap("ModelShow/UnlockSkinBtn");
    ConfirmDialog();
    ASSERT_EQ(transport.operations.size(), 1u);
    Answer();
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", 0), 10);
    EXPECT_TRUE(gameserver::HeroRecords(game->store()).Skins("me", 0).empty());
    EXPECT_FALSE(Hero("BloodMage")->skinArray && std::count(Hero("BloodMage")->skinArray->begin(), Hero("BloodMage")->skinArray->end(), 2));
    EXPECT_TRUE(Showing("ModelShow/UnlockSkinBtn")) << "still for sale";

    // A stale record claiming skin 2: the use is sent, refused with its warning, nothing worn.
    Hero("BloodMage")->skinArray = std::vector<int32_t>{0, 2};
    w.UpdateSkinImage();
    ASSERT_TRUE(Showing("ModelShow/UseSkinBtn"));
    Tap("ModelShow/UseSkinBtn");
    Answer();
    EXPECT_EQ(Hero("BloodMage")->curSkin, 0);
    EXPECT_EQ(gameserver::HeroRecords(game->store()).Hero("me", 0)->curSkin, 0);
    UIDriver warning = UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath);
    EXPECT_TRUE(warning.State("").visible);
    EXPECT_FALSE(warning.ReadText("Background/Scroll/Message").empty());
}

TEST_F(SkinWindowTest, ALevelUpLightsOneStarAnimatesTheBarsAndHidesTheButtonAtTheTop) {
    CharacterNotification& w = OpenOn(0);
    EXPECT_EQ(w.litStars(), 1);
    EXPECT_TRUE(DrawsPictureOrText(D().Get(At("ModelShow/StarObjs/IsOnImage1")))) << "a lit star is a plain yellow square";
    EXPECT_EQ(TextAt("CharacterBtn/BtnText"), "升级角色");
    EXPECT_EQ(TextAt("CharacterBtn/NumText"), "20");
    EXPECT_TRUE(Showing("CharacterBtn/RedImage")) << "30 stars cover 20";
    EXPECT_TRUE(Showing("CharacterProperty/Property1/Slider/Fill Area/Fill/Num/Add"));
    EXPECT_EQ(TextAt("CharacterProperty/Property1/Slider/Fill Area/Fill/Num/Add/Num"), "6");
    // The level introductions: levels 0 and 2; the third slot on is hidden.
    EXPECT_EQ(TextAt("CharacterBuffSkill/Item2/LevelText"), "2");
    EXPECT_FALSE(Showing("CharacterBuffSkill/Item3"));

    Tap("CharacterBtn");
    ConfirmDialog();
    ASSERT_EQ(transport.operations.size(), 1u);
    Answer();
    EXPECT_TRUE(w.propertyBar(0).tweening());
    EXPECT_FALSE(Showing("CharacterBtn"));
    Run(1.5f);
    EXPECT_FALSE(w.propertyBar(0).tweening());
    EXPECT_EQ(Hero("BloodMage")->roleLevel, 2);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).HeroLevel("me", 0), 2);
    EXPECT_EQ(store->starNum(), 10);
    EXPECT_EQ(w.litStars(), 2);
    EXPECT_EQ(TextAt("CharacterProperty/Property1/Slider/Fill Area/Fill/Num"), "6");
    EXPECT_FALSE(Showing("CharacterProperty/Property1/Slider/Fill Area/Fill/Num/Add"));
    EXPECT_FALSE(Showing("CharacterBtn")) << "no row for a third level";
    EXPECT_EQ(TextAt("StarText"), "10");
}

TEST_F(SkinWindowTest, ALevelUpReplyNotAskedByTheWindowChangesNothing) {
    CharacterNotification& w = OpenOn(0);
    net::S2C_Powerup reply;
    reply.rtCode = 2001;
    reply.dgMessage = std::string();
    reply.role = std::string("BloodMage");
    reply.power = 2;
    reply.moneyData = std::make_shared<net::MoneyData>();
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(reply));
    Run(1.0f);
    EXPECT_EQ(w.litStars(), 1);
    EXPECT_TRUE(Showing("CharacterBtn"));
}

TEST_F(SkinWindowTest, TheBarsShowEachLevelsFiguresAndTheLockedHerosBasePrice) {
    struct Case {
        const char* name;
        int hero;
        std::vector<std::string> nums;  // health, shield, speed, cards
        bool healthNext;
        std::string button;
        std::string price;
    };
    const std::vector<Case> cases = {
        {"level 1: the next level beside", 0, {"4", "1", "5", "3"}, true, "升级角色", "20"},
        {"level 0 of an owned hero", 1, {"2", "1", "7", "2"}, true, "升级角色", "10"},
        {"locked: the base row twice, no next figure", 2, {"4", "1", "6", "5"}, false, "解锁角色", "300"},
    };
    CharacterNotification& w = OpenOn(0);
    for (const Case& c : cases) {
        w.ShowCharacter(c.hero);
        Run(0.2f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(TextAt("CharacterProperty/Property" + std::to_string(i + 1) + "/Slider/Fill Area/Fill/Num"), c.nums[static_cast<std::size_t>(i)])
                << c.name << " bar " << i;
        }
        EXPECT_EQ(Showing("CharacterProperty/Property1/Slider/Fill Area/Fill/Num/Add"), c.healthNext) << c.name;
        EXPECT_EQ(TextAt("CharacterBtn/BtnText"), c.button) << c.name;
        EXPECT_EQ(TextAt("CharacterBtn/NumText"), c.price) << c.name;
    }
    // Bowman and Scat have no level introductions: the slots keep BloodMage's.
    EXPECT_EQ(TextAt("CharacterBuffSkill/Item2/LevelText"), "2");
    // A card capacity of 13 fills the card bar.
    w.ShowCharacter(0);
    Hero("BloodMage")->roleLevel = 2;
    w.UpdateView(0);
    EXPECT_EQ(w.propertyBar(3).slider->Value(), 1.0f);
    // The question button shows its tip while held.
    D().Press(At("CharacterProperty/Property4/TipsBtn"));
    Run(0.3f);
    engine::Popup* tips = UINotificationUtil::Cached(UINotificationUtil::TipsNotificationPath);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->IsVisible());
    D().Release();
    Run(0.5f);
    EXPECT_FALSE(tips->IsVisible());
}

// The locked hero's unlock with too little: the toast, nothing sent.
TEST_F(SkinWindowTest, AnUnlockThatCannotBePaidOnlyToasts) {
    CharacterNotification& w = OpenOn(2);
    ASSERT_EQ(w.curSelectCharacter(), 2);
    EXPECT_FALSE(Showing("CharacterBtn/RedImage"));
    Tap("CharacterBtn");
    EXPECT_TRUE(transport.operations.empty());
    EXPECT_NE(ToastShown().find("不足"), std::string::npos) << ToastShown();
}

class SkinOfferTabTest : public SkinWindowTest {
protected:
    RewardChangeSubPanel& OpenTab() {
        OpenOn(0);
        EXPECT_TRUE(Showing("SkinOfferBtn"));
        Tap("SkinOfferBtn");
        Run(0.3f);
        auto* panel = D().Get(At("RewardChangeSubPanel")).GetComponent<RewardChangeSubPanel>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // What each shown item says: its price, or "owned".
    static std::vector<std::string> Offers(const RewardChangeSubPanel& tab) {
        std::vector<std::string> out;
        for (const auto& [index, cell] : tab.list().VisibleCells()) {
            if (tab.ItemView(*cell).ownedObj->ActiveSelf()) {
                out.push_back("owned");
            } else {
                out.push_back(tab.ItemView(*cell).costNumText->text);
            }
        }
        return out;
    }
    static void PressItem(const RewardChangeSubPanel& tab, int index) {
        tab.ItemView(*tab.list().VisibleCells().at(index)).btn->onClick.Emit();
    }
};

TEST_F(SkinOfferTabTest, ItemsShowOwnedMarksAndPricesSteppingWithOtherOwners) {
    RewardChangeSubPanel& tab = OpenTab();
    ASSERT_EQ(tab.list().VisibleCells().size(), 5u);
    // Bowman owns skin 1: the skins numbered 1 of the other heroes cost their second entry.
    EXPECT_EQ(Offers(tab), (std::vector<std::string>{"60", "owned", "60", "40", "300"}));
    EXPECT_EQ(tab.ItemView(*tab.list().VisibleCells().at(0)).contentText->text,
              "Config/SkinConfig/BloodMage_Skin1 Config/PropertyConfig/BloodMage_Name");

    // The owned skin does nothing when pressed.
    PressItem(tab, 1);
    Run(0.3f);
    engine::Popup* confirm = UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath);
    EXPECT_TRUE(confirm == nullptr || !confirm->IsVisible());

    // BloodMage1 bought at 60: owned now, and Scat1 steps to its third entry.
    PressItem(tab, 0);
    Run(0.3f);
    ConfirmDialog();
    ASSERT_EQ(transport.operations.size(), 1u);
    Answer();
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", 0), 20);
    EXPECT_EQ(Offers(tab), (std::vector<std::string>{"owned", "owned", "30", "40", "300"}));
}

// More other owners than price steps: the price list has no entry, so the item is not offered
// (the server refuses such a purchase too) instead of breaking the list.
TEST_F(SkinOfferTabTest, ASkinWithMoreOwnersThanPriceStepsIsNotOffered) {
    RewardChangeSubPanel& tab = OpenTab();
    for (const char* hero : {"Scat", "Old", "Bubble"}) Hero(hero)->skinArray = std::vector<int32_t>{0, 1};
    tab.RefreshShown();
    engine::GameObject& first = *tab.list().VisibleCells().at(0);
    EXPECT_FALSE(tab.ItemView(first).costObj->ActiveSelf());
    EXPECT_FALSE(tab.ItemView(first).ownedObj->ActiveSelf());
    PressItem(tab, 0);
    Run(0.3f);
    engine::Popup* confirm = UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath);
    EXPECT_TRUE(confirm == nullptr || !confirm->IsVisible());
    EXPECT_TRUE(transport.operations.empty());
}

// The tab leaves the balance check to the server: Scat is not owned, so its skin is refused; the
// warning shows and the item stays as it was.
TEST_F(SkinOfferTabTest, ARefusedPurchaseWarnsAndKeepsTheItem) {
    RewardChangeSubPanel& tab = OpenTab();
    const std::vector<std::string> before = Offers(tab);
    for (int item : {2, 4}) {  // a hero not owned; a price above the balance
        PressItem(tab, item);
        Run(0.3f);
        ConfirmDialog();
        Answer();
        UIDriver warning = UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath);
        EXPECT_TRUE(warning.State("").visible) << item;
        EXPECT_FALSE(warning.ReadText("Background/Scroll/Message").empty()) << item;
        warning.Click("Background/CloseBtn");
        Run(0.5f);
    }
    EXPECT_EQ(transport.operations.size(), 2u);
    EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance("me", 0), 80);
    EXPECT_EQ(Offers(tab), before);
    // A new login redraws the items from the account the server holds.
    gameserver::HeroRecords(game->store()).AddSkin("me", 0, 1);
    Login(2);
    Run(0.2f);
    EXPECT_EQ(Offers(tab)[0], "owned");
}

}  // namespace
}  // namespace ui::test
