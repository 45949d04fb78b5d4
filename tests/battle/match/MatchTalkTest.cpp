// The match's talk parts on real characters: a hero's talk controller sees the cards and the
// weapon of the hero's equipment manager, so the card shop offers the hero's own picked-up cards
// and gives up the chosen ones on both peers.
#include <map>
#include <string>
#include <vector>

#include "battle/equipment/EquipmentManager.h"
#include "battle/levelobjects/LevelObjectsPeers.h"
#include "battle/match/MatchEquipment.h"
#include "battle/match/MatchTalk.h"
#include "battle/talk/TalkTestSupport.h"

namespace match {
namespace {

using battle::PropertyHolder;
using battle::equipment::EquipmentManager;
using battle::level::test::LevelObjectsPeers;
using battle::level::test::Peer;

// The card shop's panels of one peer: what the clear-card choice was offered.
class ShopPanels final : public battle::talk::ITalkPanels {
public:
    void NewNpcTalk(battle::talk::ITalkCharacter&, battle::talk::NPCTalker&, const std::string&) override {}
    void NewPlayerTalk(battle::talk::ITalkCharacter&, battle::talk::NPCTalker*, const battle::talk::SelectItemData&) override {}
    void PlayerTalk(battle::talk::ITalkCharacter&, const std::vector<std::string>&, const std::vector<bool>&) override {}
    void NewSelect(int) override {}
    void TalkBegin(int) override {}
    void TalkEnd(int) override {}
    void ShowClearCard(battle::talk::ITalkCharacter& player, int count, int) override {
        // Copies the ids while the choice is being offered, before the chosen cards leave the
        // hand.
        offeredCards = player.PickUpCardIds();
        offeredCount = count;
    }
    void HideClearCard() override {}
    void OpenNotification(int, int) override {}
    std::vector<std::string> offeredCards;
    // Stays at -1 until the panel is shown, which tells a peer that was never asked from one
    // offered a count of 0.
    int offeredCount = -1;
};

// Installs its peer's talk scene as the heroes of that peer start: each client installs its own,
// and the two peers of the test start their heroes in turn.
class PeerTalkInstaller final : public sim::TandemBehaviour {
public:
    // Both pointers are filled in by decorateHero and point into the peer's ShopTalk, which must
    // outlive the hero.
    void OnSyncedStart() override { MatchTalk::Set(scene, runtime, {}); }
    battle::talk::ITalkScene* scene = nullptr;
    battle::ai::BehaviorManager* runtime = nullptr;
};

// What one peer needs for a talk. The talker is declared last and so destroyed first, as it is
// built on the scene and the body above it.
struct ShopTalk {
    talktest::Peer scene{7};
    battle::ai::BehaviorManager runtime;
    ShopPanels panels;
    talktest::Character npcBody{9, false};
    std::unique_ptr<battle::talk::NPCTalker> npc;
};

class MatchTalkCards : public LevelObjectsPeers {
protected:
    void SetUp() override {
        LevelObjectsPeers::SetUp();
        // Being static, this is built in the first SetUp and kept until the program ends, so the
        // registration is made once for all tests of the fixture.
        static talktest::Registered registered;
        battle::equipment::EquipmentServices::Set(&equipment_);
        decorateHero = [this](engine::GameObject& o) {
            // A hero belongs to b if it stands in the scene of b's manager; any other scene counts
            // as a's.
            ShopTalk& t = talks[o.GetScene() == b.manager->GetGameObject().GetScene() ? &b : &a];
            auto& installer = o.AddComponent<PeerTalkInstaller>();
            installer.scene = &t.scene;
            installer.runtime = &t.runtime;
            o.AddComponent<EquipmentManager>();
        };
        finishHero = [](engine::GameObject& o) { o.AddComponent<TalkControllerBehaviour>(); };
        for (Peer* p : {&a, &b}) {
            ShopTalk& t = talks[p];
            t.scene.panelsOverride = &t.panels;
            // The 2 reaches the panel as the number of cards to give up. The 10 fits the price of
            // one card: giving up two takes 20 from the hero's money.
            t.scene.cardShop = battle::talk::CardShopRow{{0}, {10}, 2};
            t.scene.AddTree("shop", talktest::T("CardShopTalk", "cs", "\"StringcardShopConfig\":\"cs\"",
                                                talktest::Finish() + "," + talktest::Finish() + "," +
                                                    talktest::Finish() + "," + talktest::Finish()));
            t.npc = std::make_unique<battle::talk::NPCTalker>(t.scene, &t.npcBody);
            t.npc->SetTalkTree("shop");
        }
        // The script is set once and forwards to play, which a test fills in after StartLevel;
        // ticks before that do nothing.
        script = [this](Peer& p, int tick) {
            if (play) play(p, tick);
        };
    }
    void TearDown() override {
        // The heroes' talk controllers leave the talk runtimes they joined, so they go first:
        // the worlds outlive this fixture's members.
        for (engine::Scene* scene : world.World().LoadedScenes()) {
            for (std::size_t i = 0; i < scene->RootCount(); ++i) {
                // Destroyed at once rather than at the end of a frame, so the controllers are gone
                // before the runtimes they joined.
                if (auto* talk = scene->Root(i).GetComponent<TalkControllerBehaviour>()) world.World().DestroyImmediate(*talk);
            }
        }
        MatchTalk::Set(nullptr, nullptr, {});
        battle::equipment::EquipmentServices::Set(nullptr);
        LevelObjectsPeers::TearDown();
        // Cleared last, since the installers on the heroes hold pointers into these entries.
        talks.clear();
    }

    static EquipmentManager& Hand(PropertyHolder& h) { return *h.GetComponent<EquipmentManager>(); }
    static battle::talk::BaseTalkController& Controller(PropertyHolder& h) {
        battle::talk::BaseTalkController* c = TalkControllerBehaviour::Of(h);
        // An ASSERT cannot be used in a function that returns a value, so a missing controller
        // ends the test through an exception that names the hero.
        if (!c) throw std::runtime_error("no talk controller on hero " + std::to_string(h.index));
        return *c;
    }
    static std::vector<std::string> CardIds(PropertyHolder& h) {
        std::vector<std::string> ids;
        // A hand may have no list yet, which reads as no cards. The ids keep the order of the
        // hand, so comparisons check order as well as content.
        if (Hand(h).pickUpCardList) {
            for (const auto& card : *Hand(h).pickUpCardList) ids.push_back(card->row->ID);
        }
        return ids;
    }

    MatchEquipmentServices equipment_;
    // Map entries stay where they are when others are added, so the pointers taken into a ShopTalk
    // remain valid.
    std::map<Peer*, ShopTalk> talks;
    std::function<void(Peer&, int)> play;
};

// Runs the purchase in steps ten ticks apart on both peers: fill the hand, start the talk, pick
// the first option, then name the cards to give up. Each step relies on the one before it having
// taken effect.
TEST_F(MatchTalkCards, TheCardShopOffersTheHerosOwnCardsAndBothPeersGiveUpTheChosenOnes) {
    StartLevel([](Peer&, engine::Scene&) {});
    play = [this](Peer& p, int tick) {
        PropertyHolder& hero = *p.Hero(1);
        if (tick == 20) {
            hero.addPickUpCardMaxNum = 5;
            hero.moneyData.emplace().money = 100;
            for (const char* id : {"Card_1", "Fire_Card1", "Fire_Card2", "Fire_Card3"}) {
                // PickUpCard takes no argument; it picks up the card set here, so this must be
                // renewed for each id.
                Hand(hero).curReadingCard = config::CardConfig::Current().Get(id);
                // A failed ASSERT leaves only this lambda, not the test, so the later ticks still
                // run.
                ASSERT_TRUE(Hand(hero).PickUpCard()) << id;
            }
        }
        if (tick == 30) Controller(hero).AutoTalk(talks[&p].npc.get());
        if (tick == 40) Controller(hero).SetTalkSelect(0);
        // The message names positions in the offered list: 2 is Fire_Card2 and 0 is Card_1, which
        // leaves Fire_Card1 and Fire_Card3.
        if (tick == 50) Controller(hero).SetOtherMessage(std::string("2$0"));
    };
    RunTo(60);
    EXPECT_EQ(talks[&a].panels.offeredCards, (std::vector<std::string>{"Card_1", "Fire_Card1", "Fire_Card2", "Fire_Card3"}));
    EXPECT_EQ(talks[&a].panels.offeredCount, 2);
    EXPECT_EQ(talks[&b].panels.offeredCount, -1) << "the choice is the talking player's, on his own peer";
    for (Peer* p : {&a, &b}) {
        // Makes this peer's manager the current one before its heroes are read, since the two
        // peers share one process.
        p->manager->Activate();
        PropertyHolder& hero = *p->Hero(1);
        EXPECT_EQ(CardIds(hero), (std::vector<std::string>{"Fire_Card1", "Fire_Card3"})) << (p == &a ? "a" : "b");
        // 100 less two cards at 10 each.
        EXPECT_EQ(hero.money(), 80);
        EXPECT_FALSE(Controller(hero).isEnterTalk);
    }
}

// The talks' other questions of a hero: his weapon, a card by id, a card taken into the hand.
TEST_F(MatchTalkCards, TheTalkerSeesTheHerosWeaponAndFindsAndTakesCards) {
    StartLevel([](Peer&, engine::Scene&) {});
    std::map<Peer*, std::vector<int>> found;
    play = [&](Peer& p, int tick) {
        if (tick != 20) return;
        PropertyHolder& hero = *p.Hero(1);
        hero.addPickUpCardMaxNum = 5;
        MatchTalkEquipment talker(hero);
        EXPECT_EQ(talker.WeaponName(), "") << "no weapon in hand";
        talker.PickUpCard("Fire_Card1");
        // An unknown id is passed over without an exception and adds nothing, so the count below
        // is 2 after three calls.
        talker.PickUpCard("NoSuchCard");
        talker.PickUpCard("Card_1");
        // Read before the throw, while the hand is Fire_Card1, Card_1. FindCard gives a position,
        // so Card_1 is at 1, and -1 stands for a card not held.
        found[&p] = {talker.PickUpCardNum(), talker.FindCard("Card_1"), talker.FindCard("Fire_Card2")};
        // Removes Fire_Card1 from position 0, leaving Card_1 as the whole hand.
        talker.ThrowPickUpCard(0);
    };
    RunTo(30);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(found[p], (std::vector<int>{2, 1, -1}));
        EXPECT_EQ(CardIds(*p->Hero(1)), (std::vector<std::string>{"Card_1"})) << "thrown without a pick-up left behind";
        EXPECT_TRUE(MadeOf<battle::level::BaseTrigger>(*p).empty());
    }
}

}  // namespace
}  // namespace match
