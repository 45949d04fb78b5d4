// The handlers of login, account, matchmaking and settlement messages. Each checks that the
// request speaks for its sender's own account: the uid a message names is never trusted.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <random>

#include "net/core/Utf8.h"
#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"

namespace gameserver {
namespace {

using namespace rt;

constexpr size_t kMaxMatchUsers = 16;
constexpr size_t kMaxResendEntries = 256;

using devserver::UnixMillis;
using devserver::UnixSeconds;

const std::string& Text(const net::String& s) {
  static const std::string kEmpty;
  return s ? *s : kEmpty;
}

bool PlausibleNickname(const std::string& name) {
  if (name.empty() || name.size() > 48) return false;
  for (unsigned char ch : name) {
    if (ch < 0x20 || ch == 0x7f) return false;
  }
  return true;
}

// ----- account

// A first name. The account's own name is not taken from it: a submission repeated after a
// cut connection (the first one stored, its reply lost) is answered as the first one was.
void SubmitName(HandlerContext& c, net::C2S_SubmitName& m) {
  net::S2C_SubmitName reply;
  reply.dgMessage = std::string();
  const std::string name = Text(m.nickname);
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = kBadParameters;
  } else if (!PlausibleNickname(name) || ContainsFilteredWord(name, c.server.settings().nameFilterWords)) {
    reply.rtCode = kBadName;
  } else if (c.server.store().NicknameTaken(name, c.uid)) {
    reply.rtCode = kNameTaken;
  } else {
    c.server.store().SetNickname(c.uid, name);
    reply.rtCode = kOk;
    reply.nickname = name;
  }
  c.Reply(reply);
}

// The rename rule: 3 to 16 UTF-16 units of ASCII letters, digits, '_' and CJK ideographs.
bool RenameFollowsRule(const std::string& name) {
  size_t units = 0;
  for (size_t i = 0; i < name.size();) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    if (lead < 0x80) {
      if (!std::isalnum(lead) && lead != '_') return false;
      ++i;
      ++units;
      continue;
    }
    // Only three-byte forms can be CJK ideographs (U+4E00 to U+9FFF).
    if ((lead & 0xF0) != 0xE0 || i + 2 >= name.size()) return false;
    const unsigned char b1 = static_cast<unsigned char>(name[i + 1]);
    const unsigned char b2 = static_cast<unsigned char>(name[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return false;
    const uint32_t cp = (static_cast<uint32_t>(lead & 0x0F) << 12) | (static_cast<uint32_t>(b1 & 0x3F) << 6) | (b2 & 0x3Fu);
    if (cp < 0x4E00 || cp > 0x9FFF) return false;
    i += 3;
    ++units;
  }
  return units >= 3 && units <= 16;
}

// A rename costs one rename card, taken in the request's own transaction; the name is checked
// here whatever the client checked.
void ChangeName(HandlerContext& c, net::C2S_ChangeName& m) {
  net::S2C_ChangeName reply;
  reply.dgMessage = std::string();
  const std::optional<Account> account = c.server.store().Find(c.uid);
  reply.nickname = account ? account->nickname : std::string();
  const std::string name = Text(m.nickname);
  const std::optional<int> card = c.server.config().BaseValue("RenameCardType");
  PlayerLedger ledger(c.server.store());
  if (!SpeaksForSender(c, m.uid) || !account) {
    reply.rtCode = kBadParameters;
  } else if (!RenameFollowsRule(name) || ContainsFilteredWord(name, c.server.settings().nameFilterWords)) {
    reply.rtCode = kBadName;
  } else if (c.server.store().NicknameTaken(name)) {
    reply.rtCode = kNameTaken;
  } else if (!card) {
    room::Log(room::LogLevel::Error, "game server: no RenameCardType setting: rename of " + c.uid + " refused");
    reply.rtCode = kBadParameters;
  } else if (!ledger.Spend(c.uid, {{*card, 1}})) {
    reply.rtCode = kNotEnough;
  } else {
    c.server.store().SetNickname(c.uid, name);
    reply.rtCode = kOk;
    reply.nickname = name;
  }
  c.Reply(reply);
  if (reply.rtCode == kOk) {
    net::S2C_RefreshPlayerData balances = c.server.BalancesMessage(c.uid);
    c.server.Push(c.uid, balances);
  }
}

// The birth date of an 18-character resident identity number (six digits of region, YYYYMMDD,
// three of sequence, the check character of the ISO 7064 MOD 11-2 sum); nothing for a number of
// another shape, a wrong check character or a date that cannot be a birth date (before 1900 or
// after `today`).
std::optional<std::chrono::year_month_day> BirthDate(const std::string& id, const std::chrono::sys_days today) {
  if (id.size() != 18) return std::nullopt;
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (std::size_t i = 0; i < 17; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(id[i]))) return std::nullopt;
    sum += (id[i] - '0') * kWeights[i];
  }
  const char check = "10X98765432"[sum % 11];
  if (std::toupper(static_cast<unsigned char>(id[17])) != check) return std::nullopt;
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (id[i] - '0');
    return v;
  };
  const std::chrono::year_month_day date{std::chrono::year{number(6, 4)},
                                         std::chrono::month{static_cast<unsigned>(number(10, 2))},
                                         std::chrono::day{static_cast<unsigned>(number(12, 2))}};
  if (!date.ok() || date.year() < std::chrono::year{1900} || std::chrono::sys_days{date} > today) return std::nullopt;
  return date;
}

std::chrono::sys_days BeijingToday(int64_t nowSeconds) {
  return std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{nowSeconds + 8 * 3600}});
}

// Eighteen on or before today (Beijing); one born on 29 February comes of age on 1 March.
bool IsAdult(const std::chrono::year_month_day& birth, int64_t nowSeconds) {
  using namespace std::chrono;
  const year_month_day adult{birth.year() + years{18}, birth.month(), birth.day()};
  const sys_days adultDay = adult.ok() ? sys_days{adult} : sys_days{adult.year() / adult.month() / last} + days{1};
  return BeijingToday(nowSeconds) >= adultDay;
}

// Seconds since Beijing midnight.
int64_t BeijingSecondOfDay(int64_t nowSeconds) {
  using namespace std::chrono;
  const sys_seconds local{seconds{nowSeconds + 8 * 3600}};
  return (local - floor<days>(local)).count();
}

constexpr int64_t kCurfewStart = 22 * 3600;
constexpr int64_t kCurfewEnd = 8 * 3600;

// Minors are not served from 22:00 to 08:00 Beijing time.
bool MinorCurfew(const std::chrono::year_month_day& birth, int64_t nowSeconds) {
  const int64_t second = BeijingSecondOfDay(nowSeconds);
  return !IsAdult(birth, nowSeconds) && (second >= kCurfewStart || second < kCurfewEnd);
}

void VerifyIdCard(HandlerContext& c, net::C2S_VarifyIdCard& m) {
  net::S2C_VarifyIdCard reply;
  reply.dgMessage = std::string();
  // Only the outcome is kept: the card number and the name never reach the database or a log.
  const std::string id = Text(m.id);
  const int64_t now = PlayerClockSeconds();
  // Without a well-formed number and its birth date there is no age to judge: unverified.
  const std::optional<std::chrono::year_month_day> birth = BirthDate(id, BeijingToday(now));
  if (!SpeaksForSender(c, m.uid) || id.empty() || Text(m.name).empty() || id.size() > 32) {
    reply.rtCode = kBadParameters;
  } else if (!birth) {
    reply.rtCode = kBadIdCard;
  } else if (MinorCurfew(*birth, now)) {
    reply.rtCode = kMinorCurfew;
  } else {
    reply.rtCode = kOk;
    reply.realType = IsAdult(*birth, now) ? kRealNameAdult : kRealNameMinor;
    // The play time is worked out at each answer; the column keeps none.
    reply.realTime = PlayTimeLeft(reply.realType, now);
    c.server.store().SetRealName(c.uid, reply.realType, 0);
  }
  c.Reply(reply);
}

void Assoc(HandlerContext& c, net::C2S_Assoc& m) {
  net::S2C_Assoc reply;
  reply.dgMessage = std::string();
  std::optional<Account> a = c.server.store().Find(c.uid);
  const std::string email = Text(m.email);
  const std::string password = Text(m.password);
  const std::string cid = Text(m.cid);
  if (!SpeaksForSender(c, m.uid) || !a || m.assocType < 1 || m.assocType > 7) {
    reply.rtCode = kBadParameters;
  } else if (!a->email.empty() || !a->cid.empty()) {
    reply.rtCode = kAlreadyBound;
  } else if (m.assocType == 1) {
    if (!PlausibleEmail(email)) {
      reply.rtCode = kBadEmail;
    } else if (!PlausiblePassword(password)) {
      reply.rtCode = kBadPassword;
    } else if (!c.server.store().Bind(c.uid, 1, email, c.server.HashPassword(password), "")) {
      reply.rtCode = kEmailTaken;
    } else {
      reply.rtCode = kOk;
    }
  } else if (cid.empty() || cid.size() > 4096) {
    reply.rtCode = kBadParameters;
  } else {
    // A third-party identity is bound only as its provider vouches for it, never as named.
    std::string why;
    const std::optional<std::string> identity = c.server.VerifiedIdentity(m.assocType, cid, why);
    if (!identity || identity->size() > 128) {
      room::Log(room::LogLevel::Warning, "game server: binding of " + c.uid + " refused: " + why);
      reply.rtCode = kSdkRefused;
    } else {
      reply.rtCode = c.server.store().Bind(c.uid, m.assocType, "", "", *identity) ? kOk : kAlreadyBound;
    }
  }
  c.Reply(reply);
}

void CheckUser(HandlerContext& c, net::C2S_CheckUser& m) {
  net::S2C_CheckUser reply;
  reply.dgMessage = std::string();
  reply.rtCode = kOk;
  devserver::ServerApi* api = c.server.serverApi();
  reply.isIn = SpeaksForSender(c, m.uid) && api && !Text(m.gameId).empty() && api->HoldsPlaceIn(c.uid, Text(m.gameId));
  c.Reply(reply);
}

// The guide's end is sent several times and awaits no reply; it finishes the session's own
// account once, whichever uid the message names.
void FinishGuide(HandlerContext& c, net::C2S_FinishGuide& m) {
  if (m.uid && *m.uid != c.uid) {
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " finished the guide naming '" + Text(m.uid) + "'");
  }
  if (!c.uid.empty() && c.server.store().FinishGuide(c.uid)) {
    room::Log(room::LogLevel::Info, "game server: " + c.uid + " finished the beginner guide");
  }
}

void TimeCheck(HandlerContext& c, net::C2S_TimeCheck& m) {
  net::S2C_TimeCheck reply;
  reply.cTime = m.cTime;
  reply.sTime = UnixMillis();
  c.Reply(reply);
}

// ----- matchmaking

void Match(HandlerContext& c, net::C2S_Match& m) {
  const std::string gameId = Text(m.gameId);
  devserver::ServerApi* api = c.server.serverApi();
  // Only a member of the waiting room may speak for it, and only for its members.
  if (gameId.empty() || c.roomName != gameId || !api) {
    room::Log(room::LogLevel::Warning, "game server: match request of " + c.uid + " outside its room refused");
    return;
  }
  if (m.isCancel) {
    c.server.CancelMatch(gameId);
    return;
  }
  GameServer::WaitingRoom w;
  w.gameId = gameId;
  w.matchType = m.matchType;
  w.since = UnixMillis();
  if (m.UserList) {
    for (const net::String& u : *m.UserList) {
      if (w.users.size() >= kMaxMatchUsers) break;
      if (!u || std::find(w.users.begin(), w.users.end(), *u) != w.users.end()) continue;
      if (api->RoomOf(*u) == gameId) w.users.push_back(*u);
    }
  }
  if (std::find(w.users.begin(), w.users.end(), c.uid) == w.users.end()) w.users.insert(w.users.begin(), c.uid);
  // The type names the mode the matched room plays: one every member may play, as a room's
  // maker and joiners are held to theirs. A refused request ends the room's waiting, and its
  // master hears it as a cancel (which stops its requests).
  const devserver::GameServerHook::RoomMode mode{m.matchType % 100, m.matchType / 100, {}};
  for (const std::string& u : w.users) {
    const std::string refusal = c.server.RoomModeRefusal(u, mode);
    if (refusal.empty()) continue;
    const std::string why = "match type " + std::to_string(m.matchType) + " (game type " + std::to_string(mode.gameType) +
                            ", difficulty " + std::to_string(mode.difficulty) + ") refused for " + u + ": " + refusal;
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " asked for a match: " + why);
    c.server.CancelMatch(gameId);
    net::S2C_MatchCancel cancel;
    cancel.rtCode = kMatchModeRefused;
    cancel.dgMessage = why;
    c.Reply(cancel);
    return;
  }
  c.server.EnterMatch(std::move(w));
}

// A room code is the room's name: the server tells which open room it is and what it plays, for
// the client to check the entry cost before it joins. The room server still decides the join.
void JoinRoom(HandlerContext& c, net::C2S_JoinRoom& m) {
  constexpr size_t kMaxRoomCode = 64;
  constexpr int16_t kNoSuchRoom = 4007;
  net::S2C_JoinRoom reply;
  reply.rtCode = kNoSuchRoom;
  reply.gameID = std::string();
  reply.gameConfig = std::string();
  const std::string code = Text(m.roomCode);
  devserver::ServerApi* api = c.server.serverApi();
  if (SpeaksForSender(c, m.uid) && api && !code.empty() && code.size() <= kMaxRoomCode) {
    if (auto found = api->JoinableRoomNamed(code)) {
      reply.rtCode = kOk;
      reply.gameID = code;
      reply.gameType = found->gameType;
      reply.gameConfig = found->gameConfig;
    }
  }
  c.Reply(reply);
}

// ----- settlement and the account requests of a run

struct Confirmed {
  std::vector<net::String> counts, revives, revivesRefused, vitality, affixations, materials;
  bool balancesChanged = false;  // rewards counted: every balance is pushed after the confirmation
  bool diamondChanged = false;   // a revive was paid
};

// What the relay played of a settlement's room: its levels and the time played in them.
struct RunPlayed {
  int64_t levels = 0;
  int64_t ms = 0;
};

// The levels of a run: those the relay played; those a player alone in a relayed level went on
// to (its scene changes stay with its client: no more than one a shortest lone level of the time
// relayed alone); and those the account played on alone off the relay (each single-play start
// it announced is a level, or on an adventure map every other one, the others its walks; and no
// more than one a shortest level of the time it stayed connected).
RunPlayed PlayedOf(const MatchSeen& seen, int64_t minLevelMs, int64_t minLoneLevelMs) {
  RunPlayed run{seen.levels, seen.playedMs};
  if (minLoneLevelMs > 0) run.levels += seen.loneMs / minLoneLevelMs;
  if (seen.sessions > 0 && seen.soloStarts > 0 && minLevelMs > 0) {
    const int64_t starts = seen.mapRoom ? (seen.soloStarts + 1) / 2 : seen.soloStarts;
    run.levels += std::min(starts, seen.soloMs / minLevelMs);
    run.ms += seen.soloMs;
  }
  return run;
}

// The most one run can add to a task: a task of the run's end once, a task of levels passed one
// a level played, any other no more than its goal and no faster than one goal in two minutes
// of play (the run's kills, pick-ups and spending are the clients' word; its time the relay's).
// Three minutes refused an honest first adventure of a new account its five kills when it ended
// a few seconds early.
int64_t MostOfARun(int kind, int taskId, int64_t goal, const RunPlayed& run) {
  constexpr int64_t kFastestGoalMs = 2 * 60 * 1000;
  goal = std::max<int64_t>(goal, 1);
  if (kind == 0) {
    static constexpr int32_t kOncePerRun[] = {20006, 30005};                // the run finished
    static constexpr int32_t kOncePerLevel[] = {20003, 20007, 20011};       // a stage, floor or level passed
    if (std::find(std::begin(kOncePerRun), std::end(kOncePerRun), taskId) != std::end(kOncePerRun)) {
      return std::min<int64_t>(goal, 1);
    }
    if (std::find(std::begin(kOncePerLevel), std::end(kOncePerLevel), taskId) != std::end(kOncePerLevel)) {
      return std::min(goal, run.levels);
    }
  }
  constexpr int64_t kLongestRunMs = int64_t{30} * 86400 * 1000;  // keeps the product in range
  return std::min(goal, goal * std::min(run.ms, kLongestRunMs) / kFastestGoalMs);
}

// The run's task counts join the account's progress: daily tasks (kind 0, the day's) and
// achievements (kind 1) the server holds, each count bounded by what the run could give.
void RecordTasks(HandlerContext& c, const net::C2S_Count& m, const RunPlayed& run) {
  constexpr size_t kMaxTasks = 200, kMaxExtra = 64;
  const int64_t day = PlayerDay();
  std::vector<int32_t> seen;
  auto record = [&](int kind, const auto& tasks) {
    if (!tasks) return;
    const auto& held = kind == 0 ? c.server.settings().dailyTaskIds : c.server.settings().achievementIds;
    size_t n = 0;
    seen.clear();
    for (const auto& t : *tasks) {
      if (!t || ++n > kMaxTasks) break;
      // One count a task and run; an id the server does not hold counts nothing.
      if (std::find(seen.begin(), seen.end(), t->taskId) != seen.end()) continue;
      seen.push_back(t->taskId);
      if (std::find(held.begin(), held.end(), t->taskId) == held.end()) continue;
      int64_t goal = 0;
      if (kind == 0) {
        const auto row = c.server.config().DailyTask(t->taskId);
        if (!row) continue;
        goal = row->Num;
      } else {
        const auto row = c.server.config().Achievement(t->taskId);
        if (!row) continue;
        goal = row->NeedNum;
      }
      std::string extra;
      if (t->extraData) {
        for (size_t i = 0; i < t->extraData->size() && i < kMaxExtra; ++i) {
          extra += (i ? ";" : "") + std::to_string((*t->extraData)[i]);
        }
      }
      const int64_t most = MostOfARun(kind, t->taskId, goal, run);
      c.server.store().AddTaskProgress(c.uid, kind, t->taskId, static_cast<int>(std::clamp<int64_t>(t->num, 0, most)),
                                       extra, day);
    }
  };
  record(0, m.dailyTask);
  record(1, m.achievemenetTask);
  // The client learns its daily tasks' progress from these pushes (one per task reported).
  if (!m.dailyTask) return;
  std::vector<int32_t> pushed;
  for (size_t i = 0; i < m.dailyTask->size() && i < kMaxTasks; ++i) {
    const auto& t = (*m.dailyTask)[i];
    if (!t || std::find(pushed.begin(), pushed.end(), t->taskId) != pushed.end()) continue;
    pushed.push_back(t->taskId);
    if (const auto held = DailyTaskRecord(c.server, c.uid, t->taskId)) c.Reply(*held);
  }
}

// Stars are the run's pick-ups and have no count-row column. The rows bound what one drop gives
// but not how many drops a level makes (its monsters, chests and launchers are the scene's), so
// a run earns at most a level's worth for each level it played: those the settlement says (the
// levels passed, and the one it ended in when it lost), never more than the relay played.
constexpr int64_t kMostStarsPerLevel = 1000;

int64_t MostStarsOf(const net::C2S_Count& m, const RunPlayed& run) {
  const int64_t passed = std::max(m.level, 0);
  const int64_t played = m.gameResult == 1 ? passed : passed + 1;
  return std::min(played, run.levels) * kMostStarsPerLevel;
}

std::function<int64_t(int64_t, int64_t)> CountDraw(GameServer& server) {
  if (server.settings().countDraw) return server.settings().countDraw;
  return [](int64_t low, int64_t high) {
    static std::mt19937_64 random{std::random_device{}()};
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
}

// A run's experience is the talent experience of the hero the account played in it (the one the
// settlement names for it, when the account owns it), raising its talent level by the talent
// level rows.
void CreditRunExperience(HandlerContext& c, const net::C2S_Count& m, int64_t exp) {
  if (exp <= 0 || !m.roomUidArray || !m.characterName) return;
  size_t at = 0;
  while (at < m.roomUidArray->size() && Text((*m.roomUidArray)[at]) != c.uid) ++at;
  if (at >= m.roomUidArray->size() || at >= m.characterName->size()) return;
  const int role = HeroIndex(Text((*m.characterName)[at]));
  HeroRecords heroes(c.server.store());
  const std::optional<HeroState> hero = role >= 0 ? heroes.Hero(c.uid, role) : std::nullopt;
  if (!hero || hero->talentLevel < 0) return;
  const auto& rows = c.server.config().talentLevels().rowList();
  auto needAt = [&](int level) { return static_cast<int64_t>(std::max(rows[static_cast<size_t>(level)]->Exp, 0)); };
  int level = hero->talentLevel;
  int64_t experience = int64_t{hero->talentExperience} + exp;
  while (level < static_cast<int>(rows.size()) && experience >= needAt(level)) experience -= needAt(level++);
  if (level >= static_cast<int>(rows.size())) experience = 0;  // the top level holds no experience
  heroes.SetTalentLevels(c.uid, hero->role, level, static_cast<int>(std::min<int64_t>(experience, INT32_MAX)),
                         hero->normalTalentLevel);
}

// A settlement is paid only for what the server saw of its run: the room it matched the account
// into and the account joined, the levels the room's relay played and their time. Its count row
// must be one those levels can reach (the row's amounts bound the currencies), its level is at
// most the levels played, and its task counts what the run could give. A room the relay never
// played a level of pays nothing.
void CountOne(HandlerContext& c, net::C2S_Count& m, Confirmed& out) {
  if (!SpeaksForSender(c, m.uid) || Text(m.roomId).empty()) return;
  const std::string roomId = Text(m.roomId);
  AccountStore& store = c.server.store();
  c.server.FlushRun(roomId);
  c.server.FlushSolo(c.uid);
  const MatchSeen seen = store.MatchSeenBy(c.uid, roomId);
  const int players = seen.players;
  const RunPlayed run = PlayedOf(seen, c.server.settings().minLevelMs, c.server.settings().minLoneLevelMs);
  if (players > 0 && m.level > run.levels) {
    room::Log(room::LogLevel::Warning, "game server: settlement of " + c.uid + " for '" + roomId + "' refused: level " +
                                           std::to_string(m.level) + " past the " + std::to_string(run.levels) +
                                           " levels the room played");
    out.counts.emplace_back(roomId);
    return;
  }
  const bool played = players > 0 && run.levels > 0;
  // The run's count row pays what the server's table gives it (its own draws, the first pass of
  // the row by the server's record), nothing the settlement says; stars, the run's pick-ups
  // without a row column, are the client's word bounded by the levels played.
  const std::string row = Text(m.passCountConfig);
  const bool reachable = played && c.server.config().CountRowReachable(row, run.levels);
  const bool firstPass = reachable && !HasPassedCount(store, c.uid, row);
  const std::optional<ServerConfig::CountReward> reward =
      reachable ? c.server.config().CountRewardOf(row, players, firstPass, CountDraw(c.server)) : std::nullopt;
  std::vector<Amount> gains;
  if (played) {
    gains.push_back({2, m.moneyData ? std::clamp<int64_t>(m.moneyData->star, 0, MostStarsOf(m, run)) : 0});
  }
  if (reward) {
    gains.push_back({0, reward->diamond});
    gains.push_back({1, reward->summonStone});
    gains.push_back({3, reward->coin});
    gains.push_back({4, reward->crystal});
  }
  const Ledger counted = store.RecordSettlement(c.uid, roomId, gains, UnixSeconds());
  if (counted == Ledger::Counted && !played) {
    room::Log(room::LogLevel::Warning, "game server: settlement of " + c.uid + " for '" + roomId +
                                           "' credits nothing: the room played no level");
  } else if (counted == Ledger::Counted) {
    if (std::any_of(gains.begin(), gains.end(), [](const Amount& g) { return g.num != 0; })) {
      out.balancesChanged = true;
    }
    RecordTasks(c, m, run);
    // The player level (certificates) and the played hero's talent experience from the row.
    if (reward) {
      AddCertificates(store, c.uid, reward->certificates);
      MarkPassedCount(store, c.uid, row);
      CreditRunExperience(c, m, reward->exp);
    }
    // The level the run reached in its game type: what the hunter ranks' play goals read.
    PlayerLedger(store).RecordProgress(c.uid, m.gameType, std::max(m.level, 0));
    RecordClimbRun(c.server, c.uid, roomId, m, players);
  } else if (counted == Ledger::Refused) {
    room::Log(room::LogLevel::Warning, "game server: settlement of " + c.uid + " for '" + roomId +
                                           "' refused: " + (players == 0 ? "not a room it played" : "a balance past 32 bits"));
  }
  // Confirmed in every case: a refused settlement can never count, so the client may drop it.
  out.counts.emplace_back(roomId);
}

void ReviveOne(HandlerContext& c, net::C2S_Revive& m, Confirmed& out) {
  if (!SpeaksForSender(c, m.uid) || Text(m.id).empty()) return;
  AccountStore& store = c.server.store();
  // The price list is indexed by the revives the account bought in the room so far (the
  // client's count only when it is higher): sending 0 each time buys nothing cheaper.
  const std::string room = c.roomName.empty() ? store.LastMatchedRoom(c.uid) : c.roomName;
  const int used = std::max(m.reviveTime, store.RevivesIn(c.uid, room));
  std::optional<int64_t> price = c.server.config().RevivePrice(m.gameType, used);
  // An active week or month card makes every revive it sells free.
  if (price && MonthCardState(c.server, c.uid).day >= 1) price = 0;
  // A resend of a revive already counted adds no row: confirmed whatever the bound.
  if (price && !store.HasRevive(c.uid, Text(m.id)) && !c.server.MayGrow(GameServer::Growth::Revive, c.uid)) return;
  const Ledger counted =
      price ? store.RecordRevive(c.uid, Text(m.id), room, *price, UnixSeconds()) : Ledger::Refused;
  if (counted == Ledger::Counted) c.server.Grew(GameServer::Growth::Revive, c.uid);
  if (counted == Ledger::Refused) {
    room::Log(room::LogLevel::Warning, "game server: revive '" + Text(m.id) + "' of " + c.uid + " refused: " +
                                           (price ? "the diamonds are short" : "no such revive is sold"));
    // Named as refused, so that the buyer revives nobody and stops resending it.
    out.revivesRefused.emplace_back(Text(m.id));
    return;
  }
  if (counted == Ledger::Counted && *price > 0) out.diamondChanged = true;
  out.revives.emplace_back(Text(m.id));
}

// A long-map level charge made in the player's room (its id is the room name followed by the
// level number) costs the server's own entry for the room's difficulty, whatever the client asks.
std::optional<int64_t> RoomLevelCost(HandlerContext& c, const net::C2S_UseVitality& m) {
  devserver::ServerApi* api = c.server.serverApi();
  if (m.type != 0 || !api) return std::nullopt;
  const std::string room = api->RoomOf(c.uid);
  const std::string id = Text(m.id);
  if (room.empty() || id.size() <= room.size() || id.compare(0, room.size(), room) != 0) return std::nullopt;
  const std::string level = id.substr(room.size());
  if (level.size() > 3 || !std::all_of(level.begin(), level.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return std::nullopt;
  const std::optional<int64_t> difficulty = api->RoomIntPropertyOf(c.uid, "Difficulty");
  if (!difficulty) return std::nullopt;
  return c.server.config().LongMapLevelCost(static_cast<int>(*difficulty), std::stoi(level));
}

bool VitalityOne(HandlerContext& c, net::C2S_UseVitality& m, Confirmed& out) {
  if (!SpeaksForSender(c, m.uid) || Text(m.id).empty()) return false;
  if (const std::optional<int64_t> cost = RoomLevelCost(c, m)) m.num = static_cast<int32_t>(*cost);
  Ledger counted = Ledger::Refused;
  if (c.server.config().IsVitalityCost(m.type, m.num)) {
    CatchUpVitality(c.server.store(), c.uid);
    counted = c.server.store().RecordVitalityUse(c.uid, Text(m.id), m.num, UnixSeconds());
  }
  if (counted == Ledger::Refused) {
    room::Log(room::LogLevel::Warning, "game server: vitality charge '" + Text(m.id) + "' of " + c.uid + " (" +
                                           std::to_string(m.num) + ") refused");
    return false;
  }
  out.vitality.emplace_back(Text(m.id));
  return counted == Ledger::Counted;
}

// A ticketed mode's entry, charged once per room from the mode's row: the free entry while the
// account holds a ticket, the paid one otherwise.
Ledger AffixationOne(HandlerContext& c, net::C2S_EnterAffixation& m, Confirmed& out) {
  if (!SpeaksForSender(c, m.uid) || Text(m.id).empty()) return Ledger::Refused;
  const std::string mode = Text(m.affixationId);
  const std::optional<int> ticket = c.server.config().TicketType(mode);
  const int64_t tickets = ticket ? PlayerLedger(c.server.store()).Balance(c.uid, *ticket) : 0;
  const std::optional<std::vector<Amount>> cost = c.server.config().EntryCost(mode, tickets);
  const Ledger counted =
      cost ? c.server.store().RecordAffixation(c.uid, Text(m.id), *cost, UnixSeconds()) : Ledger::Refused;
  if (counted == Ledger::Refused) {
    room::Log(room::LogLevel::Warning, "game server: entry '" + Text(m.id) + "' of " + c.uid + " into '" + mode + "' refused");
    return counted;
  }
  if (counted == Ledger::Counted && !cost->empty()) out.balancesChanged = true;
  out.affixations.emplace_back(Text(m.id));
  return counted;
}

// A queued material use, charged once by its id; currencies are not spent this way.
void MaterialOne(HandlerContext& c, net::C2S_UseMaterial& m, Confirmed& out) {
  if (!SpeaksForSender(c, m.uid) || Text(m.id).empty() || !m.materialData || m.materialData->empty()) return;
  std::vector<Amount> costs;
  for (const auto& entry : *m.materialData) {
    if (!entry || entry->id <= 4 || entry->num <= 0) return;
    costs.push_back({entry->id, entry->num});
  }
  if (c.server.store().RecordMaterialUse(c.uid, Text(m.id), costs, UnixSeconds()) == Ledger::Refused) {
    room::Log(room::LogLevel::Warning, "game server: material use '" + Text(m.id) + "' of " + c.uid + " refused");
    return;
  }
  out.materials.emplace_back(Text(m.id));
}

void SendConfirm(HandlerContext& c, Confirmed& confirmed) {
  net::S2C_CountConfirm reply;
  reply.rtCode = kOk;
  reply.uid = c.uid;
  reply.countRoomNameArray = std::move(confirmed.counts);
  reply.reviveId = std::move(confirmed.revives);
  reply.reviveRefusedId = std::move(confirmed.revivesRefused);
  reply.useVitality = std::move(confirmed.vitality);
  reply.enterAffixation = std::move(confirmed.affixations);
  reply.useMaterial = std::move(confirmed.materials);
  c.Reply(reply);
  // The confirmation carries no balance: the client hears the new ones right after it.
  if (confirmed.balancesChanged) {
    net::S2C_RefreshPlayerData balances = c.server.BalancesMessage(c.uid);
    c.Reply(balances);
  } else if (confirmed.diamondChanged) {
    net::S2C_DiamondChange diamond = c.server.DiamondMessage(c.uid);
    c.Reply(diamond);
  }
}

void Count(HandlerContext& c, net::C2S_Count& m) {
  Confirmed confirmed;
  CountOne(c, m, confirmed);
  SendConfirm(c, confirmed);
}

void Revive(HandlerContext& c, net::C2S_Revive& m) {
  Confirmed confirmed;
  ReviveOne(c, m, confirmed);
  SendConfirm(c, confirmed);
}

void UseVitality(HandlerContext& c, net::C2S_UseVitality& m) {
  Confirmed confirmed;
  const bool counted = VitalityOne(c, m, confirmed);
  net::S2C_UseVitality reply;
  reply.rtCode = confirmed.vitality.empty() ? kBadParameters : kOk;
  reply.type = m.type;
  reply.costVitality = counted ? m.num : 0;
  reply.vitalityData = std::make_shared<net::VitalityData>();
  if (std::optional<Account> a = c.server.store().Find(c.uid)) reply.vitalityData->curVitality = ReplyInt(a->vitality);
  c.Reply(reply);
}

template <class T, class F>
void Each(net::RecordArray<T>& list, F&& f) {
  if (!list) return;
  size_t n = 0;
  for (auto& item : *list) {
    if (++n > kMaxResendEntries) break;
    if (item) f(*item);
  }
}

void EnterAffixation(HandlerContext& c, net::C2S_EnterAffixation& m) {
  Confirmed confirmed;
  net::S2C_EnterAffixation reply;
  reply.rtCode = AffixationOne(c, m, confirmed) == Ledger::Counted ? kOk : kNotEnough;
  reply.affixationId = Text(m.affixationId);
  c.Reply(reply);
  if (confirmed.balancesChanged) {
    net::S2C_RefreshPlayerData balances = c.server.BalancesMessage(c.uid);
    c.Reply(balances);
  }
}

// The developer tools' material grant: only on a server run with its developer flag, for the
// session's own account, materials only (not currencies) and a bounded amount.
void AddMaterial(HandlerContext& c, net::C2S_AddMaterial& m) {
  constexpr int32_t kMostGranted = 1000000;
  if (!c.server.settings().developerTools) {
    room::Log(room::LogLevel::Warning, "game server: material grant of " + c.uid + " refused: not a developer server");
    return;
  }
  if (!SpeaksForSender(c, m.uid) || m.materialId <= 4 || m.num <= 0 || m.num > kMostGranted ||
      !c.server.store().Apply(c.uid, {{m.materialId, m.num}})) {
    room::Log(room::LogLevel::Warning, "game server: material grant of " + c.uid + " refused");
    return;
  }
  net::S2C_RefreshPlayerData balances = c.server.BalancesMessage(c.uid);
  c.Reply(balances);
}

// The developer option that puts the session's own account at a figure, for tests and for trying
// panels by hand: `config` names it ("hunterLevel", "certificateNum", or a balance: "diamond",
// "newYearMoney", "star", "dollMatchineCoin", "crystal") and `num` is its new value. Only on a
// server run with its developer flag; the password and id fields are not read.
void SetAccountFigure(HandlerContext& c, net::C2S_AddMaterial2& m) {
  const std::string figure = Text(m.config);
  if (!c.server.settings().developerTools) {
    room::Log(room::LogLevel::Warning, "game server: developer setting of " + c.uid + " refused: not a developer server");
    return;
  }
  if (!SpeaksForSender(c, m.uid) || m.num < 0) {
    room::Log(room::LogLevel::Warning, "game server: developer setting of " + c.uid + " refused");
    return;
  }
  PlayerLedger ledger(c.server.store());
  static const std::pair<const char*, int> kBalances[] = {
      {"diamond", 0}, {"newYearMoney", 1}, {"star", 2}, {"dollMatchineCoin", 3}, {"crystal", 4}};
  if (figure == "hunterLevel") {
    ledger.SetHunterLevel(c.uid, std::min(m.num, CurrentPlayerRules().maxHunterLevel));
  } else if (figure == "certificateNum") {
    SetCertificates(c.server.store(), c.uid, m.num);
  } else {
    const auto* balance = std::find_if(std::begin(kBalances), std::end(kBalances),
                                       [&](const auto& b) { return figure == b.first; });
    if (balance == std::end(kBalances) ||
        !c.server.store().Apply(c.uid, {{balance->second, int64_t{m.num} - ledger.Balance(c.uid, balance->second)}})) {
      room::Log(room::LogLevel::Warning, "game server: developer setting '" + figure + "' of " + c.uid + " refused");
      return;
    }
  }
  room::Log(room::LogLevel::Info, "game server: developer setting: " + c.uid + " " + figure + " = " + std::to_string(m.num));
  net::S2C_RefreshPlayerData balances = c.server.BalancesMessage(c.uid);
  c.Reply(balances);
}

void ResendCount(HandlerContext& c, net::C2S_ResendCount& m) {
  if (!SpeaksForSender(c, m.uid)) return;
  Confirmed confirmed;
  Each(m.countArray, [&](net::C2S_Count& x) { CountOne(c, x, confirmed); });
  Each(m.reviveArray, [&](net::C2S_Revive& x) { ReviveOne(c, x, confirmed); });
  Each(m.vitalityArray, [&](net::C2S_UseVitality& x) { VitalityOne(c, x, confirmed); });
  Each(m.enterAffixationArray, [&](net::C2S_EnterAffixation& x) { AffixationOne(c, x, confirmed); });
  Each(m.materialArray, [&](net::C2S_UseMaterial& x) { MaterialOne(c, x, confirmed); });
  SendConfirm(c, confirmed);
}

}  // namespace

int64_t PlayDay(int64_t now) { return (now + 8 * 3600 - BeijingSecondOfDay(now)) / 86400; }

int64_t PlayDayStart(int64_t now) { return now - BeijingSecondOfDay(now); }

int32_t PlayTimeLeft(int realType, int64_t now, int64_t playedToday) {
  if (realType == kRealNameGuest) {
    const int64_t left = CurrentPlayerRules().guestPlaySeconds - std::max<int64_t>(playedToday, 0);
    return static_cast<int32_t>(std::max<int64_t>(left, 0));
  }
  if (realType == kRealNameAdult) return 0;
  const int64_t second = BeijingSecondOfDay(now);
  return second >= kCurfewEnd && second < kCurfewStart ? static_cast<int32_t>(kCurfewStart - second) : 0;
}

void RegisterAccountHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_SubmitName>(SubmitName);
  r.Register<net::C2S_ChangeName>(ChangeName);
  r.Register<net::C2S_VarifyIdCard>(VerifyIdCard);
  r.Register<net::C2S_Assoc>(Assoc);
  r.Register<net::C2S_CheckUser>(CheckUser);
  r.Register<net::C2S_TimeCheck>(TimeCheck);
  r.Register<net::C2S_FinishGuide>(FinishGuide);
}

void RegisterMatchHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_Match>(Match);
  r.Register<net::C2S_JoinRoom>(JoinRoom);
}

void RegisterSettlementHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_Count>(Count);
  r.Register<net::C2S_ResendCount>(ResendCount);
  r.Register<net::C2S_Revive>(Revive);
  r.Register<net::C2S_UseVitality>(UseVitality);
  r.Register<net::C2S_EnterAffixation>(EnterAffixation);
  r.Register<net::C2S_AddMaterial>(AddMaterial);
  r.Register<net::C2S_AddMaterial2>(SetAccountFigure);
}

}  // namespace gameserver
