#pragma once
// NPC dialogue as a behaviour tree of the talking player. Every peer runs the same tree on the
// same answers (they come through the per-tick input record); only the panels, reached through
// ITalkPanels, are shown on the talking player's own peer.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/BaseAIController.h"
#include "battle/ai/BaseBehaviorTree.h"
#include "battle/ai/tree/BehaviorManager.h"

namespace battle::talk {

using ai::TaskStatus;

// The answer list of a dialogue panel.
struct SelectItemData {
    std::vector<std::string> strList;
    std::vector<int> costTypeList;
    std::vector<int> costNumList;
    std::vector<bool> isSetHalfAlpha;
    std::vector<std::pair<int, int>> cheapList;
};

// A character that takes part in a talk: the talking player or the NPC.
class ITalkCharacter {
public:
    virtual ~ITalkCharacter() = default;
    [[nodiscard]] virtual int Index() const = 0;     // holder index
    [[nodiscard]] virtual int PlayerId() const = 0;  // lockstep player id
    // The character is the one this peer plays.
    [[nodiscard]] virtual bool IsLocal() const = 0;
    [[nodiscard]] virtual int Gold() const = 0;
    virtual void AddGold(int delta) = 0;
    [[nodiscard]] virtual int Hp() const = 0;
    virtual void AddHp(int delta) = 0;
    [[nodiscard]] virtual std::string WeaponName() const = 0;
    // Picked-up cards in hand order; ThrowCard removes the one at position without dropping it.
    [[nodiscard]] virtual int PickUpCardNum() const = 0;
    virtual void ThrowCard(int position) = 0;
    virtual void SetBaseOperationInput(bool on) = 0;
    virtual void SetInvincible(bool on) = 0;
};

class NPCTalker;

// Local presentation, filled by the UI; every call happens on the talking player's peer only.
class ITalkPanels {
public:
    virtual ~ITalkPanels() = default;
    virtual void NewNpcTalk(ITalkCharacter& player, NPCTalker& npc, const std::string& line) = 0;
    virtual void NewPlayerTalk(ITalkCharacter& player, const SelectItemData& data) = 0;
    // Card-removal offers: option texts and greyed flags.
    virtual void PlayerTalk(ITalkCharacter& player, const std::vector<std::string>& texts,
                            const std::vector<bool>& greyed) = 0;
    virtual void NewSelect(int index) = 0;
    virtual void TalkBegin(int holderIndex) = 0;
    virtual void TalkEnd(int holderIndex) = 0;
    virtual void ShowClearCard(ITalkCharacter& player, int count) = 0;
    virtual void HideClearCard() = 0;
    virtual void OpenNotification(int type, int param) = 0;
};

// A card-removal offer (one CardShopConfig row).
struct CardShopRow {
    std::vector<int> NeedType;  // 0 gold, else hit points
    std::vector<int> NeedNum;
    int ClearCardNum = 0;
};

// The simulation and systems around a talk: clock, timers, config rows and prices.
class ITalkScene {
public:
    virtual ~ITalkScene() = default;
    [[nodiscard]] virtual sim::FP Now() const = 0;
    // A simulation-time timer; Cancel of a fired or unknown handle does nothing.
    virtual int After(sim::FP delay, std::function<void()> callback) = 0;
    virtual void Cancel(int handle) = 0;
    [[nodiscard]] virtual ITalkPanels& Panels() = 0;
    // The trees' clock and Normal stream.
    [[nodiscard]] virtual ai::ITreeContext& TreeContext() = 0;
    [[nodiscard]] virtual const ai::TreeAsset* LoadTalkTree(const std::string& path) = 0;
    // The level's gold price of a base price.
    [[nodiscard]] virtual int CalculateShopGold(int price) const { return price; }
    [[nodiscard]] virtual const CardShopRow* CardShop(const std::string& /*id*/) const { return nullptr; }
};

// The talk component of an NPC: its tree, busy and mute flags, and what earlier talks left.
class NPCTalker {
public:
    NPCTalker(ITalkScene& scene, ITalkCharacter* character) : scene_(scene), character_(character) {}

    const ai::TreeAsset* behaviorResource = nullptr;
    std::string npcName;  // dialogue panel name, empty without a row
    bool isDontSerialize = false;
    bool isTalking = false;
    bool canNotTalkingAnyMore = false;
    std::optional<std::vector<int>> talkedHolderList;  // holder indexes
    std::optional<std::map<int, int>> talkTimeDic;
    std::optional<std::map<int, int>> talkTimeDic2;
    // Per-player counters, keyed by (player id, task index).
    std::optional<std::map<std::pair<int, int>, int>> talkNameDic;

    [[nodiscard]] bool CanTalk() const { return !isTalking && !canNotTalkingAnyMore && behaviorResource; }
    void EnterTalk();
    // Stays busy for one more second of simulation time.
    void ExitTalk();
    void SetTalkTree(const std::string& loadPath);
    void CleanTalkData();
    void ResetObj();
    // Player data between levels: key 7 carries the mute flag.
    static constexpr int SerializeKey = 7;
    void Serialize(std::map<int, std::string>& dic) const;
    void DeSerialize(const std::map<int, std::string>& dic);
    [[nodiscard]] ITalkCharacter* Character() const { return character_; }

private:
    ITalkScene& scene_;
    ITalkCharacter* character_;
    int busyTimer_ = -1;
};

class BaseTalkController;

class TalkBehaviorTree : public ai::BaseBehaviorTree {
public:
    TalkBehaviorTree() { restartWhenComplete = false; }
    int selectIndex = 0;
    bool isFinish = false;
    NPCTalker* npcTalker = nullptr;
    std::optional<std::string> otherMessageData;
    ITalkCharacter* player = nullptr;
    ITalkScene* scene = nullptr;
    BaseTalkController* talkController = nullptr;
    void ResetTalk();
};

class BaseTalkController {
public:
    BaseTalkController(ITalkCharacter& player, ITalkScene& scene, ai::BehaviorManager& manager);
    ~BaseTalkController();
    BaseTalkController(const BaseTalkController&) = delete;
    BaseTalkController& operator=(const BaseTalkController&) = delete;

    TalkBehaviorTree talkTree;
    NPCTalker* curTalker = nullptr;
    bool isEnterTalk = false;

    [[nodiscard]] bool IsTalk(const NPCTalker* talker) const { return talker && talker->CanTalk(); }
    void AutoTalk(NPCTalker* talker);
    void EndAutoTalk();
    void Talk(NPCTalker* /*talker*/) {}
    void EnterTalk();
    void ExitTalk();
    void SetTalkSelect(int index);
    void SetOtherMessage(std::optional<std::string> data);
    void OnBehaviorEnd();

private:
    bool Apply();
    void TickAndMaybeEnd();
    ITalkCharacter& player_;
    ITalkScene& scene_;
    ai::BehaviorManager& manager_;
};

}  // namespace battle::talk
