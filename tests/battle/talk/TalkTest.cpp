#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/tree/TaskRegistry.h"
#include "battle/ai/tree/TreeAsset.h"
#include "battle/talk/TalkTasks.h"

using namespace battle::talk;
using battle::ai::TreeAsset;
using sim::FP;

namespace {

using Log = std::vector<std::string>;

std::string T(const std::string& type, const std::string& name, const std::string& extra = "",
              const std::string& children = "") {
    std::string s = "{\"Type\":\"" + type + "\",\"Name\":\"" + name + "\"";
    if (!extra.empty()) s += "," + extra;
    if (!children.empty()) s += ",\"Children\":[" + children + "]";
    return s + "}";
}
std::string Finish(const std::string& extra = "") { return T("TalkFinish", "fin", extra); }

class PanelRecorder final : public ITalkPanels {
public:
    void NewNpcTalk(ITalkCharacter& p, NPCTalker&, const std::string& line) override { Add(p, "npc:" + line); }
    void NewPlayerTalk(ITalkCharacter& p, const SelectItemData& d) override {
        std::string s = "answers:";
        for (const auto& a : d.strList) s += a + ";";
        Add(p, s);
    }
    void PlayerTalk(ITalkCharacter& p, const std::vector<std::string>& texts, const std::vector<bool>& greyed) override {
        std::string s = "offer:";
        for (std::size_t i = 0; i < texts.size(); ++i) s += texts[i] + (greyed[i] ? "(grey)" : "") + ";";
        Add(p, s);
    }
    void NewSelect(int index) override { log.push_back("select:" + std::to_string(index)); }
    void TalkBegin(int i) override { log.push_back("begin" + std::to_string(i)); }
    void TalkEnd(int i) override { log.push_back("end" + std::to_string(i)); }
    void ShowClearCard(ITalkCharacter& p, int count) override { Add(p, "clear:" + std::to_string(count)); }
    void HideClearCard() override { log.push_back("hideclear"); }
    void OpenNotification(int type, int param) override {
        log.push_back("open:" + std::to_string(type) + "/" + std::to_string(param));
    }
    void Add(ITalkCharacter& p, const std::string& s) { log.push_back(std::to_string(p.Index()) + " " + s); }
    Log Take() { return std::exchange(log, {}); }
    Log log;
};

class Character final : public ITalkCharacter {
public:
    Character(int index, bool local) : index_(index), local_(local) {}
    int Index() const override { return index_; }
    int PlayerId() const override { return index_ * 10; }
    bool IsLocal() const override { return local_; }
    int Gold() const override { return gold; }
    void AddGold(int d) override { gold += d; }
    int Hp() const override { return hp; }
    void AddHp(int d) override { hp += d; }
    std::string WeaponName() const override { return weapon; }
    int PickUpCardNum() const override { return static_cast<int>(cards.size()); }
    void ThrowCard(int p) override { cards.erase(cards.begin() + p); }
    void SetBaseOperationInput(bool on) override { input = on; }
    void SetInvincible(bool on) override { invincible = on; }
    int gold = 100, hp = 50;
    std::string weapon = "Sword";
    std::vector<std::string> cards;
    bool input = true, invincible = false;

private:
    int index_;
    bool local_;
};

// One peer: its clock, timers, trees and panels.
class Peer final : public ITalkScene {
public:
    explicit Peer(int seed) : context(seed) {}
    FP Now() const override { return context.now; }
    int After(FP delay, std::function<void()> cb) override {
        timers[++nextTimer] = {context.now + delay, std::move(cb)};
        return nextTimer;
    }
    void Cancel(int h) override { timers.erase(h); }
    ITalkPanels& Panels() override { return panels; }
    battle::ai::ITreeContext& TreeContext() override { return context; }
    const TreeAsset* LoadTalkTree(const std::string& path) override {
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : &it->second;
    }
    int CalculateShopGold(int price) const override { return price * 2; }
    const CardShopRow* CardShop(const std::string& id) const override { return id == "cs" ? &cardShop : nullptr; }
    void Advance(FP dt) {
        context.now += dt;
        for (bool fired = true; fired;) {
            fired = false;
            for (auto it = timers.begin(); it != timers.end(); ++it) {
                if (it->second.first <= context.now) {
                    auto cb = std::move(it->second.second);
                    timers.erase(it);
                    cb();
                    fired = true;
                    break;
                }
            }
        }
    }
    void AddTree(const std::string& path, const std::string& root) {
        assets.emplace(path, TreeAsset::FromJson(path, "{\"RootTask\":" + root + "}"));
    }
    battle::ai::StreamTreeContext context;
    PanelRecorder panels;
    std::map<std::string, TreeAsset> assets;
    std::map<int, std::pair<FP, std::function<void()>>> timers;
    int nextTimer = 0;
    CardShopRow cardShop{{0, 1}, {10, 30}, 3};
};

struct Registered {
    Registered() { RegisterTalkTasks(battle::ai::TaskRegistry::Instance()); }
};

// One peer with two players (holder 1 local, holder 2 remote) and one NPC.
struct World {
    explicit World(const std::string& root, int seed = 5, bool firstLocal = true)
        : peer(seed), p1(1, firstLocal), p2(2, !firstLocal), npc(peer, &npcChar) {
        static Registered registered;
        peer.AddTree("tree", root);
        npc.SetTalkTree("tree");
        c1 = std::make_unique<BaseTalkController>(p1, peer, manager);
        c2 = std::make_unique<BaseTalkController>(p2, peer, manager);
    }
    Peer peer;
    battle::ai::BehaviorManager manager;
    Character p1, p2, npcChar{9, false};
    NPCTalker npc;
    std::unique_ptr<BaseTalkController> c1, c2;
};

const std::string kAnswers = T("PlayerTalk", "ask", "\"String[]talkArray\":[\"yes\",\"no\"]",
                               Finish() + "," + Finish("\"Booleancannot TalkAnyMore\":false"));

TEST(TalkTest, ScriptedTalkFromFirstLineToFinish) {
    World w(T("NPCTalk", "line", "\"Int32[]probability\":[100],\"String[]talkArray\":[\"hello\"],\"BooleanmultiResult\":false",
              kAnswers));
    w.c1->AutoTalk(&w.npc);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 npc:hello", "1 answers:yes;no;"}));
    EXPECT_FALSE(w.c1->isEnterTalk);
    w.c1->SetTalkSelect(0);
    EXPECT_EQ(w.peer.panels.Take(), (Log{"begin1", "select:0", "end1"}));
    EXPECT_FALSE(w.c1->isEnterTalk);
    EXPECT_TRUE(w.p1.input);
    EXPECT_FALSE(w.p1.invincible);
    EXPECT_EQ(w.c1->curTalker, nullptr);
    // Busy for one more second.
    EXPECT_FALSE(w.npc.CanTalk());
    w.peer.Advance(FP(1));
    EXPECT_TRUE(w.npc.CanTalk());
}

TEST(TalkTest, SecondPlayerIsDroppedWhileTheNpcIsBusy) {
    World w(kAnswers);
    w.c1->AutoTalk(&w.npc);
    w.c2->AutoTalk(&w.npc);
    // Panels only on the peer of the player who talks.
    EXPECT_EQ(w.peer.panels.Take(), (Log{"1 answers:yes;no;"}));
    w.c1->SetTalkSelect(5);  // beyond the children: the last one
    w.c2->SetTalkSelect(0);
    EXPECT_FALSE(w.c2->isEnterTalk);
    EXPECT_TRUE(w.npc.isTalking);
}

TEST(TalkTest, TreeWithoutFinishEndsTheTalk) {
    World w(T("PlayerTalk", "ask", "\"String[]talkArray\":[\"ok\"]",
              T("TreeWright.Runtime.Tasks.Sequence", "empty")));
    w.c1->AutoTalk(&w.npc);
    w.c1->SetTalkSelect(0);
    EXPECT_FALSE(w.c1->isEnterTalk);
    EXPECT_TRUE(w.p1.input);
    EXPECT_EQ(w.c1->curTalker, nullptr);
}

TEST(TalkTest, FrequencyLimitsPerNpcAndPerPlayer) {
    struct Case {
        bool record;
        Log secondPlayer;
    };
    for (const Case& c : {Case{false, {"2 answers:limit;"}}, Case{true, {"2 answers:again;"}}}) {
        const std::string rec = c.record ? "true" : "false";
        const std::string ask1 = T("PlayerTalk", "a1", "\"String[]talkArray\":[\"again\"]", Finish());
        const std::string ask2 = T("PlayerTalk", "a2", "\"String[]talkArray\":[\"limit\"]", Finish());
        World w(T("TalkFrequencyTalk", "freq", "\"Int32index\":7,\"BooleanIsRecord\":" + rec, ask1 + "," + ask2), 5,
                false);
        w.c1->AutoTalk(&w.npc);
        w.c1->SetTalkSelect(0);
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
    for (const Case& c : {Case{12, true, {"open:1/3"}}, Case{4, false, {}}, Case{4, true, {"open:4/3"}}}) {
        static constexpr const char* kNames[] = {"CharacterNotification", "", "", "", "DollMachineNotification",
                                                 "", "", "", "", "", "", "", "NewDeepDarkNotification"};
        World w(T("OpenNotificationTalk", "open",
                  std::string("\"NotificationTypenotification\":\"") + kNames[c.type] + "\",\"Int32param\":3",
                  T("PlayerTalk", "ask", "\"String[]talkArray\":[\"x\"]", Finish())),
                5, c.local);
        w.c1->AutoTalk(&w.npc);
        Log log = w.peer.panels.Take();
        std::erase_if(log, [](const std::string& s) { return s.rfind("open:", 0) != 0; });
        EXPECT_EQ(log, c.expected) << c.type;
    }
}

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
    EXPECT_FALSE(w.npc.talkedHolderList.has_value());
}

TEST(TalkTest, TwoPeersAgreeOverAScriptedTalk) {
    const std::string tree =
        T("NPCTalk", "line", "\"Int32[]probability\":[30,70],\"String[]talkArray\":[\"a\",\"b\"]",
          kCardShop + "," + kCardShop);
    World a(tree, 11, true), b(tree, 11, false);
    for (World* w : {&a, &b}) {
        w->p1.cards = {"x", "y", "z"};
        w->c1->AutoTalk(&w->npc);
        w->c1->SetTalkSelect(1);
        w->c1->SetOtherMessage("2$0");
    }
    EXPECT_EQ(a.p1.cards, b.p1.cards);
    EXPECT_EQ(a.p1.hp, b.p1.hp);
    EXPECT_EQ(a.p1.hp, 20);
    EXPECT_EQ(a.c1->isEnterTalk, b.c1->isEnterTalk);
    EXPECT_TRUE(b.peer.panels.log.empty());
}

}  // namespace
