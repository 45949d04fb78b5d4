#pragma once
// The run's usage counters of every player (shop visits and their time, gold spent in shops,
// weapons and cards bought, treasures dropped) and the run's analytics events when it ends: a
// summary of 32 values (40002 at the finish, 40003 at a forced quit), then the currency and sigil
// material gains (50001, 50003, 50005).
//
// The counters are simulation state: every peer counts them inside the lockstep, and they travel
// with the run from level to level in the room's custom-serialized state ("SaveLogDataManager"):
// the 11 arrays in the order of the fields below, each an Int32 count (-1 for none) and the
// elements as Int32, big-endian. Element k belongs to the player of index k + 1.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle {
class PropertyHolder;
}
namespace net {
class C2S_Count;
}

namespace match {

// What the summary reads beyond the counters and the settlement (the room, the account, the
// local character); filled by the match.
struct MatchLogFacts {
    std::string roomName;
    int gameType = 0;
    std::vector<int> lightFactorIds;
    std::vector<int> darkFactorIds;
    int playerCount = 1;
    int localPlayerIndex = 1;  // the local player's tandem index
    std::string roleName;
    int roleLevel = 0;
    int talentLevel = 0;
    std::optional<int> weaponRarity;  // none without a weapon or its row
    std::string weaponName;           // empty without a weapon
    std::vector<std::string> newCardPackageCards;  // card ids
    std::vector<std::string> heldCardPackageCards;
    std::vector<std::string> pickedUpCards;
    std::string ownUserId;
    // The player whose light-factor selection is stored for the sky battle's id, when that
    // selection is a non-empty list; empty otherwise.
    std::string selectionUserId;
    std::string masterUserId;
    std::vector<std::string> roomUserIds;  // the room client's player list order
    std::string towerPeriod;               // game type 1 only
    std::string sceneName;
    std::string appId;
    std::string deepDarkPeriod;            // game type 5 only
};

class MatchLogServices {
public:
    virtual ~MatchLogServices() = default;
    // The settlement the match process built for this run (null when none).
    [[nodiscard]] virtual std::shared_ptr<net::C2S_Count> Settlement() { return nullptr; }
    [[nodiscard]] virtual MatchLogFacts Facts(bool forcedQuit) { (void)forcedQuit; return {}; }
    // The lockstep players' count (the counters' length on the first level).
    [[nodiscard]] virtual int PlayerCount() { return 1; }
};

class SaveLogDataManager : public sim::TandemBehaviour, public ICustomSerializeInGameScene {
public:
    static constexpr int kFinishEvent = 40002;
    static constexpr int kQuitEvent = 40003;
    static constexpr int kCrystalGainEvent = 50001;
    static constexpr int kSummonStoneGainEvent = 50003;
    static constexpr int kSigilGainEvent = 50005;
    static constexpr int kBlue = 4444159;
    static constexpr int kOrange = 16237347;
    static constexpr int kPurple = 16670207;
    static constexpr int kWhite = 16777215;

    static inline SaveLogDataManager* Instance = nullptr;
    // Not owned; the defaults when null.
    static inline MatchLogServices* services = nullptr;
    static MatchLogServices& Services();

    std::vector<int32_t> playerUseShopTimeInWholeGame;
    std::vector<int32_t> playerUseShopNumInWholeGame;
    std::vector<int32_t> PlayerUseGoldInShopInWholeGame;
    std::vector<int32_t> playerBuyWeaponInShopInWholeGame;
    std::vector<int32_t> playerBuyCardInShopInWholeGame;
    std::vector<int32_t> playerTotalGoldNum;
    std::vector<int32_t> whiteTreasure;
    std::vector<int32_t> blueTreasure;
    std::vector<int32_t> purpleTreasure;
    std::vector<int32_t> orangeTreasure;
    std::vector<int32_t> pocket;
    std::vector<int32_t> useShopRecordOnce;  // not carried

    void OnSyncedStart() override;

    void DeSerialize();
    [[nodiscard]] std::vector<uint8_t> Serialize() const;
    void BeginUseShop(const battle::PropertyHolder& holder);
    void EndUseShop(const battle::PropertyHolder& holder);
    void Buy(const battle::PropertyHolder& holder, int type, int gold);
    void FallTreasure(int treasurColor, int treasureType, int holderIndex);
    static void AddTreasureArray(std::vector<int32_t>& array, int holderIndex);
    void OnFinish(bool isSuccess);
    void OnForceQuit();

    // The summary's 32 values (event 40002 or 40003).
    [[nodiscard]] std::vector<std::string> SummaryValues(bool forcedQuit, const net::C2S_Count& count,
                                                         const MatchLogFacts& facts) const;
    // Value 27 and the players of value 28.
    static std::pair<std::string, std::vector<std::string>> ReportingPlayers(const MatchLogFacts& facts);

    // The weapon a forced quit on the adventure map reports: the carried weapon's id (before
    // "^") of the player's carried data, else the role row's base weapon; "" when neither.
    static std::string AdventureMapWeapon(const battle::PlayerDataMap* carried, const battle::PropertyRowPtr& roleRow);
    // The room player whose light-factor selection is stored under the sky battle's mob count
    // (modulo 100) when that selection is a non-empty list; none otherwise.
    static std::optional<int> SelectionReporter(const RoomCustomDataManager& room);

    // The dictionary's keys (as text) joined by ";" into key, its values likewise into value, in
    // its enumeration order.
    template <class Dictionary>
    static void DicToArray(const Dictionary& dic, std::string& key, std::string& value) {
        const auto text = [](const auto& v) -> std::string {
            if constexpr (std::is_convertible_v<decltype(v), std::string>) {
                return std::string(v);
            } else {
                return std::to_string(v);
            }
        };
        key.clear();
        value.clear();
        bool first = true;
        for (const auto& [k, v] : dic) {
            if (!first) {
                key += ";";
                value += ";";
            }
            first = false;
            key += text(k);
            value += text(v);
        }
    }

    // ICustomSerializeInGameScene
    [[nodiscard]] CustomSerializeName GetCustomSerializeName() const override { return CustomSerializeName::SaveLogDataManager; }
    [[nodiscard]] std::vector<uint8_t> CustomSerialize() override { return Serialize(); }
    void CustomDeserialize(std::span<const uint8_t> bytes) override;

protected:
    void OnDestroy() override;

private:
    [[nodiscard]] std::vector<std::vector<int32_t>*> Arrays();
    [[nodiscard]] std::vector<const std::vector<int32_t>*> Arrays() const;
    void Fresh(int players);
    void SendEvents(bool forcedQuit);
    // Element holderIndex - 1 of a player's array, or null outside it.
    static int32_t* At(std::vector<int32_t>& array, int holderIndex);

    std::vector<std::pair<std::string, core::EventHandle>> listeners_;
    bool registered_ = false;
    bool eventsSent_ = false;  // once per run: a finish after a forced quit sends nothing more
};

}  // namespace match
