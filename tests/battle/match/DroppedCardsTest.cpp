// Cards thrown out of a hand on two peers: the card lands as a pick-up that keeps the card
// itself, and the hand that takes the pick-up takes that same card (with everybody who held it
// before), through the match's equipment and level-object answers.
#include <set>

#include "battle/equipment/EquipmentManager.h"
#include "battle/levelobjects/LevelObjectsPeers.h"
#include "battle/match/MatchEquipment.h"
#include "battle/match/TriggerObjCardDic.h"

namespace match {
namespace {

using battle::PropertyHolder;
using battle::equipment::BaseCard;
using battle::equipment::EquipmentManager;
using battle::level::BaseTrigger;
using battle::level::test::LevelObjectsPeers;
using battle::level::test::Peer;

class DroppedCards : public LevelObjectsPeers {
 protected:
  // Each peer's match keeps its own dictionary.
  class Equipment final : public MatchEquipmentServices {
   public:
    DroppedCards* self = nullptr;
    TriggerObjCardDic* CardDic() override { return &self->dics[self->Current()]; }
  };

  bool PickUpCard(PropertyHolder& holder, const config::CardConfigRow& row) override { return hand.PickUpCard(holder, row); }
  bool CanPickUpCard(PropertyHolder& holder) override { return hand.CanPickUpCard(holder); }

  void SetUp() override {
    LevelObjectsPeers::SetUp();
    // A plain trigger: its copies keep the template's type.
    Template(battle::level::DropUtils::kCardPrefab).AddComponent<BaseTrigger>().triggerType = battle::level::TriggerType::Card;
    equipment.self = this;
    battle::equipment::EquipmentServices::Set(&equipment);
    decorateHero = [](engine::GameObject& o) {
      o.AddComponent<battle::level::test::TestHand>();
      o.AddComponent<EquipmentManager>();
    };
    script = [this](Peer& p, int tick) {
      if (play) play(p, tick);
    };
  }
  void TearDown() override {
    dics.clear();
    battle::equipment::EquipmentServices::Set(nullptr);
    LevelObjectsPeers::TearDown();
  }

  static EquipmentManager& Hand(PropertyHolder& h) { return *h.GetComponent<EquipmentManager>(); }

  MatchLevelObjectServices hand;
  Equipment equipment;
  std::map<Peer*, TriggerObjCardDic> dics;
  std::function<void(Peer&, int)> play;
};

TEST_F(DroppedCards, AThrownCardLiesOnTheGroundAndIsTakenBackAsTheSameCard) {
  StartLevel([](Peer&, engine::Scene&) {});
  std::map<Peer*, const BaseCard*> thrown;
  std::map<Peer*, std::size_t> keptAfterThrow;
  play = [&](Peer& p, int tick) {
    PropertyHolder& one = *p.Hero(1);
    PropertyHolder& two = *p.Hero(2);
    if (tick == 20) {
      one.addPickUpCardMaxNum = 5;
      two.addPickUpCardMaxNum = 5;
      Hand(one).curReadingCard = config::CardConfig::Current().Get("Card_1");
      ASSERT_TRUE(Hand(one).PickUpCard());
      thrown[&p] = Hand(one).pickUpCardList->front().get();
      Hand(one).ThrowPickUpCard(0, true);
    }
    if (tick == 60) {
      keptAfterThrow[&p] = dics[&p].size();
      const std::vector<BaseTrigger*> onGround = MadeOf<BaseTrigger>(p);
      ASSERT_EQ(onGround.size(), 1u);
      EXPECT_EQ(dics[&p].Find(&onGround[0]->GetGameObject()), thrown[&p]);
      EXPECT_TRUE(onGround[0]->Trigger(two));
    }
  };
  RunTo(70);
  for (Peer* p : {&a, &b}) {
    p->manager->Activate();
    EXPECT_EQ(keptAfterThrow[p], 1u);
    EXPECT_EQ(Hand(*p->Hero(1)).PickUpCardNum(), 0);
    EquipmentManager& taker = Hand(*p->Hero(2));
    ASSERT_EQ(taker.PickUpCardNum(), 1);
    EXPECT_EQ(taker.pickUpCardList->front().get(), thrown[p]) << "the same card object";
    EXPECT_EQ(taker.pickUpCardList->front()->pickUpHolderSet, (std::set<int>{1, 2}));
    EXPECT_EQ(dics[p].size(), 0u);
    EXPECT_TRUE(MadeOf<BaseTrigger>(*p).empty()) << "the pick-up is gone";
  }
  ASSERT_EQ(made[&a].size(), 1u);
  EXPECT_EQ(made[&a], made[&b]);
}

// The dictionary lets go of a card when its pick-up's trigger is destroyed, and gives every card
// it still keeps back when it ends.
TEST(TriggerObjCardDicTest, EntriesEndWithTheirTriggers) {
  sim::test::TestWorld world;
  engine::Scene& scene = world.AddScene("Cards");
  engine::GameObject& first = world.World().CreateObject("First", scene);
  auto& firstTrigger = first.AddComponent<BaseTrigger>();
  engine::GameObject& second = world.World().CreateObject("Second", scene);
  second.AddComponent<BaseTrigger>();
  TriggerObjCardDic dic;
  std::unique_ptr<BaseCard> card = BaseCard::Take();
  const BaseCard* kept = card.get();
  dic.Add(first, std::move(card));
  dic.Add(second, BaseCard::Take());
  EXPECT_EQ(dic.size(), 2u);
  EXPECT_EQ(dic.Find(&first), kept);
  firstTrigger.Destroy();
  EXPECT_EQ(dic.size(), 1u);
  EXPECT_EQ(dic.Find(&first), nullptr);
  EXPECT_EQ(dic.Take(&first), nullptr);
  EXPECT_EQ(dic.Take(nullptr), nullptr);
  EXPECT_NE(dic.Take(&second), nullptr);
  EXPECT_EQ(dic.size(), 0u);
}

}  // namespace
}  // namespace match
