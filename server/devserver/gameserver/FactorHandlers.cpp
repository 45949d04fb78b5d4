// The factor family: light factors (materials whose ids are FactorConfig keys) split into
// fragments (material 100) at their rows' FragmentsNum; the astrolabe's stages filled with
// fragments at the "UnLockStarPlateConsume" needs (six plates, then the centre box, whose
// treasure 100001 is taken once per filling); sets of eggs smashed for one light factor each
// (a free smash a day, the others at a price in new-year money); weapons and potions forged
// at their ForgingConfig rows' materials.

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr int kFragments = 100;
constexpr int kNewYearMoney = 1;
constexpr int kLightFactor = 0;
constexpr int kPlates = 6;
constexpr int kCentreBox = 100001;
// The smash-egg view's row holds five eggs; a set is new once all five are smashed.
constexpr int kEggsPerSet = 5;
constexpr int kPotionRecipe = 200;  // ForgingConfig's WeaponType of a potion
// What a smash costs when the free one is taken.
constexpr int kSmashPrice = 10;

struct Astrolabe {
  int level = 0, primed = 0;
};

Astrolabe ReadAstrolabe(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT level, primed FROM astrolabes WHERE uid = ?1;");
  q.Bind(1, uid);
  if (!q.Row()) return {};
  return {static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1))};
}

void WriteAstrolabe(AccountStore& store, const std::string& uid, const Astrolabe& a) {
  SqlQuery q(store.Handle(),
             "INSERT INTO astrolabes (uid, level, primed) VALUES (?1, ?2, ?3)"
             " ON CONFLICT (uid) DO UPDATE SET level = ?2, primed = ?3;");
  q.Bind(1, uid).Bind(2, a.level).Bind(3, a.primed).Row();
}

// The fragments stage `level` takes (the centre box past the plates); none without the row.
std::optional<int> StageNeed(const ServerConfig& config, int level) {
  const std::vector<int> needs = config.SettingInts("UnLockStarPlateConsume");
  if (needs.size() <= static_cast<size_t>(kPlates)) return std::nullopt;
  const int need = needs[static_cast<size_t>(std::min(level, kPlates))];
  if (need < 1) return std::nullopt;
  return need;
}

void SplitFactor(HandlerContext& c, net::C2S_SplitFactor& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_SplitFactor reply;
  reply.factorID = m.factorID;
  reply.factorNum = m.factorNum;
  reply.FactorFragmentNum = 0;
  const auto row = SpeaksForSender(c, m.uid) ? c.server.config().factors().TryGet(m.factorID) : nullptr;
  const int64_t gained = row ? static_cast<int64_t>(row->FragmentsNum) * m.factorNum : 0;
  if (!row || row->Type != kLightFactor || row->FragmentsNum < 1 || m.factorNum < 1 || gained > INT32_MAX) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, {{m.factorID, m.factorNum}})) {
    reply.rtCode = rt::kNotEnough;
  } else if (!ledger.Add(c.uid, kFragments, static_cast<int>(gained))) {
    throw std::runtime_error("fragments past their bound");
  } else {
    reply.FactorFragmentNum = static_cast<int>(gained);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

void AstrolabeData(HandlerContext& c, net::C2S_AstrolabeData& m) {
  net::S2C_AstrolabeData reply;
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    const Astrolabe a = ReadAstrolabe(c.server.store(), c.uid);
    reply.rtCode = rt::kOk;
    reply.astrolabeLevel = a.level;
    reply.primeFragmentnum = a.primed;
    reply.FactorFragmentNum = PlayerLedger(c.server.store()).Balance(c.uid, kFragments);
  }
  c.Reply(reply);
}

// Fragments go into the current stage, never past its need; a full plate completes its stage,
// a full centre box waits to be opened.
void PrimeAstrolabe(HandlerContext& c, net::C2S_PrimeAstrolabe& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_PrimeAstrolabe reply;
  Astrolabe a = ReadAstrolabe(c.server.store(), c.uid);
  const std::optional<int> need = SpeaksForSender(c, m.uid) ? StageNeed(c.server.config(), a.level) : std::nullopt;
  if (!need || m.primeFragmentnum < 1 || m.primeFragmentnum > *need - a.primed) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, {{kFragments, m.primeFragmentnum}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    a.primed += m.primeFragmentnum;
    if (a.primed == *need && a.level < kPlates) {
      ++a.level;
      a.primed = 0;
    }
    WriteAstrolabe(c.server.store(), c.uid, a);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

void OpenBox(HandlerContext& c, net::C2S_OpenBox& m) {
  net::S2C_OpenBox reply;
  reply.boxID = m.boxID;
  reply.rarity = 0;
  Astrolabe a = ReadAstrolabe(c.server.store(), c.uid);
  const bool known = SpeaksForSender(c, m.uid) && m.boxID == kCentreBox;
  const std::optional<int> need = known ? StageNeed(c.server.config(), a.level) : std::nullopt;
  const std::vector<Reward> rewards =
      need ? c.server.config().TreasureContents(kCentreBox).value_or(std::vector<Reward>{}) : std::vector<Reward>{};
  std::vector<Reward> granted;
  if (!need || rewards.empty()) {
    reply.rtCode = rt::kBadParameters;
  } else if (a.level < kPlates || a.primed < *need) {
    reply.rtCode = rt::kAlreadyClaimed;  // not full (again) yet
  } else if (auto goods = GrantOpened(c.server.store(), c.server.config(), c.uid, rewards); !goods) {
    reply.rtCode = rt::kBadParameters;
  } else {
    a.primed = 0;
    WriteAstrolabe(c.server.store(), c.uid, a);
    granted = std::move(*goods);
    reply.rtCode = rt::kOk;
  }
  RewardLists lists = ToLists(granted);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  c.Reply(reply);
}

std::map<int, int> SmashedEggs(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT idx, factor FROM smashed_eggs WHERE uid = ?1 ORDER BY idx;");
  q.Bind(1, uid);
  std::map<int, int> out;
  while (q.Row()) out[static_cast<int>(q.Int(0))] = static_cast<int>(q.Int(1));
  return out;
}

int64_t FreeSmashLeft(PlayerLedger& ledger, const std::string& uid) {
  const int64_t next = ledger.FreeSmashAt(uid) + CurrentPlayerRules().freeSmashSeconds;
  return std::max<int64_t>(0, next - PlayerClockSeconds());
}

void SmashEgg(HandlerContext& c, net::C2S_Smashegg& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_Smashegg reply;
  reply.smashIndexArray = std::vector<int32_t>{};
  reply.factorIdArray = std::vector<int32_t>{};
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    for (const auto& [index, factor] : SmashedEggs(c.server.store(), c.uid)) {
      reply.smashIndexArray->push_back(index);
      reply.factorIdArray->push_back(factor);
    }
    reply.rtCode = rt::kOk;
    reply.Timeleft = FreeSmashLeft(ledger, c.uid);
    reply.price = reply.Timeleft > 0 ? kSmashPrice : 0;
  }
  c.Reply(reply);
}

// The egg's factor is drawn evenly from the light factors.
void FactorData(HandlerContext& c, net::C2S_FactorData& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_FactorData reply;
  reply.eggIndex = m.smashIndex;
  reply.factorID = 0;
  std::vector<int> light;
  for (const auto& row : c.server.config().factors().rowList()) {
    if (row->Type == kLightFactor) light.push_back(row->ID);
  }
  const bool valid = SpeaksForSender(c, m.uid) && m.smashIndex >= 0 && m.smashIndex < kEggsPerSet && !light.empty();
  std::map<int, int> smashed = valid ? SmashedEggs(c.server.store(), c.uid) : std::map<int, int>{};
  const bool free = valid && FreeSmashLeft(ledger, c.uid) == 0;
  if (!valid || smashed.count(m.smashIndex)) {
    reply.rtCode = rt::kBadParameters;
  } else if (!free && !ledger.Spend(c.uid, {{kNewYearMoney, kSmashPrice}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    const int factor = light[static_cast<size_t>(DrawBelow(static_cast<int>(light.size())))];
    if (!ledger.Add(c.uid, factor, 1)) throw std::runtime_error("factor count past its bound");
    if (free) ledger.SetFreeSmashAt(c.uid, PlayerClockSeconds());
    if (smashed.size() + 1 >= static_cast<size_t>(kEggsPerSet)) {
      SqlQuery(c.server.store().Handle(), "DELETE FROM smashed_eggs WHERE uid = ?1;").Bind(1, c.uid).Row();
    } else {
      SqlQuery q(c.server.store().Handle(), "INSERT INTO smashed_eggs (uid, idx, factor) VALUES (?1, ?2, ?3);");
      q.Bind(1, c.uid).Bind(2, m.smashIndex).Bind(3, factor).Row();
    }
    reply.factorID = factor;
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// One item at a time, and only with the recipe's drawing held (it is a condition, not a cost);
// what is made is set down in the lobby by the client, so the account keeps only the
// materials' loss, and a refined potion joins the potions the login lists.
void Forging(HandlerContext& c, net::C2S_Forging& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_Forging reply;
  reply.ForgingItemId = TextOf(m.ForgingItemId);
  const auto row = SpeaksForSender(c, m.uid) ? c.server.config().forging().TryGet(TextOf(m.ForgingItemId)) : nullptr;
  std::vector<std::pair<int, int>> cost;
  if (row && row->MaterialType && row->MaterialNum) {
    for (size_t i = 0; i < row->MaterialType->size() && i < row->MaterialNum->size(); ++i) {
      cost.emplace_back((*row->MaterialType)[i], (*row->MaterialNum)[i]);
    }
  }
  if (!row || m.ForgingItemNum != 1 || cost.empty()) {
    reply.rtCode = rt::kBadParameters;
  } else if (ledger.Balance(c.uid, row->ForgingDrawingsID) < 1) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, cost)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    reply.rtCode = rt::kOk;
    if (row->WeaponType == kPotionRecipe) {
      SqlQuery(c.server.store().Handle(), "INSERT OR IGNORE INTO potions (uid, potion) VALUES (?1, ?2);")
          .Bind(1, c.uid)
          .Bind(2, row->ID)
          .Row();
    }
  }
  c.Reply(reply);
}

}  // namespace

int AstrolabeLevelOf(AccountStore& store, const std::string& uid) { return ReadAstrolabe(store, uid).level; }

void RegisterFactorHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_SplitFactor>(SplitFactor);
  r.Register<net::C2S_AstrolabeData>(AstrolabeData);
  r.Register<net::C2S_PrimeAstrolabe>(PrimeAstrolabe);
  r.Register<net::C2S_OpenBox>(OpenBox);
  r.Register<net::C2S_Smashegg>(SmashEgg);
  r.Register<net::C2S_FactorData>(FactorData);
  r.Register<net::C2S_Forging>(Forging);
}

}  // namespace gameserver
