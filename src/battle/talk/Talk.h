#pragma once
// NPC dialogue as a behaviour tree of the talking player. Every peer runs the same tree on the
// same answers (they come through the per-tick input record); only the panels, reached through
// ITalkPanels, are shown on the talking player's own peer.

#include <functional>
#include <stdexcept>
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
    // The picked-up cards' CardConfig ids in hand order (what the clear-card choice lists).
    [[nodiscard]] virtual std::vector<std::string> PickUpCardIds() const { return {}; }
    virtual void SetBaseOperationInput(bool on) = 0;
    virtual void SetInvincible(bool on) = 0;

    // The same character as the AI sees it (talk trees reach the AI's tasks through it).
    [[nodiscard]] virtual ai::IAiUnit* AiUnit() { return nullptr; }
    [[nodiscard]] virtual sim::TDVector2 Position() const { return {}; }
    // The price after the character's reductions of that type, with the flat and per-mille totals.
    [[nodiscard]] virtual int ReduceNum(int /*type*/, int baseNum, int& cheap0, int& cheap1) const {
        cheap0 = 0;
        cheap1 = 0;
        return baseNum;
    }
    [[nodiscard]] virtual bool HasWeapon() const { return !WeaponName().empty(); }
    // Throws the current weapon away.
    virtual void ThrowCurrentWeapon() {}
    // Position of the first picked-up card with that id; -1 when none.
    [[nodiscard]] virtual int FindCard(const std::string& /*cardId*/) const { return -1; }
    // Takes a card into the hand.
    virtual void TakeCard(const std::string& /*cardId*/) {}
    // Merges the cards of the hand.
    virtual void MixtureCard() {}
    virtual void SetCanPickUp(bool /*on*/) {}
    // Presentation: an integer parameter of the character's animator, when it has one.
    virtual void SetAnimatorInt(const std::string& /*param*/, int /*value*/) {}
};

class NPCTalker;

// Local presentation, filled by the UI; every call happens on the talking player's peer only.
class ITalkPanels {
public:
    virtual ~ITalkPanels() = default;
    virtual void NewNpcTalk(ITalkCharacter& player, NPCTalker& npc, const std::string& line) = 0;
    // npc: the talker the player answers (null: none known); its head-up line stays hidden meanwhile.
    virtual void NewPlayerTalk(ITalkCharacter& player, NPCTalker* npc, const SelectItemData& data) = 0;
    // Card-removal offers: option texts and greyed flags.
    virtual void PlayerTalk(ITalkCharacter& player, const std::vector<std::string>& texts,
                            const std::vector<bool>& greyed) = 0;
    virtual void NewSelect(int index) = 0;
    virtual void TalkBegin(int holderIndex) = 0;
    virtual void TalkEnd(int holderIndex) = 0;
    // The card shop's choice of count picked-up cards to give up; clearCardNum is the offer's
    // own number (count is smaller when the hand holds fewer cards).
    virtual void ShowClearCard(ITalkCharacter& player, int count, int clearCardNum) = 0;
    virtual void HideClearCard() = 0;
    virtual void OpenNotification(int type, int param) = 0;
    // The hero panel of a hero the account does not own.
    virtual void OpenHeroPanel(const std::string& /*hero*/) {}
};

// A card-removal offer (one CardShopConfig row).
struct CardShopRow {
    std::vector<int> NeedType;  // 0 gold, else hit points
    std::vector<int> NeedNum;
    int ClearCardNum = 0;
};

// A shop's goods (one ShopConfig row), per slot.
struct ShopRow {
    std::vector<int> Type;
    std::vector<std::string> ItemId;
    std::vector<int> Price;
};

// A payment prompt (one PayConfig row), per option. Kinds: 0 gold, 1 hit points, 3 a weapon,
// 4 a held card; others cost the player nothing.
struct PayRow {
    std::string ID;
    std::vector<int> NeedType;
    std::vector<int> NeedNum;
    std::vector<std::string> NeedItem;         // empty: none
    std::vector<std::string> Talk_I2Localize;  // option text terms; empty: none
    std::vector<std::string> PaySound;         // empty: none
    std::vector<int> Type;                     // price-reduction types; empty: none
};

// An NPC talker's panel row (NPCTalkConfig).
struct NpcTalkRow {
    std::string ID;
    std::string Name_I2Localize;
    std::string HeadSprite;
};

// The lobby around a hero swap with a hero NPC.
class ITalkLobby {
public:
    virtual ~ITalkLobby() = default;
    // The account owns the hero (its role level is not -1).
    [[nodiscard]] virtual bool OwnsHero(const std::string& hero) const = 0;
    [[nodiscard]] virtual std::string ChosenHero() const = 0;
    virtual void SetChosenHero(const std::string& hero) = 0;
    [[nodiscard]] virtual sim::FP CloseEyesTime() const = 0;
    [[nodiscard]] virtual sim::FP EyeDelayOpenTime() const = 0;
    // Presentation: the screen fades out and in.
    virtual void Blink() = 0;
    // The player's character and his pets go at once; the local input is reset.
    virtual void DestroyPlayer(ITalkCharacter& player) = 0;
    // The hero's character made inside the simulation at pos for the local lockstep player;
    // the old hero's dropped base weapons are removed.
    virtual void CreateHero(const std::string& hero, sim::TDVector2 pos) = 0;
    // The basic input and pick-ups of the local player's current character.
    virtual void SetPlayerControl(bool on) = 0;
    // The hero NPC goes; the NPC of the old hero ("NPC" + name) stands at pos.
    virtual void ReplaceHeroNpc(NPCTalker& npc, const std::string& oldHero, sim::TDVector2 pos) = 0;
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
    [[nodiscard]] virtual const ShopRow* Shop(const std::string& /*id*/) const { return nullptr; }
    [[nodiscard]] virtual const PayRow* Pay(const std::string& /*id*/) const { return nullptr; }
    // A missing key throws the table's missing-key error.
    [[nodiscard]] virtual NpcTalkRow NpcTalkConfig(const std::string& key) const {
        throw std::out_of_range("NPCTalkConfig " + key + " 找不到");
    }
    // The AI's view of the battle (the AI tasks of talk trees use it); null without AI.
    [[nodiscard]] virtual ai::IAiWorld* AiWorld() { return nullptr; }
    [[nodiscard]] virtual ITalkLobby* Lobby() { return nullptr; }
    [[nodiscard]] virtual std::string Translate(const std::string& key) const { return key; }
    // Option text terms of payments.
    [[nodiscard]] virtual std::string WeaponNameTerm(const std::string& weapon) const { return weapon + "_Name"; }
    [[nodiscard]] virtual std::string CardNameTerm(const std::string& card) const { return card + "_Name"; }
    [[nodiscard]] virtual std::string PayTerm(const std::string& term) const { return term; }

    // What talks do to the battle, alike on every peer.
    // A goods item of that type as a pick-up at the player's position, reserved for him.
    virtual void CreateShopItem(ITalkCharacter& /*player*/, int /*type*/, const std::string& /*itemId*/) {}
    // The match log: the start of a shop use, a purchase, and its end.
    virtual void LogBeginUseShop(ITalkCharacter& /*player*/) {}
    virtual void LogBuy(ITalkCharacter& /*player*/, int /*type*/, int /*price*/) {}
    virtual void LogEndUseShop(ITalkCharacter& /*player*/) {}
    // New random goods for the shop triggers of that shop NPC id.
    virtual void RefreshShop(const std::string& /*prefabId*/) {}
    // A buff row added by the target itself; false when the row is unknown.
    virtual bool AddBuff(ITalkCharacter& /*target*/, const std::string& /*buffId*/) { return false; }
    virtual void UseSkillOnce(ITalkCharacter& /*target*/, const std::string& /*skill*/) {}
    // The special scene the level change will use.
    virtual void SetSpecialScene(const std::string& /*scene*/) {}
    // Events of the bus: a player's state changed (hit points paid), a payment was confirmed.
    virtual void PlayerStateChange(ITalkCharacter& /*player*/) {}
    virtual void ConfirmPayTalk(ITalkCharacter& /*player*/, const std::string& /*payId*/) {}
    // Presentation that changes nothing simulated.
    virtual void PlaySound(const std::string& /*name*/) {}
    // The goods of the shop a player has begun to use, shown to him.
    virtual void ShowShop(ITalkCharacter& /*player*/, const ShopRow& /*row*/) {}
};

// The talk component of an NPC: its tree, busy and mute flags, and what earlier talks left.
class NPCTalker : public ai::IAiNpcTalker {
public:
    NPCTalker(ITalkScene& scene, ITalkCharacter* character) : scene_(scene), character_(character) {}
    ~NPCTalker() override;
    NPCTalker(const NPCTalker&) = delete;
    NPCTalker& operator=(const NPCTalker&) = delete;

    const ai::TreeAsset* behaviorResource = nullptr;
    std::optional<NpcTalkRow> npcTalkConfigRow;  // the dialogue panel's name and head
    bool isDontSerialize = false;
    bool isTalking = false;
    bool canNotTalkingAnyMore = false;
    std::optional<std::vector<int>> talkedHolderList;  // holder indexes
    std::optional<std::string> shopConfig;
    std::optional<std::map<int, int>> talkTimeDic;
    std::optional<std::map<int, int>> payDic;
    std::optional<std::map<int, int>> talkTimeDic2;
    // Per-player counters, keyed by (player id, task index).
    std::optional<std::map<std::pair<int, int>, int>> talkNameDic;

    // What the NPC's object and placement say of its talk.
    struct StartData {
        bool hasHolder = true;
        std::string npcTalkConfig;      // the placement value "NPCTalkConfig"
        std::string builderTalkAITree;  // the level builder's "TalkAITree"
        std::string objectTalkAITree;   // the object's own "TalkAITree"
        std::string cannotTalk;         // the object's "CannotTalk"
        int belongPlayerHolderIndex = 0;  // the player the NPC belongs to; 0 none
    };
    // The synced start: the panel row, the talk tree and the mute flag; a missing panel row
    // throws. The NPC becomes invincible.
    void OnSyncedStart(const StartData& data);

    [[nodiscard]] bool CanTalk() const { return !isTalking && !canNotTalkingAnyMore && behaviorResource; }
    void EnterTalk();
    // Stays busy for one more second of simulation time.
    void ExitTalk();
    void SetTalkTree(const std::string& loadPath) override;
    [[nodiscard]] bool IsTalking() const override { return isTalking; }
    void SetCanNotTalkingAnyMore(bool value) override { canNotTalkingAnyMore = value; }
    // Registers with the match's NPC manager, unless the NPC is never carried.
    void JoinPlayer(int holderIndex, int playerHolderIndex) override;
    // The NPC's character goes: it is carried no more.
    void OnHolderDestroy();
    void CleanTalkData();
    void ResetObj();
    // Player data between levels: key 7 carries the mute flag.
    static constexpr int SerializeKey = 7;
    void Serialize(std::map<int, std::string>& dic) const;
    void DeSerialize(const std::map<int, std::string>& dic);
    [[nodiscard]] ITalkCharacter* Character() const { return character_; }
    [[nodiscard]] ITalkScene& Scene() const { return scene_; }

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
    // Counts the answers and other-messages applied to this tree (0: none yet, the offer's tick).
    int answerSerial = 0;
    void ResetTalk();
    [[nodiscard]] bool IsTalkTree() const override { return true; }
    [[nodiscard]] ai::IAiUnit* TalkNpcUnit() const override {
        return npcTalker && npcTalker->Character() ? npcTalker->Character()->AiUnit() : nullptr;
    }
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
    // Told when the player enters a talk (every peer).
    std::function<void()> onEnterTalk;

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
