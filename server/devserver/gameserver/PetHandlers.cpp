// The pet family: pets carried, bought at their PetConfig rows' prices and raised at their
// PetLevelConfig and PetStarLevelConfig rows' prices; sigils (materials whose ids are
// PetSigilConfig keys) put into and taken out of a pet's slots, forged by their rows' ForgeNum
// and ForgeTarget, and extracted at the price of the "ExtralSigil" row. Every reply carries
// the complete pet list. An extraction's price is the server's: a request whose price is not
// the one due now is refused, so that the client's own deduction stays right.

#include <algorithm>
#include <map>
#include <stdexcept>

#include "server/devserver/GameServerHook.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"

namespace gameserver {
namespace {

constexpr int kMostStar = 5;
constexpr int kMostLevel = 50;  // whatever a pet row's TallestLevel says
constexpr int kLevelsPerStar = 10;
constexpr int kForgeTopRarity = 3;  // the highest rarity a forge-all takes
constexpr int kFirstMaterial = 5;  // money types 0 to 4 are the currencies
constexpr int kExtractions = 2;
// The extraction clocks: a free magic extraction a day, a free advanced one a week.
constexpr int64_t kFreeEvery[kExtractions] = {24 * 3600, 7 * 24 * 3600};
// The magic extraction draws from the sigils below this rarity; the advanced one from all.
constexpr int kMagicRarityBelow = 4;

std::shared_ptr<net::MaterialData> Material(int id, int num) {
  auto m = std::make_shared<net::MaterialData>();
  m->id = id;
  m->num = num;
  return m;
}

std::vector<std::pair<int, int>> CostPairs(const config::ConfigList<int32_t>& types,
                                           const config::ConfigList<int32_t>& nums) {
  std::vector<std::pair<int, int>> out;
  if (!types || !nums) return out;
  for (size_t i = 0; i < types->size() && i < nums->size(); ++i) out.emplace_back((*types)[i], (*nums)[i]);
  return out;
}

void UsePet(HandlerContext& c, net::C2S_UsePet& m) {
  PetRecords pets(c.server.store());
  net::S2C_UsePet reply;
  reply.dgMessage = std::string();
  if (!SpeaksForSender(c, m.uid) || !pets.Find(c.uid, TextOf(m.petId))) {
    reply.rtCode = rt::kBadParameters;
  } else {
    pets.Wear(c.uid, TextOf(m.petId), m.iswear);
    reply.rtCode = rt::kOk;
  }
  reply.petDataArray = pets.Records(c.uid);
  c.Reply(reply);
}

void UnlockPet(HandlerContext& c, net::C2S_UnlockPet& m) {
  PetRecords pets(c.server.store());
  PlayerLedger ledger(c.server.store());
  net::S2C_UnlockPet reply;
  reply.dgMessage = std::string();
  const std::string id = TextOf(m.petId);
  reply.petId = id;
  const auto row = SpeaksForSender(c, m.uid) ? c.server.config().pets().TryGet(id) : nullptr;
  if (!row || row->MoneyType < 0 || row->MoneyType == 5 || row->MoneyType == 6 || row->UnlockNeedNum < 0) {
    reply.rtCode = rt::kBadParameters;
  } else if (pets.Find(c.uid, id)) {
    reply.rtCode = rt::kAlreadyClaimed;
  } else if (!ledger.Spend(c.uid, {{row->MoneyType, row->UnlockNeedNum}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    pets.Add(c.uid, id);
    reply.rtCode = rt::kOk;
  }
  reply.petDataArray = pets.Records(c.uid);
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

// A star step needs the level at ten times the star level; a level step a level below that, the
// pet's top level and the cap of 50.
void UpgradePet(HandlerContext& c, net::C2S_UpgradePet& m) {
  PetRecords pets(c.server.store());
  PlayerLedger ledger(c.server.store());
  const ServerConfig& config = c.server.config();
  net::S2C_UpgradePet reply;
  const std::string id = TextOf(m.petId);
  reply.petId = id;
  reply.type = m.type;
  reply.materialData.emplace();
  const auto row = SpeaksForSender(c, m.uid) ? config.pets().TryGet(id) : nullptr;
  std::optional<Pet> pet = row ? pets.Find(c.uid, id) : std::nullopt;
  std::vector<std::pair<int, int>> cost;
  bool allowed = false;
  if (pet && m.type == 0) {
    const auto step = config.petStars().TryGet(id + std::to_string(pet->star + 100));
    allowed = step && pet->star < kMostStar && pet->level >= kLevelsPerStar * pet->star;
    if (step) cost = CostPairs(step->Type, step->Num);
  } else if (pet && m.type == 1) {
    const auto step = config.petLevels().TryGet(id + std::to_string(pet->level));
    allowed = step && pet->level < row->TallestLevel && pet->level < kMostLevel && pet->level < kLevelsPerStar * pet->star;
    if (step) cost = CostPairs(step->Type, step->Num);
  }
  if (!allowed || cost.empty()) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, cost)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    if (m.type == 0) {
      ++pet->star;
      PetRecords::OpenSlots(*pet);
    } else {
      ++pet->level;
    }
    pets.Set(c.uid, *pet);
    for (const auto& [type, num] : cost) {
      if (type >= kFirstMaterial) reply.materialData->push_back(Material(type, num));
    }
    reply.rtCode = rt::kOk;
  }
  reply.petDataArray = pets.Records(c.uid);
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

// Putting a sigil into an occupied slot returns the one it replaces to the stock.
void EquipPetSigil(HandlerContext& c, net::C2S_EquipPetSigil& m) {
  PetRecords pets(c.server.store());
  PlayerLedger ledger(c.server.store());
  const ServerConfig& config = c.server.config();
  net::S2C_EquipPetSigil reply;
  const std::string id = TextOf(m.petId);
  reply.petId = id;
  reply.type = m.type;
  reply.materialData.emplace();
  const auto row = SpeaksForSender(c, m.uid) ? config.pets().TryGet(id) : nullptr;
  std::optional<Pet> pet = row ? pets.Find(c.uid, id) : std::nullopt;
  const auto sigil = config.sigils().TryGet(m.sigilId);
  const bool inRange = m.index >= 0 && m.index < PetRecords::kSlots;
  const size_t slot = inRange ? static_cast<size_t>(m.index) : 0;
  reply.rtCode = rt::kBadParameters;
  if (pet && sigil && inRange && pet->slots[slot] != PetRecords::kClosed) {
    if (m.type == 0) {
      const int kind = row->JewelOrder && slot < row->JewelOrder->size() ? (*row->JewelOrder)[slot] : -1;
      const int previous = pet->slots[slot];
      if (kind != 0 && kind != sigil->Type) {
        reply.rtCode = rt::kBadParameters;
      } else if (!ledger.Spend(c.uid, {{m.sigilId, 1}})) {
        reply.rtCode = rt::kNotEnough;
      } else if (previous > 0 && !ledger.Add(c.uid, previous, 1)) {
        throw std::runtime_error("sigil stock past its bound");
      } else {
        pet->slots[slot] = m.sigilId;
        reply.materialData->push_back(Material(m.sigilId, -1));
        if (previous > 0) reply.materialData->push_back(Material(previous, 1));
        reply.rtCode = rt::kOk;
      }
    } else if (m.type == 1 && pet->slots[slot] == m.sigilId) {
      if (!ledger.Add(c.uid, m.sigilId, 1)) {
        reply.rtCode = rt::kNotEnough;
      } else {
        pet->slots[slot] = 0;
        reply.materialData->push_back(Material(m.sigilId, 1));
        reply.rtCode = rt::kOk;
      }
    }
    if (reply.rtCode == rt::kOk) pets.Set(c.uid, *pet);
  }
  reply.petDataArray = pets.Records(c.uid);
  c.Reply(reply);
}

// Each kind offered makes one of its ForgeTarget per ForgeNum of it; the rest stay in stock. A
// kind that forges into nothing makes nothing; a request that makes nothing at all is refused.
void ForgePetSigil(HandlerContext& c, net::C2S_ForgePetSigil& m) {
  PlayerLedger ledger(c.server.store());
  const ServerConfig& config = c.server.config();
  net::S2C_ForgePetSigil reply;
  reply.materialData.emplace();
  const std::vector<int32_t> ids = m.sigilIdArray.value_or(std::vector<int32_t>{});
  const std::vector<int32_t> nums = m.sigilNumArray.value_or(std::vector<int32_t>{});
  // The amounts the client names are its view of the stock: each must be at least 1 and no more
  // than held; what is forged is decided from the server's own counts. Only sigils of rarity 3
  // or less take part in a forge-all.
  std::map<int, int64_t> offered;
  bool valid = SpeaksForSender(c, m.uid) && ids.size() == nums.size();
  for (size_t i = 0; valid && i < ids.size(); ++i) {
    const auto row = config.sigils().TryGet(ids[i]);
    if (!row || row->Rarity > kForgeTopRarity || nums[i] < 1) valid = false;
    else offered[ids[i]] += nums[i];
  }
  std::vector<std::pair<int, int>> used;
  std::map<int, int> made;
  bool held = true;
  for (const auto& [id, num] : valid ? offered : std::map<int, int64_t>{}) {
    const int64_t stock = ledger.Balance(c.uid, id);
    if (num > stock) held = false;
    const auto row = config.sigils().TryGet(id);
    if (row->ForgeNum <= 0 || !config.sigils().TryGet(row->ForgeTarget)) continue;
    const int count = static_cast<int>(stock / row->ForgeNum);
    if (count == 0) continue;
    used.emplace_back(id, count * row->ForgeNum);
    made[row->ForgeTarget] += count;
  }
  if (!valid) {
    reply.rtCode = rt::kBadParameters;
  } else if (!held || made.empty() || !ledger.Spend(c.uid, used)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    for (const auto& [id, num] : used) reply.materialData->push_back(Material(id, -num));
    for (const auto& [id, num] : made) {
      if (!ledger.Add(c.uid, id, num)) throw std::runtime_error("sigil stock past its bound");
      reply.materialData->push_back(Material(id, num));
    }
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

int64_t SecondsLeft(PetRecords& pets, const std::string& uid, int kind) {
  return std::max<int64_t>(pets.FreeAt(uid, kind) - PlayerClockSeconds(), 0);
}

void CondensedTime(HandlerContext& c, net::C2S_CondensedTime& m) {
  PetRecords pets(c.server.store());
  net::S2C_CondensedTime reply;
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    reply.rtCode = rt::kOk;
    reply.magicTime = SecondsLeft(pets, c.uid, 0);
    reply.advancedTime = SecondsLeft(pets, c.uid, 1);
  }
  c.Reply(reply);
}

// One sigil drawn by the rows' Probability weights (evenly when no row weighs anything).
std::optional<int> DrawSigil(const ServerConfig& config, int kind) {
  std::vector<std::pair<int, int>> pool;
  int total = 0;
  for (const auto& row : config.sigils().rowList()) {
    if (kind == 0 && row->Rarity >= kMagicRarityBelow) continue;
    pool.emplace_back(row->ID, std::max(row->Probability, 0));
    total += std::max(row->Probability, 0);
  }
  if (pool.empty()) return std::nullopt;
  if (total == 0) return pool[static_cast<size_t>(DrawBelow(static_cast<int>(pool.size())))].first;
  int pick = DrawBelow(total);
  for (const auto& [id, weight] : pool) {
    if (pick < weight) return id;
    pick -= weight;
  }
  return pool.back().first;
}

void ExtractSigil(HandlerContext& c, net::C2S_ExtractSigil& m) {
  PetRecords pets(c.server.store());
  PlayerLedger ledger(c.server.store());
  const ServerConfig& config = c.server.config();
  net::S2C_ExtractSigil reply;
  reply.boxdata = std::make_shared<net::S2C_OpenBox>();
  reply.boxdata->rtCode = rt::kOk;
  reply.boxdata->typeArray = std::vector<int32_t>{};
  reply.boxdata->configArray = std::vector<net::String>{};
  reply.boxdata->numArray = std::vector<int32_t>{};
  const int kind = m.extractType;
  const bool known = SpeaksForSender(c, m.uid) && kind >= 0 && kind < kExtractions;
  const std::vector<int> types = config.SettingInts("ExtralSigil");
  const std::vector<int> prices = config.SettingAmounts("ExtralSigil");
  const size_t k = known ? static_cast<size_t>(kind) : 0;
  const int64_t left = known ? SecondsLeft(pets, c.uid, kind) : 0;
  const int priceType = k < types.size() ? types[k] : -1;
  const int price = left > 0 && k < prices.size() ? prices[k] : 0;
  const std::optional<int> drawn = known ? DrawSigil(config, kind) : std::nullopt;
  if (!known || priceType < 0 || (left > 0 && k >= prices.size()) || m.type != priceType || m.num != price || !drawn) {
    reply.rtCode = rt::kBadParameters;
  } else if (price > 0 && !ledger.Spend(c.uid, {{priceType, price}})) {
    reply.rtCode = rt::kNotEnough;
  } else if (!ledger.Add(c.uid, *drawn, 1)) {
    reply.rtCode = rt::kNotEnough;
    if (price > 0) throw std::runtime_error("sigil stock past its bound");
  } else {
    if (left == 0) pets.SetFreeAt(c.uid, kind, PlayerClockSeconds() + kFreeEvery[k]);
    reply.boxdata->typeArray = std::vector<int32_t>{*drawn};
    reply.boxdata->configArray = std::vector<net::String>{std::string()};
    reply.boxdata->numArray = std::vector<int32_t>{1};
    reply.rtCode = rt::kOk;
  }
  reply.magicTime = SecondsLeft(pets, c.uid, 0);
  reply.advancedTime = SecondsLeft(pets, c.uid, 1);
  c.Reply(reply);
}

}  // namespace

void RegisterPetHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_UsePet>(UsePet);
  r.Register<net::C2S_UnlockPet>(UnlockPet);
  r.Register<net::C2S_UpgradePet>(UpgradePet);
  r.Register<net::C2S_EquipPetSigil>(EquipPetSigil);
  r.Register<net::C2S_ForgePetSigil>(ForgePetSigil);
  r.Register<net::C2S_CondensedTime>(CondensedTime);
  r.Register<net::C2S_ExtractSigil>(ExtractSigil);
}

}  // namespace gameserver
