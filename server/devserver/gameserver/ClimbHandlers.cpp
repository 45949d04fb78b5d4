// The climbing modes and the abyss box: the tower (game type 1) and deep-dark (game type 5)
// rankings (27 -> 28, 259 -> 260), their level boxes (187 -> 188, 189 -> 190, 261 -> 262,
// 263 -> 264) and the daily abyss energy box (288 -> 289).
//
// A run joins the climbing tables when its member's settlement is counted (a room the account
// was matched into, once): the floors are the settlement's level, the time its per-mode time.
// A ranking holds the runs of the current UTC week (from Monday), one entry per room (the first
// member's report), best floors first, then the shorter time; the tower's tabs filter by the
// party's size as the server matched it (1, 2, and 3 or more for the third tab). A level box of
// the current season (the highest row of the mode's table) is reached when one of the account's
// runs of that season got to its floor, and opens once. Abyss energy is gathered by counted
// adventure runs at the abyss difficulty, reset at each UTC day; at 100 the day's box opens once
// with the treasure of "DPTreasureId".

#include <algorithm>
#include <charconv>

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr int kTower = 1, kDeepDark = 5;
constexpr int kAdventure = 0, kAbyssDifficulty = 2;
constexpr int16_t kNotReached = 4043;
// Claim kinds of the claims table: `id` the box's treasure, `day` the season (the abyss box:
// id 0, day the UTC day).
constexpr int kTowerBoxClaim = 11;
constexpr int kDeepDarkBoxClaim = 12;
constexpr int kAbyssBoxClaim = 13;
constexpr int kAbyssFull = 100;
constexpr int kAbyssPerRun = 50;
constexpr int kMostPlaces = 100;
constexpr size_t kMostMembers = 4;
constexpr size_t kMostNameLength = 32;
constexpr int kMostFloors = 10000;

int64_t Today() { return PlayerClockSeconds() / 86400; }
// UTC weeks from Monday (1970-01-01 was a Thursday).
int64_t Week() { return (Today() + 3) / 7; }
int32_t WeekEnd(int64_t week) { return static_cast<int32_t>(((week + 1) * 7 - 3) * 86400); }

int Season(const ServerConfig& config, int gameType) {
  const auto season = config.CurrentClimbSeason(gameType);
  return season ? season->season : 0;
}

// A party member's text as one "|"-separated item: the separator is taken out, the length bounded.
std::string Item(const net::String& text) {
  std::string out;
  for (char ch : TextOf(text)) {
    if (ch != '|' && out.size() < kMostNameLength) out += ch;
  }
  return out;
}

template <class List, class F>
std::string Joined(const List& list, size_t members, F&& item) {
  std::string out;
  for (size_t i = 0; i < members; ++i) {
    if (i) out += '|';
    if (list && i < list->size()) out += item((*list)[i]);
  }
  return out;
}

std::optional<int64_t> Decimal(const std::string& text) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

void AddAbyssEnergy(AccountStore& store, const std::string& uid, int num) {
  SqlQuery q(store.Handle(),
             "INSERT INTO abyss_energy (uid, day, num) VALUES (?1, ?2, ?3) ON CONFLICT (uid) DO UPDATE SET"
             " num = CASE WHEN day = ?2 THEN MIN(num + ?3, ?4) ELSE ?3 END, day = ?2;");
  q.Bind(1, uid).Bind(2, Today()).Bind(3, num).Bind(4, kAbyssFull).Row();
}

net::S2C_AbyssBoxInfoData AbyssState(AccountStore& store, const std::string& uid) {
  net::S2C_AbyssBoxInfoData state;
  state.rtCode = rt::kOk;
  SqlQuery q(store.Handle(), "SELECT num FROM abyss_energy WHERE uid = ?1 AND day = ?2;");
  q.Bind(1, uid).Bind(2, Today());
  state.curNum = q.Row() ? static_cast<int32_t>(q.Int(0)) : 0;
  state.state = HasClaim(store, uid, kAbyssBoxClaim, 0, Today()) ? 2 : (state.curNum >= kAbyssFull ? 1 : 0);
  return state;
}

// The party-size filter of a tower tab: 1, 2, or 3 and more for the third (`num` 4).
std::pair<int, int> PartyRange(int gameType, int num) {
  if (gameType != kTower) return {1, 1000};
  if (num == 1 || num == 2) return {num, num};
  return {3, 1000};
}

struct Board {
  net::StringArray nicknames = std::vector<net::String>{}, heroes = std::vector<net::String>{},
                   levels = std::vector<net::String>{}, skins = std::vector<net::String>{},
                   packages = std::vector<net::String>{};
  net::IntArray times = std::vector<int32_t>{}, floors = std::vector<int32_t>{};
  net::StringArray selfBest;
  int32_t endTime = 0;
};

Board ReadBoard(AccountStore& store, const std::string& uid, int gameType, int num, int places) {
  Board b;
  const int64_t week = Week();
  const auto [fewest, most] = PartyRange(gameType, num);
  SqlQuery q(store.Handle(),
             "SELECT nicknames, heroes, levels, skins, floors, time_ms FROM climb_runs r"
             " WHERE game_type = ?1 AND week = ?2 AND party BETWEEN ?3 AND ?4 AND uid = (SELECT uid FROM climb_runs"
             " WHERE room_id = r.room_id AND game_type = r.game_type ORDER BY at, uid LIMIT 1)"
             " ORDER BY floors DESC, time_ms ASC, at ASC, room_id ASC LIMIT ?5;");
  q.Bind(1, gameType).Bind(2, week).Bind(3, fewest).Bind(4, most).Bind(5, std::clamp(places, 0, kMostPlaces));
  while (q.Row()) {
    b.nicknames->emplace_back(q.Text(0));
    b.heroes->emplace_back(q.Text(1));
    b.levels->emplace_back(q.Text(2));
    b.skins->emplace_back(q.Text(3));
    // The settlement carries no card packages: an empty item per member.
    const std::string names = q.Text(0);
    b.packages->emplace_back(std::string(static_cast<size_t>(std::count(names.begin(), names.end(), '|')), '|'));
    b.floors->push_back(static_cast<int32_t>(q.Int(4)));
    b.times->push_back(static_cast<int32_t>(q.Int(5)));
  }
  SqlQuery own(store.Handle(),
               "SELECT own_hero, own_skin, floors, time_ms FROM climb_runs WHERE uid = ?1 AND game_type = ?2"
               " AND week = ?3 AND party BETWEEN ?4 AND ?5 ORDER BY floors DESC, time_ms ASC, at ASC LIMIT 1;");
  own.Bind(1, uid).Bind(2, gameType).Bind(3, week).Bind(4, fewest).Bind(5, most);
  std::vector<net::String> self;
  if (own.Row()) {
    self = {own.Text(0), std::string(), std::to_string(own.Int(1)), std::to_string(own.Int(2)),
            std::to_string(own.Int(3)), std::string()};
  } else {
    self = {std::string(), std::string(), std::string("0"), std::string("0"), std::string("0"), std::string()};
  }
  if (gameType == kTower) self.pop_back();
  b.selfBest = std::move(self);
  b.endTime = WeekEnd(week);
  return b;
}

// The fields both ranking replies share; a refused request gets an empty ranking.
template <class Reply>
void FillRanking(Reply& reply, Board b) {
  if (!b.selfBest) b.selfBest = std::vector<net::String>{std::string()};
  reply.roomNicknameArray = std::move(b.nicknames);
  reply.characterName = std::move(b.heroes);
  reply.characterLevel = std::move(b.levels);
  reply.characterSkin = std::move(b.skins);
  reply.gameTime = std::move(b.times);
  reply.gameResult = std::move(b.floors);
  reply.selfBest = std::move(b.selfBest);
  reply.endTime = b.endTime;
  if constexpr (requires { reply.cardPackageDate; }) reply.cardPackageDate = std::move(b.packages);
}

void RankTower(HandlerContext& c, net::C2S_RankTower& m) {
  net::S2C_RankTower reply;
  FillRanking(reply, SpeaksForSender(c, m.uid) ? ReadBoard(c.server.store(), c.uid, kTower, m.num, m.rank) : Board{});
  c.Reply(reply);
}

void RankEndless(HandlerContext& c, net::C2S_RankEndless& m) {
  net::S2C_RankEndless reply;
  const bool own = SpeaksForSender(c, m.uid);
  reply.rtCode = own ? rt::kOk : rt::kBadParameters;
  FillRanking(reply, own ? ReadBoard(c.server.store(), c.uid, kDeepDark, 0, m.rank) : Board{});
  c.Reply(reply);
}

// The box states of the current season, in the row's order: 2 opened, 1 reached, 0 not yet.
struct LevelBoxes {
  int season = 0;
  std::vector<ServerConfig::LevelBox> boxes;
  std::vector<int32_t> treasures, states;
};

LevelBoxes ReadLevelBoxes(GameServer& server, const std::string& uid, int gameType) {
  LevelBoxes out;
  const auto season = server.config().CurrentClimbSeason(gameType);
  if (!season) return out;
  out.season = season->season;
  out.boxes = season->boxes;
  SqlQuery q(server.store().Handle(),
             "SELECT MAX(floors) FROM climb_runs WHERE uid = ?1 AND game_type = ?2 AND season = ?3;");
  q.Bind(1, uid).Bind(2, gameType).Bind(3, out.season);
  const int64_t best = q.Row() ? q.Int(0) : 0;
  const int claim = gameType == kTower ? kTowerBoxClaim : kDeepDarkBoxClaim;
  for (const auto& box : out.boxes) {
    out.treasures.push_back(box.treasure);
    if (HasClaim(server.store(), uid, claim, box.treasure, out.season)) {
      out.states.push_back(2);
    } else {
      out.states.push_back(best >= box.floor ? 1 : 0);
    }
  }
  return out;
}

template <class Reply>
void LevelBoxState(HandlerContext& c, const net::String& uid, int gameType) {
  Reply reply;
  reply.levelTreasureArray = std::vector<int32_t>{};
  reply.levelTreasureIsOpenArray = std::vector<int32_t>{};
  if (!SpeaksForSender(c, uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    LevelBoxes boxes = ReadLevelBoxes(c.server, c.uid, gameType);
    reply.rtCode = rt::kOk;
    reply.levelTreasureArray = std::move(boxes.treasures);
    reply.levelTreasureIsOpenArray = std::move(boxes.states);
  }
  c.Reply(reply);
}

template <class Reply>
void OpenLevelBox(HandlerContext& c, const net::String& uid, int treasure, int gameType) {
  Reply reply;
  reply.levelAllTreasureOpenArray = std::vector<int32_t>{};
  auto answer = [&](int16_t code, const std::vector<Reward>& rewards) {
    reply.rtCode = code;
    reply.itemData = OpenBoxOf(rewards, treasure, code);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, uid)) return answer(rt::kBadParameters, {});
  LevelBoxes boxes = ReadLevelBoxes(c.server, c.uid, gameType);
  reply.levelAllTreasureOpenArray = boxes.states;
  const auto at = std::find(boxes.treasures.begin(), boxes.treasures.end(), treasure);
  if (at == boxes.treasures.end()) return answer(rt::kBadParameters, {});
  const size_t i = static_cast<size_t>(at - boxes.treasures.begin());
  if (boxes.states[i] == 2) return answer(rt::kAlreadyClaimed, {});
  if (boxes.states[i] == 0) return answer(kNotReached, {});
  const auto contents = c.server.config().TreasureContents(treasure);
  const auto goods = contents ? GrantOpened(c.server.store(), c.server.config(), c.uid, *contents) : std::nullopt;
  if (!goods) {
    room::Log(room::LogLevel::Warning,
              "game server: level box " + std::to_string(treasure) + " of " + c.uid +
                  (contents ? " holds a box without its row or passes a balance's bound" : " has no treasure row"));
    return answer(rt::kBadParameters, {});
  }
  AddClaim(c.server.store(), c.uid, gameType == kTower ? kTowerBoxClaim : kDeepDarkBoxClaim, treasure, boxes.season);
  (*reply.levelAllTreasureOpenArray)[i] = 2;
  answer(rt::kOk, *goods);
}

void TowerLeveTreasure(HandlerContext& c, net::C2S_TowerLeveTreasure& m) {
  LevelBoxState<net::S2C_TowerLeveTreasure>(c, m.uid, kTower);
}
void DeepDarkLeveTreasure(HandlerContext& c, net::C2S_DeepDarkLeveTreasure& m) {
  LevelBoxState<net::S2C_DeepDarkLeveTreasure>(c, m.uid, kDeepDark);
}
void TowerOpenTreasure(HandlerContext& c, net::C2S_TowerOpenTreasure& m) {
  OpenLevelBox<net::S2C_TowerOpenTreasure>(c, m.uid, m.levelOpenTreasure, kTower);
}
void DeepDarkOpenTreasure(HandlerContext& c, net::C2S_DeepDarkOpenTreasure& m) {
  OpenLevelBox<net::S2C_DeepDarOpenTreasure>(c, m.uid, m.levelOpenTreasure, kDeepDark);
}

void GetAbyssBox(HandlerContext& c, net::C2S_GetAbyssBox& m) {
  net::S2C_GetAbyssBox reply;
  AccountStore& store = c.server.store();
  const std::optional<int> treasure = c.server.config().BaseValue("DPTreasureId");
  auto answer = [&](int16_t code, const std::vector<Reward>& rewards) {
    reply.rtCode = code;
    reply.abyssBoxInfoData = std::make_shared<net::S2C_AbyssBoxInfoData>(AbyssState(store, c.uid));
    reply.boxData = OpenBoxOf(rewards, treasure.value_or(0), code);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters, {});
  const net::S2C_AbyssBoxInfoData state = AbyssState(store, c.uid);
  if (state.state == 2) return answer(rt::kAlreadyClaimed, {});
  if (state.state == 0) return answer(kNotReached, {});
  const auto contents = treasure ? c.server.config().TreasureContents(*treasure) : std::nullopt;
  const auto goods = contents ? GrantOpened(store, c.server.config(), c.uid, *contents) : std::nullopt;
  if (!goods) return answer(rt::kBadParameters, {});
  AddClaim(store, c.uid, kAbyssBoxClaim, 0, Today());
  answer(rt::kOk, *goods);
}

}  // namespace

void RecordClimbRun(GameServer& server, const std::string& uid, const std::string& roomId, const net::C2S_Count& m,
                    int players) {
  AccountStore& store = server.store();
  if (m.gameType == kAdventure && m.difficulty == kAbyssDifficulty) AddAbyssEnergy(store, uid, kAbyssPerRun);
  if (m.gameType != kTower && m.gameType != kDeepDark) return;
  // The tower's time is its per-mode text ("0" when no level was passed); the deep dark's the
  // run's time.
  const std::optional<int64_t> time = m.gameType == kTower ? Decimal(TextOf(m.gameTypeOtherMessage))
                                                           : std::optional<int64_t>(m.gameTime);
  if (!time || *time < 1 || *time > INT32_MAX || m.level < 1 || m.level > kMostFloors) return;
  const size_t members = std::min({m.characterName ? m.characterName->size() : size_t{0}, kMostMembers,
                                   static_cast<size_t>(std::max(players, 1))});
  if (members == 0) return;
  // The account's own hero: the member of its nickname in the simulation's order.
  size_t own = 0;
  if (const std::optional<Account> a = store.Find(uid); a && m.roomNickNameArray) {
    for (size_t i = 0; i < m.roomNickNameArray->size() && i < members; ++i) {
      if (TextOf((*m.roomNickNameArray)[i]) == a->nickname) {
        own = i;
        break;
      }
    }
  }
  auto text = [](const net::String& s) { return Item(s); };
  auto number = [](int32_t v) { return std::to_string(v); };
  const int ownSkin = m.characterSkin && own < m.characterSkin->size() ? (*m.characterSkin)[own] : 0;
  SqlQuery q(store.Handle(),
             "INSERT OR IGNORE INTO climb_runs (uid, room_id, game_type, season, week, party, nicknames, heroes, levels,"
             " skins, own_hero, own_skin, floors, time_ms, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
             " ?12, ?13, ?14, ?15);");
  q.Bind(1, uid).Bind(2, roomId).Bind(3, m.gameType).Bind(4, Season(server.config(), m.gameType)).Bind(5, Week());
  q.Bind(6, std::max(players, 1)).Bind(7, Joined(m.roomNickNameArray, members, text));
  q.Bind(8, Joined(m.characterName, members, text)).Bind(9, Joined(m.characterLevel, members, number));
  q.Bind(10, Joined(m.characterSkin, members, number)).Bind(11, Item((*m.characterName)[own]));
  q.Bind(12, ownSkin).Bind(13, m.level).Bind(14, *time).Bind(15, PlayerClockSeconds()).Row();
}

void FillClimbState(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  reply.numberOfPeriods = Season(server.config(), kTower);
  reply.darkNumberOfPeriods = Season(server.config(), kDeepDark);
  reply.abyssBoxinfoData = std::make_shared<net::S2C_AbyssBoxInfoData>(AbyssState(server.store(), uid));
}

void RegisterClimbHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_RankTower>(RankTower);
  r.Register<net::C2S_RankEndless>(RankEndless);
  r.Register<net::C2S_TowerLeveTreasure>(TowerLeveTreasure);
  r.Register<net::C2S_TowerOpenTreasure>(TowerOpenTreasure);
  r.Register<net::C2S_DeepDarkLeveTreasure>(DeepDarkLeveTreasure);
  r.Register<net::C2S_DeepDarkOpenTreasure>(DeepDarkOpenTreasure);
  r.Register<net::C2S_GetAbyssBox>(GetAbyssBox);
}

}  // namespace gameserver
