// Handlers of the progression requests. A request naming another account is refused (4001)
// and changes nothing; prices come from the server's copy of the config rows, never from the
// request.

#include "server/devserver/gameserver/PlayerHandlers.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "config/meta/HunterRules.h"
#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

constexpr int16_t kOk = 2001;
constexpr int16_t kBadParameters = 4001;
constexpr int16_t kNotEnough = 4010;
constexpr int16_t kHunterRefused = 5001;

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock = SystemSeconds;
  return clock;
}

const std::string& Text(const net::String& s) {
  static const std::string kEmpty;
  return s ? *s : kEmpty;
}

bool FromSender(const HandlerContext& c, const net::String& uid) {
  if (Text(uid) == c.uid) return true;
  room::Log(room::LogLevel::Warning, "game server: " + c.uid + " sent a progression request for '" + Text(uid) + "': refused");
  return false;
}

constexpr std::array<const char*, 7> kHeroes = {"BloodMage", "Bowman", "Scat", "Old", "Bubble", "CommanderLin", "Lillian"};

// Character index of a hero name; -1 for a name the game does not have.
int HeroIndex(const std::string& name) {
  for (size_t i = 0; i < kHeroes.size(); ++i) {
    if (name == kHeroes[i]) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::shared_ptr<net::MoneyData> MoneyTotals(PlayerLedger& ledger, const std::string& uid) {
  auto m = std::make_shared<net::MoneyData>();
  m->diamond = ledger.Balance(uid, 0);
  m->newYearMoney = ledger.Balance(uid, 1);
  m->star = ledger.Balance(uid, 2);
  m->dollMatchineCoin = ledger.Balance(uid, 3);
  m->crystal = ledger.Balance(uid, 4);
  return m;
}

namespace {

void PowerUp(HandlerContext& c, net::C2S_Powerup& m) {
  PlayerLedger ledger(c.server.store());
  const PlayerRules& rules = CurrentPlayerRules();
  net::S2C_Powerup reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  reply.power = m.power;
  const int role = HeroIndex(Text(m.role));
  if (!FromSender(c, m.uid) || role < 0) {
    reply.rtCode = kBadParameters;
  } else {
    const int level = ledger.HeroLevel(c.uid, role);
    // Only the next level of an owned hero, up to the top, at its row's price.
    const std::optional<Amount> price =
        level >= 0 && m.power == level + 1 ? c.server.config().HeroLevelPrice(Text(m.role), m.power) : std::nullopt;
    if (!price || m.power > rules.maxRoleLevel || price->num > INT32_MAX) {
      reply.rtCode = kBadParameters;
    } else if (!ledger.Spend(c.uid, {{price->type, static_cast<int>(price->num)}})) {
      reply.rtCode = kNotEnough;
    } else {
      ledger.SetHeroLevel(c.uid, role, m.power);
      reply.rtCode = kOk;
    }
  }
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

void UnlockRole(HandlerContext& c, net::C2S_UnlockRole& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_UnlockRole reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  const int role = HeroIndex(Text(m.role));
  const std::optional<Amount> price = c.server.config().HeroLevelPrice(Text(m.role), 0);
  if (!FromSender(c, m.uid) || role < 0 || ledger.HeroLevel(c.uid, role) >= 0 || !price || price->num > INT32_MAX) {
    reply.rtCode = kBadParameters;
  } else if (!ledger.Spend(c.uid, {{price->type, static_cast<int>(price->num)}})) {
    reply.rtCode = kNotEnough;
  } else {
    ledger.SetHeroLevel(c.uid, role, 0);
    reply.rtCode = kOk;
  }
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

// Seconds to the next free smash (0: one is free now).
void SmashEgg(HandlerContext& c, net::C2S_Smashegg& m) {
  net::S2C_Smashegg reply;
  if (!FromSender(c, m.uid)) {
    reply.rtCode = kBadParameters;
  } else {
    PlayerLedger ledger(c.server.store());
    const int64_t next = ledger.FreeSmashAt(c.uid) + CurrentPlayerRules().freeSmashSeconds;
    reply.rtCode = kOk;
    reply.Timeleft = std::max<int64_t>(0, next - Clock()());
  }
  c.Reply(reply);
}

void UseMaterial(HandlerContext& c, net::C2S_UseMaterial& m) {
  net::S2C_UseMaterial reply;
  reply.capUid = m.capUid;
  reply.materialData.emplace();
  std::vector<std::pair<int, int>> costs;
  bool valid = FromSender(c, m.uid) && m.materialData && !m.materialData->empty();
  if (valid) {
    for (const auto& entry : *m.materialData) {
      // Currencies are not spent through this request.
      if (!entry || entry->id <= 4 || entry->num <= 0) valid = false;
      if (valid) costs.emplace_back(entry->id, entry->num);
    }
  }
  PlayerLedger ledger(c.server.store());
  if (!valid) {
    reply.rtCode = kBadParameters;
  } else if (!ledger.Spend(c.uid, costs)) {
    reply.rtCode = kNotEnough;
  } else {
    reply.rtCode = kOk;
    reply.materialData = m.materialData;
  }
  c.Reply(reply);
}

// Vitality regenerates on the server's clock; the reply tells the client where it stands.
void RefreshVitality(HandlerContext& c, net::C2S_RefreshVitality& m) {
  net::S2C_RefreshVitality reply;
  reply.vitalityData = std::make_shared<net::VitalityData>();
  if (!FromSender(c, m.uid)) {
    reply.rtCode = kBadParameters;
    c.Reply(reply);
    return;
  }
  const PlayerRules& rules = CurrentPlayerRules();
  const auto [value, at] = CatchUpVitality(c.server.store(), c.uid);
  const int64_t now = Clock()();
  reply.rtCode = kOk;
  reply.vitalityData->curVitality = value;
  reply.vitalityData->nextrefreshTimedata =
      value >= rules.vitalityMax ? 0 : static_cast<int>(at + rules.vitalitySeconds - now);
  c.Reply(reply);
}

// The database holds the account's hero records (owned heroes and their levels) and nothing
// else the rank requirements read: the game-type levels, talents, skins, counters and the deck
// flag are the client's own. A requirement on those is never met here, and says so.
bool HunterRequirementMet(const config::NewHunterItemConfig::RowPtr& item, const config::HunterAccount& account,
                          const std::string& uid) {
  if (!item) {
    room::Log(room::LogLevel::Warning, "game server: a hunter rank names a requirement without a row: refused");
    return false;
  }
  if (item->CheckType != 1 && item->CheckType != 6) {
    room::Log(room::LogLevel::Warning, "game server: hunter requirement " + item->ID + " of " + uid + " (check type " +
                                           std::to_string(item->CheckType) +
                                           ") reads a figure the game server does not hold: refused");
    return false;
  }
  return config::IsNewHunterItemFinish(*item, account);
}

// The account figures from the database: the hero records in the order of the login reply.
config::HunterAccount HunterFigures(AccountStore& store, const std::string& uid, int level) {
  config::HunterAccount account;
  account.hunterLevel = level;
  for (const Hero& h : store.Heroes(uid)) {
    if (HeroName(h.role).empty()) continue;
    config::HunterHero hero;
    hero.roleLevel = h.level;
    account.roleDataArray.push_back(hero);
  }
  return account;
}

void LevelUpHunter(HandlerContext& c, net::C2S_LevelUpHunter& m) {
  net::S2C_LevelUpHunter reply;
  reply.openBoxData = std::make_shared<net::S2C_OpenBox>();
  FillAbsentRecords(*reply.openBoxData);
  PlayerLedger ledger(c.server.store());
  const int level = ledger.HunterLevel(c.uid);
  reply.curHunterLevel = level;
  reply.rtCode = kHunterRefused;
  if (!FromSender(c, m.uid)) {
    reply.rtCode = kBadParameters;
  } else if (level < CurrentPlayerRules().maxHunterLevel) {
    // Only a rank the rank rows define, with every requirement met (all are tested).
    if (const auto needs = c.server.config().RankRequirements(level + 1)) {
      const config::HunterAccount account = HunterFigures(c.server.store(), c.uid, level);
      bool met = true;
      for (const auto& item : *needs) met = HunterRequirementMet(item, account, c.uid) && met;
      if (met && ledger.RaiseHunterLevel(c.uid, level)) {
        reply.rtCode = kOk;
        reply.curHunterLevel = level + 1;
      }
    }
  }
  c.Reply(reply);
}

}  // namespace

const PlayerRules& CurrentPlayerRules() {
  static const PlayerRules rules;
  return rules;
}

void SetPlayerClock(std::function<int64_t()> now) { Clock() = now ? std::move(now) : SystemSeconds; }
int64_t PlayerClockSeconds() { return Clock()(); }

std::pair<int, int64_t> CatchUpVitality(AccountStore& store, const std::string& uid) {
  const PlayerRules& rules = CurrentPlayerRules();
  PlayerLedger ledger(store);
  auto [value, at] = ledger.Vitality(uid);
  const int64_t now = Clock()();
  if (value >= rules.vitalityMax || at <= 0) {
    at = now;
  } else {
    const int64_t points = (now - at) / rules.vitalitySeconds;
    value = static_cast<int>(std::min<int64_t>(rules.vitalityMax, value + points));
    at = value >= rules.vitalityMax ? now : at + points * rules.vitalitySeconds;
  }
  ledger.SetVitality(uid, value, at);
  return {value, at};
}

std::string HeroName(int index) {
  return index >= 0 && index < static_cast<int>(kHeroes.size()) ? kHeroes[static_cast<size_t>(index)] : "";
}

void RegisterPlayerHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_Powerup>(PowerUp);
  r.Register<net::C2S_UnlockRole>(UnlockRole);
  r.Register<net::C2S_Smashegg>(SmashEgg);
  r.Register<net::C2S_UseMaterial>(UseMaterial);
  r.Register<net::C2S_RefreshVitality>(RefreshVitality);
  r.Register<net::C2S_LevelUpHunter>(LevelUpHunter);
}

}  // namespace gameserver
