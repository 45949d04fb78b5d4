// Card merging by the recipes of ReplacerRewardConfig: set and sequence recipes, automatic
// merges chaining 0.5 s later, merges that need a buff, and the pool of a pass: only pick-up
// cards that can leave, read anew after each merge.
#include "EquipmentTestSupport.h"

namespace battle::equipment::test {
namespace {

struct Recipe {
    const char* id;
    const char* cards;
    int combination;
    int needNum;
    int mergeType;
    const char* results;
    const char* weights;
    const char* needBuffs = "";
};

void LoadRecipes(const std::vector<Recipe>& recipes) {
    std::vector<std::pair<std::string, Cells>> rows;
    for (const Recipe& r : recipes) {
        rows.push_back({r.id,
                        {{"CardConfig", r.cards}, {"CombinationType", std::to_string(r.combination)},
                         {"NeedNum", std::to_string(r.needNum)}, {"MergeType", std::to_string(r.mergeType)},
                         {"MergeCardID", r.results}, {"Mergeprobability", r.weights}, {"NeedMergeBuff", r.needBuffs}}});
    }
    config::ReplacerRewardConfig::LoadInstance(Rows("ReplacerRewardConfig", rows));
}

class MergeTest : public EquipmentTest {
protected:
    void Hold(Peer& p, const std::vector<std::string>& cards) {
        p.Start();
        for (const std::string& id : cards) p.manager->PickUpCard(Peer::Card(id), p.manager->pickUpCardList, false, false);
    }
};

TEST_F(MergeTest, SetRecipesMatchTheSetOfIdsInTheFirstChoice) {
    struct Case {
        int needNum;
        std::vector<std::string> cards;
        const char* after;
    };
    for (const Case& c : std::vector<Case>{{2, {"A", "C", "B"}, "C M1"},
                                           {2, {"A", "A", "B"}, "A M1"},
                                           {3, {"A", "A", "B"}, "M1"},
                                           {2, {"A", "C"}, "A C"}}) {
        SCOPED_TRACE(c.after);
        LoadRecipes({{"Set_AB", "A;B", 0, c.needNum, 0, "M1", "1000"}});
        Peer p;
        Hold(p, c.cards);
        p.manager->MixtureCard();
        EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), c.after);
    }
}

TEST_F(MergeTest, AnAutomaticMergeChainsHalfASecondLater) {
    LoadRecipes({{"Set_AB", "A;B", 0, 2, 0, "M1;M2", "1000;0"}, {"Set_CM", "C;M1", 0, 2, 0, "M1;M2", "0;1000"}});
    Peer p;
    Hold(p, {"A", "B", "C"});
    p.manager->MixtureCard();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "C M1");
    EXPECT_EQ(p.Buffs(), "Buff_C Buff_M") << "the used cards' buffs are gone, the result's are on";
    EXPECT_NE(std::find(p.services.events.begin(), p.services.events.end(), "GameEventOnSyntheticCard1 M1"),
              p.services.events.end());
    p.RunFor(FP(1) / FP(2));
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "M2");
}

TEST_F(MergeTest, TakingACardInADreamMapMerges) {
    LoadRecipes({{"Set_AB", "A;B", 0, 2, 0, "M2", "1000"}});
    Peer p;
    p.services.scene = "DreamDramaMap_3";
    p.Start();
    p.TakeCard("A");
    p.TakeCard("B");
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "M2");
}

TEST_F(MergeTest, AMergeThatNeedsABuffMergesOnlyWhileOneIsActiveAndOnce) {
    LoadRecipes({{"Buffed", "A;B", 0, 2, 1, "M2", "1000", "Buff_Merge;Buff_C"}});
    Peer p;
    Hold(p, {"A", "B", "A", "B"});
    p.manager->MixtureCard();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "A B A B") << "no listed buff";
    (void)p.characters.AddBuffSkill(1, "Buff_Merge", 1, 0);
    (void)p.characters.AddBuffSkill(1, "Buff_C", 1, 0);
    p.manager->MixtureCard();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "A B M2");
    p.RunFor(FP(1));
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "A B M2") << "a buffed merge does not chain";
}

TEST_F(MergeTest, SequenceRecipesTakeEachCardOnce) {
    for (const auto& [cards, after] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"A"}, "A"}, {{"A", "C", "A"}, "C M1"}}) {
        SCOPED_TRACE(after);
        LoadRecipes({{"Seq_AA", "A;A", 1, 2, 0, "M1", "1000"}});
        Peer p;
        Hold(p, cards);
        p.manager->MixtureCard();
        EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), after);
    }
}

// Regression: reward cards joined the pool but were never taken, so a merge with one kept it
// and gave the result as well; locked cards likewise stayed.
TEST_F(MergeTest, RewardAndLockedCardsTakeNoPart) {
    LoadRecipes({{"Set_AB", "A;B", 0, 2, 0, "M1", "1000"}, {"Set_AL", "A;Lock", 0, 2, 0, "M1", "1000"}});
    Peer p;
    Hold(p, {"A", "Lock"});
    p.manager->PickUpRewardCard(Peer::Card("B"));
    p.manager->MixtureCard();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "A Lock");
    EXPECT_EQ(Peer::Ids(p.manager->rewardCardList), "B");
}

// Regression: the searches after a merge used the positions of the pass's first snapshot and
// removed the wrong cards (here the two new ones).
TEST_F(MergeTest, LaterSearchesOfAPassReadTheCurrentList) {
    LoadRecipes({{"Set_AB", "A;B", 0, 2, 0, "M2", "1000"}, {"Seq_CD", "C;D", 1, 2, 0, "M1", "1000"}});
    Peer p;
    Hold(p, {"A", "B", "C", "D"});
    p.manager->MixtureCard();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "M2 M1");
}

}  // namespace
}  // namespace battle::equipment::test
