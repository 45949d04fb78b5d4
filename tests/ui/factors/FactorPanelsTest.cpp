// The factor panels over the content builder's bundles, an account store whose front-end records
// what is sent, and the in-process game server that answers it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/account/JoinSteps.h"
#include "battle/match/MatchTestSupport.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SceneChanges.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/SceneFile.h"
#include "platform/log/Logger.h"
#include "player/rules/StrengthDataManager.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "ui/factors/DarkFactorNotification.h"
#include "ui/factors/FactorBackpack.h"
#include "ui/factors/FactorNotification.h"
#include "ui/factors/FactorSeeMore.h"
#include "ui/factors/RegisterFactors.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/social/SocialFixture.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

// Drives the factor popups by clicks, presses and drags, then checks the account's copy, the
// server's ledger and the messages sent against each other. Requests leave through a recording
// front end; Serve carries them to the in-process game server and brings the replies back, so a
// request can be inspected before it is answered. The light factor tests work on the shared room
// data through a fake link and read its recorded writes. The last suite opens popups from
// templates with one object cut out and expects the failure to name it. kFragments is the material
// id the astrolabe's fragments are held under.
constexpr int kFragments = 100;

class FactorPanels : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterFactorPanels();
        // The light factors are the shipped game server's (their fragment yields included).
        tables->Table("FactorConfig", {
            {"5001", {{"Type", "0"}, {"StarLevel", "1"}, {"GroupType", "3;5"}, {"FragmentsNum", "5"}, {"Feature_I2Localize", "f5001"}}},
            {"5002", {{"Type", "0"}, {"StarLevel", "2"}, {"GroupType", "5"}, {"FragmentsNum", "10"}, {"Feature_I2Localize", "f5002"}}},
            {"5003", {{"Type", "0"}, {"StarLevel", "2"}, {"GroupType", "4"}, {"FragmentsNum", "10"}, {"Feature_I2Localize", "f5003"}}},
            {"5004", {{"Type", "0"}, {"StarLevel", "3"}, {"GroupType", "6"}, {"FragmentsNum", "20"}, {"Feature_I2Localize", "f5004"}}},
            {"6001", {{"Type", "1"}, {"StarLevel", "1"}, {"UsingDifficulty", "1;2"}}},
            {"7001", {{"Type", "2"}, {"Difficulty", "1"}, {"Feature_I2Localize", "n1"}}},
            {"7002", {{"Type", "2"}, {"Difficulty", "1"}, {"Feature_I2Localize", "n2"}}},
            {"7003", {{"Type", "2"}, {"Difficulty", "1"}, {"Feature_I2Localize", "n3"}}},
            {"8001", {{"Type", "3"}, {"Difficulty", "1"}, {"Feature_I2Localize", "r1"}}},
            {"8002", {{"Type", "3"}, {"Difficulty", "1"}, {"Feature_I2Localize", "r2"}}},
            {"8003", {{"Type", "3"}, {"Difficulty", "1"}, {"Feature_I2Localize", "r3"}}}});
        // Each id gets terms built from it, m5004 for the name and i5004 for the introduction, so
        // a text on screen tells which row it came from.
        Rows materials;
        for (int id : {5001, 5002, 5003, 5004, 6001, kFragments}) {
            materials.push_back({std::to_string(id), {{"Rarity", "1"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "m" + std::to_string(id)},
                                                   {"Introduction_I2Localize", "i" + std::to_string(id)}}});
        }
        tables->Table("MaterialConfig", materials, true);
        tables->Table("NewTreasureConfig", {{"100001", {{"Rarity", "3"}, {"ForUIType", "4"}, {"ForUINum", "100"}}}}, true);
        // The needs of the six plates in order, 10 to 60, then 100 for the centre box.
        tables->Table("BaseSettingConfig", {{"UnLockStarPlateConsume", {{"Value3", "10;20;30;40;50;60;100"}}},
                                            {"FactorMaxNum", {{"Value1", "6"}}}}, true);
        tables->Load();
        // A fixed server clock keeps the whole test within one day, which the free first smash
        // depends on.
        gameserver::SetPlayerClock([] { return int64_t{10'000'000}; });
    }
    void TearDown() override {
        // The room data outlives the test. The link is dropped here because a derived fixture's
        // fake link is its own member and is destroyed after TearDown.
        auto& room = match::RoomCustomDataManager::Instance();
        room.SetLink(nullptr);
        room.playerSelectLightFactorDic.clear();
        room.playerAstrolabeLevelDic.clear();
        room.difficulty = 0;
        gameserver::SetPlayerClock(nullptr);
        SocialWorld::TearDown();
    }
    // Held on both ends: the account's copy and the server's rows.
    void Own(int id, int count) {
        // This assigns while the ledger adds, so the two agree only if an id is given once per
        // test.
        store->mutableData().materialDic[id] = count;
        ASSERT_TRUE(ledger.Add("me", id, count));
    }
    UIDriver OpenBackpack() {
        UINotificationUtil::ShowFactorBackpackNotification();
        Settle();
        return UIDriver::ForPopup(UINotificationUtil::FactorBackpackNotification);
    }
    template <class V>
    V& View(const UIDriver& d, const char* child) {
        return *d.Get(std::string("Background/") + child).GetComponent<V>();
    }
    // Exchanges with the game server until nothing is left to answer, letting frames run between.
    void Serve() {
        // Five passes rather than one, because a reply can make the client send a follow-up
        // request, such as a refresh, that needs a pass of its own.
        for (int i = 0; i < 5; ++i) {
            Exchange();
            Settle();
        }
    }
    template <class T>
    std::size_t Count() { return Sent<T>().size(); }
};

// ----- the factor bag

TEST_F(FactorPanels, ASplitAfterAReSortNamesTheFactorShownAndTheServerGrantsItsFragments) {
    Own(5001, 3);
    Own(5002, 2);
    Own(5004, 4);
    store->mutableData().materialDic[6001] = 5;  // a dark factor: never in the bag
    UIDriver d = OpenBackpack();
    auto& bag = View<BackpackView>(d, "ChildView1");
    EXPECT_TRUE(d.State("Background/ChildView1").active) << "the popup opens on the bag";
    EXPECT_EQ(bag.PlateIds(), (std::vector<int>{5004, 5002, 5001})) << "high to low first";
    EXPECT_EQ(bag.SelectedId(), 5004);

    // The sort moves 5001 into the first cell; the selection stays with the factor shown.
    d.Click("Background/ChildView1/SortBtn");
    EXPECT_EQ(bag.PlateIds(), (std::vector<int>{5001, 5002, 5004}));
    EXPECT_EQ(bag.SelectedId(), 5004);
    EXPECT_EQ(d.ReadText("Background/ChildView1/ExplanView/Name"), "Config/MaterialConfig/m5004") << "the material row's term, untranslated here";
    d.Click("Background/ChildView1/ExplanView/AddBtn");
    d.Click("Background/ChildView1/ExplanView/AddBtn");
    // The count starts at zero, so two presses ask for two copies at 20 fragments each.
    EXPECT_EQ(d.ReadText("Background/ChildView1/ExplanView/GetNum"), "40");
    d.Click("Background/ChildView1/ExplanView/DecomposeBtn");
    // Pressed again before Serve has brought the first reply, so the first split is still open.
    d.Click("Background/ChildView1/ExplanView/DecomposeBtn");  // one split at a time
    const auto splits = Sent<net::C2S_SplitFactor>();
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0]->factorID, 5004);
    EXPECT_EQ(splits[0]->factorNum, 2);
    Serve();
    EXPECT_EQ(store->data().materialDic.at(5004), 2);
    EXPECT_EQ(store->data().materialDic.at(kFragments), 40);
    EXPECT_EQ(ledger.Balance("me", 5004), 2);
    EXPECT_EQ(ledger.Balance("me", kFragments), 40);

    // Splitting every copy removes the plate; the next one in its place is shown.
    d.Click("Background/ChildView1/ExplanView/MaxBtn");
    d.Click("Background/ChildView1/ExplanView/DecomposeBtn");
    Serve();
    EXPECT_EQ(bag.PlateIds(), (std::vector<int>{5001, 5002}));
    EXPECT_EQ(ledger.Balance("me", 5004), 0);
    // Four copies at 20 fragments each, given up in two splits of two.
    EXPECT_EQ(ledger.Balance("me", kFragments), 80);
}

TEST_F(FactorPanels, AFilterShowsOneStarLevelAndTheDetailsFollowTheSelectedFactor) {
    Own(5001, 1);
    Own(5002, 1);
    Own(5003, 1);
    UIDriver d = OpenBackpack();
    auto& bag = View<BackpackView>(d, "ChildView1");
    // Index 2 is the third plate of the high-to-low order, the one-star 5001.
    bag.OnFactorBtnClick(2);
    ASSERT_EQ(bag.SelectedId(), 5001);
    // The filter reorders rather than shortens: PlateIds still returns all three, and what changes
    // is that the shown factor's details disappear.
    bag.OnFactorStarDropDown(2);
    EXPECT_EQ(bag.PlateIds(), (std::vector<int>{5003, 5002, 5001})) << "the two-star plates first, in order";
    EXPECT_FALSE(d.State("Background/ChildView1/ExplanView").active) << "the one-star factor shown is filtered out";
    // Called on the view directly because the buttons are hidden with the details; the view itself
    // must refuse too.
    bag.OnAddBtnClick();
    bag.OnDecomposeBtnClick();
    EXPECT_EQ(Count<net::C2S_SplitFactor>(), 0u) << "a hidden factor is not split";
    // Option 0 lifts the filter, and the earlier selection of 5001 comes back without a new click.
    bag.OnFactorStarDropDown(0);
    EXPECT_EQ(bag.PlateIds(), (std::vector<int>{5003, 5002, 5001}));
    EXPECT_TRUE(d.State("Background/ChildView1/ExplanView").active);
    EXPECT_EQ(d.ReadText("Background/ChildView1/ExplanView/Name"), "Config/MaterialConfig/m5001");
}

// ----- egg smashing

TEST_F(FactorPanels, ASmashIsGrantedOnceAndChargedFromTheBalanceAsItStands) {
    UIDriver d = OpenBackpack();
    d.Click("Background/btn4");
    Serve();
    auto& eggs = View<SmashEggView>(d, "ChildView4");
    EXPECT_EQ(eggs.price(), 0) << "the first smash of the day is free";
    d.Click("Background/ChildView4/egg2/btnbg/BuyBtn");
    Confirm();
    Serve();
    const auto smashes = Sent<net::C2S_FactorData>();
    ASSERT_EQ(smashes.size(), 1u);
    // The index counts from 0, so egg2 is sent as 1.
    EXPECT_EQ(smashes[0]->smashIndex, 1);
    // Three seconds let the hammer and the reveal play out, so a grant made by the reveal would be
    // in the totals.
    Run(3.0f);
    Serve();
    // Which factor drops is not fixed here, so all four are summed: granted on the account's side,
    // held on the server's. Both must be 1; a reveal that granted as well would give 2 on the
    // account's side.
    int granted = 0, held = 0;
    for (int id : {5001, 5002, 5003, 5004}) {
        const auto it = store->data().materialDic.find(id);
        granted += it == store->data().materialDic.end() ? 0 : it->second;
        held += static_cast<int>(ledger.Balance("me", id));
    }
    EXPECT_EQ(granted, 1) << "the reveal grants nothing of its own";
    EXPECT_EQ(held, 1);
    EXPECT_TRUE(eggs.EggBroken(1));
    EXPECT_EQ(eggs.price(), 10);

    // A newer balance arrives while the paid smash is on its way: the price comes off it.
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    ASSERT_TRUE(ledger.Add("me", 1, 40));
    // The account starts from an outdated 25 while the ledger has 40. After the request is
    // confirmed the copy becomes 40, and the reply must leave 40 - 10 = 30, not 25 - 10 = 15 from
    // a balance remembered at the click.
    store->mutableData().newYearMoney = 25;
    d.Click("Background/ChildView4/egg3/btnbg/BuyBtn");
    Confirm();
    store->mutableData().newYearMoney = 40;
    Serve();
    EXPECT_EQ(store->newYearMoney(), 30);
    EXPECT_EQ(ledger.Balance("me", 1), 30);
}

// Holding a broken egg's factor shows the translation of its material's introduction term.
TEST_F(FactorPanels, HoldingABrokenEggsFactorShowsItsIntroduction) {
    localization::LanguageSource terms("Languages", {"Chinese"});
    // Only the introduction terms get a text, with the id in it, so the tip identifies the factor
    // that dropped.
    for (int id : {5001, 5002, 5003, 5004}) terms.SetTerm("Config/MaterialConfig/i" + std::to_string(id), 0, "介绍" + std::to_string(id));
    localization::LocalizationManager::AddSource(std::move(terms));
    UIDriver d = OpenBackpack();
    d.Click("Background/btn4");
    Serve();
    d.Click("Background/ChildView4/egg2/btnbg/BuyBtn");
    Confirm();
    Serve();
    Run(3.0f);
    Serve();
    int granted = 0;
    for (int id : {5001, 5002, 5003, 5004}) {
        // The test does not know in advance which factor drops, so the store tells which of the
        // four was granted.
        if (store->data().materialDic.count(id) != 0) granted = id;
    }
    ASSERT_NE(granted, 0);
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    auto* factor = d.Get("Background/ChildView4/egg2/factorbg/factor").GetComponent<engine::Button>();
    ASSERT_NE(factor, nullptr);
    // The tip belongs to the hold: it is read between pointer down and pointer up, which are
    // emitted on the button directly.
    factor->onPointerDown.Emit();
    EXPECT_EQ(UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath).ReadText("Bg/Text"), "介绍" + std::to_string(granted));
    factor->onPointerUp.Emit();
}

TEST_F(FactorPanels, AClosedEggViewLeavesNoTimerRunningAndSendsNothingMore) {
    UIDriver d = OpenBackpack();
    d.Click("Background/btn4");
    Serve();
    auto& eggs = View<SmashEggView>(d, "ChildView4");
    d.Click("Background/ChildView4/egg1/btnbg/BuyBtn");
    Confirm();
    // One exchange instead of Serve, so the smash is answered but its animation is still under way
    // when the popup closes.
    Exchange();
    Settle();
    ASSERT_GT(eggs.RunningTimers(), 0u) << "the hammer is on its way";
    // Counted before closing: a timer that survived could send another request during the three
    // seconds below.
    const std::size_t asked = Count<net::C2S_Smashegg>();
    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_EQ(eggs.RunningTimers(), 0u);
    Run(3.0f);
    EXPECT_EQ(Count<net::C2S_Smashegg>(), asked) << "no refresh after the view is gone";
}

// ----- the astrolabe

TEST_F(FactorPanels, TheAstrolabeIsPrimedAndRaisedThroughTheGameServer) {
    UIDriver d = OpenBackpack();
    d.Click("Background/btn2");
    Serve();
    auto& astro = View<AstrolabeView>(d, "ChildView2");
    ASSERT_EQ(astro.curFactorNum(), 0);
    // No fragment held: the hint, and nothing is sent.
    d.Press("Background/ChildView2/PrimeBtn");
    // Read while the button is still held, because the hint is shown only that long.
    EXPECT_TRUE(d.State("Background/ChildView2/Astrola/plate1/Text").active);
    d.Release();
    EXPECT_FALSE(d.State("Background/ChildView2/Astrola/plate1/Text").active);
    EXPECT_EQ(Count<net::C2S_PrimeAstrolabe>(), 0u);

    d.Click("Background/btn1");
    // Added to the ledger only and while another tab is open, so the 15 can reach the view only
    // through the server's answer on returning to it.
    ASSERT_TRUE(ledger.Add("me", kFragments, 15));
    d.Click("Background/btn2");
    Serve();
    ASSERT_EQ(astro.curFactorNum(), 15);
    ASSERT_EQ(astro.needfactorfragment(), 10);
    // Two taps released before the state reply: each sends only its own fragment.
    d.Press("Background/ChildView2/PrimeBtn");
    d.Release();
    d.Press("Background/ChildView2/PrimeBtn");
    d.Release();
    // Read before Serve: both taps are made against the same old state, and the second must not
    // include the first one's fragment.
    auto primes = Sent<net::C2S_PrimeAstrolabe>();
    ASSERT_EQ(primes.size(), 2u);
    EXPECT_EQ(primes[0]->primeFragmentnum, 1);
    EXPECT_EQ(primes[1]->primeFragmentnum, 1);
    Serve();
    EXPECT_EQ(astro.curPrimeNum(), 2);
    EXPECT_EQ(ledger.Balance("me", kFragments), 13);

    // Holding pours until the plate is full and sends once, at the moment it fills.
    d.Press("Background/ChildView2/PrimeBtn");
    // Small steps let the pour count up gradually. The plate needs 10 and holds 2, so it is full
    // after 8 more and one message carries those 8.
    Run(1.0f, 0.1f);
    d.Release();
    primes = Sent<net::C2S_PrimeAstrolabe>();
    ASSERT_EQ(primes.size(), 3u);
    EXPECT_EQ(primes[2]->primeFragmentnum, 8);
    Serve();
    Run(1.0f);
    EXPECT_EQ(astro.Level(), 1);
    EXPECT_EQ(store->data().astrolabeLevel, 1);
    EXPECT_TRUE(d.State("Background/ChildView2/Astrola/plate1/open").active);
    // 15 less the two taps and the 8 poured.
    EXPECT_EQ(astro.curFactorNum(), 5);
    EXPECT_EQ(astro.needfactorfragment(), 20) << "the server's need of the second plate";
    EXPECT_EQ(d.ReadText("Background/ChildView2/SliderText"), "0/20");
}

TEST_F(FactorPanels, SixPlatesAndTheCentreBoxFilledByHoldingOpenTheChestOnce) {
    // Exactly the sum of the needs, 10 + 20 + 30 + 40 + 50 + 60 + 100, so the balance ends at 0.
    ASSERT_TRUE(ledger.Add("me", kFragments, 310));
    UIDriver d = OpenBackpack();
    d.Click("Background/btn2");
    Serve();
    auto& astro = View<AstrolabeView>(d, "ChildView2");
    // Seven passes: one for each of the six plates, then one at stage kPlates that fills the
    // centre box. The level stops at kPlates, so the box is not counted as a level.
    for (int stage = 0; stage <= AstrolabeView::kPlates; ++stage) {
        ASSERT_TRUE(astro.PrimeEnabled()) << stage;
        ASSERT_EQ(astro.Level(), stage);
        d.Press("Background/ChildView2/PrimeBtn");
        // Long enough to pour even the largest need of 100 in one hold; releasing before the stage
        // is full would send only what was poured so far.
        Run(2.5f, 0.1f);
        d.Release();
        Serve();
        // Gives the opening time to play before the next stage asks whether priming is enabled.
        Run(1.0f);
    }
    EXPECT_EQ(astro.Level(), AstrolabeView::kPlates);
    EXPECT_EQ(store->data().astrolabeLevel, AstrolabeView::kPlates);
    EXPECT_EQ(ledger.Balance("me", kFragments), 0);
    EXPECT_TRUE(d.State("Background/ChildView2/RightBox/bg").active) << "the side box opened";
    EXPECT_TRUE(d.State("Background/ChildView2/CenterBox/treasure").active) << "the chest behind the open door";
    EXPECT_FALSE(astro.PrimeEnabled());
    d.Click("Background/ChildView2/CenterBox/treasure/boxbtn");
    d.Click("Background/ChildView2/CenterBox/treasure/boxbtn");
    EXPECT_EQ(Count<net::C2S_OpenBox>(), 1u) << "one chest request at a time";
    Serve();
    EXPECT_TRUE(Visible(UINotificationUtil::OpenTreasureNotification)) << "the box's reveal";
    EXPECT_EQ(ErrorsWith("reveal did not open"), 0u);
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Serve();
    EXPECT_EQ(astro.curPrimeNum(), 0) << "the server emptied the box";
    EXPECT_TRUE(astro.PrimeEnabled());
    EXPECT_FALSE(d.State("Background/ChildView2/CenterBox/treasure").active);
}

TEST_F(FactorPanels, TheAstrolabeTakesOnlyTheBoxReplyItAskedFor) {
    UIDriver d = OpenBackpack();
    d.Click("Background/btn2");
    Serve();
    auto& astro = View<AstrolabeView>(d, "ChildView2");
    const int reveals = static_cast<int>(ErrorsWith("S2C_OpenBox"));
    net::S2C_OpenBox stray;
    stray.rtCode = 2001;
    // The box id is the view's own, so only the missing request tells this reply apart from a
    // wanted one.
    stray.boxID = AstrolabeView::kBoxId;
    stray.typeArray = std::vector<int32_t>{1};
    stray.configArray = std::vector<std::optional<std::string>>{std::string("1")};
    stray.numArray = std::vector<int32_t>{5};
    // Counts the view's refresh requests, since an accepted reply would ask for the astrolabe's
    // state again.
    const std::size_t asked = Count<net::C2S_AstrolabeData>();
    Deliver(stray);
    Settle();
    EXPECT_EQ(Count<net::C2S_AstrolabeData>(), asked) << "another request's box is not this view's";
    EXPECT_EQ(store->newYearMoney(), 0);
    EXPECT_EQ(static_cast<int>(ErrorsWith("S2C_OpenBox")), reveals);
    EXPECT_FALSE(astro.PrimeEnabled() && astro.Level() >= AstrolabeView::kPlates);
}

// ----- the light factor popup

class LightFactorPanel : public FactorPanels {
protected:
    void SetUp() override {
        FactorPanels::SetUp();
        auto& room = match::RoomCustomDataManager::Instance();
        // The fake link records the room's writes and lets a test choose who is local and who is
        // master.
        room.SetLink(&link);
        room.difficulty = 1;
        room.playerAstrolabeLevelDic[1] = 3;
    }
    FactorNotification& Open() {
        Popups::ShowFactorNotification(false);
        Settle();
        return Panel<FactorNotification>(UINotificationUtil::FactorNotification);
    }
    match::test::FakeRoomLink link{match::RoomCustomDataManager::Instance()};
};

TEST_F(LightFactorPanel, AWatcherShowsOnlyTheMastersLightFactorsWithinItsSlots) {
    // Player 2 is local while player 1 stays master, which leaves the panel for viewing only.
    link.localId = 2;
    auto& room = match::RoomCustomDataManager::Instance();
    // An over-long entry with a dark factor and an unknown id among the light ones.
    room.playerSelectLightFactorDic[1] = std::vector<int32_t>{5001, 6001, 9999, 5002, 5004, 5003, 5001, 5002};
    Own(5003, 2);
    FactorNotification& panel = Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::FactorNotification);
    EXPECT_TRUE(panel.Isprompt());
    EXPECT_TRUE(d.State("Prompt").active);
    // 6001 is dark and 9999 has no row, so both are skipped before the cut to three slots. 5001
    // and 5002 share group 5 and still both appear: the group rule limits installing, not showing.
    // The stars shown add up to 1 + 2 + 3 = 6.
    EXPECT_EQ(panel.InstalledIds(), (std::vector<int>{5001, 5002, 5004})) << "the master's three slots";
    EXPECT_EQ(d.ReadText("StarTotal"), "6");
    EXPECT_EQ(d.ReadText("NightmareBg/DifficultyIcon/Label"), "Nightmaredifficulty-II");
    panel.SelectInventory(0);
    EXPECT_FALSE(d.State("InstallBtn").active) << "a watcher installs nothing";
    EXPECT_TRUE(link.writes.empty());

    // The master's next choice reaches the open panel.
    room.playerSelectLightFactorDic[1] = std::vector<int32_t>{5003};
    // Sent by hand after the entry is changed, as the open panel redraws on this event.
    core::EventDispatcher::Instance().Dispatcher("RoomEventOnLightFactorChange");
    EXPECT_EQ(panel.InstalledIds(), (std::vector<int>{5003}));
    EXPECT_EQ(d.ReadText("NightmareBg/DifficultyIcon/Label"), "Nightmaredifficulty-I");
}

TEST_F(LightFactorPanel, AWatcherLeftAsMasterEditsItsOwnEmptyChoice) {
    link.localId = 2;
    auto& room = match::RoomCustomDataManager::Instance();
    room.playerSelectLightFactorDic[1] = std::vector<int32_t>{5001, 5004};
    // Its own level 2 applies once it becomes master; until then the master's slots are shown.
    room.playerAstrolabeLevelDic[2] = 2;
    Own(5002, 1);
    FactorNotification& panel = Open();
    ASSERT_TRUE(panel.Isprompt());
    ASSERT_EQ(panel.InstalledIds(), (std::vector<int>{5001, 5004}));
    // The master changes first and the event follows, so the handler already finds player 2 as
    // master.
    link.masterId = 2;
    core::EventDispatcher::Instance().Dispatcher("MainTutorialMenuEventOnPlayerDisconnect");
    EXPECT_FALSE(panel.Isprompt());
    EXPECT_TRUE(panel.InstalledIds().empty());
    EXPECT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5002, 1}}));
    panel.SelectInventory(0);
    EXPECT_TRUE(panel.IsInstall()) << "its own astrolabe's two slots";
}

TEST_F(LightFactorPanel, TheMasterInstallsWithinItsGroupsAndStoresItsChoiceInSlotOrder) {
    Own(5001, 1);
    Own(5002, 1);
    Own(5004, 3);
    FactorNotification& panel = Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::FactorNotification);
    EXPECT_FALSE(panel.Isprompt());
    // High to low by stars. A stack's count drops with each install and an empty stack leaves the
    // list, which shifts the indexes used below.
    ASSERT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5004, 3}, {5002, 1}, {5001, 1}}));
    panel.SelectInventory(0);
    d.Click("InstallBtn");
    EXPECT_EQ(panel.InstalledIds(), (std::vector<int>{5004}));
    EXPECT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5004, 2}, {5002, 1}, {5001, 1}}));
    // Index 2 is 5001, since 5004 still has two copies and keeps its place.
    panel.SelectInventory(2);
    d.Click("InstallBtn");
    // 5002 shares group 5 with 5001: no install button, and its stack is marked.
    panel.SelectInventory(1);
    EXPECT_FALSE(d.State("InstallBtn").active);
    EXPECT_FALSE(panel.IsInstall());
    ASSERT_EQ(panel.InstalledIds(), (std::vector<int>{5004, 5001}));
    ASSERT_FALSE(link.writes.empty());
    const auto& last = link.writes.back();
    // The room key ends in the player's number, and its value is the full list in slot order, not
    // the latest change.
    const room::Value* written = last.Find(room::Value(std::string("PlayerSelectLightFactor1")));
    ASSERT_NE(written, nullptr);
    ASSERT_NE(written->As<std::vector<int32_t>>(), nullptr);
    EXPECT_EQ(*written->As<std::vector<int32_t>>(), (std::vector<int32_t>{5004, 5001}));

    // Removing slot 0 moves the other factor up.
    panel.SelectSlot(0);
    d.Click("UninstallBtn");
    EXPECT_EQ(panel.InstalledIds(), (std::vector<int>{5001}));
    // 5004 is back to three copies; 5001 is still installed, so its single copy is absent.
    EXPECT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5004, 3}, {5002, 1}}));
}

TEST_F(LightFactorPanel, AStackDraggedOntoTheAstrolabeIsInstalledAndAFactorDraggedOffIsRemoved) {
    Own(5004, 2);
    FactorNotification& panel = Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::FactorNotification);
    engine::GameObject& root = d.Root();
    const engine::Canvas* canvas = root.GetComponentInParent<engine::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    // The path of the first item below a cell or slot, and the screen offset that takes it to p.
    auto itemIn = [&](const std::string& holder) {
        engine::GameObject& h = d.Get(holder);
        for (std::size_t i = 0; i < h.ChildCount(); ++i) {
            // An item is recognised by its bg child; an empty cell gives an empty path, which the
            // callers assert against.
            if (h.Child(i).Find("bg")) return holder + "/" + h.Child(i).Name() + "/bg";
        }
        return std::string();
    };
    auto offsetTo = [&](const std::string& path, engine::Vector2 p) {
        // The drag takes screen distances while positions are in canvas units, so the difference
        // is converted by the canvas.
        const engine::Vector2 from = d.Get(path).GetComponent<engine::RectTransform>()->Position();
        return canvas->CanvasToScreen({p.x - from.x, p.y - from.y});
    };
    const std::string stack = itemIn("BrillianceGrid/Brilliance1");
    ASSERT_FALSE(stack.empty());
    // Dropped beside the circle: back in its cell, nothing installed.
    const engine::Vector2 beside{panel.CircleCentre().x + 2000.0f, panel.CircleCentre().y};
    d.Drag(stack, offsetTo(stack, beside));
    EXPECT_TRUE(panel.InstalledIds().empty());
    EXPECT_FALSE(d.State("Mask").active);
    d.Drag(stack, offsetTo(stack, panel.CircleCentre()));
    EXPECT_EQ(panel.InstalledIds(), (std::vector<int>{5004}));
    EXPECT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5004, 1}}));
    // Looked up only now, because the item appears in the slot with the install.
    const std::string installed = itemIn("Astrolabe/factorBar1");
    ASSERT_FALSE(installed.empty());
    d.Drag(installed, offsetTo(installed, beside));
    EXPECT_TRUE(panel.InstalledIds().empty());
    EXPECT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5004, 2}}));
    ASSERT_FALSE(link.writes.empty());
    const room::Value* written = link.writes.back().Find(room::Value(std::string("PlayerSelectLightFactor1")));
    ASSERT_NE(written, nullptr);
    // Clearing the astrolabe writes an empty list rather than dropping the room entry.
    EXPECT_TRUE(written->As<std::vector<int32_t>>()->empty());
}

// The way a person takes: joining the room publishes the account's astrolabe level with its name,
// which gives the factor stand's popup its slots; the factors installed there are the chooser's room
// entry, and the level's scene change carries them into the run as the room's light factors.
TEST_F(LightFactorPanel, TheJoinsAstrolabeLevelGivesTheStandsSlotsAndTheChoiceBecomesTheRunsLightFactors) {
    auto& room = match::RoomCustomDataManager::Instance();
    // Removes the level SetUp stored, so level 2 can come only from PublishLocalPlayer.
    room.playerAstrolabeLevelDic.clear();
    store->mutableData().astrolabeLevel = 2;
    Own(5001, 1);
    Own(5003, 1);
    Own(5004, 1);
    auto hero = std::make_shared<player::MyRoleData>();
    hero->role = std::string("BloodMage");
    app::PublishLocalPlayer(room, *store, hero, false, "猎人");
    ASSERT_EQ(room.playerAstrolabeLevelDic.count(1), 1u);
    EXPECT_EQ(room.playerAstrolabeLevelDic.at(1), 2);
    EXPECT_EQ(room.playerNameDic.at(1), std::string("猎人"));
    ASSERT_TRUE(room.playerSelectLightFactorDic.at(1).has_value());
    EXPECT_TRUE(room.playerSelectLightFactorDic.at(1)->empty()) << "a joined player has chosen nothing yet";

    FactorNotification& panel = Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::FactorNotification);
    ASSERT_EQ(panel.Inventory(), (std::vector<std::pair<int, int>>{{5004, 1}, {5003, 1}, {5001, 1}}));
    for (int i = 0; i < 2; ++i) {
        // Index 0 both times: the single 5004 is used up by the first pass, so 5003 moves to the
        // front.
        panel.SelectInventory(0);
        d.Click("InstallBtn");
    }
    EXPECT_EQ(panel.InstalledIds(), (std::vector<int>{5004, 5003}));
    // 5001 shares no group with 5004 or 5003, so what refuses it is the slot count alone.
    panel.SelectInventory(0);
    EXPECT_FALSE(d.State("InstallBtn").active) << "two slots at astrolabe level 2";
    d.Click("CloseBtn");
    EXPECT_EQ(*room.playerSelectLightFactorDic.at(1), (std::vector<int32_t>{5004, 5003}));

    match::SceneChanges changes(room);
    // Marks where the scene change starts writing; its first write must already carry the scene's
    // name.
    const std::size_t before = link.writes.size();
    changes.SetScene("Demo_Level1", 0, 0);
    ASSERT_GT(link.writes.size(), before);
    const room::Value* next = link.writes[before].Find(room::Value(std::string("sceneName")));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(*next->As<std::string>(), "Demo_Level1");
    ASSERT_TRUE(room.lightFactor.has_value());
    EXPECT_EQ(*room.lightFactor, (std::vector<int32_t>{5004, 5003}));
}

// ----- the details popup

TEST_F(FactorPanels, TheNightmareSectionListsEveryEffectAndRewardOfTheLevel) {
    match::RoomCustomDataManager::Instance().difficulty = 1;
    Popups::ShowFactorSeeMoreNotification({5001}, 1);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::FactorSeeMoreNotification);
    EXPECT_TRUE(d.State("NightmareBg").active);
    EXPECT_FALSE(d.State("BrillianceBg").active);
    std::vector<std::string> texts;
    // The three Type 2 rows come first, then the three Type 3 rows, filling all six lines for
    // difficulty 1.
    for (int i = 1; i <= 6; ++i) texts.push_back(d.ReadText("NightmareBg/Content/BaseIcon" + std::to_string(i) + "/Text"));
    // The rows' terms under the factor table's folder (no language source here gives them a text).
    EXPECT_EQ(texts, (std::vector<std::string>{"Config/FactorConfig/n1", "Config/FactorConfig/n2", "Config/FactorConfig/n3",
                                               "Config/FactorConfig/r1", "Config/FactorConfig/r2", "Config/FactorConfig/r3"}));
    d.Click("BlankBg");
    Settle();
    EXPECT_FALSE(d.State("NightmareBg").active);
}

// ----- a template that lost a child

class FactorTemplateLosingAChild;

// One case: which popup to open, which object to cut out of its template, and the text that must
// occur in some failure.
struct LostChild {
    const char* name;
    std::string_view popup;
    const char* removed;  // the object taken out of the shipped template, from its root
    std::function<void(FactorTemplateLosingAChild&)> open;
    const char* error;
};

// GoogleTest finds this through the type's namespace and prints the case by name instead of
// dumping its bytes.
void PrintTo(const LostChild& c, std::ostream* os) { *os << c.name; }

// The using declarations make inherited protected members public, because the lambdas in the case
// list stand outside the class and need them.
class FactorTemplateLosingAChild : public FactorPanels, public ::testing::WithParamInterface<LostChild> {
public:
    using FactorPanels::OpenBackpack;
    using FactorPanels::Serve;
    using FactorPanels::store;

protected:
    void SetUp() override {
        FactorPanels::SetUp();
        // Hooked after the base set-up, so messages from that are not counted. The hook holds this
        // fixture and so must be removed in TearDown.
        hook_ = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
            if (type >= engine::LogType::Error) failures.push_back(message);
        });
    }
    void TearDown() override {
        engine::Logger::RemoveHook(hook_);
        // An empty source puts the default one back, so the installed lambda, which uses the
        // fixture's world, is gone before the base tear-down runs.
        UINotificationUtil::SetTemplateSource({});
        FactorPanels::TearDown();
    }
    // The popup's template as shipped, without the object at the path.
    void ServeWithout(std::string_view popup, std::string_view removed) {
        // Turns a popup name into a path under assets: "Assets.Resources.A.B.prefab" loses its
        // prefix and extension, its dots become slashes, and A/B.prefab is read.
        std::string file(popup.substr(std::string_view("Assets.Resources.").size()));
        file.resize(file.size() - std::string_view(".prefab").size());
        std::replace(file.begin(), file.end(), '.', '/');
        std::ifstream in(tree_paths::SourceDir() + "/assets/" + file + ".prefab");
        nlohmann::json doc = nlohmann::json::parse(in);
        nlohmann::json* node = &doc;
        nlohmann::json* parent = nullptr;
        std::size_t at = 0;
        // Walks the path one name at a time, with the end of the string standing in for the last
        // slash. For "Template/star" the names start at 0 and 9, and from = 14 ends the loop.
        // Afterwards parent and at locate the object to erase.
        for (std::size_t from = 0; from <= removed.size();) {
            const std::size_t slash = std::min(removed.find('/', from), removed.size());
            const std::string name(removed.substr(from, slash - from));
            from = slash + 1;
            parent = node;
            node = nullptr;
            for (std::size_t i = 0; parent->contains("children") && i < (*parent)["children"].size(); ++i) {
                if ((*parent)["children"][i].value("name", "") == name) {
                    node = &(*parent)["children"][i];
                    at = i;
                    break;
                }
            }
            // A case with a misspelt path stops here, instead of opening a complete template and
            // failing for another reason.
            ASSERT_NE(node, nullptr) << "no " << name << " in " << file;
        }
        (*parent)["children"].erase(at);
        const std::string text = doc.dump();
        const std::string path(popup);
        // path and text are captured by value because the source is called after this function has
        // returned.
        UINotificationUtil::SetTemplateSource([this, path, text](std::string_view asked) {
            // Only the damaged popup is replaced; other popups opened along the way use their
            // normal templates.
            if (asked != path) return UINotificationUtil::DefaultTemplateSource(asked);
            UINotificationUtil::LoadedTemplate t;
            t.root = &engine::BuildTemplate(world.World(), text, path);
            return t;
        });
    }
    std::vector<std::string> failures;  // logged errors and exceptions, and what the opening threw

private:
    std::uint64_t hook_ = 0;
};

// The panel or view does not go on without the child: the failure names the panel, the child and
// the object it was looked for under.
TEST_P(FactorTemplateLosingAChild, FailsNamingTheChild) {
    const LostChild& c = GetParam();
    ServeWithout(c.popup, c.removed);
    try {
        c.open(*this);
        Settle();
    } catch (const std::exception& e) {
        // A lost child may surface as a throw or as a logged error; both end up in one list and
        // either counts.
        failures.push_back(e.what());
    }
    const bool named = std::any_of(failures.begin(), failures.end(),
                                   [&c](const std::string& f) { return f.find(c.error) != std::string::npos; });
    EXPECT_TRUE(named) << "no failure names " << c.error << "; failures:\n"
                       << [this] {
                              std::string all;
                              for (const std::string& f : failures) all += f + "\n";
                              return all;
                          }();
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactorTemplateLosingAChild,
    ::testing::Values(
        LostChild{"LightSlotLock", UINotificationUtil::FactorNotification, "Astrolabe/factorBar2/lock",
                  [](FactorTemplateLosingAChild&) { Popups::ShowFactorNotification(false); },
                  "FactorNotification: no \"lock\" under \"factorBar2\""},
        LostChild{"LightItemStar", UINotificationUtil::FactorNotification, "Template/star",
                  [](FactorTemplateLosingAChild& fixture) {
                      // The star is looked for on a clone of Template, and a clone is made for a
                      // stack, so the account needs to hold one factor.
                      fixture.store->mutableData().materialDic[5001] = 1;
                      Popups::ShowFactorNotification(false);
                  },
                  "FactorNotification: no \"star\" under \"Template(Clone)\""},
        LostChild{"DarkSlotShackles", UINotificationUtil::DarkFactorNotification, "Astrolabe/factorBar3/shackles",
                  [](FactorTemplateLosingAChild&) {
                      (void)UINotificationUtil::PanelOf<DarkFactorNotification>(UINotificationUtil::DarkFactorNotification);
                  },
                  "DarkFactorNotification: no \"shackles\" under \"factorBar3\""},
        LostChild{"DetailsRowText", UINotificationUtil::FactorSeeMoreNotification, "NightmareBg/Content/BaseIcon3/Text",
                  [](FactorTemplateLosingAChild&) {
                      // Difficulty 1 has enough rows to reach BaseIcon3, whose text is the lost
                      // one.
                      match::RoomCustomDataManager::Instance().difficulty = 1;
                      Popups::ShowFactorSeeMoreNotification({5001}, 1);
                  },
                  "FactorSeeMoreNotification: no \"Text\" under \"BaseIcon3\""},
        LostChild{"BackpackTabEffect", UINotificationUtil::FactorBackpackNotification, "Background/btn2/effect",
                  [](FactorTemplateLosingAChild&) { UINotificationUtil::ShowFactorBackpackNotification(); },
                  "FactorBackpackNotification: no \"effect\" under \"btn2\""},
        LostChild{"EggHammer", UINotificationUtil::FactorBackpackNotification, "Background/ChildView4/egg2/hammer",
                  [](FactorTemplateLosingAChild& fixture) { fixture.OpenBackpack().Click("Background/btn4"); },
                  "SmashEggView: no \"hammer\" under \"egg2\""},
        LostChild{"AstrolabeCentreDoor", UINotificationUtil::FactorBackpackNotification, "Background/ChildView2/CenterBox/door",
                  [](FactorTemplateLosingAChild& fixture) {
                      fixture.OpenBackpack().Click("Background/btn2");
                      fixture.Serve();
                  },
                  "AstrolabeView: no \"door\" under \"CenterBox\""}),
    [](const ::testing::TestParamInfo<LostChild>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ui::test
