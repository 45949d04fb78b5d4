// The hero family: star power-up and unlock priced from the hero's PropertyConfig rows, the
// classic talent tree checked against TalentConfig, diamonds turned into talent experience by
// the TalentLevelConfig rows, and property points bounded by "StrengthenNum". Each request acts
// for its sender's own hero only; the handler's transaction holds the charge and the change.

#include <algorithm>
#include <numeric>

#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"

namespace gameserver {
namespace {

// The sender's hero named by `role`, when the request speaks for the sender and the hero is
// one of the game's and owned.
std::optional<HeroState> OwnedHero(HandlerContext& c, const net::String& uid, const net::String& role) {
  const int index = HeroIndex(TextOf(role));
  if (!SpeaksForSender(c, uid) || index < 0) return std::nullopt;
  return HeroRecords(c.server.store()).Hero(c.uid, index);
}

bool SpendOne(PlayerLedger& ledger, const std::string& uid, const Amount& price) {
  return price.num <= INT32_MAX && ledger.Spend(uid, {{price.type, static_cast<int>(price.num)}});
}

void PowerUp(HandlerContext& c, net::C2S_Powerup& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_Powerup reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  reply.power = m.power;
  const std::optional<HeroState> hero = OwnedHero(c, m.uid, m.role);
  // Only the next level of an owned hero, up to the top, at its row's price.
  const std::optional<Amount> price = hero && m.power == hero->level + 1 && m.power <= CurrentPlayerRules().maxRoleLevel
                                          ? c.server.config().HeroLevelPrice(TextOf(m.role), m.power)
                                          : std::nullopt;
  if (!price) {
    reply.rtCode = rt::kBadParameters;
  } else if (!SpendOne(ledger, c.uid, *price)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    ledger.SetHeroLevel(c.uid, hero->role, m.power);
    reply.rtCode = rt::kOk;
  }
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

void UnlockRole(HandlerContext& c, net::C2S_UnlockRole& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_UnlockRole reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  const int role = HeroIndex(TextOf(m.role));
  const std::optional<Amount> price = c.server.config().HeroLevelPrice(TextOf(m.role), 0);
  if (!SpeaksForSender(c, m.uid) || role < 0 || ledger.HeroLevel(c.uid, role) >= 0 || !price) {
    reply.rtCode = rt::kBadParameters;
  } else if (!SpendOne(ledger, c.uid, *price)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    ledger.SetHeroLevel(c.uid, role, 0);
    reply.rtCode = rt::kOk;
  }
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

void AddTalent(HandlerContext& c, net::C2S_AddTalent& m) {
  net::S2C_AddTalent reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  reply.talent = m.talent;
  const std::optional<HeroState> hero = OwnedHero(c, m.uid, m.role);
  const auto row = c.server.config().talents().TryGet(m.talent);
  if (!hero || !row) {
    reply.rtCode = rt::kBadParameters;
  } else {
    HeroRecords records(c.server.store());
    const std::map<int, int> talents = records.Talents(c.uid, hero->role);
    reply.rtCode = TalentStepCheck(*row, TextOf(m.role), hero->talentLevel, talents);
    if (reply.rtCode == rt::kOk) {
      const auto held = talents.find(m.talent);
      records.SetTalent(c.uid, hero->role, m.talent, (held == talents.end() ? 0 : held->second) + 1);
    }
  }
  c.Reply(reply);
}

// The classic tree's reset costs the "ResetTalent" setting's price; without that row it is refused.
void ResetTalent(HandlerContext& c, net::C2S_ResetTalent& m) {
  net::S2C_ResetTalent reply;
  reply.dgMessage = std::string();
  const std::optional<HeroState> hero = OwnedHero(c, m.uid, m.role);
  const std::optional<Amount> price = c.server.config().SettingPrice("ResetTalent");
  PlayerLedger ledger(c.server.store());
  if (!hero || !price) {
    reply.rtCode = rt::kTalentResetRefused;
  } else if (!SpendOne(ledger, c.uid, *price)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    HeroRecords(c.server.store()).ClearTalents(c.uid, hero->role);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// One diamond buys one point of experience; the levels' rows (by position: row i prices level
// i to i + 1) take it level by level. More than the top level still needs is refused.
void ChangeTalentExperience(HandlerContext& c, net::C2S_ChangeTalentExperience& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_ChangeTalentExperience reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  const std::optional<HeroState> hero = OwnedHero(c, m.uid, m.role);
  const auto& rows = c.server.config().talentLevels().rowList();
  auto needAt = [&](int level) { return static_cast<int64_t>(std::max(rows[static_cast<size_t>(level)]->Exp, 0)); };
  int64_t stillNeeded = 0;
  if (hero && hero->talentLevel >= 0) {
    for (int l = hero->talentLevel; l < static_cast<int>(rows.size()); ++l) stillNeeded += needAt(l);
    stillNeeded -= hero->talentExperience;
  }
  if (!hero || m.diamond <= 0 || m.diamond > stillNeeded) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, {{0, m.diamond}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    int level = hero->talentLevel;
    int64_t experience = int64_t{hero->talentExperience} + m.diamond;
    while (level < static_cast<int>(rows.size()) && experience >= needAt(level)) experience -= needAt(level++);
    HeroRecords(c.server.store()).SetTalentLevels(c.uid, hero->role, level, static_cast<int>(experience),
                                                  hero->normalTalentLevel);
    reply.rtCode = rt::kOk;
  }
  const std::optional<HeroState> now = OwnedHero(c, m.uid, m.role);
  reply.diamond = ledger.Balance(c.uid, 0);
  reply.talentLevel = now ? now->talentLevel : 0;
  reply.talentExperience = now ? now->talentExperience : 0;
  c.Reply(reply);
}

// Points granted up to the hero's star level ("StrengthenNum" entries 0 .. level - 1).
int GrantedPropertyPoints(const ServerConfig& config, int starLevel) {
  const std::vector<int> per = config.SettingInts("StrengthenNum");
  int64_t sum = 0;
  for (int i = 0; i < starLevel && i < static_cast<int>(per.size()); ++i) sum += std::max(per[static_cast<size_t>(i)], 0);
  return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

void AddPropertyPoint(HandlerContext& c, net::C2S_AddPropertyPoint& m) {
  net::S2C_AddPropertyPoint reply;
  reply.role = m.role;
  reply.strengthenId = m.strengthenId;
  const std::optional<HeroState> hero = OwnedHero(c, m.uid, m.role);
  // Only the hero's own five properties, with a row, while a point is free.
  const int property = hero ? m.strengthenId - 10000 * (hero->role + 1) : -1;
  HeroRecords records(c.server.store());
  if (!hero || property < 0 || property > 4 || !c.server.config().strengthens().TryGet(m.strengthenId) ||
      static_cast<int>(records.PropertyPoints(c.uid, hero->role).size()) >=
          GrantedPropertyPoints(c.server.config(), hero->level)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    records.AddPropertyPoint(c.uid, hero->role, m.strengthenId);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// Priced by "ResetPropertyPoint"; the reply carries no balance (the client subtracts the price).
void ResetPropertyPoint(HandlerContext& c, net::C2S_ResetPropertyPoint& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_ResetPropertyPoint reply;
  reply.role = m.role;
  const std::optional<HeroState> hero = OwnedHero(c, m.uid, m.role);
  const std::optional<Amount> price = c.server.config().SettingPrice("ResetPropertyPoint");
  if (!hero || !price) {
    reply.rtCode = rt::kBadParameters;
  } else if (!SpendOne(ledger, c.uid, *price)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    HeroRecords(c.server.store()).ClearPropertyPoints(c.uid, hero->role);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

}  // namespace

void RegisterHeroHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_Powerup>(PowerUp);
  r.Register<net::C2S_UnlockRole>(UnlockRole);
  r.Register<net::C2S_AddTalent>(AddTalent);
  r.Register<net::C2S_ResetTalent>(ResetTalent);
  r.Register<net::C2S_ChangeTalentExperience>(ChangeTalentExperience);
  r.Register<net::C2S_AddPropertyPoint>(AddPropertyPoint);
  r.Register<net::C2S_ResetPropertyPoint>(ResetPropertyPoint);
}

}  // namespace gameserver
