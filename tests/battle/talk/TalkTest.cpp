/*
 * Plays whole talks against small JSON trees and compares the panel log and the characters' state
 * with what each step should leave. AutoTalk starts the NPC's tree, SetTalkSelect passes on the
 * chosen answer, and SetOtherMessage carries the cards picked for a card shop. Time stands still
 * unless a test calls Advance, so an NPC that has just finished a talk stays busy until then. Take
 * empties the log as it reads it, so each expectation covers just the steps since the previous
 * Take.
 */
#include "TalkTestSupport.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "common/TreePaths.h"

using namespace talktest;

namespace {

TEST(TalkTest, ScriptedTalkFromFirstLineToFinish) {
    World w(T("NPCTalk", "line", "\"Int32[]probability\":[100],\"String[]talkArray\":[\"hello\"],\"BooleanmultiResult\":false",
              kAnswers));
    w.c1->AutoTalk(&w.npc);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 npc:hello", "1 answers:yes;no;"}));
    // Expected false although the answers are already on show, so this flag does not tell whether
    // a talk is open.
    EXPECT_FALSE(w.c1->isEnterTalk);
    w.c1->SetTalkSelect(0);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"begin1", "select:0", "end1"}));
    EXPECT_FALSE(w.c1->isEnterTalk);
    EXPECT_TRUE(w.p1.input);
    EXPECT_FALSE(w.p1.invincible);
    EXPECT_EQ(w.c1->curTalker, nullptr);
    // Busy for one more second.
    EXPECT_FALSE(w.npc.CanTalk());
    // The busy second ends exactly here: a timer is due when its deadline is equal to the clock,
    // not just when it is past.
    w.peer.Advance(FP(1));
    EXPECT_TRUE(w.npc.CanTalk());
}

// The answers' panel data is kept from talk to talk: a later, shorter talk shows only its own.
TEST(TalkTest, ALaterTalksAnswersShowNothingOfAnEarlierOnes) {
    {
        // The inner braces destroy this world with its peer and recorder. A leftover answer could
        // then reach the second log only through state that outlives a World, which is what the
        // test is after. Three answers followed by one make a leftover visible.
        World w(T("PlayerTalk", "ask",
                  "\"String[]talkArray\":[\"Talk_Merchant_Heal_Long\",\"Talk_Merchant_Leave_Long\",\"third\"]",
                  Finish() + "," + Finish() + "," + Finish()));
        w.c1->AutoTalk(&w.npc);
        EXPECT_EQ(w.peer.panels.Take(), (Log{"1 answers:Talk_Merchant_Heal_Long;Talk_Merchant_Leave_Long;third;"}));
        w.c1->SetTalkSelect(1);
    }
    World w(T("PlayerTalk", "ask", "\"String[]talkArray\":[\"ok\"]", Finish()));
    w.c1->AutoTalk(&w.npc);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 answers:ok;"}));
}

TEST(TalkTest, SecondPlayerIsDroppedWhileTheNpcIsBusy) {
    World w(kAnswers);
    w.c1->AutoTalk(&w.npc);
    w.c2->AutoTalk(&w.npc);
    // Panels only on the peer of the player who talks.
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 answers:yes;no;"}));
    w.c1->SetTalkSelect(5);  // beyond the children: the last one
    // The NPC turned the second player away, so this selection has no talk to act on and must
    // leave both the player and the NPC as they were.
    w.c2->SetTalkSelect(0);
    EXPECT_FALSE(w.c2->isEnterTalk);
    EXPECT_TRUE(w.npc.isTalking);
}

TEST(TalkTest, TreeWithoutFinishEndsTheTalk) {
    // The wait of 0 ends without any Advance, so the tree runs out inside SetTalkSelect. Running
    // out must release the player just as TalkFinish does: input back on and no current talker.
    World w(T("PlayerTalk", "ask", "\"String[]talkArray\":[\"ok\"]",
              T("TreeWright.Runtime.Tasks.Wait", "nothing", "\"Int32waitTime\":0")));
    w.c1->AutoTalk(&w.npc);
    w.c1->SetTalkSelect(0);
    EXPECT_FALSE(w.c1->isEnterTalk);
    EXPECT_TRUE(w.p1.input);
    EXPECT_EQ(w.c1->curTalker, nullptr);
}

// Without a record the count belongs to the NPC, so the first player's visit already sends the
// second one to the limit child. With a record it is kept per player: the second player first gets
// "again", and "limit" only on the next visit.
TEST(TalkTest, FrequencyLimitsPerNpcAndPerPlayer) {
    struct Case {
        bool record;
        Log secondPlayer;
    };
    for (const Case& c : {Case{false, {"2 answers:limit;"}}, Case{true, {"2 answers:again;"}}}) {
        const std::string rec = c.record ? "true" : "false";
        const std::string ask1 = T("PlayerTalk", "a1", "\"String[]talkArray\":[\"again\"]", Finish());
        const std::string ask2 = T("PlayerTalk", "a2", "\"String[]talkArray\":[\"limit\"]", Finish());
        // The first player is made remote, which makes the second one local. Their panels are the
        // ones under test, and a remote player's talk logs none.
        World w(T("TalkFrequencyTalk", "freq", "\"Int32index\":7,\"BooleanIsRecord\":" + rec, ask1 + "," + ask2), 5,
                false);
        w.c1->AutoTalk(&w.npc);
        w.c1->SetTalkSelect(0);
        // The NPC is busy for a second after a talk; without this step the next AutoTalk would be
        // turned away and log nothing.
        w.peer.Advance(FP(1));
        w.peer.panels.Take();
        w.c2->AutoTalk(&w.npc);
        EXPECT_EQ(w.peer.panels.Take(), c.secondPlayer) << rec;
        w.c2->SetTalkSelect(0);
        w.peer.Advance(FP(1));
        w.peer.panels.Take();
        w.c2->AutoTalk(&w.npc);
        EXPECT_EQ(w.peer.panels.Take(), (Log{"2 answers:limit;"})) << rec;
    }
}

TEST(TalkTest, SetTalkTreeClearsThePerPlayerCounts) {
    World w(T("TalkFrequencyTalk", "freq", "\"Int32index\":7,\"BooleanIsRecord\":true", Finish() + "," + Finish()));
    w.c1->AutoTalk(&w.npc);
    w.c1->SetTalkSelect(0);
    ASSERT_TRUE(w.npc.talkNameDic.has_value());
    // The key pairs PlayerId, which is the holder index times ten, with the task's index field:
    // holder 1 and index 7 give {10, 7}.
    EXPECT_EQ((w.npc.talkNameDic->at({10, 7})), 1);
    w.npc.SetTalkTree("tree");
    EXPECT_FALSE(w.npc.talkNameDic.has_value());
}

TEST(TalkTest, WaitTalkContinuesOnTheTimer) {
    World w(T("PlayerTalk", "ask", "\"String[]talkArray\":[\"go\"]",
              T("WaitTalk", "wait", "\"Int32waitTime\":1500",
                T("PlayerTalk", "ask2", "\"String[]talkArray\":[\"after\"]", Finish()))));
    w.c1->AutoTalk(&w.npc);
    w.c1->SetTalkSelect(0);
    w.peer.panels.Take();
    // The wait is in milliseconds: 1500 is still pending after one second and comes due at exactly
    // 1.5, when the next answers appear with no further input.
    w.peer.Advance(FP(1));
    EXPECT_TRUE(w.peer.panels.Take().empty());
    w.peer.Advance(FP(1) / 2);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 answers:after;"}));
}

TEST(TalkTest, OpenNotificationOnlyForTheTalkingPlayer) {
    struct Case {
        int type;
        bool local;
        Log expected;
    };
    for (const Case& c : {Case{12, true, {"open:1/3"}}, Case{4, false, {}}, Case{4, true, {"open:4/3"}}, Case{15, true, {"open:15/3"}},
                          Case{15, false, {}}}) {
        // Indexed by the notification's number, with blanks for numbers no case uses. The tree
        // names the notification while the panel receives its number, so type 4 writes
        // "DollMachineNotification" and expects "open:4/3".
        static constexpr const char* kNames[] = {"CharacterNotification", "", "", "", "DollMachineNotification",
                                                 "", "", "", "", "", "", "", "NewDeepDarkNotification", "", "",
                                                 "EnterTrainingGround"};
        World w(T("OpenNotificationTalk", "open",
                  std::string("\"NotificationTypenotification\":\"") + kNames[c.type] + "\",\"Int32param\":3",
                  T("PlayerTalk", "ask", "\"String[]talkArray\":[\"x\"]", Finish())),
                5, c.local);
        w.c1->AutoTalk(&w.npc);
        Log log = w.peer.panels.Take();
        // rfind with position 0 can match only at the start, so this drops every entry that lacks
        // the "open:" prefix, such as the answers that follow.
        std::erase_if(log, [](const std::string& s) { return s.rfind("open:", 0) != 0; });
        EXPECT_EQ(log, c.expected) << c.type;
    }
}

// The training room's lobby NPC greets, and its first answer asks for the training ground (type
// 15, param 0) as the talk ends; its second leaves without a panel.
TEST(TalkTest, TheTrainingRoomsLobbyNpcOffersTheTrainingGround) {
    std::ifstream in(tree_paths::AssetsDir() + "/AITree/TalkTree/LobbyTalk/AragornTalk.json", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    for (const auto& [answer, expected] : {std::pair<int, Log>{0, {"begin1", "select:0", "open:15/0", "end1"}},
                                           std::pair<int, Log>{1, {"begin1", "select:1", "end1"}}}) {
        SCOPED_TRACE(answer);
        // The NPC needs a tree under this name while the world is built; a lone finish task fills
        // the place until the parsed one is moved in. The text is parsed again for each answer
        // because the move uses the tree up.
        World w(Finish());
        std::string error;
        std::optional<TreeAsset> tree = TreeAsset::FromFileText("tree", text.str(), error);
        ASSERT_TRUE(tree) << error;
        // In place: the NPC's behaviour already points at the asset its name found.
        w.peer.assets.at("tree") = std::move(*tree);
        w.c1->AutoTalk(&w.npc);
        EXPECT_EQ(w.peer.panels.Take(),
                  (Log{"1 npc:Talk_AragornLobby_Hello", "1 answers:Talk_AragornLobby_Training;Talk_Lobby_Leave;"}));
        w.c1->SetTalkSelect(answer);
        EXPECT_EQ(w.peer.panels.Take(), expected);
    }
}

// Three offers are shown but there are four children: the last is the branch for a player who
// comes back.
const std::string kCardShop =
    T("CardShopTalk", "cs", "\"StringcardShopConfig\":\"cs\"",
      Finish() + "," + Finish() + "," + Finish() + "," + Finish());

TEST(TalkTest, CardShopRemovesCardsForTheChosenPrice) {
    World w(kCardShop);
    w.p1.cards = {"a", "b", "c", "d", "e"};
    w.c1->AutoTalk(&w.npc);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 offer:20 gold / 3;30 hp / 3;no;"}));
    w.c1->SetTalkSelect(0);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"begin1", "select:0", "1 clear:3"}));
    // The message lists card positions separated by "$". Positions 4 and 1 are "e" and "b", so
    // "a", "c" and "d" remain. Two cards are accepted although the panel allows three, and the
    // price stays 20: 100 - 20 = 80.
    w.c1->SetOtherMessage("4$1");
    EXPECT_EQ(w.p1.cards, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(w.p1.gold, 80);
    EXPECT_FALSE(w.c1->isEnterTalk);
    w.peer.Advance(FP(1));
    w.c1->AutoTalk(&w.npc);  // a second visit: child 3
    EXPECT_TRUE(w.npc.talkedHolderList.has_value());
}

TEST(TalkTest, CardShopRetestsThePriceBeforeCharging) {
    World w(kCardShop);
    w.p1.cards = {"a", "b"};
    w.c1->AutoTalk(&w.npc);
    w.c1->SetTalkSelect(0);
    w.p1.gold = 5;  // spent while the panel was open
    w.c1->SetOtherMessage("0");
    EXPECT_EQ(w.p1.gold, 5);
    EXPECT_EQ(w.p1.cards.size(), 2U);
    // A refused deal must not be remembered as a visit, or the player would be sent to the
    // returning customer's branch without having bought anything.
    EXPECT_FALSE(w.npc.talkedHolderList.has_value());
}

TEST(TalkTest, TwoPeersAgreeOverAScriptedTalk) {
    const std::string tree =
        T("NPCTalk", "line", "\"Int32[]probability\":[30,70],\"String[]talkArray\":[\"a\",\"b\"]",
          kCardShop + "," + kCardShop);
    // Same tree and seed, but the talking player is local on one peer and remote on the other. The
    // weighted line is drawn from the seed, so game state has to match while panels may differ.
    World a(tree, 11, true), b(tree, 11, false);
    for (World* w : {&a, &b}) {
        w->p1.cards = {"x", "y", "z"};
        w->c1->AutoTalk(&w->npc);
        w->c1->SetTalkSelect(1);
        w->c1->SetOtherMessage("2$0");
    }
    EXPECT_EQ(a.p1.cards, b.p1.cards);
    EXPECT_EQ(a.p1.hp, b.p1.hp);
    // The second offer costs 30 hit points and is not doubled like gold: 50 - 30 = 20.
    EXPECT_EQ(a.p1.hp, 20);
    EXPECT_EQ(a.c1->isEnterTalk, b.c1->isEnterTalk);
    // The recorder also logs selections and talk begin and end, so an empty log means the remote
    // peer ran the whole talk without touching a panel.
    EXPECT_TRUE(b.peer.panels.log.empty());
}

}  // namespace
