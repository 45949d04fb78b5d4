#pragma once
// NPC talk in a run's battle: the talk scene over the lockstep (its clock and timers, the trees'
// Normal stream, the talk rows of the config tables, the level's shop prices, goods made as
// pick-ups reserved for the buyer, the match log) and the client's dialogue panels, which log
// what the local player is told and hand each question to an answerer (the bot); the card shop's
// clear-card choice is the shared selection-list popup, answered through the local input device.
// Talks entered and purchases made are counted for the run's summary (every player's, on this
// peer: every peer runs every talk).

#include <functional>
#include <string>
#include <vector>

#include "app/RunFamilies.h"
#include "battle/match/log/MatchLogTalk.h"
#include "battle/talk/TalkTableRows.h"
#include "ui/modes/ShopThemes.h"

namespace battle {
class IInputDevice;
}

namespace app {

class RunTalkPanels final : public battle::talk::ITalkPanels {
public:
    void NewNpcTalk(battle::talk::ITalkCharacter& player, battle::talk::NPCTalker& npc, const std::string& line) override;
    void NewPlayerTalk(battle::talk::ITalkCharacter& player, battle::talk::NPCTalker* npc, const battle::talk::SelectItemData& data) override;
    void PlayerTalk(battle::talk::ITalkCharacter& player, const std::vector<std::string>& texts,
                    const std::vector<bool>& greyed) override;
    void NewSelect(int index) override;
    void TalkBegin(int holderIndex) override;
    void TalkEnd(int holderIndex) override;
    void ShowClearCard(battle::talk::ITalkCharacter& player, int count, int clearCardNum) override;
    void HideClearCard() override;
    void OpenNotification(int type, int param) override;
    // A question put to the local player: its answer count.
    std::function<void(int answers)> onQuestion;
    // A bot's answer on the open clear-card popup: it selects the first count cards and confirms,
    // pressing the popup's own buttons; a popup not open is logged.
    static void AnswerClearCard(int count);
    // The clear-card popup is open for the local player: how many cards it asks for.
    std::function<void(int count)> onClearCard;
    // Where the local player's popup answers go (not owned); none: the popup only logs them.
    battle::IInputDevice* device = nullptr;
    // The lobby's room front-end, which the training ground's talk opens its room through (game
    // type, difficulty, game config); the client fills it while it runs.
    static std::function<void(int gameType, int difficulty, const std::string& gameConfig)> lobbyRoom;
};

class RunTalkScene final : public match::MatchLogTalkScene {
public:
    sim::FP Now() const override;
    int After(sim::FP delay, std::function<void()> callback) override;
    void Cancel(int handle) override;
    battle::talk::ITalkPanels& Panels() override { return panels; }
    battle::ai::ITreeContext& TreeContext() override;
    const battle::ai::TreeAsset* LoadTalkTree(const std::string& path) override;
    int CalculateShopGold(int price) const override;
    const battle::talk::CardShopRow* CardShop(const std::string& id) const override { return rows_.CardShop(id); }
    const battle::talk::ShopRow* Shop(const std::string& id) const override { return rows_.Shop(id); }
    const battle::talk::PayRow* Pay(const std::string& id) const override { return rows_.Pay(id); }
    battle::talk::NpcTalkRow NpcTalkConfig(const std::string& key) const override {
        return battle::talk::TalkTableRows::NpcTalkConfig(key);
    }
    battle::ai::IAiWorld* AiWorld() override { return aiWorld; }
    void CreateShopItem(battle::talk::ITalkCharacter& player, int type, const std::string& itemId) override;
    void LogBuy(battle::talk::ITalkCharacter& player, int type, int price) override;
    // The local player's shop offer stands in the shop's select popup, in the level's theme.
    void LogBeginUseShop(battle::talk::ITalkCharacter& player) override;
    void ShowShop(battle::talk::ITalkCharacter& player, const battle::talk::ShopRow& row) override;
    void LogEndUseShop(battle::talk::ITalkCharacter& player) override;
    void RefreshShop(const std::string& prefabId) override;
    void SetSpecialScene(const std::string& scene) override;
    // A payment's sound, on every peer.
    void PlaySound(const std::string& name) override;

    // A player entered a talk.
    void CountTalk() { ++families.talks; }

    RunTalkPanels panels;
    // The talk trees, by asset path; null for a missing one.
    std::function<const battle::ai::TreeAsset*(const std::string&)> loadTree;
    battle::ai::IAiWorld* aiWorld = nullptr;
    RunFamilies families;
    // The shop's select popup opened for the local player, with its theme.
    std::function<void(const std::string& theme)> shopShown;
    // Purchases of the local player.
    int localPurchases = 0;

private:
    mutable battle::talk::TalkTableRows rows_;
    // The goods of the shop shown last, kept for the next showing's storage.
    std::vector<ui::ShopGood> shopGoods_;
};

}  // namespace app
