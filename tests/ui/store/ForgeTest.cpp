// The smithy and the alchemist against the game server: tab pages for any number of weapon
// kinds, a weapon forged at its recipe's materials with the drawing kept, requests the server
// refuses (two at once, without the drawing) changing nothing, a locked recipe offering no forge,
// a potion refined into the potion list on both sides, and the shipped recipes as a new account
// of the demo server meets them.

#include "StoreFixture.h"

#include <fstream>
#include <set>
#include <sstream>

#include "server/devserver/gameserver/DemoContent.h"

#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "ui/store/Forge.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

constexpr int kDrawing = 1200;
constexpr int kFormula = 1201;

// kinds weapon kinds 100, 101, ..., one recipe each ("W100", ...); recipe W100 costs 100
// diamonds and 2 ore with drawing 1200; the potion P1 costs 50 diamonds with formula 1201, and
// P2 needs the formula 1202 nobody holds.
Rows ForgeRows(int kinds) {
    Rows rows;
    for (int k = 0; k < kinds; ++k) {
        const std::string kind = std::to_string(100 + k);
        rows.push_back({"W" + kind, {{"MaterialType", k == 0 ? "0;150" : "0"}, {"MaterialNum", k == 0 ? "100;2" : "10"},
                                     {"WeaponType", kind}, {"ForgingDrawingsID", std::to_string(kDrawing)}}});
    }
    rows.push_back({"P1", {{"MaterialType", "0"}, {"MaterialNum", "50"}, {"WeaponType", "200"}, {"ForgingDrawingsID", std::to_string(kFormula)}}});
    rows.push_back({"P2", {{"MaterialType", "0"}, {"MaterialNum", "50"}, {"WeaponType", "200"}, {"ForgingDrawingsID", "1202"}}});
    return rows;
}

class ForgeWorld : public StoreWorld {
protected:
    int kinds = 3;
    int drawings = 1;
    void Content() override {
        Both("ForgingConfig", ForgeRows(kinds));
        // The client's tables hold ore 150 and drawing 1200 already.
        const Rows formulas = {{"1201", {{"Rarity", "2"}, {"Name_I2Localize", "formula"}}},
                               {"1202", {{"Rarity", "2"}, {"Name_I2Localize", "formula2"}}}};
        tables->Table("MaterialConfig", formulas, true);
        Rows server = {{"150", {{"Rarity", "3"}}}, {"1200", {{"Rarity", "2"}}}};
        server.insert(server.end(), formulas.begin(), formulas.end());
        ServerRows("MaterialConfig", server);
    }
    void Holdings(gameserver::PlayerLedger& ledger) override {
        ASSERT_TRUE(ledger.Add("me", kOre, 3));
        if (drawings > 0) {
            ASSERT_TRUE(ledger.Add("me", kDrawing, drawings));
            ASSERT_TRUE(ledger.Add("me", kFormula, drawings));
        }
    }
    void TearDown() override {
        NewForgingNotification::services = {};
        NewForgingPotionNotification::services = {};
        StoreWorld::TearDown();
    }
    NewForgingNotification& Smithy() { return Panel<NewForgingNotification>(UINotificationUtil::NewForgingNotification); }
    NewForgingPotionNotification& Alchemist() {
        return Panel<NewForgingPotionNotification>(UINotificationUtil::NewForgingPotionNotification);
    }
    UIDriver S() { return UIDriver::ForPopup(UINotificationUtil::NewForgingNotification); }
    UIDriver A() { return UIDriver::ForPopup(UINotificationUtil::NewForgingPotionNotification); }
    // The panel's make button pressed, its cost confirmed and one more request answered.
    void MakeConfirmed(UIDriver panel, const std::string& button) {
        const std::size_t before = SentOf<net::C2S_Forging>().size();
        panel.Click(button);
        Run(0.3f);
        Confirm();
        ASSERT_EQ(SentOf<net::C2S_Forging>().size(), before + 1);
        Exchange();
        Run(0.1f);
    }
    void OpenSmithy() {
        UINotificationUtil::ShowNewForgingNotification();
        Run(0.5f);
    }
    std::vector<int> ShownKinds() {
        std::vector<int> out;
        for (const auto& tab : Smithy().tabs()) {
            if (tab.go->ActiveSelf()) out.push_back(tab.Type);
        }
        return out;
    }
};

class ForgeTabsTest : public ForgeWorld, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        kinds = GetParam();
        ForgeWorld::SetUp();
    }
};

// Every kind is on some page, in order, eight a page; the arrows lead exactly to the pages there are.
TEST_P(ForgeTabsTest, EveryWeaponKindIsReachedThroughThePages) {
    OpenSmithy();
    const int pages = (kinds + 7) / 8;
    std::vector<int> seen;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(Smithy().page(), p);
        const std::vector<int> shown = ShownKinds();
        EXPECT_EQ(static_cast<int>(shown.size()), std::min(8, kinds - 8 * p));
        seen.insert(seen.end(), shown.begin(), shown.end());
        EXPECT_EQ(S().State("ForgingPanel/LeftChooseTypeBtn").active, p > 0);
        EXPECT_EQ(S().State("ForgingPanel/RightChooseTypeBtn").active, p < pages - 1);
        // The page's first kind is selected with its recipe.
        EXPECT_EQ(Smithy().selectedType(), shown.front());
        EXPECT_EQ(Smithy().curWeaponId(), "W" + std::to_string(shown.front()));
        if (p < pages - 1) {
            S().Click("ForgingPanel/RightChooseTypeBtn");
            Run(0.2f);
        }
    }
    std::vector<int> expected;
    for (int k = 0; k < kinds; ++k) expected.push_back(100 + k);
    EXPECT_EQ(seen, expected);
    if (pages > 1) {
        S().Click("ForgingPanel/LeftChooseTypeBtn");
        Run(0.2f);
        EXPECT_EQ(Smithy().page(), pages - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(KindCounts, ForgeTabsTest, ::testing::Values(3, 8, 9, 17));

class ForgeTest : public ForgeWorld {};

// A tab's name is its kind's row entry taken as a term of the row's table; a kind whose row is
// missing shows its row's name translated.
class ForgeTermsTest : public ForgeWorld {
protected:
    void Content() override {
        ForgeWorld::Content();
        tables->Table("BaseI2LocalizeConfig", {{"Arrow", {{"value1_I2Localize", "Bows"}}}, {"Gun", {{"value1_I2Localize", "Guns"}}}},
                      true);
    }
};

TEST_F(ForgeTermsTest, TabNamesAreTheTranslatedTermsOfTheirKindsRows) {
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    source.SetTerm("Config/BaseI2LocalizeConfig/Bows", 0, "弓");
    source.SetTerm("Config/BaseI2LocalizeConfig/Guns", 0, "枪");
    source.SetTerm("Bows", 0, "not the table's term");
    localization::LocalizationManager::AddSource(std::move(source));
    OpenSmithy();
    std::vector<std::string> names;
    for (const auto& tab : Smithy().tabs()) {
        if (tab.go->ActiveSelf()) names.push_back(tab.name->text);
    }
    localization::LocalizationManager::ResetForTesting();
    EXPECT_EQ(names, (std::vector<std::string>{"弓", "枪", "Rifle"}));
}

TEST_F(ForgeTest, AWeaponIsForgedAtItsRecipeAndTheDrawingIsKept) {
    std::vector<std::vector<std::string>> events;
    NewForgingNotification::services.logEvent = [&](int event, const std::vector<std::string>& v) {
        if (event == 30007) events.push_back(v);
    };
    OpenSmithy();
    ASSERT_EQ(Smithy().curWeaponId(), "W100");
    ASSERT_TRUE(S().State("ForgingPanel/ForgingBtn").active);
    EXPECT_FALSE(S().State("ForgingPanel/NoMeterialText").active);
    S().Click("ForgingPanel/ForgingBtn");
    Run(0.3f);
    EXPECT_TRUE(S().State("ForgingPanel/Fire").active);
    Confirm();
    const auto sent = SentOf<net::C2S_Forging>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->ForgingItemNum, 1);
    EXPECT_EQ(sent[0]->ForgingItemId.value_or(""), "W100");
    Exchange();
    Run(0.1f);
    EXPECT_TRUE(S().State("AnimPanel").active);
    EXPECT_EQ(events, (std::vector<std::vector<std::string>>{{"0", "W100"}}));
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 400);
    EXPECT_EQ(ServerBalance(kDiamond), 400);
    EXPECT_EQ(store->GetMoneyNum(kOre), 1);
    EXPECT_EQ(ServerBalance(kOre), 1);
    EXPECT_EQ(ServerBalance(kDrawing), 1) << "the drawing is a condition, not a cost";
    Run(1.5f);
    EXPECT_EQ(LastToast(), "ForgingSuccess");
    EXPECT_TRUE(Visible(UINotificationUtil::NewForgingNotification));
    Run(1.6f);
    EXPECT_FALSE(Visible(UINotificationUtil::NewForgingNotification)) << "closed 3 s after the reply";
}

TEST_F(ForgeTest, RequestsTheServerRefusesChangeNothing) {
    OpenSmithy();
    struct Case {
        const char* name;
        std::string recipe;
        int num;
    };
    // P2's formula is not held; two at once is never made.
    const std::vector<Case> cases = {{"two at once", "W100", 2}, {"without the drawing", "P2", 1}, {"an unknown recipe", "W999", 1}};
    for (const Case& c : cases) {
        const std::size_t before = transport.operations.size();
        ASSERT_TRUE(store->Forge(c.recipe, c.num)) << c.name;
        ASSERT_EQ(SentOf<net::C2S_Forging>(before).size(), 1u) << c.name;
        Exchange();
        Run(0.2f);
        EXPECT_EQ(LastToast(), "ForgingFail") << c.name;
        EXPECT_TRUE(S().State("ForgingPanel").active) << c.name;
        EXPECT_EQ(store->GetMoneyNum(kDiamond), 500) << c.name;
        EXPECT_EQ(ServerBalance(kDiamond), 500) << c.name;
        EXPECT_EQ(ServerBalance(kOre), 3) << c.name;
    }
}

class LockedForgeTest : public ForgeWorld {
protected:
    void SetUp() override {
        drawings = 0;
        ForgeWorld::SetUp();
    }
};

TEST_F(LockedForgeTest, WithoutTheDrawingTheRecipeIsLockedAndTheServerRefusesIt) {
    OpenSmithy();
    EXPECT_FALSE(S().State("ForgingPanel/ForgingBtn").active) << "all materials are held, the drawing is not";
    EXPECT_TRUE(S().State("ForgingPanel/LackMaterialText").active);
    EXPECT_EQ(S().ReadText("ForgingPanel/LackMaterialText"), "NewForging_002");
    EXPECT_EQ(S().ReadText("ForgingPanel/DrawsObj/DrawsLockText"), "NewForging_006");
    EXPECT_TRUE(Smithy().weaponButtons().front()->lock->ActiveSelf());
    // A request made anyway is the server's to refuse.
    ASSERT_TRUE(store->Forge("W100", 1));
    Exchange();
    Run(0.2f);
    EXPECT_EQ(LastToast(), "ForgingFail");
    EXPECT_EQ(ServerBalance(kDiamond), 500);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 500);
}

TEST_F(ForgeTest, APotionIsRefinedIntoThePotionListOnBothSides) {
    UINotificationUtil::ShowNewForgingPotionNotification();
    Run(0.5f);
    ASSERT_EQ(Alchemist().BottleRows().size(), 2u);
    EXPECT_EQ(Alchemist().curbottleid(), "P1");
    EXPECT_TRUE(A().State("PotionPanel/RefinBtn").active);
    EXPECT_FALSE(A().State("PotionPanel/NoText").active);
    // P2's formula is missing: locked, no refine button.
    Alchemist().OnPotionClick(1);
    EXPECT_FALSE(A().State("PotionPanel/RefinBtn").active);
    EXPECT_TRUE(A().State("PotionPanel/NoText").active);
    EXPECT_TRUE(Alchemist().potionItems()[1].lock->ActiveSelf());
    Alchemist().OnPotionClick(0);
    MakeConfirmed(A(), "PotionPanel/RefinBtn");
    if (HasFatalFailure()) return;
    EXPECT_EQ(store->data().potionlist, (std::vector<std::string>{"P1"}));
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 450);
    EXPECT_EQ(ServerBalance(kDiamond), 450);
    EXPECT_TRUE(A().State("AnimPanel").active);
    Run(3.2f);
    EXPECT_FALSE(Visible(UINotificationUtil::NewForgingPotionNotification));
    // A new login carries the potion the server recorded.
    devserver::LoginRequest request;
    request.parameters = {{"loginType", "-1"}, {"uid", "me"}};
    request.isRelogin = true;
    const auto result = game->BeginLogin(2, request, {});
    ASSERT_TRUE(result && result->accepted);
    transport.Receive(net::NetSystemManager::kServerEventCode, result->loginReply);
    EXPECT_EQ(store->data().potionlist, (std::vector<std::string>{"P1"}));
}

// The shipped recipe tables on both sides and an account the demo server made, holding what
// the demo gives a new account and the 20 stars of the devserver's --stars 20 (a new account
// holds none).
class ShippedForgeTest : public ForgeWorld {
protected:
    static std::string ShippedTable(const std::string& name) {
        std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Content() override {
        for (const char* table : {"ForgingConfig", "WeaponConfig", "BottleConfig", "MaterialConfig", "SkillHolderConfig",
                                  "SkillContainerConfig"}) {
            tables->Text(table, ShippedTable(table));
        }
    }
    void Settings(gameserver::GameServerSettings& s) override {
        s.configDirectory.clear();  // the shipped tables
        s.demo = gameserver::DefaultDemoContent();
        s.startStar = 20;
        s.acceptDeveloperLogins = true;
    }
    void MakeAccount() override {
        devserver::LoginRequest request;
        request.parameters = {{"developer", "1"}, {"loginType", "0"}, {"uid", "me"}};
        const auto made = game->BeginLogin(1, request, {});
        ASSERT_TRUE(made && made->accepted);
    }
};

// The smithy opens on the pistol, which the starting diamonds and drawing make; the shotgun
// beside it waits for its drawing, which the forging shop sells. The alchemist opens on the healing potion, which the
// given stars make once: afterwards it is short of them and offers no refining.
TEST_F(ShippedForgeTest, ANewAccountForgesThePistolAndRefinesOneHealingPotion) {
    constexpr int kStar = 2, kWeaponDrawing = 201, kPotionFormula = 202;
    const int diamonds = ServerBalance(kDiamond);
    ASSERT_GE(diamonds, 80);
    OpenSmithy();
    ASSERT_EQ(Smithy().curWeaponId(), "Pistol");
    EXPECT_TRUE(S().State("ForgingPanel/ForgingBtn").active);
    EXPECT_FALSE(Smithy().weaponButtons().front()->lock->ActiveSelf());
    EXPECT_EQ(S().ReadText("ForgingPanel/DrawsObj/DrawsLockText"), "NewForging_007");
    ASSERT_EQ(Smithy().types(), (std::vector<int>{101, 103, 107, 100, 102, 104, 105, 106, 109}));
    Smithy().OnTabClick(1);
    EXPECT_EQ(Smithy().curWeaponId(), "Shotgun");
    EXPECT_FALSE(S().State("ForgingPanel/ForgingBtn").active);
    EXPECT_TRUE(Smithy().weaponButtons().front()->lock->ActiveSelf());
    EXPECT_EQ(S().ReadText("ForgingPanel/LackMaterialText"), "NewForging_002");
    Smithy().OnTabClick(0);
    MakeConfirmed(S(), "ForgingPanel/ForgingBtn");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(S().State("AnimPanel").active);
    EXPECT_EQ(ServerBalance(kDiamond), diamonds - 80);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), diamonds - 80);
    EXPECT_EQ(ServerBalance(kWeaponDrawing), 1);
    Run(3.2f);
    EXPECT_FALSE(Visible(UINotificationUtil::NewForgingNotification));

    UINotificationUtil::ShowNewForgingPotionNotification();
    Run(0.5f);
    ASSERT_EQ(Alchemist().curbottleid(), "Bottle_Heal");
    EXPECT_TRUE(A().State("PotionPanel/RefinBtn").active);
    MakeConfirmed(A(), "PotionPanel/RefinBtn");
    if (HasFatalFailure()) return;
    EXPECT_EQ(store->data().potionlist, (std::vector<std::string>{"Bottle_Heal"}));
    EXPECT_EQ(ServerBalance(kStar), 0);
    EXPECT_EQ(store->GetMoneyNum(kStar), 0);
    EXPECT_EQ(ServerBalance(kPotionFormula), 1);
    Run(3.2f);
    UINotificationUtil::ShowNewForgingPotionNotification();
    Run(0.5f);
    EXPECT_FALSE(A().State("PotionPanel/RefinBtn").active) << "the stars are spent";
    EXPECT_TRUE(A().State("PotionPanel/LackText").active);
}

// The same account without the given stars, as the demo makes it: the alchemist opens on the
// healing potion short of its stars, offering no refining, and the server holds none.
class ShippedForgeNoStarTest : public ShippedForgeTest {
protected:
    void Settings(gameserver::GameServerSettings& s) override {
        ShippedForgeTest::Settings(s);
        s.startStar = 0;
    }
};

TEST_F(ShippedForgeNoStarTest, ANewAccountsAlchemistIsShortOfTheHealingPotionsStars) {
    constexpr int kStar = 2;
    EXPECT_EQ(ServerBalance(kStar), 0);
    EXPECT_EQ(store->GetMoneyNum(kStar), 0);
    UINotificationUtil::ShowNewForgingPotionNotification();
    Run(0.5f);
    ASSERT_EQ(Alchemist().curbottleid(), "Bottle_Heal");
    EXPECT_FALSE(A().State("PotionPanel/RefinBtn").active);
    EXPECT_TRUE(A().State("PotionPanel/LackText").active);
}

// The ninth kind, the spears, is the second page's one tab: its arrow leads there and the spear's
// recipe opens, made of the same weapon drawing and 60 of the starting diamonds. Forged, it leaves
// too few diamonds for the pistol of the first page, and the bow beside it waits for its drawing.
TEST_F(ShippedForgeTest, TheSecondPageHoldsTheSpearThatANewAccountForges) {
    const int diamonds = ServerBalance(kDiamond);
    ASSERT_GE(diamonds, 60);
    ASSERT_LT(diamonds, 140);
    OpenSmithy();
    ASSERT_EQ(Smithy().curWeaponId(), "Pistol");
    EXPECT_TRUE(S().State("ForgingPanel/RightChooseTypeBtn").active);
    EXPECT_FALSE(S().State("ForgingPanel/LeftChooseTypeBtn").active);
    S().Click("ForgingPanel/RightChooseTypeBtn");
    EXPECT_EQ(Smithy().page(), 1);
    ASSERT_EQ(Smithy().curWeaponId(), "Spear");
    EXPECT_TRUE(S().State("ForgingPanel/LeftChooseTypeBtn").active);
    EXPECT_FALSE(S().State("ForgingPanel/RightChooseTypeBtn").active);
    EXPECT_EQ(S().ReadText("ForgingPanel/DrawsObj/DrawsLockText"), "NewForging_007");
    EXPECT_TRUE(S().State("ForgingPanel/ForgingBtn").active);
    MakeConfirmed(S(), "ForgingPanel/ForgingBtn");
    if (HasFatalFailure()) return;
    EXPECT_EQ(ServerBalance(kDiamond), diamonds - 60);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), diamonds - 60);
    Run(3.2f);
    EXPECT_FALSE(Visible(UINotificationUtil::NewForgingNotification));

    // Shown again, the smithy stays on the page it showed.
    OpenSmithy();
    ASSERT_EQ(Smithy().curWeaponId(), "Spear");
    EXPECT_FALSE(S().State("ForgingPanel/ForgingBtn").active) << "short of diamonds";
    S().Click("ForgingPanel/LeftChooseTypeBtn");
    ASSERT_EQ(Smithy().curWeaponId(), "Pistol");
    EXPECT_FALSE(S().State("ForgingPanel/ForgingBtn").active) << "short of diamonds";
    EXPECT_TRUE(S().State("ForgingPanel/NoMeterialText").active);
    Smithy().OnTabClick(3);
    EXPECT_EQ(Smithy().curWeaponId(), "Bow");
    EXPECT_TRUE(Smithy().weaponButtons().front()->lock->ActiveSelf());
    EXPECT_EQ(S().ReadText("ForgingPanel/LackMaterialText"), "NewForging_002");
}

}  // namespace
}  // namespace ui::test
