/*
 * Runs the talk steps that cost, give or change something, on trees written as JSON text. A
 * typical test builds a World, starts the talk with AutoTalk, answers with SetTalkSelect and
 * compares panels, effects and the player's belongings. Take and TakeEffects empty their logs, so
 * a comparison covers what happened since the one before. Later tests join talk trees to the
 * headless AI scene and run two peers side by side. The last ones read table rows and a tree's
 * binary form back.
 */
#include "TalkTestSupport.h"

#include "battle/ai/HeadlessAiScene.h"

using namespace talktest;

namespace {

// A question whose only answer is its own name. When the panel shows "c2", the step above has
// chosen child 2, so the tests can read the branch off the panel.
std::string Child(int i) { return T("PlayerTalk", "c" + std::to_string(i), "\"String[]talkArray\":[\"c" + std::to_string(i) + "\"]", Finish()); }

std::string Children(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + Child(i);
    return s;
}

// Options: 50 base gold (100 in this level), 30 hit points, the sword, card "c1", a free one.
PayRow FivePayments() {
    // The lists run side by side: position i of each describes option i. Option 0 is type 0,
    // amount 50, text "gold", sound "coin"; option 2 is type 3 and asks for the item "Sword".
    return PayRow{"p", {0, 1, 3, 4, 2}, {50, 30, 0, 0, 0}, {"", "", "Sword", "c1", ""},
                  {"gold", "", "", "", "free"}, {"coin", "", "", "", ""}, {}};
}

// With multiResult each option has its own child and the refusal comes after the last one, so five
// options need six children. Without it, child 0 means paid and child 1 means refused.
std::string PayTree(bool multiResult, int children) {
    return T("PayTalk", "pay",
             std::string("\"String[]payConfig\":[\"p\"],\"BooleanmultiResult\":") + (multiResult ? "true" : "false"),
             Children(children));
}

TEST(TalkServiceTasksTest, PayTalkGreysWhatThePlayerCannotPayAndChargesTheChosenOption) {
    struct Case {
        int answer;
        std::string child;  // the answers the branch shows
        Log effects;
        int gold, hp;
        std::string weapon;
        std::vector<std::string> cards, npcCards;
    };
    // Each case runs in a fresh world. The first costs 50 doubled to 100, which takes all the
    // gold. Index 1 is greyed on the panel but can still arrive as an answer, so the step itself
    // has to turn it into the refusal, as it does for -1. The free option takes nothing from the
    // player and still counts as paid.
    const std::vector<Case> cases = {
        {0, "c0", {"sound:coin", "1 paid:p"}, 0, 30, "Sword", {"c1"}, {}},
        // 30 - 1 is below 30: a payment never kills, so this is "no".
        {1, "c5", {}, 100, 30, "Sword", {"c1"}, {}},
        {2, "c2", {"1 paid:p"}, 100, 30, "", {"c1"}, {}},
        {3, "c3", {"1 paid:p"}, 100, 30, "Sword", {}, {}},
        {4, "c4", {"1 paid:p"}, 100, 30, "Sword", {"c1"}, {"BloodMageInGuideCard"}},
        {5, "c5", {}, 100, 30, "Sword", {"c1"}, {}},
        {-1, "c5", {}, 100, 30, "Sword", {"c1"}, {}},
    };
    for (const Case& c : cases) {
        World w(PayTree(true, 6));
        w.peer.pays["p"] = FivePayments();
        // Exactly the price of option 1, to test the limit: 30 hit points do not pay for 30.
        w.p1.hp = 30;
        w.p1.cards = {"c1"};
        w.c1->AutoTalk(&w.npc);
        // Options 2 and 3 have no text of their own and show the item's name instead. Option 1 has
        // neither text nor item, so the marker for a missing text appears. The last entry is the
        // refusal, which the step adds itself.
        EXPECT_EQ(w.peer.panels.Take(),
                  (Log{"1 answers:gold=100;p.Talk_I2Localize没有配置(grey)=30;Sword_Name=1;c1_Name=1;free=0;不了;"}));
        w.c1->SetTalkSelect(c.answer);
        Log shown = w.peer.panels.Take();
        // Only the last panel line matters here: it is the question of the chosen branch, shown
        // after the lines about the selection.
        EXPECT_EQ(shown.back(), "1 answers:" + c.child + ";") << c.answer;
        EXPECT_EQ(w.peer.TakeEffects(), c.effects) << c.answer;
        EXPECT_EQ(w.p1.gold, c.gold) << c.answer;
        EXPECT_EQ(w.p1.hp, c.hp) << c.answer;
        EXPECT_EQ(w.p1.weapon, c.weapon) << c.answer;
        EXPECT_EQ(w.p1.cards, c.cards) << c.answer;
        EXPECT_EQ(w.npcChar.cards, c.npcCards) << c.answer;
    }
}

TEST(TalkServiceTasksTest, PayTalkTestsThePaymentAgainWhenTheAnswerComes) {
    World w(PayTree(false, 2));
    w.peer.pays["p"] = FivePayments();
    w.c1->AutoTalk(&w.npc);
    w.peer.panels.Take();
    // One short of the doubled price of 100. The offer was payable when shown, so the refusal
    // below can only come from a second test at the answer.
    w.p1.gold = 99;  // spent elsewhere while the offer was shown
    w.c1->SetTalkSelect(0);
    EXPECT_EQ(w.peer.panels.Take().back(), "1 answers:c1;");  // without multiResult: 1 is "no"
    EXPECT_EQ(w.p1.gold, 99);
    EXPECT_TRUE(w.peer.TakeEffects().empty());
}

TEST(TalkServiceTasksTest, PayTalkAsksEveryPlayerForTheSamePaymentAndNamesMissingTexts) {
    // The false makes player 2 the local one. He is the one who talks here, and without it his
    // panels would stay empty.
    World w(T("PayTalk", "pay", "\"Int32index\":4,\"String[]payConfig\":[\"a\",\"b\"],\"Int32[]probability\":[50,50]",
              Children(2)),
            3, false);
    // Five hit points less the reduction of 5 gives the 0 shown in the offer.
    w.peer.pays["a"] = PayRow{"a", {1}, {5}, {}, {}, {}, {7}};
    w.peer.pays["b"] = w.peer.pays["a"];
    // The two rows differ only in their ID, so the ID in the missing-text marker tells which one
    // was drawn.
    w.peer.pays["b"].ID = "b";
    w.c2->AutoTalk(&w.npc);
    const Log first = w.peer.panels.Take();
    ASSERT_TRUE(w.npc.payDic.has_value());
    // The draw is kept on the NPC under the step's own index, 4, as a position in payConfig.
    const int chosen = w.npc.payDic->at(4);
    const std::string id = chosen == 0 ? "a" : "b";
    // Reduction type 7 takes 5 off in the test character.
    EXPECT_EQ(first, (Log{"2 answers:" + id + ".Talk_I2Localize没有配置=0;不了;"}));
    w.c2->EndAutoTalk();
    w.peer.panels.Take();
    // The rows have equal weights, so a new draw at each talk would agree with the first five
    // times running only once in 32 runs. Each offer is ended before the next starts.
    for (int i = 0; i < 5; ++i) {
        w.c2->AutoTalk(&w.npc);
        w.c2->EndAutoTalk();
        EXPECT_EQ(w.npc.payDic->at(4), chosen);
    }
    // The text on the panel must repeat as well, not just the stored position.
    EXPECT_EQ(w.peer.panels.Take().front(), first.front());
}

// Runs a step by hand: the first evaluation, then the one after an answer.
struct StepRunner {
    // Does by hand what loading a tree would do. The talker and the owner are set before the step
    // wakes and starts, because the step reaches its NPC through its owner. Both arguments are
    // kept by reference and must outlive the runner.
    explicit StepRunner(World& w, BaseTalk& step) : world(w), task(step) {
        w.c1->talkTree.npcTalker = &w.npc;
        task.owner = &w.c1->talkTree;
        task.OnAwake();
        task.OnStart();
    }
    // Puts the answer straight into the tree, past the controller, and evaluates the step once
    // more. The result is the child the step would run next.
    int Answer(int index) {
        world.c1->talkTree.selectIndex = index;
        return task.CurrentChildIndex();
    }
    World& world;
    BaseTalk& task;
};

TEST(TalkServiceTasksTest, ShopTalkKeepsTheNpcsShopAndBuysWhatThePlayerCanPay) {
    // The tree only serves to build the world; the shop step below is not part of it.
    World w(kAnswers);
    w.peer.shops["s1"] = ShopRow{{3, 4}, {"potion", "sword"}, {10, 80}};
    ShopTalk shop;
    shop.shopConfigArray = {"s0", "s1"};
    // The weights belong to the shops by position. With 0 and 100 the draw has to give "s1",
    // whatever the random state is.
    shop.shopConfigProbabilityList = {0, 100};
    StepRunner run(w, shop);
    EXPECT_EQ(w.npc.shopConfig, std::optional<std::string>("s1"));
    EXPECT_EQ(shop.CurrentChildIndex(), 0);  // the first evaluation runs child 0 at once
    // The shop use starts with the offer, its goods shown to the player.
    EXPECT_EQ(w.peer.TakeEffects(), (Log{"1 beginshop", "1 showshop/potion/sword"}));
    struct Case {
        int slot;
        Log effects;
        int gold;
    };
    // Prices are doubled by the level: 20 and 160.
    for (const Case& c : {Case{0, {"1 item:3/potion", "1 buy:3/20", "1 endshop"}, 80}, Case{1, {"1 endshop"}, 80},
                          Case{-1, {"1 endshop"}, 80}, Case{7, {"1 endshop"}, 80}}) {
        // The cases share one world, so the gold carries over: 100 - 20 = 80, and then 160 is too
        // much for slot 1. Slots -1 and 7 lie outside the two goods and buy nothing. Child 0
        // follows in each case, and the use of the shop is closed each time.
        EXPECT_EQ(run.Answer(c.slot), 0);
        EXPECT_EQ(w.peer.TakeEffects(), c.effects) << c.slot;
        EXPECT_EQ(w.p1.gold, c.gold) << c.slot;
    }
    // The next player meets the same shop; a shop without a row shows nothing.
    w.npc.shopConfig = "s0";
    ShopTalk again;
    // Offers only "s1", so a new draw would overwrite the NPC's "s0" and be noticed below.
    again.shopConfigArray = {"s1"};
    // The runner is gone after this line, but the owner it gave the step stays set, so the step
    // can still be evaluated.
    StepRunner(w, again);
    EXPECT_EQ(w.npc.shopConfig, std::optional<std::string>("s0"));
    EXPECT_EQ(again.CurrentChildIndex(), 0);
    // The use of the shop begins even without a row; only the line that shows the goods is absent.
    EXPECT_EQ(w.peer.TakeEffects(), (Log{"1 beginshop"}));
}

// In a loaded tree: the goods question under the shop waits; the answer buys once, and the
// talk ends with the question's branch.
TEST(TalkServiceTasksTest, ShopTalkInATreeBuysTheAnsweredSlotOnce) {
    // The question lists the goods in the order of the shop row, so the index of the answer is
    // also the slot to buy.
    const std::string goods = "\"String[]talkArray\":[\"potion\",\"sword\"]";
    struct Case {
        std::string question;  // the shop's child
        std::vector<int> answers;
        Log effects;  // after the offer's effects
        int gold;
        bool talking;  // still in the talk after the last answer
    };
    for (const Case& c : {
             // Buys and leaves: the question's branch finishes the talk.
             Case{T("PlayerTalk", "goods", goods + ",\"BooleanmultiResult\":false", Finish()), {0},
                  {"1 item:3/potion", "1 buy:3/20", "1 endshop"}, 80, false},
             // Too dear: nothing bought, the use still ends.
             Case{T("PlayerTalk", "goods", goods + ",\"BooleanmultiResult\":false", Finish()), {1}, {"1 endshop"}, 100, false},
         }) {
        World w(T("ShopTalk", "shop", "\"String[]shopConfigArray\":[\"s1\"]", c.question));
        // With the level's doubling the prices are 20 and 160. Against 100 gold, slot 0 leaves 80
        // and slot 1 cannot be paid.
        w.peer.shops["s1"] = ShopRow{{3, 4}, {"potion", "sword"}, {10, 80}};
        w.c1->AutoTalk(&w.npc);
        EXPECT_EQ(w.peer.TakeEffects(), (Log{"1 beginshop", "1 showshop/potion/sword"}));
        for (int a : c.answers) w.c1->SetTalkSelect(a);
        EXPECT_EQ(w.peer.TakeEffects(), c.effects) << c.question;
        EXPECT_EQ(w.p1.gold, c.gold) << c.question;
        // Both cases end the talk, whether something was bought or not: the branch under the
        // question finishes it.
        EXPECT_EQ(w.c1->isEnterTalk, c.talking) << c.question;
    }
}

TEST(TalkServiceTasksTest, ShopRefreshSpecialSceneAndAnimatorSteps) {
    World w(T("ShopRefershTalk", "refresh", "\"StringPrefebId\":\"Smith\"",
              T("SetSpecialSceneTalk", "scene", "\"Int32[]probability\":[0,100],\"String[]specialScene\":[\"A\",\"B\"]",
                T("SetNPCAnimator", "anim", "\"AnimatorParamanimatorParam\":\"BeHit\"", kAnswers))));
    // One call runs all three steps, because none of them waits for an answer. The talk stops only
    // at the question below them, so the effects must be there in the order of the tree.
    w.c1->AutoTalk(&w.npc);
    EXPECT_EQ(w.peer.TakeEffects(), (Log{"refresh:Smith", "scene:B"}));
    // The parameter named "BeHit" in the tree reaches the animator as the number 3.
    EXPECT_EQ(w.npcChar.animator.at("TalkAnimatorParam"), 3);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 answers:yes;no;"}));
}

TEST(TalkServiceTasksTest, AddBuffSkillTalkGivesTheDrawnBuffOrSkill) {
    struct Case {
        std::string fields;
        Log effects;
        bool mixed;
    };
    // Weights 0 and 100 always draw position 1. Both lists are read at that one position, so the
    // first case gives the buff "b1" and must not give the skill "s0".
    const std::string pick = "\"Int32[]probability\":[0,100],";
    for (const Case& c : {Case{pick + "\"String[]buffSkill\":[\"\",\"b1\"],\"String[]skill\":[\"s0\",\"\"]", {"1 buff:b1"}, false},
                          Case{pick + "\"String[]buffSkill\":[\"b0\",\"\"],\"String[]skill\":[\"\",\"s1\"]", {"1 skill:s1"}, false},
                          Case{pick + "\"String[]buffSkill\":[\"\",\"b1\"],\"BooleanisNPCUse\":true", {"9 buff:b1"}, false},
                          Case{pick + "\"String[]buffSkill\":[\"\",\"b1\"],\"BooleanIsComposite\":true,\"StringsoundEffect\":\"ding\"",
                               {"1 buff:b1", "sound:ding"}, true}}) {
        // The question in front keeps the talk waiting, which lets the test see that nothing is
        // given before the answer.
        World w(T("PlayerTalk", "ask", "\"String[]talkArray\":[\"take\"]", T("AddBuffSkillTalk", "buff", c.fields, Finish())));
        w.c1->AutoTalk(&w.npc);
        EXPECT_TRUE(w.peer.TakeEffects().empty());
        w.c1->SetTalkSelect(0);
        // The number in front is who receives it: 1 is the player, and 9 is the NPC in the case
        // with isNPCUse.
        EXPECT_EQ(w.peer.TakeEffects(), c.effects) << c.fields;
        EXPECT_EQ(w.p1.mixed, c.mixed) << c.fields;
        EXPECT_FALSE(w.c1->isEnterTalk);
    }
}

TEST(TalkServiceTasksTest, NpcLineShowsTheAnswerSetOfTheWeaponAndGivesItsBuff) {
    // The ID is what the line step's PlayerTalkArray refers to. The weapon is both the condition
    // of the set and part of its answer text, so the panel shows which set was used.
    auto set = [](int id, const std::string& weapon) {
        return T("PlayerTalk", "set" + weapon,
                 "\"ID\":" + std::to_string(id) + ",\"String[]talkArray\":[\"" + weapon + "-answer\"],\"String[]WeaponArray\":[\"" +
                     weapon + "\"]",
                 Finish());
    };
    // Tied to an answer set by position in PlayerAddBuffArray: buff 4 goes with set 2, and buff 5
    // with set 3.
    auto buff = [](int id, const std::string& name) {
        return T("AddBuffSkillTalk", "buff" + name,
                 "\"ID\":" + std::to_string(id) + ",\"Int32[]probability\":[100],\"String[]buffSkill\":[\"" + name + "\"]", Finish());
    };
    // The question "ask" is the first child and is the one the talk continues with; the sets and
    // buffs follow as siblings and are reached by their IDs. The player holds the sword, so set 3
    // and buff 5 apply. The step "more" points back to the line by ID 1 to find out which buff
    // belongs to the weapon.
    const std::string tree =
        T("NPCTalk", "line",
          "\"ID\":1,\"Int32[]probability\":[100],\"String[]talkArray\":[\"hi\"],\"BooleanmultiResult\":false,"
          "\"BooleanIsmultiple\":true,\"PlayerTalk[]PlayerTalkArray\":[2,3],\"AddBuffSkillTalk[]PlayerAddBuffArray\":[4,5]",
          T("PlayerTalk", "ask", "\"String[]talkArray\":[\"ok\"]",
            T("AddBuffSkillTalk", "more", "\"BooleanIsMoreSelectTalk\":true,\"NPCTalkMainTalk\":1", Finish())) +
              "," + set(2, "Bow") + "," + set(3, "Sword") + "," + buff(4, "bow") + "," + buff(5, "sword"));
    for (bool local : {true, false}) {
        World w(tree, 5, local);
        w.c1->AutoTalk(&w.npc);

        // When player 2 is the local one, player 1's talk runs without showing anything on this
        // peer.
        EXPECT_EQ(w.peer.panels.Take(), local ? (Log{"1 npc:hi", "1 answers:Sword-answer;", "1 answers:ok;"}) : Log{});
        w.c1->SetTalkSelect(0);
        // The buff is simulated: every peer gives it.
        EXPECT_EQ(w.peer.TakeEffects(), (Log{"1 buff:sword"})) << local;
    }
}

TEST(TalkServiceTasksTest, NpcStartUpReadsItsTablesAndPlacement) {
    struct Case {
        // The first flag decides whether the config row is looked up at all: the last case names
        // "guard" with the flag off and gets no row, but it can still talk through its tree.
        NPCTalker::StartData data;
        bool carriedMute;
        bool canTalk, mute, hasRow;
    };
    const std::vector<Case> cases = {
        {{true, "guard", "tree", "", ""}, false, true, false, true},
        {{true, "", "", "tree", ""}, false, true, false, false},
        {{true, "", "missing", "tree", ""}, false, false, false, false},  // the builder's value wins
        {{true, "", "", "tree", "1"}, false, false, true, false},
        {{true, "", "", "tree", ""}, true, false, true, false},  // mute from the last level: no tree
        {{false, "guard", "", "tree", ""}, false, true, false, false},
    };
    for (const Case& c : cases) {
        Peer peer(1);
        // The only tree that exists. A placement that names "missing" therefore ends up unable to
        // talk, even though its other field names a good one.
        peer.AddTree("tree", kAnswers);
        Character body(9, false);
        NPCTalker npc(peer, &body);
        // Stands for a value brought over from the last level, so it has to be set before the
        // start that reads it.
        npc.canNotTalkingAnyMore = c.carriedMute;
        npc.OnSyncedStart(c.data);
        EXPECT_EQ(npc.CanTalk(), c.canTalk) << c.data.builderTalkAITree << c.data.objectTalkAITree;
        EXPECT_EQ(npc.canNotTalkingAnyMore, c.mute);
        EXPECT_EQ(npc.npcTalkConfigRow.has_value(), c.hasRow);
        // Only a mute that was carried over leaves the NPC vulnerable. One muted by its placement,
        // the "1" in the fourth case, cannot talk either but is made invincible all the same.
        EXPECT_EQ(body.invincible, !c.carriedMute);
    }
    Peer peer(1);
    NPCTalker npc(peer, nullptr);
    // A config name without a row is a hard failure at the start, unlike a missing tree, which
    // only leaves the NPC silent.
    EXPECT_THROW(npc.OnSyncedStart({true, "nobody", "", "", ""}), std::out_of_range);
}

// A lobby that records the swap.
class LobbyRecorder final : public ITalkLobby {
public:
    explicit LobbyRecorder(Peer& p) : peer(p) {}
    // "Locked" is the one hero the player does not own; the second half of the test relies on it.
    bool OwnsHero(const std::string& hero) const override { return hero != "Locked"; }
    std::string ChosenHero() const override { return chosen; }
    // Changes the answer of ChosenHero from here on. The step therefore needs the old name before
    // this call, or the NPC left behind would be a Mage and not a Knight.
    void SetChosenHero(const std::string& hero) override { Add("choose:" + hero); chosen = hero; }
    FP CloseEyesTime() const override { return FP(1); }
    FP EyeDelayOpenTime() const override { return FP(2); }
    void Blink() override { Add("blink"); }
    void DestroyPlayer(ITalkCharacter& p) override { Add("destroy:" + std::to_string(p.Index())); }
    void CreateHero(const std::string& hero, sim::TDVector2 pos) override {
        Add("create:" + hero + "@" + std::to_string(pos.x.ToInt()));
    }
    void SetPlayerControl(bool on) override { Add(on ? "control:on" : "control:off"); }
    void ReplaceHeroNpc(NPCTalker&, const std::string& oldHero, sim::TDVector2 pos) override {
        Add("npc:NPC" + oldHero + "@" + std::to_string(pos.x.ToInt()));
    }
    // The time is cut to whole seconds and written in tenths, so second 1 reads 10. A tenth is not
    // exact in binary fixed point, and a timer may fire one step late; the cut hides that from the
    // expected log.
    void Add(const std::string& s) { log.push_back(std::to_string(peer.Now().ToInt() * 10) + " " + s); }
    Peer& peer;
    std::string chosen = "Knight";
    Log log;
};

TEST(TalkServiceTasksTest, ChangeHeroTalkSwapsTheHeroOnTimers) {
    const std::string tree = T("PlayerTalk", "ask", "\"String[]talkArray\":[\"swap\"]",
                               T("ChangeHeroTalk", "swap", "\"StringcharacterName\":\"Mage\"", Finish()));
    World w(tree);
    LobbyRecorder lobby(w.peer);
    w.peer.lobby = &lobby;
    // Different places for player and NPC make the exchange visible: the new hero appears at 8,
    // where the NPC stood, and the old one becomes an NPC at 3.
    w.p1.pos = sim::TDVector2(FP(3), FP(0));
    w.npcChar.pos = sim::TDVector2(FP(8), FP(0));
    w.c1->AutoTalk(&w.npc);
    w.c1->SetTalkSelect(0);
    // Control is taken away at the answer itself, before any timer has run, so the player cannot
    // walk off or pick something up during the blink.
    EXPECT_FALSE(w.p1.input);
    EXPECT_FALSE(w.p1.canPickUp);
    EXPECT_TRUE(w.c1->isEnterTalk);  // the step waits for good
    // Forty steps of a tenth are about 4 seconds, enough for both waits: the swap after 1 second
    // of closed eyes, and control back 2 seconds later, at 3.
    for (int i = 0; i < 40; ++i) w.peer.Advance(FP(1) / 10);
    EXPECT_EQ(lobby.log, (Log{"0 blink", "10 choose:Mage", "10 destroy:1", "10 create:Mage@8", "10 control:off",
                              "10 npc:NPCKnight@3", "30 control:on"}));

    World locked(T("PlayerTalk", "ask", "\"String[]talkArray\":[\"swap\"]",
                   T("ChangeHeroTalk", "swap", "\"StringcharacterName\":\"Locked\"", Finish())));
    LobbyRecorder lobby2(locked.peer);
    locked.peer.lobby = &lobby2;
    locked.c1->AutoTalk(&locked.npc);
    locked.peer.panels.Take();
    locked.c1->SetTalkSelect(0);
    // A hero who is not owned ends the talk at once with a message, and the lobby is never asked
    // to do anything.
    EXPECT_EQ(locked.peer.panels.Take(), (Log{"begin1", "select:0", "hero:Locked", "end1"}));
    EXPECT_TRUE(lobby2.log.empty());
}

// Talk trees and AI trees meet: SetTalkTree in an NPC's AI tree, SetAITree in a talk tree.
struct AiTalkWorld {
    // Each character is joined to an AI unit, so a step in one kind of tree can act on the other
    // side. Both units get the same 10, which makes them the same camp; the ally test depends on
    // that.
    AiTalkWorld() : ai(3), peer(5), player(1, true), npcBody(9, false), npc(peer, &npcBody) {
        static Registered registered;
        playerUnit = &ai.AddUnit("player", sim::TDVector2(), 10);
        npcUnit = &ai.AddUnit("npc", sim::TDVector2(), 10);
        npcUnit->hasNpcTalker = true;
        player.unit = playerUnit;
        npcBody.unit = npcUnit;
        peer.aiWorld = &ai;
    }
    battle::ai::HeadlessAiScene ai;
    Peer peer;
    battle::ai::BehaviorManager manager;
    Character player, npcBody;
    NPCTalker npc;
    battle::ai::HeadlessAiUnit* playerUnit = nullptr;
    battle::ai::HeadlessAiUnit* npcUnit = nullptr;
};

TEST(TalkServiceTasksTest, SetTalkTreeInAnAiTreeGivesTheNpcItsTalkTree) {
    // The NPC has to get its tree with either value of the flag; the expectations do not differ.
    for (bool force : {false, true}) {
        AiTalkWorld w;
        const std::string path = "Assets.Resources.AITree.Test.npc.asset";
        const std::string root = T("SetTalkTree", "give",
                                   std::string("\"StringtalkTreePath\":\"talk2\",\"BooleanisForceRunChild\":") + (force ? "true" : "false"),
                                   T("TreeWright.Runtime.Tasks.Wait", "after"));
        w.ai.AddTreeAsset(path, TreeAsset::FromJson(path, "{\"RootTask\":" + root + "}"));
        auto& controller = w.ai.AddController(*w.npcUnit, path);
        // More ticks than the step should need, so the Wait below it is reached and the result has
        // to last.
        for (int i = 0; i < 10; ++i) w.ai.Tick();
        EXPECT_EQ(w.npcUnit->npcTalkTree, "talk2");
        // Receiving a talk tree makes the NPC invincible.
        EXPECT_TRUE(w.npcUnit->invincible);
        // The new tree goes to the NPC's talker. The controller keeps running its AI tree, which
        // must not be taken for a talk tree.
        EXPECT_EQ(controller.behaviorTree.IsTalkTree(), false);
    }
}

TEST(TalkServiceTasksTest, SetAITreeInATalkTreeSwitchesTheNpcAndMakesItAnAlly) {
    AiTalkWorld w;
    const std::string aiPath = "Assets.Resources.AITree.Test.follow.asset";
    w.ai.AddTreeAsset(aiPath, TreeAsset::FromJson(aiPath, "{\"RootTask\":" + T("TreeWright.Runtime.Tasks.Wait", "idle") + "}"));
    const std::string old = "Assets.Resources.AITree.Test.old.asset";
    // The NPC starts on another tree, so the path checked at the end can only come from the
    // switch.
    w.ai.AddTreeAsset(old, TreeAsset::FromJson(old, "{\"RootTask\":" + T("TreeWright.Runtime.Tasks.Wait", "old") + "}"));
    auto& npcAi = w.ai.AddController(*w.npcUnit, old);
    w.peer.AddTree("talk", T("PlayerTalk", "ask", "\"String[]talkArray\":[\"follow me\"]",
                             T("SetAITree", "join", "\"StringaiTreePath\":\"" + aiPath + "\"", Finish())));
    w.npc.SetTalkTree("talk");
    BaseTalkController talk(w.player, w.peer, w.manager);
    talk.AutoTalk(&w.npc);
    talk.SetTalkSelect(0);
    // Once it has joined, the NPC is a fighter: it offers no more talks and can be hurt.
    EXPECT_TRUE(w.npcUnit->canNotTalkingAnyMore);
    EXPECT_FALSE(w.npcUnit->invincible);
    EXPECT_EQ(w.npcUnit->cloneOwner, 1);  // same camp layer as the player: it joins him
    EXPECT_FALSE(talk.isEnterTalk);
    w.ai.Tick();  // the switch happens at the end of the tick
    EXPECT_EQ(npcAi.srializeAITreeLoadPath, aiPath);
}

TEST(TalkServiceTasksTest, TwoPeersAgreeOverAPaymentWithTwoPlayers) {
    const std::string tree = T("NPCTalk", "line", "\"Int32[]probability\":[50,50],\"String[]talkArray\":[\"a\",\"b\"]",
                               PayTree(true, 6) + "," + PayTree(true, 6));
    // Same tree and same 17 for both worlds; only the local player differs. Whatever the two
    // disagree on afterwards would come from code that depends on who is watching.
    World a(tree, 17, true), b(tree, 17, false);
    for (World* w : {&a, &b}) {
        w->peer.pays["p"] = FivePayments();
        // The second card shows that just the one asked for is taken: "c2" must be left over.
        w->p1.cards = {"c1", "c2"};
        w->p2.cards = {"c1"};
        // Player 1 pays with a card; player 2 is offered the NPC meanwhile and his answer is
        // dropped while the NPC is busy; after the busy second he pays gold.
        w->c1->AutoTalk(&w->npc);
        w->c2->AutoTalk(&w->npc);
        w->c1->SetTalkSelect(3);
        w->c1->SetTalkSelect(0);  // the branch's own question; then the talk ends
        w->c2->SetTalkSelect(0);
        EXPECT_FALSE(w->c2->isEnterTalk);
        w->peer.Advance(FP(1));
        // The old offer is ended and a new one made, because the first was shown before the NPC
        // became busy.
        w->c2->EndAutoTalk();
        w->c2->AutoTalk(&w->npc);
        // The first answer pays with option 0, and the next one answers the question of its
        // branch, which ends the talk.
        w->c2->SetTalkSelect(0);
        w->c2->SetTalkSelect(0);
        EXPECT_FALSE(w->c2->isEnterTalk);
    }
    for (World* w : {&a, &b}) {
        EXPECT_EQ(w->p1.cards, std::vector<std::string>{"c2"});
        // One payment of 100 from 100. Had the dropped answer been charged too, the card and gold
        // results would not fit this order of events.
        EXPECT_EQ(w->p2.gold, 0);
    }
    // Effects are compared in order, so both peers must have done the same things in the same
    // sequence.
    EXPECT_EQ(a.peer.TakeEffects(), b.peer.TakeEffects());
    EXPECT_EQ(a.p2.cards, b.p2.cards);
    EXPECT_EQ(a.npc.isTalking, b.npc.isTalking);
    // Panels only where the talking player plays: player 1 is local on peer a, player 2 on b.
    for (const std::string& line : a.peer.panels.log) EXPECT_NE(line.rfind("2 ", 0), 0U) << line;
    for (const std::string& line : b.peer.panels.log) EXPECT_NE(line.rfind("1 ", 0), 0U) << line;
}

}  // namespace

#include "battle/talk/TalkTableRows.h"
#include "config/tables/CardShopConfig.h"
#include "config/tables/NPCTalkConfig.h"
#include "config/tables/PayConfig.h"
#include "config/tables/ShopConfig.h"

namespace {

TEST(TalkTableRowsTest, RowsComeFromTheConfigTables) {
    // Columns are parted by a dollar sign and list entries by a semicolon. Types 1;0 and amounts
    // 30;100 make option 0 cost 30 of type 1 and option 1 cost 100 of type 0.
    config::PayConfig::LoadInstance("AltarPay$1;0$30;100$AltarPay_Health;AltarPay_Gold$Sound_Altar$1;1$\n");
    config::ShopConfig::LoadInstance("Shop_Small$5;3$Bottle_Heal;Speed_Card1$$30;60$$0;0$$$$$Shop_Small_Name\n");
    config::CardShopConfig::LoadInstance("CardShop_Run$0$0;1$50;20$2\n");
    config::NPCTalkConfig::LoadInstance("NPC_Elder$NPC_Elder_Name$UI_Head/Elder\n");
    TalkTableRows rows;
    const PayRow* pay = rows.Pay("AltarPay");
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->NeedType, (std::vector<int>{1, 0}));
    EXPECT_EQ(pay->NeedNum, (std::vector<int>{30, 100}));
    EXPECT_EQ(pay->PaySound, std::vector<std::string>{"Sound_Altar"});
    // An empty column gives an empty list, not a list with one empty text.
    EXPECT_TRUE(pay->NeedItem.empty());
    // The same pointer comes back for the same ID, so a row is converted once and the caller's
    // pointer stays good after a second lookup.
    EXPECT_EQ(rows.Pay("AltarPay"), pay);  // kept
    const ShopRow* shop = rows.Shop("Shop_Small");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->Type, (std::vector<int>{5, 3}));
    EXPECT_EQ(shop->Price, (std::vector<int>{30, 60}));
    const CardShopRow* cards = rows.CardShop("CardShop_Run");
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->ClearCardNum, 2);
    EXPECT_EQ(TalkTableRows::NpcTalkConfig("NPC_Elder").HeadSprite, "UI_Head/Elder");
    // The name is the term the dialogue boxes translate, the table's own.
    EXPECT_EQ(TalkTableRows::NpcTalkConfig("NPC_Elder").Name_I2Localize, "Config/NPCTalkConfig/NPC_Elder_Name");
    // The two lookups treat an unknown ID differently: a shop gives null, which the caller has to
    // check, while an NPC config throws.
    EXPECT_EQ(rows.Shop("Nope"), nullptr);
    EXPECT_ANY_THROW((void)TalkTableRows::NpcTalkConfig("Nope"));
}

}  // namespace

namespace {

TEST(TalkTreeAssetTest, ArraysAndTaskReferencesReadBackFromTheBinaryForm) {
    static Registered registered;
    // Covers what is hard to carry over: lists of numbers and texts, a text outside ASCII, an
    // empty entry, and references between tasks in both directions, from the line to its set and
    // buff and from the buff back to the line.
    const std::string root =
        T("NPCTalk", "line",
          "\"ID\":1,\"Int32[]probability\":[30,70],\"String[]talkArray\":[\"a\",\"线\"],\"BooleanIsmultiple\":true,"
          "\"PlayerTalk[]PlayerTalkArray\":[2],\"AddBuffSkillTalk[]PlayerAddBuffArray\":[3]",
          T("PlayerTalk", "set", "\"ID\":2,\"String[]WeaponArray\":[\"Bow\",\"\"]", Finish()) + "," +
              T("AddBuffSkillTalk", "more", "\"ID\":3,\"BooleanIsMoreSelectTalk\":true,\"NPCTalkMainTalk\":1", Finish()));
    battle::ai::BaseBehaviorTree json;
    const TreeAsset source = TreeAsset::FromJson("t", "{\"RootTask\":" + root + "}");
    json.SetExternalBehavior(&source);
    // This is the step that builds the tasks from the source. Without it there would be no tree to
    // write out, so the test stops here on failure.
    ASSERT_TRUE(json.CheckForSerialization());
    // The version is written into the binary form, and both must read back to the same tree.
    for (const char* version : {"1.5.9", "1.5.12"}) {
        const TreeAsset binary = TreeAsset::FromBinary("t", battle::ai::WriteBinary(json, version));
        battle::ai::BaseBehaviorTree bin;
        bin.SetExternalBehavior(&binary);
        ASSERT_TRUE(bin.CheckForSerialization()) << version;
        auto* line = dynamic_cast<NPCTalk*>(bin.mBehaviorSource.rootTask.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->probability, (std::vector<int>{30, 70}));
        EXPECT_EQ(line->talkArray, (std::vector<std::string>{"a", "线"}));
        auto* set = dynamic_cast<PlayerTalk*>(line->children[0].get());
        auto* more = dynamic_cast<AddBuffSkillTalk*>(line->children[1].get());
        // Stops before the pointers are used below if a child has the wrong type or the order of
        // the children changed.
        ASSERT_TRUE(set && more);
        EXPECT_EQ(set->WeaponArray, (std::vector<std::string>{"Bow", ""}));
        // Compared by address: the reference must lead to the very task that is the child in this
        // tree, not to a copy of it.
        EXPECT_EQ(line->PlayerTalkArray, std::vector<battle::ai::Task*>{set});
        EXPECT_EQ(line->PlayerAddBuffArray, std::vector<battle::ai::Task*>{more});
        // Written in the source as the bare number 1, and read back as a list with one entry.
        EXPECT_EQ(more->MainTalk, std::vector<battle::ai::Task*>{line});
        // Writing the tree that was read gives the same bytes as writing the one from JSON, which
        // also covers fields not checked one by one above.
        EXPECT_EQ(battle::ai::WriteBinary(bin, version).byteData, battle::ai::WriteBinary(json, version).byteData);
    }
}

}  // namespace
