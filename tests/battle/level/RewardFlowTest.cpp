// Level-end and bottle rewards: a chosen reward written into the carried data by its type, the
// bottle offers that draw again the cards a player's packages already hold (bounded), and the
// queue of random-card bottles on two peers.
#include "LevelPeers.h"
#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "battle/level/RewardItems.h"
#include "common/LogCapture.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"

namespace battle::level::test {
namespace {

// Drives the reward code in two ways: the carried-data cases call ApplyRewardItem directly on a
// plain map, while the fixtures built on LevelPeers run two peers through a tick script and
// compare what each one recorded. Their overridden hooks store calls under Current(), so an
// expectation can tell an effect on both peers from an effect on one. Config tables are loaded in
// SetUp, and a test fills its hook values and script before RunTo reaches the ticks that use them.
// The bottle fixtures replace the random tables with small ones whose outcome is known, and
// PackageBottles also stands in for the input services to catch what a choice sends out.
class Purse final : public engine::Component, public IPickUpController {};

// One reward applied to a map of carried texts by key. A weaponIndex of 0 writes the main weapon
// under key 1; 1 and above are positions, counted from one, in the %-separated list under key 3.
struct CarriedCase {
    const char* name;
    RewardItem item;
    int weaponIndex;
    PlayerDataMap before;
    PlayerDataMap after;
};

// Needs no peers, because ApplyRewardItem works on just a holder and a map, so a single TestWorld
// is enough.
class CarriedRewards : public ::testing::TestWithParam<CarriedCase> {
protected:
    void SetUp() override {
        battle::test::LoadCharacterSamples();
        battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::MaterialFallConfig>("MaterialFallConfig");
        // Row order matters here: the rows start with 7, 101 and 102, but the materials case
        // expects them as positions 0, 1 and 2. Reordering or inserting a row changes that case's
        // expected text.
        config::MaterialConfig::LoadInstance("7$3$-1$A$B$C$D$E$F$G\n101$3$-1$A$B$C$D$E$F$G\n102$3$-1$A$B$C$D$E$F$G\n");
    }
    sim::test::TestWorld world;
};

TEST_P(CarriedRewards, AChosenRewardIsWrittenIntoTheCarriedDataByItsType) {
    const CarriedCase& c = GetParam();
    engine::Scene& scene = world.AddScene("Rewards");
    auto& holder = world.World().CreateObject("Hero", scene).AddComponent<PropertyHolder>();
    // The parameter is const and shared, so the reward is applied to a copy.
    PlayerDataMap data = c.before;
    ApplyRewardItem(holder, &data, c.item, c.weaponIndex);
    // Comparing whole maps also catches a reward that touches a key other than its own.
    EXPECT_EQ(data, c.after);
}

// Gold_Small is worth 5, so "7" becomes "12", text that is no int counts as nothing and gives "5",
// and 2147483646 stops at 2147483647 instead of wrapping. For extra weapons, index 1 replaces the
// first entry of "Sword^%Shotgun^", while index 2 on a list of one appends. Materials are
// position%count pairs joined by ^, so "0%2" gains 3 of position 1 and 1 of position 2.
INSTANTIATE_TEST_SUITE_P(
    Types, CarriedRewards,
    ::testing::Values(
        CarriedCase{"MainWeapon", {1, "Pistol", 0, false}, 0, {}, {{1, "Pistol^"}}},
        CarriedCase{"FirstExtraWeapon", {1, "Pistol", 0, false}, 1, {}, {{3, "Pistol^"}}},
        CarriedCase{"ExtraWeaponAppended", {1, "Pistol", 0, false}, 2, {{3, "Sword^"}}, {{3, "Sword^%Pistol^"}}},
        CarriedCase{"ExtraWeaponReplaced", {1, "Pistol", 0, false}, 1, {{3, "Sword^%Shotgun^"}}, {{3, "Pistol^%Shotgun^"}}},
        CarriedCase{"GoldAddsUp", {2, "Gold_Small", 0, false}, 0, {{4, "7"}}, {{4, "12"}}},
        // Regression: carried text went through std::stoi (a bare "stoi" out of the level's end,
        // "2m" read as 2) and the sum overflowed.
        CarriedCase{"GoldOnAWordStartsAnew", {2, "Gold_Small", 0, false}, 0, {{4, "abc"}}, {{4, "5"}}},
        CarriedCase{"GoldOnATrailingUnitStartsAnew", {2, "Gold_Small", 0, false}, 0, {{4, "2m"}}, {{4, "5"}}},
        CarriedCase{"GoldPastTheIntRangeStartsAnew", {2, "Gold_Small", 0, false}, 0, {{4, "99999999999"}}, {{4, "5"}}},
        CarriedCase{"GoldAtTheTopSaturates", {2, "Gold_Small", 0, false}, 0, {{4, "2147483646"}}, {{4, "2147483647"}}},
        CarriedCase{"StarsUnderTheirKey", {2, "Star_Small", 0, false}, 0, {}, {{11, "1"}}},
        CarriedCase{"CardAppended", {3, "Card_1", 0, false}, 0, {{14, "Fire_Card1"}}, {{14, "Fire_Card1%Card_1"}}},
        CarriedCase{"SkillHolder", {4, "Pistol_Holder", 0, false}, 0, {}, {{5, "Pistol_Holder"}}},
        CarriedCase{"MaterialsByTablePosition", {6, "Material_Fragment", 0, false}, 0, {{21, "0%2"}}, {{21, "0%2^1%3^2%1"}}},
        CarriedCase{"CardPackageGivesNothing", {7, "Package_Fire", 0, false}, 0, {}, {}}),
    [](const ::testing::TestParamInfo<CarriedCase>& i) { return std::string(i.param.name); });

// The message is compared as well as the type, since the exceptions std::stoi throws are logic
// errors too and the type alone would not tell them apart.
TEST(RewardKeys, AGoldTypeOutsideTheSevenThrows) {
    EXPECT_EQ(GoldTypeKey("Gold_Small", 0), RewardKey::PropertyHolderMoney);
    EXPECT_EQ(GoldTypeKey("Exp_Book", 4), RewardKey::PropertyHolderExp);
    try {
        (void)GoldTypeKey("Gold_Odd", 7);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "GoldConfig Gold_Odd没有实现Type为7");
    }
}


// The level-end choices as the room sees them.
class RewardChoices : public LevelPeers {
protected:
    std::string HookCardRewardRandomConfig() override { return hook; }
    void CloseCardActivationPanel() override { Current()->uiCalls.push_back("close activation"); }
    // The base version still runs; the override only adds the row's name to uiCalls, where its
    // order against the other panel calls can be checked.
    void ShowCardRewards(const std::string& row, const std::map<int, std::vector<RewardItem>>& offers) override {
        LevelPeers::ShowCardRewards(row, offers);
        Current()->uiCalls.push_back("show " + row);
    }
    // Read anew on each call, so a test can make the settings panel appear between two RunTo
    // calls.
    bool HasSettingPanel() override { return settingPanel; }
    void HideSettingPanel() override { Current()->uiCalls.push_back("hide settings"); }

    void SetUp() override {
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
    }
    // A character that is no player, for choices that cannot be applied.
    void StartWithNpc() {
        Start([this](Peer& p, engine::Scene& scene) {
            engine::GameObject& npc = Add(p, scene, "Npc", TDVector2(FP(5), FP(5)));
            npc.AddComponent<BaseStateManager>();
            npc.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        });
    }
    std::string hook;
    bool settingPanel = false;
};

TEST_F(RewardChoices, AChoiceOfACharacterThatIsNoPlayerIsLoggedAndNothingIsGiven) {
    StartWithNpc();
    testcommon::LogCapture log;
    script = [](Peer& p, int tick) {
        if (tick != 20) return;
        // The index is looked up on the peer rather than written as a number, because the
        // character is not one of the players 1 and 2.
        const int npc = p.Get<PropertyHolder>("Npc")->index;
        // The offer is placed straight into the dictionary, so the choice fails for want of a
        // player and not for want of an offer.
        p.triggers->holderRewardDic[npc] = {{2, "Gold_Small", 0, false}};
        p.triggers->PlayerSetRewardIndex(npc, 0, 0, 0, false);
    };
    RunTo(25);
    int errors = 0;
    for (const auto& [type, message] : log.Entries()) errors += message == "playerInfo==null 2700";
    // One error from each peer, as the script makes the same choice on both.
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(a.applied.empty());
    EXPECT_TRUE(b.applied.empty());
}

// Player 1 takes the second of two offers, Fire_Card1, whose last field marks it as drawn from a
// package; player 2 takes an unmarked Card_1. The room gets the first as a position in CardConfig
// and the second as -1.
TEST_F(RewardChoices, ACardPackageCardTakenIsHandedToTheRoomAtTheLevelChange) {
    Start([](Peer&, engine::Scene&) {});
    script = [](Peer& p, int tick) {
        if (tick != 20) return;
        p.triggers->holderRewardDic[1] = {{3, "Card_1", 0, false}, {3, "Fire_Card1", 0, true}};
        p.triggers->holderRewardDic[2] = {{3, "Card_1", 0, false}};
        p.triggers->PlayerSetRewardIndex(1, 1, 0, 0, true);
        p.triggers->PlayerSetRewardIndex(2, 0, 0, 0, true);
    };
    // Choices at tick 20, then 100 ticks for the 2 s (50 ticks a second), and 5 ticks of margin.
    RunTo(20 + 100 + 5);  // the level changes 2 s after the last choice
    ASSERT_EQ(a.roomWrites.size(), 1u);
    const LevelChange& change = a.roomWrites[0];
    ASSERT_EQ(change.players.size(), 2u);
    EXPECT_EQ(change.players[0].rewardCardIndex, config::CardConfig::Current().GetListIndex("Fire_Card1"));
    EXPECT_EQ(change.players[1].rewardCardIndex, -1) << "a card not drawn from a package";
}

TEST_F(RewardChoices, TheRoomsRewardKeyOffersAfterTheActivationPanelIsClosed) {
    hook = "Set_Test%%";
    Start([](Peer&, engine::Scene&) {});
    script = [](Peer& p, int tick) {
        if (tick == 20) p.triggers->ShowRewardNotification(ChangeSceneType::Portal);
    };
    RunTo(25);
    for (Peer* p : {&a, &b}) {
        // The vector keeps call order, so showing the offers before closing the activation panel
        // fails even though both calls were made.
        EXPECT_EQ(p->uiCalls, (std::vector<std::string>{"close activation", "show Reward_Test"}));
    }
}

// The wait is started from one peer only, stays silent while HasSettingPanel is false, and must
// fire exactly once after it turns true.
TEST_F(RewardChoices, AResumingPlayersPanelWaitsForTheSettingsPanelAndClosesIt) {
    Start([](Peer&, engine::Scene&) {});
    script = [this](Peer& p, int tick) {
        if (tick == 20 && Current() == &a) p.triggers->AwaitCardRewardOnHide("Reward_Test", {{1, {{2, "Gold_Small", 0, false}}}});
    };
    // The routine runs on real-time frames, outside either peer's tick: its calls are read
    // from both records together.
    const auto calls = [this] {
        std::vector<std::string> all = a.uiCalls;
        all.insert(all.end(), b.uiCalls.begin(), b.uiCalls.end());
        return all;
    };
    // Forty ticks with the wait running and no settings panel: nothing may be hidden or shown in
    // that time.
    RunTo(60);
    EXPECT_TRUE(calls().empty()) << "no settings panel yet";
    settingPanel = true;
    RunTo(70);
    EXPECT_EQ(calls(), (std::vector<std::string>{"hide settings", "show Reward_Test"}));
    const std::map<int, std::vector<RewardItem>> shown{{1, {{2, "Gold_Small", 0, false}}}};
    // Current() at the time of the frame decides which peer holds the offers, so either one is
    // accepted.
    EXPECT_TRUE(a.offers == shown || b.offers == shown);
    // settingPanel stays true for these thirty ticks, so a routine that kept polling after its
    // first success would open the panel again.
    RunTo(100);
    EXPECT_EQ(calls().size(), 2u) << "the panel opens once";
}

// Bottle offers on two peers, with the held packages, the displayed offers and the gold kept in
// the fixture. packageCards is one value for both peers and any player, while bottleOffers and
// gold are kept per peer.
class Bottles : public LevelPeers {
protected:
    std::optional<std::vector<int>> NewCardPackage(int playerId) override {
        (void)playerId;
        return packageCards;
    }
    void ShowBottleCardRewards(const std::vector<RewardItem>& offers) override {
        bottleOffers[Current()].emplace_back(TandemManager::Ticks(), offers);
    }
    void AddGoldCount(int, int amount) override { gold[Current()] += amount; }

    void SetUp() override {
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
        // The queue test uses a bottle named Potion_RandomCard, and the row that serves it carries
        // the suffix _NewReward. It leads to Reward_Gold, whose single entry makes the offer the
        // same whatever is drawn.
        config::CardRewardRandomConfig::LoadInstance(
            "Bottle_Cards$$Reward_Cards$1$$$\n"
            "Potion_RandomCard_NewReward$$Reward_Gold$1$$$\n");
        // Reward_Cards has two cards, so holding one leaves a single possible offer and holding
        // both leaves none.
        config::CardRewardConfig::LoadInstance(
            "Reward_Cards$1$500;500$3;3$Card_1;Fire_Card1$$0$$$$\n"
            "Reward_Gold$1$$2$Gold_Small$$0$$$$\n");
        // Set ahead of each test's Start, so that the heroes carry an IPickUpController.
        decorateHero = [](engine::GameObject& o) { o.AddComponent<Purse>(); };
    }
    // Positions in CardConfig; without a value the player has no package data at all, which
    // differs from an empty list.
    std::optional<std::vector<int>> packageCards;
    std::map<Peer*, std::vector<std::pair<int, std::vector<RewardItem>>>> bottleOffers;
    std::map<Peer*, int> gold;
};

// The local device of the tests: records the other messages its player sends.
class MessageDevice final : public IInputDevice {
public:
    PlayerInputRecord SampleRecord() override { return {}; }
    void SetButtonIndex(ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetUISelectKey(std::int32_t, int) override {}
    void SetOtherMessage(std::int32_t tick, const std::string& message) override {
        // Messages for tick 0 or below are left out, so the list holds only those sent for a
        // positive tick.
        if (tick > 0) messages.push_back(message);
    }
    std::vector<std::string> messages;
};

class PackageBottles : public Bottles, public InputServices {
protected:
    // Only peer a has a local device; b gets null, so a recorded message can have come only from
    // a's side.
    IInputDevice* Device() override { return Current() == &a ? &device : nullptr; }
    void SetNewCardPackageMode() override { ++modeWrites; }
    // Ice_Card becomes Ice_Card1, which makes the levelled id visible in the expectations; other
    // ids pass unchanged.
    std::string CardIdWithLevel(const std::string& id) override { return id == "Ice_Card" ? "Ice_Card1" : id; }
    void SetPlayerNewCardPackage(int playerId, const std::vector<int>& rows) override {
        written.emplace_back(playerId, rows);
        // Written back so that a later NewCardPackage call returns the list with the new card in
        // it.
        packageCards = rows;
    }
    void SetUp() override {
        // Loaded after the base fixture's tables, so that these rows are the ones in use; the one
        // offer is Ice_Card.
        Bottles::SetUp();
        config::CardRewardRandomConfig::LoadInstance("Bottle_Package$$Reward_Package$1$$$\n");
        config::CardRewardConfig::LoadInstance("Reward_Package$1$$7$Ice_Card$$0$$$$\n");
        InputServices::Set(this);
        const std::string name = TriggerManager::kCardActiveEvent;
        // The dispatcher is shared by both peers, so the handler files each event under the peer
        // current when it fires.
        listeners.emplace_back(name, core::EventDispatcher::Instance().AddListener<std::string>(
                                         name, [this](const std::string& id) { active[Current()].push_back(id); }));
    }
    void TearDown() override {
        // The static registration holds a pointer to this fixture and must be cleared before the
        // fixture is destroyed.
        InputServices::Set(nullptr);
        Bottles::TearDown();
    }
    MessageDevice device;
    int modeWrites = 0;
    std::vector<std::pair<int, std::vector<int>>> written;
    std::map<Peer*, std::vector<std::string>> active;
};

// The script shows and chooses the bottle on both peers, so the single mode write and single
// package write prove that the other peer held back.
TEST_F(PackageBottles, ANewPackageFromABottleGoesToTheRoomAndItsCardOutInThePlayersInput) {
    packageCards = std::vector<int>{0};  // Card_1 held
    Start([](Peer&, engine::Scene&) {});
    script = [](Peer& p, int tick) {
        if (tick == 20) p.triggers->DreamShowRewardNotification("Bottle_Package", 1);
        if (tick == 30) p.triggers->DreamPlayerSetRewardIndex(1, 0, 0, 0, false);
    };
    RunTo(35);
    // Only the chooser's peer writes: the mode, then his packages with the new one at his level.
    EXPECT_EQ(modeWrites, 1);
    const int ice = config::CardConfig::Current().GetListIndex("Ice_Card1");
    // The new card is added after the held one, giving {0, ice}, so the packages the player
    // already had are kept.
    EXPECT_EQ(written, (std::vector<std::pair<int, std::vector<int>>>{{1, {0, ice}}}));
    EXPECT_EQ(device.messages,
              (std::vector<std::string>{GetOtherMessage(OtherMessageKeyValue::EquipmentManagerCardPackage, "Ice_Card1")}));
    EXPECT_EQ(active[&a], (std::vector<std::string>{"Ice_Card1"}));
    EXPECT_TRUE(active[&b].empty());
}

// Ten draws per peer, one on each tick from 20 to 29: the first five have an answer, the last five
// cannot avoid a held card.
TEST_F(Bottles, ABottleOfferDrawsHeldPackageCardsAgainAndGivesUpWithOneError) {
    Start([](Peer&, engine::Scene&) {});
    testcommon::LogCapture log;
    std::map<Peer*, std::vector<std::string>> offered;
    script = [&](Peer& p, int tick) {
        if (tick < 20 || tick >= 30) return;
        // Card_1 (position 0) held: the offer is always the other card; both held: bounded.
        packageCards = tick < 25 ? std::vector<int>{0} : std::vector<int>{0, 1};
        bool needRandomIndex = false;
        std::string used;
        for (const RewardItem& i : p.triggers->GetRewardList("Bottle_Cards", needRandomIndex, 1, "", true, used)) {
            offered[Current()].push_back(i.config);
        }
    };
    RunTo(31);
    for (Peer* p : {&a, &b}) {
        // Ten offers, not five: a draw that gives up still returns a card. The check also guards
        // the indexing below.
        ASSERT_EQ(offered[p].size(), 10u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(offered[p][static_cast<std::size_t>(i)], "Fire_Card1");
    }
    // Covers the last five draws too, where either card may come up but both peers must get the
    // same one.
    EXPECT_EQ(offered[&a], offered[&b]);
    int errors = 0;
    for (const auto& [type, message] : log.Entries()) errors += message.find(TriggerManager::kPhantomRedrawError) != std::string::npos;
    EXPECT_EQ(errors, 10) << "one error per bounded draw: five ticks on two peers";
}

// Three bottles are queued at tick 20, but only the two Potion_RandomCard ones lead to offers.
// They are chosen at ticks 30 and 80, and the choice at tick 31 falls between the two offers.
TEST_F(Bottles, RandomCardBottlesQueueAndOfferOneAfterTheOther) {
    Start([](Peer&, engine::Scene&) {});
    int second = -1;
    script = [&](Peer& p, int tick) {
        if (tick == 20) {
            p.triggers->QueueRandomCardBottle(1, "Potion_RandomCard");
            p.triggers->QueueRandomCardBottle(1, "Potion_RandomCard");
            p.triggers->QueueRandomCardBottle(1, "Potion_Heal");
        }
        if (tick == 30 || tick == 80) {
            p.triggers->RemoveHolderIndex(1);
            p.triggers->DreamPlayerSetRewardIndex(1, 0, 0, 0, false);
        }
        if (tick == 31) {
            // A second choice of the same offer before it is reset is refused.
            p.triggers->DreamPlayerSetRewardIndex(1, 0, 0, 0, false);
        }
        if (second == -1 && Current() == &a && bottleOffers[&a].size() == 2) second = tick;
    };
    RunTo(90);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        // Two accepted choices of 5 make 10; had the one at tick 31 counted, it would be 15. Peer
        // b must agree although it displayed no offer, since the choice is applied in both
        // simulations.
        EXPECT_EQ(p->Hero(1)->money(), 10);
        EXPECT_EQ(gold[p], 10);
        EXPECT_TRUE(p->triggers->dreamBottleDic.empty());
    }
    // The offer shows on the bottle owner's peer only, the second 500 ms after the first choice.
    ASSERT_EQ(bottleOffers[&a].size(), 2u);
    EXPECT_TRUE(bottleOffers[&b].empty());
    EXPECT_EQ(bottleOffers[&a][0].first, 20);
    EXPECT_EQ(bottleOffers[&a][0].second, (std::vector<RewardItem>{{2, "Gold_Small", 0, false}}));
    // 500 ms is 25 ticks, so the second offer is due around tick 55; the accepted range is 51 to
    // 57.
    EXPECT_GT(bottleOffers[&a][1].first, 30 + 20);
    EXPECT_LE(bottleOffers[&a][1].first, 30 + 27);
}

}  // namespace
}  // namespace battle::level::test
