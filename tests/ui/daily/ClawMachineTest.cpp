/*
 * Checks the claw machine popup: paying for a grab, playing it, showing the prize and handing the
 * prizes on when the popup is hidden. The server draws the prize and the popup plays it; prizes
 * gather in the popup until it is hidden while a lobby runs, and then go out together through the
 * lobby's drop hook. A prize that arrives while the popup is hidden takes another way, through a
 * service of the store. Balances exist on client and server, so the fixture sets both. The last
 * test needs no popup and checks only how prizes are spread over the spots.
 */
#include "ui/daily/ClawMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "sim/math/TDRandom.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// One call of the lobby's drop hook. The entries of types and ids belong together by position, and
// the delay is kept as its raw integer so that it can be compared exactly.
struct ClawDrop {
    std::vector<int> types;
    std::vector<std::string> ids;
    std::int64_t delayRaw = 0;
};

// The claw machine popup on an account store of its own (user id "me") and an in-process game
// server whose prize rows give a pistol on the first grab ever and a shotgun on every later one.
class ClawMachinePanel : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("Config/WeaponConfig/Pistol_Name", 0, "Pistol");
        source.SetTerm("Config/WeaponConfig/Shotgun_Name", 0, "Shotgun");
        source.SetTerm("很遗憾没有抓到公仔", 0, "missed");
        source.SetTerm("公仔游戏币", 0, "coins");
        source.SetTerm("钻石", 0, "diamonds");
        source.SetTerm("不足", 0, " short");
        localization::LocalizationManager::AddSource(std::move(source));
        tables->Table("BaseSettingConfig", {{"DollMachineCoinCost", {{"Value1", "10"}}}, {"DollMachineDiamondCost", {{"Value1", "20"}}}},
                      true);
        tables->Table("WeaponConfig", {{"Pistol", {{"Sprite", "Weapon/Pistol"}, {"Name_I2Localize", "Pistol_Name"}, {"Rarity", "1"}}},
                                       {"Shotgun", {{"Sprite", "Weapon/Shotgun"}, {"Name_I2Localize", "Shotgun_Name"}, {"Rarity", "3"}}}});
        tables->Load();
        // The test's name is part of the folder name, so the tests of this fixture do not write
        // into one another's files.
        folder = std::filesystem::temp_directory_path() / ("claw-rows-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Dollar signs separate the columns and semicolons the entries within one. Each stream is
        // a temporary, so the file is flushed and closed at the end of its statement, before the
        // server is given the folder.
        std::ofstream(folder / "DollMachineConfig.txt") << "LobbyDollMachineFirst$1$Pistol$1000\nLobbyDollMachine$1;1$Shotgun;$1000;0\n";
        // Repeats the 10 coins and 20 diamonds of the client's table, so that what the popup takes
        // as affordable agrees with what the server charges.
        std::ofstream(folder / "BaseSettingConfig.txt") << "DollMachineCoinCost$0$0$10$$$$\nDollMachineDiamondCost$0$0$20$$$$\n";
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.string();
        game = std::make_unique<gameserver::GameServer>(settings);
        player::UserDataServices services = ConnectedPlayerServices();
        // Records the prizes that the store hands out itself. They are kept apart from drops,
        // which come from the popup, so a test can tell which of the two acted.
        services.dollMachinePrize = [this](int type, const std::string& id) { storeDrops.emplace_back(type, id); };
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.diamond = 100;
        ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
        // The same 100 diamonds as in the server account above; the store does not learn of them
        // by itself here.
        store->SetDiamond(100);
        // The flag is read at each call, so a test can start or stop the lobby while the popup
        // exists.
        DollMachineNotification::lobby.running = [this] { return lobbyRuns; };
        DollMachineNotification::lobby.drop = [this](const std::vector<int>& t, const std::vector<std::string>& i, sim::FP delay) {
            drops.push_back({t, i, delay.RawValue()});
        };
    }
    void TearDown() override {
        // The hooks are static and capture this fixture, so they are cleared first. Left in place
        // they would point to a destroyed object, and popups going away below could still reach
        // them.
        DollMachineNotification::lobby = {};
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        game.reset();
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test. The server is gone by this point.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }
    void Exchange() {
        AnswerRequests(transport, *game, answered);
        Settle();
    }
    // Adds the coins on both sides, in the server's ledger as type 3 and in the store. If the
    // assertion fails it leaves only this helper, and the test goes on.
    void GiveCoins(int n) {
        ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Add("me", 3, n));
        store->SetDollMachineCoinNum(store->dollMachineCoinNum() + n);
    }
    void Open() {
        UINotificationUtil::ShowDollMachineNotification();
        Settle();
    }
    DollMachineNotification& Claw() { return Panel<DollMachineNotification>(UINotificationUtil::DollMachineNotification); }
    static UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::DollMachineNotification); }
    // Looks at the whole chain of parents, so an active object under a hidden one does not count
    // as shown.
    static bool Shown(const UIDriver& d, std::string_view path) { return d.Get(path).ActiveInHierarchy(); }
    static std::string SpriteOf(engine::Image& image) { return social::SpritePathOf(image.GetGameObject()); }

    static constexpr const char* kCoinBtn = "Background/Buttons/CoinBtn";
    static constexpr const char* kDiamondBtn = "Background/Buttons/DiamondBtn";
    static constexpr const char* kCloseBtn = "Background/CloseBtn";
    static constexpr const char* kName = "Background/Result/Name";

    std::filesystem::path folder;
    // Held by pointer because the server can be built only after its rows are on disk.
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    std::vector<std::pair<int, std::string>> storeDrops;
    std::vector<ClawDrop> drops;
    bool lobbyRuns = true;
};

// Follows two grabs in one opening, the first paid with diamonds and the second with coins, then
// hides the popup and expects a single drop with both prizes.
TEST_F(ClawMachinePanel, TheGrabPlaysThePrizeTheServerDrewAndAHiddenPopupStillDropsIt) {
    Open();
    UIDriver d = Driver();
    EXPECT_FALSE(Shown(d, kName)) << "nothing grabbed yet";

    d.Click(kDiamondBtn);
    Exchange();
    // The 100 diamonds less the cost of 20.
    EXPECT_EQ(store->diamond(), 80);
    EXPECT_EQ(store->data().dollMachiinePlayTime, 1);
    // The prize is in the list as soon as the reply is handled, while its name stays hidden until
    // the claw has finished.
    EXPECT_EQ(Claw().itemIdList(), (std::vector<std::string>{"Pistol"})) << "the first grab's row, as the server drew it";
    EXPECT_EQ(store->data().weaponSerialize, "1^$Pistol^");
    EXPECT_FALSE(Shown(d, kCloseBtn)) << "the claw is down";
    EXPECT_TRUE(Shown(d, "Background/Machine/ClawAnim"));
    EXPECT_FALSE(Shown(d, kName));
    // Runs past the end of the claw's play, after which the close button and the prize's name come
    // back.
    Run(2.7f);
    EXPECT_TRUE(Shown(d, kCloseBtn));
    EXPECT_FALSE(Shown(d, "Background/Machine/ClawAnim"));
    ASSERT_TRUE(Shown(d, kName));
    EXPECT_EQ(Claw().weaponNameText().text, "Pistol");
    EXPECT_EQ(Claw().weaponNameText().color, UIUtils::GetGameItemColor(1));

    // Exactly the cost of one grab, so the balance is back at 0 afterwards.
    GiveCoins(10);
    d.Click(kCoinBtn);
    Exchange();
    Run(2.7f);
    EXPECT_EQ(store->dollMachineCoinNum(), 0);
    EXPECT_EQ(Claw().weaponNameText().text, "Shotgun") << "every later grab's row";
    // Prizes add up over the grabs of one opening; both weapons are of type 1.
    EXPECT_EQ(Claw().typeList(), (std::vector<int>{1, 1}));
    EXPECT_EQ(store->data().weaponSerialize, "1^$Pistol^") << "only the first weapon is saved";
    EXPECT_TRUE(storeDrops.empty()) << "the shown popup keeps its prizes";
    EXPECT_TRUE(drops.empty());

    // Hidden by another way than its close button (another popup's request, a menu).
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::DollMachineNotification);
    // Hiding the popup directly skips the close button's handler, so the drop has to depend on the
    // hiding itself.
    popup->Hide();
    Run(0.5f);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].types, (std::vector<int>{1, 1}));
    EXPECT_EQ(drops[0].ids, (std::vector<std::string>{"Pistol", "Shotgun"}));
    EXPECT_EQ(drops[0].delayRaw, sim::FP::Half.RawValue());
    // Emptying the list after the drop is what keeps the next hide from dropping the same prizes
    // again.
    EXPECT_TRUE(Claw().itemIdList().empty());

    // Closed and shown again: nothing left to drop twice.
    Open();
    d.Click(kCloseBtn);
    Run(0.5f);
    EXPECT_EQ(drops.size(), 1u);
}

// Shows the two ways a prize can miss the usual drop: the popup closes while no lobby runs, or the
// reply comes after the popup was closed.
TEST_F(ClawMachinePanel, PrizesWaitWhileNoLobbyRunsAndAReplyAfterClosingIsTheStoresToDrop) {
    lobbyRuns = false;
    Open();
    UIDriver d = Driver();
    d.Click(kDiamondBtn);
    Exchange();
    Run(2.7f);
    d.Click(kCloseBtn);
    Run(0.5f);
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(Claw().itemIdList(), (std::vector<std::string>{"Pistol"})) << "kept for the next hide in a lobby";
    lobbyRuns = true;
    // Nothing is grabbed in this opening, so the pistol in the drop below can only be the one kept
    // from before.
    Open();
    d.Click(kCloseBtn);
    Run(0.5f);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].ids, (std::vector<std::string>{"Pistol"}));

    // A grab answered while the popup is hidden: the store sets the prize down itself.
    ASSERT_TRUE(store->PlayDollMachine(0));
    Exchange();
    // This is the account's second grab, so the later row applies and gives the shotgun. It
    // arrives through the store's service, not through the popup's hook.
    EXPECT_EQ(storeDrops, (std::vector<std::pair<int, std::string>>{{1, "Shotgun"}}));
}

TEST_F(ClawMachinePanel, TheCounterButtonsAndRedDotFollowTheBalances) {
    GiveCoins(7);
    Open();
    UIDriver d = Driver();
    std::vector<std::string> digits;
    for (const auto& image : Claw().numImageArray()) digits.push_back(SpriteOf(*image));
    // The digits run from the lowest place up: 7 coins show as 7, 0, 0, and the 32 coins further
    // down as 2, 3, 0.
    EXPECT_EQ(digits, (std::vector<std::string>{"DollMachine/clawMachineNumber_7", "DollMachine/clawMachineNumber_0",
                                                "DollMachine/clawMachineNumber_0"}));
    // Seven coins do not cover the cost of 10, while 100 diamonds cover 20, so the two buttons get
    // different sounds.
    EXPECT_EQ(Claw().coinClickSound(), DollMachineNotification::kUnavailableSound);
    EXPECT_EQ(Claw().diamondClickSound(), DollMachineNotification::kNormalSound);
    EXPECT_FALSE(Shown(d, "Background/Buttons/CoinBtn/RedImage")) << "too few coins";
    const std::size_t sent = transport.operations.size();
    d.Click(kCoinBtn);
    Settle();
    EXPECT_EQ(transport.operations.size(), sent) << "a toast, no request";

    GiveCoins(25);
    Settle();
    // The balance is 7 + 25 = 32 by now, enough for a grab, yet the dot changes only after the
    // popup is opened again below.
    EXPECT_FALSE(Shown(d, "Background/Buttons/CoinBtn/RedImage")) << "the dot follows its own event, not the balance";
    d.Click(kCloseBtn);
    Open();
    digits.clear();
    for (const auto& image : Claw().numImageArray()) digits.push_back(SpriteOf(*image));
    EXPECT_EQ(digits, (std::vector<std::string>{"DollMachine/clawMachineNumber_2", "DollMachine/clawMachineNumber_3",
                                                "DollMachine/clawMachineNumber_0"}));
    EXPECT_EQ(Claw().coinClickSound(), DollMachineNotification::kNormalSound);
    EXPECT_TRUE(Shown(d, "Background/Buttons/CoinBtn/RedImage"));
    d.Click(kCoinBtn);
    Exchange();
    // After the grab 22 coins are left, which would pay for two more, so the dot is not simply a
    // test of the balance.
    EXPECT_FALSE(Shown(d, "Background/Buttons/CoinBtn/RedImage")) << "off once something was won, whatever the balance";
}

// The replies are built by hand because the server's rows in this fixture give a weapon for each
// grab.
TEST_F(ClawMachinePanel, AMissShowsAnEmptyClawThenTheMissLineInWhite) {
    Open();
    UIDriver d = Driver();
    net::S2C_PlayDollMachine miss;
    miss.rtCode = 2001;
    miss.dgMessage = std::string();
    miss.moneyData = std::make_shared<net::MoneyData>();
    miss.moneyData->diamond = 80;
    miss.prizeItemId = std::string();
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(miss));
    Settle();
    // Only the doll's image is switched off; the claw around it still plays its way down and up.
    EXPECT_FALSE(d.Get("Background/Machine/ClawAnim/Doll").GetComponent<engine::Image>()->Enabled());
    Run(2.7f);
    ASSERT_TRUE(Shown(d, kName));
    EXPECT_EQ(Claw().weaponNameText().text, "missed");
    // A weapon's name takes the colour of its rarity; a miss has none, so the line is white.
    EXPECT_EQ(Claw().weaponNameText().color, engine::Color::White());
    EXPECT_FALSE(Shown(d, "Background/Result/Weapon"));
    EXPECT_TRUE(Claw().itemIdList().empty());
    EXPECT_FALSE(Claw().isGetSomeThingBefore());

    // Copies the miss but fills in a real prize, so the return code is the only thing that can
    // keep the popup from playing it.
    net::S2C_PlayDollMachine refused = miss;
    refused.rtCode = 4010;
    refused.prizeType = 1;
    refused.prizeItemId = std::string("Pistol");
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(refused));
    Settle();
    // The close button is hidden while the claw is down, so seeing it right after the reply means
    // that no play has started.
    EXPECT_TRUE(Shown(d, kCloseBtn)) << "a refused grab plays nothing";
    EXPECT_TRUE(Claw().itemIdList().empty());
}

// The spots are handed out at random, so the test checks which spots are used and not their order.
// It needs neither popup nor server, hence no fixture.
TEST(ClawMachineSpots, TheFirstEightPrizesTakeTheEightSpotsAndLaterOnesShareTheLast) {
    // Prepares the shared random source before PrizeSpots is called.
    sim::TDRandom::Init();
    std::vector<sim::TDVector2> spots;
    // The points (0,0), (1,2), (2,4) and so on are all different, so a placed prize can be matched
    // to its spot by value.
    for (int i = 0; i < 8; ++i) spots.emplace_back(sim::FP(i), sim::FP(2 * i));
    struct Case {
        std::size_t prizes;
        std::size_t placed;
    };
    for (const Case c : {Case{3, 3}, Case{8, 8}, Case{9, 9}, Case{0, 0}}) {
        const std::vector<sim::TDVector2> placed = DollMachineNotification::PrizeSpots(c.prizes, spots);
        ASSERT_EQ(placed.size(), c.placed) << c.prizes;
        std::vector<sim::TDVector2> left = spots;
        // Each of the first seven prizes must find its spot among those left and then uses it up,
        // so a spot given out twice fails at the search.
        for (std::size_t i = 0; i < placed.size() && i < 7; ++i) {
            auto it = std::find(left.begin(), left.end(), placed[i]);
            ASSERT_NE(it, left.end()) << c.prizes << " prizes: prize " << i << " on a spot taken already or not found";
            left.erase(it);
        }
        // With eight or more prizes, 8 - 7 = 1 spot remains, and all further prizes must lie on
        // it: for nine prizes these are the ones at index 7 and 8.
        if (c.prizes >= 8) {
            ASSERT_EQ(left.size(), 1u);
            for (std::size_t i = 7; i < placed.size(); ++i) EXPECT_EQ(placed[i], left[0]) << c.prizes << " prizes: prize " << i;
        }
    }
    EXPECT_TRUE(DollMachineNotification::PrizeSpots(2, {}).empty()) << "no spot, nothing placed";
}

}  // namespace
}  // namespace ui::test
