#pragma once
// The dialogue steps that open services: shops, payments, card removal, hero swaps, account
// panels and buffs. What they take and give is simulated state, changed alike on every peer; their
// panels show only where the talking player plays. Steps with several questions count their own
// step and set isStart again so that OnTalk runs once per question.

#include <string>
#include <vector>

#include "battle/talk/TalkTasks.h"

namespace battle::talk {

// Sells the goods of the NPC's shop. The NPC chooses its shop once, so every player sees the same.
// Its child (the goods question) runs at once; when an answer completes that child, the shop is
// evaluated again in the same tick, which buys the answered slot and runs the child anew.
class ShopTalk : public BaseTalk {
public:
    void OnAwake() override;
    void OnStart() override;
    void OnChildExecuted(TaskStatus status) override;
    void VisitFields(ai::FieldVisitor& v) override;
    std::vector<std::string> shopConfigArray;
    std::vector<int> shopConfigProbabilityList;

protected:
    // The shop's offer begins: the match log starts timing the player's shop use.
    int OnTalk() override;
    // The answer is a goods slot; -1 buys nothing.
    int currentChildIndex() override;

private:
    int reopenedAt_ = 0;  // the answer that last opened the shop again
};

// New random goods for the shop triggers of a shop NPC.
class ShopRefershTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    std::string PrefebId;

protected:
    int OnTalk() override;
};

// Offers the costs of one pay row and charges the chosen one, tested again when the answer comes.
// Children with multiResult: i for paid option i, the option count for "no"; else 0 paid, 1 "no".
class PayTalk : public BaseTalk {
public:
    // The NPC's own card when a payment costs the player nothing.
    static constexpr const char* kFreeCard = "BloodMageInGuideCard";
    static constexpr const char* kNoText = "不了";
    void OnStart() override;
    void VisitFields(ai::FieldVisitor& v) override;
    int ReturnCancel() const;
    int index = 0;
    std::vector<std::string> payConfig;
    std::vector<int> probability;
    bool multiResult = false;
    const PayRow* row = nullptr;
    int step = 0;

protected:
    int OnTalk() override;

private:
    [[nodiscard]] int Cost(std::size_t option, int& cheap0, int& cheap1) const;
    [[nodiscard]] bool CanPay(std::size_t option, int cost) const;
    void ShowOptions();
    int Charge(int option);
};

// Card removal for gold or hit points, once per player and NPC. Children: 0 done, 1 declined or
// cancelled, 2 no cards, 3 already used.
class CardShopTalk : public BaseTalk {
public:
    void OnStart() override;
    void VisitFields(ai::FieldVisitor& v) override;
    std::string cardShopConfig;
    int step = 0;

protected:
    int OnTalk() override;

private:
    int chosen_ = 0;
};

class OpenNotificationTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    int notification = 0;
    int param = 0;

protected:
    int OnTalk() override;
};

// Lobby: swaps the player's hero with the hero NPC. A hero the account lacks opens its panel
// (child 0); otherwise the swap runs on timers and the step waits for good.
class ChangeHeroTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    std::string characterName;

protected:
    int OnTalk() override;

private:
    void CloseEyes(ITalkScene& scene, ITalkLobby& lobby, ITalkCharacter& player, NPCTalker& npc);
};

// Gives the player (or the NPC) one weighted buff or skill.
class AddBuffSkillTalk : public BaseTalk {
public:
    void VisitFields(ai::FieldVisitor& v) override;
    void AddBuff();
    std::vector<int> probability;
    std::vector<std::string> buffSkill;
    std::vector<std::string> skill;
    bool isNPCUse = false;
    std::string soundEffect;
    bool IsComposite = false;
    std::vector<ai::Task*> MainTalk;  // the NPCTalk whose answer sets choose the buff
    bool IsMoreSelectTalk = false;

protected:
    int OnTalk() override;
};

}  // namespace battle::talk
