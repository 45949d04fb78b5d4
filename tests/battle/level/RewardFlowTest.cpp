// Level-end and bottle rewards: a chosen reward written into the carried data by its type, the
// bottle offers that draw again the cards a player's packages already hold (bounded), and the
// queue of random-card bottles on two peers.
#include "LevelPeers.h"
#include "battle/level/RewardItems.h"
#include "common/LogCapture.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"

namespace battle::level::test {
namespace {

class Purse final : public engine::Component, public IPickUpController {};

struct CarriedCase {
    const char* name;
    RewardItem item;
    int weaponIndex;
    PlayerDataMap before;
    PlayerDataMap after;
};

class CarriedRewards : public ::testing::TestWithParam<CarriedCase> {
protected:
    void SetUp() override {
        battle::test::LoadCharacterSamples();
        battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::MaterialFallConfig>("MaterialFallConfig");
        config::MaterialConfig::LoadInstance("7$3$-1$A$B$C$D$E$F$G\n101$3$-1$A$B$C$D$E$F$G\n102$3$-1$A$B$C$D$E$F$G\n");
    }
    sim::test::TestWorld world;
};

TEST_P(CarriedRewards, AChosenRewardIsWrittenIntoTheCarriedDataByItsType) {
    const CarriedCase& c = GetParam();
    engine::Scene& scene = world.AddScene("Rewards");
    auto& holder = world.World().CreateObject("Hero", scene).AddComponent<PropertyHolder>();
    PlayerDataMap data = c.before;
    ApplyRewardItem(holder, &data, c.item, c.weaponIndex);
    EXPECT_EQ(data, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Types, CarriedRewards,
    ::testing::Values(
        CarriedCase{"MainWeapon", {1, "Pistol", 0, false}, 0, {}, {{1, "Pistol^"}}},
        CarriedCase{"FirstExtraWeapon", {1, "Pistol", 0, false}, 1, {}, {{3, "Pistol^"}}},
        CarriedCase{"ExtraWeaponAppended", {1, "Pistol", 0, false}, 2, {{3, "Sword^"}}, {{3, "Sword^%Pistol^"}}},
        CarriedCase{"ExtraWeaponReplaced", {1, "Pistol", 0, false}, 1, {{3, "Sword^%Shotgun^"}}, {{3, "Pistol^%Shotgun^"}}},
        CarriedCase{"GoldAddsUp", {2, "Gold_Small", 0, false}, 0, {{4, "7"}}, {{4, "12"}}},
        CarriedCase{"StarsUnderTheirKey", {2, "Star_Small", 0, false}, 0, {}, {{11, "1"}}},
        CarriedCase{"CardAppended", {3, "Card_1", 0, false}, 0, {{14, "Fire_Card1"}}, {{14, "Fire_Card1%Card_1"}}},
        CarriedCase{"SkillHolder", {4, "Pistol_Holder", 0, false}, 0, {}, {{5, "Pistol_Holder"}}},
        CarriedCase{"MaterialsByTablePosition", {6, "Material_Fragment", 0, false}, 0, {{21, "0%2"}}, {{21, "0%2^1%3^2%1"}}},
        CarriedCase{"CardPackageGivesNothing", {7, "Package_Fire", 0, false}, 0, {}, {}}),
    [](const ::testing::TestParamInfo<CarriedCase>& i) { return std::string(i.param.name); });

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

class Bottles : public LevelPeers {
protected:
    std::optional<std::vector<int>> NewCardPackage(int playerId) override {
        (void)playerId;
        return packageCards;
    }
    void ShowBottleCardRewards(const std::vector<RewardItem>& offers) override {
        bottleOffers[Current()].emplace_back(TandemManager::Ticks(), offers);
    }
    void AddGoldCount(int amount) override { gold[Current()] += amount; }

    void SetUp() override {
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
        config::CardRewardRandomConfig::LoadInstance(
            "Bottle_Cards$$Reward_Cards$1$$$\n"
            "Potion_RandomCard_NewReward$$Reward_Gold$1$$$\n");
        config::CardRewardConfig::LoadInstance(
            "Reward_Cards$1$500;500$3;3$Card_1;Fire_Card1$$0$$$$\n"
            "Reward_Gold$1$$2$Gold_Small$$0$$$$\n");
        decorateHero = [](engine::GameObject& o) { o.AddComponent<Purse>(); };
    }
    std::optional<std::vector<int>> packageCards;
    std::map<Peer*, std::vector<std::pair<int, std::vector<RewardItem>>>> bottleOffers;
    std::map<Peer*, int> gold;
};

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
        ASSERT_EQ(offered[p].size(), 10u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(offered[p][static_cast<std::size_t>(i)], "Fire_Card1");
    }
    EXPECT_EQ(offered[&a], offered[&b]);
    int errors = 0;
    for (const auto& [type, message] : log.Entries()) errors += message.find(TriggerManager::kPhantomRedrawError) != std::string::npos;
    EXPECT_EQ(errors, 10) << "one error per bounded draw: five ticks on two peers";
}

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
        EXPECT_EQ(p->Hero(1)->money(), 10);
        EXPECT_EQ(gold[p], 10);
        EXPECT_TRUE(p->triggers->dreamBottleDic.empty());
    }
    // The offer shows on the bottle owner's peer only, the second 500 ms after the first choice.
    ASSERT_EQ(bottleOffers[&a].size(), 2u);
    EXPECT_TRUE(bottleOffers[&b].empty());
    EXPECT_EQ(bottleOffers[&a][0].first, 20);
    EXPECT_EQ(bottleOffers[&a][0].second, (std::vector<RewardItem>{{2, "Gold_Small", 0, false}}));
    EXPECT_GT(bottleOffers[&a][1].first, 30 + 20);
    EXPECT_LE(bottleOffers[&a][1].first, 30 + 27);
}

}  // namespace
}  // namespace battle::level::test
