#pragma once
// Talk test doubles: a peer (clock, timers, rows, a recorder of panels and of what talks do to
// the battle), characters with gold, hit points, a weapon and cards, and a world of one peer with
// two players (holder 1 local unless told otherwise, holder 2) and one NPC (holder 9).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/TreeTestSupport.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "battle/ai/tree/TreeAsset.h"
#include "battle/talk/TalkServiceTasks.h"

namespace talktest {

using namespace battle::talk;
using battle::ai::TreeAsset;
using sim::FP;

using Log = std::vector<std::string>;

using aitest::T;
// The extra text is pasted in as raw JSON members, so it needs its own quotes and type-prefixed
// keys.
inline std::string Finish(const std::string& extra = "") { return T("TalkFinish", "fin", extra); }

// Calls that receive a player are logged with the holder index in front, as in "1 npc:hello"; the
// others are logged bare, as in "select:0".
class PanelRecorder final : public ITalkPanels {
public:
    void NewNpcTalk(ITalkCharacter& p, NPCTalker&, const std::string& line) override { Add(p, "npc:" + line); }
    void NewPlayerTalk(ITalkCharacter& p, NPCTalker* /*npc*/, const SelectItemData& d) override {
        std::string s = "answers:";
        for (std::size_t i = 0; i < d.strList.size(); ++i) {
            s += d.strList[i];
            // Greying and costs may be shorter than the list of answers; a missing entry counts as
            // not grey or without a cost. Answers a and b with greying {true} and costs {3} give
            // "answers:a(grey)=3;b;".
            if (i < d.isSetHalfAlpha.size() && d.isSetHalfAlpha[i]) s += "(grey)";
            if (i < d.costNumList.size()) s += "=" + std::to_string(d.costNumList[i]);
            s += ";";
        }
        Add(p, s);
    }
    void PlayerTalk(ITalkCharacter& p, const std::vector<std::string>& texts, const std::vector<bool>& greyed) override {
        std::string s = "offer:";
        // Unlike the answers above, greyed is read for each text without a size check, so it must
        // be at least as long as texts.
        for (std::size_t i = 0; i < texts.size(); ++i) s += texts[i] + (greyed[i] ? "(grey)" : "") + ";";
        Add(p, s);
    }
    void NewSelect(int index) override { log.push_back("select:" + std::to_string(index)); }
    void TalkBegin(int i) override { log.push_back("begin" + std::to_string(i)); }
    void TalkEnd(int i) override { log.push_back("end" + std::to_string(i)); }
    void ShowClearCard(ITalkCharacter& p, int count, int) override { Add(p, "clear:" + std::to_string(count)); }
    void HideClearCard() override { log.push_back("hideclear"); }
    void OpenHeroPanel(const std::string& hero) override { log.push_back("hero:" + hero); }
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
    // Kept different from Index, so a mix-up of the two shows in a test.
    int PlayerId() const override { return index_ * 10; }
    bool IsLocal() const override { return local_; }
    int Gold() const override { return gold; }
    // Charges arrive as negative amounts and there is no floor, so a caller that skips the price
    // check would drive the balance below zero.
    void AddGold(int d) override { gold += d; }
    int Hp() const override { return hp; }
    void AddHp(int d) override { hp += d; }
    std::string WeaponName() const override { return weapon; }
    int PickUpCardNum() const override { return static_cast<int>(cards.size()); }
    // Takes a position, which must exist, and later cards move down by one. Several cards
    // therefore have to go from the highest position: with five cards, removing 1 before 4 would
    // leave position 4 past the end.
    void ThrowCard(int p) override { cards.erase(cards.begin() + p); }
    void SetBaseOperationInput(bool on) override { input = on; }
    void SetInvincible(bool on) override { invincible = on; }
    battle::ai::IAiUnit* AiUnit() override { return unit; }
    sim::TDVector2 Position() const override { return pos; }
    // Type 7 is 5 cheaper and the discount is reported through cheap0: a base of 20 returns 15.
    // Other types keep the base price, and cheap1 is always set to 0.
    int ReduceNum(int type, int baseNum, int& cheap0, int& cheap1) const override {
        cheap0 = type == 7 ? 5 : 0;
        cheap1 = 0;
        return baseNum - cheap0;
    }
    void ThrowCurrentWeapon() override { weapon.clear(); }
    // Gives the position of the first match, so duplicates resolve to the earliest card, or -1
    // when there is none. Check for -1 before passing the result to ThrowCard.
    int FindCard(const std::string& id) const override {
        auto it = std::find(cards.begin(), cards.end(), id);
        return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
    }
    void TakeCard(const std::string& id) override { cards.push_back(id); }
    void MixtureCard() override { mixed = true; }
    void SetCanPickUp(bool on) override { canPickUp = on; }
    void SetAnimatorInt(const std::string& param, int value) override { animator[param] = value; }
    int gold = 100, hp = 50;
    std::string weapon = "Sword";
    std::vector<std::string> cards;
    bool input = true, invincible = false, mixed = false, canPickUp = true;
    std::map<std::string, int> animator;
    sim::TDVector2 pos;
    battle::ai::IAiUnit* unit = nullptr;

private:
    int index_;
    bool local_;
};

// One peer: its clock, timers, trees and panels.
class Peer final : public ITalkScene {
public:
    explicit Peer(int seed) : context(seed) {}
    FP Now() const override { return context.now; }
    // Stores an absolute deadline and runs nothing itself; even a delay of 0 waits for the next
    // Advance. Handles count up from 1, so 0 is never a live timer.
    int After(FP delay, std::function<void()> cb) override {
        timers[++nextTimer] = {context.now + delay, std::move(cb)};
        return nextTimer;
    }
    // Erasing by key makes a handle that has already fired, or was never given out, a harmless
    // no-op.
    void Cancel(int h) override { timers.erase(h); }
    ITalkPanels& Panels() override { return panelsOverride ? *panelsOverride : panels; }
    battle::ai::ITreeContext& TreeContext() override { return context; }
    // Returns a pointer into the map. Map nodes do not move, so it stays valid when more trees are
    // added, and assigning to the entry changes the tree behind it.
    const TreeAsset* LoadTalkTree(const std::string& path) override {
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : &it->second;
    }
    // Doubling makes a converted price differ from the row's: 10 in the card shop row is offered
    // as 20 gold.
    int CalculateShopGold(int price) const override { return price * 2; }
    // Unknown keys come back unchanged, which is why expected logs hold raw keys. The first text
    // is a template for price, currency and card count: 20, "gold" and 3 become "20 gold / 3".
    std::string Translate(const std::string& key) const override {
        static const std::map<std::string, std::string> kTexts = {
            {"用消除卡牌", "{0} {1} / {2}"}, {"金币", "gold"}, {"生命值", "hp"}, {"不了", "no"}};
        auto it = kTexts.find(key);
        return it == kTexts.end() ? key : it->second;
    }
    const CardShopRow* CardShop(const std::string& id) const override { return id == "cs" ? &cardShop : nullptr; }
    const ShopRow* Shop(const std::string& id) const override { return Find(shops, id); }
    const PayRow* Pay(const std::string& id) const override { return Find(pays, id); }
    NpcTalkRow NpcTalkConfig(const std::string& key) const override {
        if (key == "guard") return NpcTalkRow{"guard", "GuardName", "Heads/guard"};
        return ITalkScene::NpcTalkConfig(key);
    }
    ITalkLobby* Lobby() override { return lobby; }
    battle::ai::IAiWorld* AiWorld() override { return aiWorld; }
    void CreateShopItem(ITalkCharacter& p, int type, const std::string& id) override {
        Effect(p, "item:" + std::to_string(type) + "/" + id);
    }
    void LogBuy(ITalkCharacter& p, int type, int price) override {
        Effect(p, "buy:" + std::to_string(type) + "/" + std::to_string(price));
    }
    void LogBeginUseShop(ITalkCharacter& p) override { Effect(p, "beginshop"); }
    void ShowShop(ITalkCharacter& p, const ShopRow& row) override {
        std::string goods;
        for (const std::string& id : row.ItemId) goods += "/" + id;
        Effect(p, "showshop" + goods);
    }
    void LogEndUseShop(ITalkCharacter& p) override { Effect(p, "endshop"); }
    void RefreshShop(const std::string& id) override { effects.push_back("refresh:" + id); }
    bool AddBuff(ITalkCharacter& t, const std::string& id) override {
        Effect(t, "buff:" + id);
        return true;
    }
    void UseSkillOnce(ITalkCharacter& t, const std::string& s) override { Effect(t, "skill:" + s); }
    void SetSpecialScene(const std::string& s) override { effects.push_back("scene:" + s); }
    void PlayerStateChange(ITalkCharacter& p) override { Effect(p, "state"); }
    void ConfirmPayTalk(ITalkCharacter& p, const std::string& id) override { Effect(p, "paid:" + id); }
    void PlaySound(const std::string& s) override { effects.push_back("sound:" + s); }
    void Effect(ITalkCharacter& p, const std::string& s) { effects.push_back(std::to_string(p.Index()) + " " + s); }
    template <class Row>
    static const Row* Find(const std::map<std::string, Row>& rows, const std::string& id) {
        auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    }
    Log TakeEffects() { return std::exchange(effects, {}); }
    Log effects;
    std::map<std::string, ShopRow> shops;
    std::map<std::string, PayRow> pays;
    ITalkLobby* lobby = nullptr;
    battle::ai::IAiWorld* aiWorld = nullptr;
    // Moves the clock the whole way first, then fires due timers one by one in order of handle,
    // not of deadline. Callbacks see the final time: after Advance(1) from 0, a timer due at 0.5
    // that asks for 0.6 more gets 1.6, not 1.1. A callback that keeps re-arming itself with no
    // delay would never let this return.
    void Advance(FP dt) {
        context.now += dt;
        for (bool fired = true; fired;) {
            fired = false;
            for (auto it = timers.begin(); it != timers.end(); ++it) {
                if (it->second.first <= context.now) {
                    auto cb = std::move(it->second.second);
                    // Taken out before it runs, because the callback may add or cancel timers. For
                    // the same reason the scan starts over afterwards instead of using the old
                    // iterator.
                    timers.erase(it);
                    cb();
                    fired = true;
                    break;
                }
            }
        }
    }
    // emplace keeps an existing entry, so adding a second tree under the same path has no effect;
    // to replace one, assign to it in assets.
    void AddTree(const std::string& path, const std::string& root) {
        assets.emplace(path, TreeAsset::FromJson(path, "{\"RootTask\":" + root + "}"));
    }
    battle::ai::StreamTreeContext context;
    PanelRecorder panels;
    ITalkPanels* panelsOverride = nullptr;  // other panels than the recorder
    std::map<std::string, TreeAsset> assets;
    std::map<int, std::pair<FP, std::function<void()>>> timers;
    int nextTimer = 0;
    // Currency types, their prices and the card limit. Type 0 is paid in gold and goes through
    // CalculateShopGold, type 1 in hit points at face value: "20 gold / 3" and "30 hp / 3".
    CardShopRow cardShop{{0, 1}, {10, 30}, 3};
};

struct Registered {
    Registered() { RegisterTalkTasks(battle::ai::TaskRegistry::Instance()); }
};

// One peer with two players (holder 1 local, holder 2 remote) and one NPC.
struct World {
    explicit World(const std::string& root, int seed = 5, bool firstLocal = true)
        : peer(seed), p1(1, firstLocal), p2(2, !firstLocal), npc(peer, &npcChar) {
        // The task registry is shared by the whole process, so a function-local static registers
        // the talk tasks once, before the first tree is parsed.
        static Registered registered;
        // The tree must be in the peer before SetTalkTree looks it up by name.
        peer.AddTree("tree", root);
        npc.SetTalkTree("tree");
        c1 = std::make_unique<BaseTalkController>(p1, peer, manager);
        c2 = std::make_unique<BaseTalkController>(p2, peer, manager);
    }
    // Members are built in this order: npc needs the peer and npcChar, and the controllers need
    // the players, the peer and the manager. Destruction runs backwards, so the controllers go
    // before what they were given.
    Peer peer;
    battle::ai::BehaviorManager manager;
    Character p1, p2, npcChar{9, false};
    NPCTalker npc;
    std::unique_ptr<BaseTalkController> c1, c2;
};

// Children follow the order of the answers: "yes" runs the first finish and "no" the second, which
// is also where a selection beyond the end lands.
inline const std::string kAnswers = T("PlayerTalk", "ask", "\"String[]talkArray\":[\"yes\",\"no\"]",
                               Finish() + "," + Finish("\"Booleancannot TalkAnyMore\":false"));


}  // namespace talktest
