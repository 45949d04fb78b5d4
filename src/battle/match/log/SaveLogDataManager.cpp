/*
 * Counts shop use, purchases and treasures per player over a run, and reports the totals when the
 * run ends. OnSyncedStart registers the object with the room data and restores the counters from
 * there, or starts them at zero; Serialize writes them out in the same order. The counting methods
 * all reach a player's slot through At, with holder indices that start at 1. A finish or forced
 * quit leads to SendEvents, which joins the counters with the settlement and the facts from
 * Services and sends the events once per object.
 */
#include "battle/match/log/SaveLogDataManager.h"

#include <cmath>

#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "net/core/Protocol16.h"
#include "net/core/StreamBuffer.h"
#include "net/messages/AllMessages.h"
#include "platform/log/Logger.h"
#include "session/LogManager.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"

namespace match {
namespace {

using net::Protocol16;
using net::StreamBuffer;

// Puts the separator between items only: three items a, b, c give "a;b;c", one item stands alone
// and an empty list gives an empty string.
template <class T, class F>
std::string Join(const std::vector<T>& items, F text) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ";";
        out += text(items[i]);
    }
    return out;
}

std::string JoinTexts(const std::vector<std::string>& items) {
    return Join(items, [](const std::string& s) { return s; });
}

std::string JoinInts(const std::vector<int>& items) {
    return Join(items, [](int v) { return std::to_string(v); });
}

// "fire_2" gives "fire". Without an underscore find returns npos and the whole id is kept.
std::string BeforeUnderscore(const std::string& id) { return id.substr(0, id.find('_')); }

// Both ends of the range count as sigils when SendEvents picks them from the materials.
constexpr int kFirstSigil = 2100;
constexpr int kLastSigil = 2599;

}  // namespace

// Without services set, a shared default object answers. OnSyncedStart already asks for the player
// count, so services must be set before it for the arrays to get the right size.
MatchLogServices& SaveLogDataManager::Services() {
    static MatchLogServices defaults;
    return services ? *services : defaults;
}

// This order is the layout of the serialized state: Serialize writes the arrays in it and
// CustomDeserialize assigns them by position. Moving an entry would load old data into the wrong
// counters, and adding one means raising the count of 11 in CustomDeserialize as well.
std::vector<std::vector<int32_t>*> SaveLogDataManager::Arrays() {
    return {&playerUseShopTimeInWholeGame, &playerUseShopNumInWholeGame, &PlayerUseGoldInShopInWholeGame,
            &playerBuyWeaponInShopInWholeGame, &playerBuyCardInShopInWholeGame, &playerTotalGoldNum,
            &whiteTreasure, &blueTreasure, &purpleTreasure, &orangeTreasure, &pocket};
}

std::vector<const std::vector<int32_t>*> SaveLogDataManager::Arrays() const {
    // The cast lets both overloads share the one list, so the order cannot drift apart; the
    // pointers are handed out as const again.
    auto* self = const_cast<SaveLogDataManager*>(this);
    std::vector<const std::vector<int32_t>*> out;
    for (auto* a : self->Arrays()) out.push_back(a);
    return out;
}

void SaveLogDataManager::Fresh(int players) {
    for (auto* a : Arrays()) a->assign(static_cast<std::size_t>(std::max(players, 0)), 0);
}

void SaveLogDataManager::OnSyncedStart() {
    Instance = this;
    RoomCustomDataManager::RegisterCustomSerialize(this);
    registered_ = true;
    DeSerialize();
    // The shop start ticks are not among the carried arrays, so they begin at zero with every
    // start.
    useShopRecordOnce.assign(static_cast<std::size_t>(std::max(Services().PlayerCount(), 0)), 0);
    auto& events = core::EventDispatcher::Instance();
    listeners_.emplace_back("GameEventOnFinish",
                            events.AddListener<bool>("GameEventOnFinish", [this](bool success) { OnFinish(success); }));
    listeners_.emplace_back("GameEventOnForceQuit",
                            events.AddListener("GameEventOnForceQuit", [this](const core::EventArgs&) { OnForceQuit(); }));
}

void SaveLogDataManager::OnDestroy() {
    if (registered_) RoomCustomDataManager::RemoveCustomSerialize(this);
    registered_ = false;
    // The listeners capture this, so they must be gone before the object is; the handles kept at
    // the start are needed to remove them.
    for (const auto& [name, handle] : listeners_) core::EventDispatcher::Instance().RemoveListener(name, handle);
    listeners_.clear();
    // A newer object may already have taken Instance over, and that one must stay.
    if (Instance == this) Instance = nullptr;
}

void SaveLogDataManager::DeSerialize() {
    const net::ByteArray* bytes = RoomCustomDataManager::Instance().GetCustomSerialize(CustomSerializeName::SaveLogDataManager);
    if (bytes && *bytes) {
        CustomDeserialize(**bytes);
        return;
    }
    Fresh(Services().PlayerCount());
}

// Reads everything into temporaries and assigns the members only after all 11 arrays came through,
// so damaged input never leaves half-loaded counters. Each array is a count followed by its
// values.
void SaveLogDataManager::CustomDeserialize(std::span<const uint8_t> bytes) {
    const int players = Services().PlayerCount();
    std::vector<std::vector<int32_t>> read;
    StreamBuffer s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (std::size_t k = 0; k < 11; ++k) {
        const int32_t n = Protocol16::DeserializeInteger(s);
        // Each element takes four bytes: a count beyond what is left is a damaged state.
        if (s.ReadPastEnd() || n < -1 || static_cast<std::size_t>(std::max(n, 0)) * 4 > bytes.size()) {
            engine::Logger::Error("SaveLogDataManager: the carried counters are damaged; they start from zero");
            Fresh(players);
            return;
        }
        std::vector<int32_t> array;
        for (int32_t i = 0; i < n; ++i) array.push_back(Protocol16::DeserializeInteger(s));
        if (s.ReadPastEnd()) {
            engine::Logger::Error("SaveLogDataManager: the carried counters are cut short; they start from zero");
            Fresh(players);
            return;
        }
        // A count of -1 marks an absent array, which becomes zeros for the current players. A
        // count of 0 stays an empty array, and At then finds no slot in it.
        if (n < 0) array.assign(static_cast<std::size_t>(std::max(players, 0)), 0);
        read.push_back(std::move(array));
    }
    auto arrays = Arrays();
    for (std::size_t k = 0; k < arrays.size(); ++k) *arrays[k] = std::move(read[k]);
}

// With two players each array takes one count and two values of four bytes, 12 bytes, so the 11
// arrays fill 132.
std::vector<uint8_t> SaveLogDataManager::Serialize() const {
    StreamBuffer s;
    for (const auto* a : Arrays()) {
        Protocol16::SerializeInteger(s, static_cast<int32_t>(a->size()));
        for (int32_t v : *a) Protocol16::SerializeInteger(s, v);
    }
    return s.ToArray();
}

// With three slots, index 1 gives the first and 3 the last, while 0, -1 and 4 give null. Callers
// must test the result. The pointer holds only until the array is resized.
int32_t* SaveLogDataManager::At(std::vector<int32_t>& array, int holderIndex) {
    if (holderIndex < 1 || static_cast<std::size_t>(holderIndex) > array.size()) return nullptr;
    return &array[static_cast<std::size_t>(holderIndex - 1)];
}

void SaveLogDataManager::BeginUseShop(const battle::PropertyHolder& holder) {
    if (!holder.isPlayer()) return;
    if (int32_t* start = At(useShopRecordOnce, holder.index)) *start = sim::TandemManager::Ticks();
}

// All three slots are looked up before anything is written, so time and visits always grow
// together.
void SaveLogDataManager::EndUseShop(const battle::PropertyHolder& holder) {
    if (!holder.isPlayer()) return;
    const int32_t* start = At(useShopRecordOnce, holder.index);
    int32_t* time = At(playerUseShopTimeInWholeGame, holder.index);
    int32_t* visits = At(playerUseShopNumInWholeGame, holder.index);
    if (!start || !time || !visits) return;
    // Ticks times the step length in seconds times 1000, rounded up to whole milliseconds: 3 ticks
    // of 0.5 s add 1500. The product stays in FP arithmetic until it is rounded.
    const sim::FP ms = sim::FP(sim::TandemManager::Ticks() - *start) * sim::TandemManager::DeltaTime() * sim::FP(1000);
    *time += sim::FP::Ceiling(ms).AsInt();
    *visits += 1;
}

// Gold is added for every type, but only types 3 (cards) and 1 (weapons) have a purchase counter;
// any other type counts as spending alone.
void SaveLogDataManager::Buy(const battle::PropertyHolder& holder, int type, int gold) {
    if (!holder.isPlayer()) return;
    if (int32_t* spent = At(PlayerUseGoldInShopInWholeGame, holder.index)) *spent += gold;
    if (type == 3) {
        if (int32_t* cards = At(playerBuyCardInShopInWholeGame, holder.index)) *cards += 1;
    } else if (type == 1) {
        if (int32_t* weapons = At(playerBuyWeaponInShopInWholeGame, holder.index)) *weapons += 1;
    }
}

// Type 1 goes to pocket whatever its colour; type 0 is sorted by colour, and an unknown colour is
// logged and not counted. Any other type leaves array null and changes nothing.
void SaveLogDataManager::FallTreasure(int treasurColor, int treasureType, int holderIndex) {
    std::vector<int32_t>* array = nullptr;
    if (treasureType == 1) {
        array = &pocket;
    } else if (treasureType == 0) {
        switch (treasurColor) {
            case kBlue: array = &blueTreasure; break;
            case kOrange: array = &orangeTreasure; break;
            case kPurple: array = &purpleTreasure; break;
            case kWhite: array = &whiteTreasure; break;
            default:
                engine::Logger::Error("没有改颜色类型的宝箱" + std::to_string(treasurColor));
                return;
        }
    }
    if (array) AddTreasureArray(*array, holderIndex);
}

// Index -1 credits every player: counters 0, 2, 1 become 1, 3, 2. Index 2 after that raises only
// the second, to 4.
void SaveLogDataManager::AddTreasureArray(std::vector<int32_t>& array, int holderIndex) {
    if (holderIndex == -1) {
        for (int32_t& v : array) v += 1;
        return;
    }
    if (int32_t* v = At(array, holderIndex)) *v += 1;
}

// The success flag is not used: a won and a lost run take the same path, and only a forced quit is
// told apart.
void SaveLogDataManager::OnFinish(bool) { SendEvents(false); }
void SaveLogDataManager::OnForceQuit() { SendEvents(true); }

// In a room of a, b and c with selection user b, the result is b and the list a, c in room order.
// Without a selection user the master reports. A run of one player gives the own id and no others.
std::pair<std::string, std::vector<std::string>> SaveLogDataManager::ReportingPlayers(const MatchLogFacts& facts) {
    if (facts.playerCount <= 1) return {facts.ownUserId, {}};
    const std::string reporter = !facts.selectionUserId.empty() ? facts.selectionUserId : facts.masterUserId;
    std::vector<std::string> others;
    for (const std::string& uid : facts.roomUserIds) {
        if (uid != reporter) others.push_back(uid);
    }
    return {reporter, others};
}

// The carried text holds the name before the first '^', so "bow^3" gives "bow", and a text without
// '^' is taken whole. A missing or empty name falls back to the role's base weapon, and without a
// role row to an empty string.
std::string SaveLogDataManager::AdventureMapWeapon(const battle::PlayerDataMap* carried, const battle::PropertyRowPtr& roleRow) {
    if (carried) {
        const auto weapon = carried->find(static_cast<int>(battle::equipment::EquipmentSerializeKey::EquipmentManagerWeapon));
        if (weapon != carried->end()) {
            std::string name = weapon->second.substr(0, weapon->second.find('^'));
            if (!name.empty()) return name;
        }
    }
    return roleRow ? roleRow->BaseWeapon : std::string();
}

std::optional<int> SaveLogDataManager::SelectionReporter(const RoomCustomDataManager& room) {
    // The last two decimal digits name the selector: 203 gives player 3. No entry, a null list or
    // an empty one means there is no reporter.
    const int selector = room.curskyBattleMobseNum % 100;
    const auto selection = room.playerSelectLightFactorDic.find(selector);
    if (selection == room.playerSelectLightFactorDic.end() || !selection->second || selection->second->empty()) return std::nullopt;
    return selector;
}

// The values are positional, so nothing may be left out: a missing number is sent as "0" and a
// missing text as an empty string. New values in the middle would shift all that follow.
std::vector<std::string> SaveLogDataManager::SummaryValues(bool forcedQuit, const net::C2S_Count& count,
                                                           const MatchLogFacts& facts) const {
    const net::MoneyData* money = count.moneyData.get();
    // Takes a pointer to a MoneyData field, so one null check serves every currency.
    const auto moneyValue = [money](int32_t net::MoneyData::*field) { return std::to_string(money ? money->*field : 0); };
    std::vector<std::string> materials;
    if (count.materialData) {
        for (const auto& m : *count.materialData) {
            // Each material becomes "id,num" and JoinTexts adds the semicolons: 3 of id 7 and 1 of
            // id 9 read "7,3;9,1". Null entries are skipped.
            if (m) materials.push_back(std::to_string(m->id) + "," + std::to_string(m->num));
        }
    }
    std::vector<std::string> cardPackageNames;
    for (const auto& id : facts.newCardPackageCards) cardPackageNames.push_back(BeforeUnderscore(id));
    std::vector<std::string> heldNames;
    for (const auto& id : facts.heldCardPackageCards) heldNames.push_back(BeforeUnderscore(id));
    const auto [reporter, others] = ReportingPlayers(facts);
    const auto& gold = playerTotalGoldNum;
    // Player index 2 reads slot 1. The slot is compared with the array's size where it is used,
    // and one past the end reports 0 gold.
    const std::size_t local = static_cast<std::size_t>(std::max(facts.localPlayerIndex - 1, 0));
    const std::string pass = count.passCountConfig.value_or("");
    return {
        facts.roomName,
        std::to_string(facts.gameType),
        JoinInts(facts.lightFactorIds),
        std::to_string(facts.playerCount),
        forcedQuit ? "UNDONE" + pass : pass,
        std::to_string(count.gameTime),
        std::to_string(local < gold.size() ? gold[local] : 0),
        moneyValue(&net::MoneyData::crystal),
        moneyValue(&net::MoneyData::diamond),
        moneyValue(&net::MoneyData::star),
        moneyValue(&net::MoneyData::newYearMoney),
        JoinTexts(materials),
        facts.roleName,
        std::to_string(facts.roleLevel),
        std::to_string(facts.talentLevel),
        facts.weaponRarity ? std::to_string(*facts.weaponRarity) : std::string(),
        facts.weaponName,
        count.rewardMulArray && !count.rewardMulArray->empty() ? std::to_string(count.rewardMulArray->front()) : std::string("0"),
        count.valueType.value_or(""),
        count.configType.value_or(""),
        JoinInts(facts.darkFactorIds),
        JoinTexts(cardPackageNames),
        JoinTexts(facts.newCardPackageCards),
        JoinTexts(heldNames),
        JoinTexts(facts.heldCardPackageCards),
        JoinTexts(facts.pickedUpCards),
        reporter,
        JoinTexts(others),
        facts.gameType == 1 ? facts.towerPeriod : std::string(),
        facts.sceneName,
        facts.appId,
        facts.gameType == 5 ? facts.deepDarkPeriod : std::string(),
    };
}

// Nothing is sent while a replay is loaded, since that run was not played now.
void SaveLogDataManager::SendEvents(bool forcedQuit) {
    if (sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY) return;
    const std::shared_ptr<net::C2S_Count> count = Services().Settlement();
    if (!count) {
        engine::Logger::Warning("SaveLogDataManager: no settlement for the run's events");
        return;
    }
    // The flag is set only once a settlement exists, so a call without one leaves a later call
    // free to send. After that, a forced quit following a finish sends nothing more.
    if (eventsSent_) return;
    eventsSent_ = true;
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(forcedQuit ? kQuitEvent : kFinishEvent, nullptr, SummaryValues(forcedQuit, *count, Services().Facts(forcedQuit)));
    const net::MoneyData* money = count->moneyData.get();
    if (money && money->crystal != 0) log.LogEventToServer(kCrystalGainEvent, nullptr, {"0", "10", std::to_string(money->crystal)});
    if (money && money->newYearMoney != 0) {
        log.LogEventToServer(kSummonStoneGainEvent, nullptr, {"0", "10", std::to_string(money->newYearMoney)});
    }
    std::vector<int> ids;
    std::vector<int> nums;
    if (count->materialData) {
        for (const auto& m : *count->materialData) {
            // Ids and amounts go into parallel lists, so entry k of one belongs to entry k of the
            // other: 2 of id 2100, 5 of id 99 and 1 of id 2599 give "2100;2599" and "2;1".
            if (m && m->id >= kFirstSigil && m->id <= kLastSigil) {
                ids.push_back(m->id);
                nums.push_back(m->num);
            }
        }
    }
    const std::vector<std::string> sigils{"0", "5", "0", "0", JoinInts(ids), JoinInts(nums)};
    // A normal end sends the sigil event even with empty lists, through LogEventToIntServer; a
    // forced quit uses LogEventToServer and sends it only if some sigil was gained.
    if (!forcedQuit) {
        log.LogEventToIntServer(kSigilGainEvent, nullptr, sigils);
    } else if (!ids.empty()) {
        log.LogEventToServer(kSigilGainEvent, nullptr, sigils);
    }
}

}  // namespace match
