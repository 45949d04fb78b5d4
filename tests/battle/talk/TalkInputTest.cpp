// Answers travel in the per-tick input record: the real input controller of a player character
// applies keys 10 to 13 to his talk controller, once per stamp.
#include "battle/characters/EmptyInputRecord.h"
#include "TalkTestSupport.h"

#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/InputRecord.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/talk/HolderTalk.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

using namespace talktest;

namespace {

// The player's equipment reduced to an ordered list of cards. Positions are indexes into that
// list, and the weapon and mixing calls do nothing because the card shop test does not look at
// them.
class Hand final : public ITalkEquipment {
public:
    std::string WeaponName() const override { return "Sword"; }
    int PickUpCardNum() const override { return static_cast<int>(cards.size()); }
    // Erasing moves the later cards down by one. Positions counted before a throw stay right only
    // if the highest is thrown first: of a, b, c, d, throwing 3 and then 1 leaves a and c. The
    // position must be inside the list.
    void ThrowPickUpCard(int p) override { cards.erase(cards.begin() + p); }
    int FindCard(const std::string& id) const override {
        auto it = std::find(cards.begin(), cards.end(), id);
        return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
    }
    void PickUpCard(const std::string& id) override { cards.push_back(id); }
    void ThrowCurrentWeapon() override {}
    void MixtureCard() override {}
    std::vector<std::string> cards;
};

class TalkInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the registration happens once for the whole test run and not once for each
        // test.
        static Registered registered;
        battle::PropertyManager::ResetFallbackForTesting();
        // The services are reached through a global pointer into this fixture, so TearDown has to
        // clear it before the members are destroyed.
        battle::InputServices::Set(&services);
        engine::Scene& scene = world.AddScene("Talk");
        engine::GameObject& o = world.World().CreateObject("Hero1", scene);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<battle::BaseStateManager>();
        holder = &o.AddComponent<battle::PropertyHolder>();
        // The same index 1 is used for the property manager and the router below; with different
        // numbers an answer would not find this player's talk.
        holder->index = 1;
        holder->isLocalPlayerHolder = true;
        holder->moneyData.emplace().money = 100;
        auto& physics = o.AddComponent<battle::BasePhysicsController>();
        input = &o.AddComponent<battle::BaseInputController>();
        physics.InitAfterPropertyHolderStart();
        battle::PropertyManager::Instance().Register(1, *holder);
        input->OnSyncedStart();
        hand.cards = {"a", "b", "c", "d"};
        player = std::make_unique<HolderTalkCharacter>(*holder, &hand);
        peer.AddTree("shop", T("CardShopTalk", "cs", "\"StringcardShopConfig\":\"cs\"",
                               Finish() + "," + Finish() + "," + Finish() + "," + Finish()));
        npc.SetTalkTree("shop");
        // Keeps references to the player, the peer and the manager, so it is declared as the last
        // member and destroyed first.
        controller = std::make_unique<BaseTalkController>(*player, peer, manager);
        router.Add(1, *controller);
    }
    void TearDown() override {
        router.Remove(1);
        battle::InputServices::Set(nullptr);
        battle::PropertyManager::ResetFallbackForTesting();
    }
    // One simulation tick: the record is stored in the input first, and the update then acts on
    // what is stored.
    void Tick(const battle::PlayerInputRecord& r) {
        input->ApplyRecord(r);
        input->OnSyncedUpdate();
    }

    sim::test::LogRecorder log;
    sim::test::TestWorld world;
    TalkInputRouter router;
    TalkInputServices services{router};
    battle::PropertyHolder* holder = nullptr;
    battle::BaseInputController* input = nullptr;
    Hand hand;
    std::unique_ptr<HolderTalkCharacter> player;
    Peer peer{5};
    battle::ai::BehaviorManager manager;
    Character npcBody{9, false};
    NPCTalker npc{peer, &npcBody};
    std::unique_ptr<BaseTalkController> controller;
};

TEST_F(TalkInput, AnswersAndPayloadsOfTheRecordReachTheTalkOncePerStamp) {
    controller->AutoTalk(&npc);
    EXPECT_EQ(peer.panels.Take(), (Log{"1 offer:20 gold / 3;30 hp / 3(grey);no;"}));
    battle::PlayerInputRecord r = battle::test::EmptyInputRecord();
    // The answer and its stamp travel together; the stamp is what marks the answer as new.
    r.uiSelect = 0;
    r.uiSelectTick = 4;
    Tick(r);
    EXPECT_TRUE(controller->isEnterTalk);
    EXPECT_FALSE(input->canBaseOperationInput) << "the talking player does not move";
    EXPECT_TRUE(holder->isInvincible);
    // The input keeps its last values: the same stamp is not applied again.
    Tick(r);
    // Exactly one begin and one selection, although the record was applied twice.
    EXPECT_EQ(peer.panels.Take(), (Log{"begin1", "select:0", "1 clear:3"}));
    // The payload has its own stamp, so it arrives while the answer's stamp stays at 4. Positions
    // 3 and 1 of the hand are d and b, which leaves a and c.
    r.otherMessage = "0_3$1";
    r.otherMessageTick = 5;
    Tick(r);
    Tick(r);
    EXPECT_EQ(hand.cards, (std::vector<std::string>{"a", "c"}));
    // The offer's 20 gold is taken once: 100 - 20 = 80. A second application on the repeated tick
    // would have charged again.
    EXPECT_EQ(holder->money(), 80);
    EXPECT_FALSE(controller->isEnterTalk);
    EXPECT_TRUE(input->canBaseOperationInput);
    EXPECT_FALSE(holder->isInvincible);
    EXPECT_EQ(peer.panels.Take(), (Log{"hideclear", "end1"}));
}

TEST_F(TalkInput, AnswersWithoutAnOfferAreDroppedButTheirStampIsUsed) {
    battle::PlayerInputRecord r = battle::test::EmptyInputRecord();
    r.uiSelect = 0;
    r.uiSelectTick = 4;
    Tick(r);
    EXPECT_FALSE(controller->isEnterTalk);
    // The stamp counts as seen although nobody took the answer. Otherwise the stale answer would
    // enter the next offer by itself.
    EXPECT_EQ(input->uiSelectTickKey, 4);
    controller->AutoTalk(&npc);
    peer.panels.Take();
    Tick(r);  // the old stamp does not enter the offered talk
    EXPECT_FALSE(controller->isEnterTalk);
    EXPECT_TRUE(peer.panels.Take().empty());
}

}  // namespace
