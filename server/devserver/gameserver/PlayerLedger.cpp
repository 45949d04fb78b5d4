/*
 * Reads and writes the progression rows of an account, mostly with one short SQL statement per
 * call, keyed by uid. A balance sits either in a column of accounts or in a row of materials, and
 * changes to both kinds go through the store's Apply as signed amounts. Reads of a missing row
 * give a default instead of an error, and an UPDATE for an unknown uid changes nothing without
 * telling the caller. No method here opens a transaction itself, so a caller that reads, decides
 * and then writes must hold the steps together.
 */
#include "server/devserver/gameserver/PlayerLedger.h"

#include <algorithm>
#include <cstdint>

#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// The column name is pasted into the SQL because a parameter can bind only a value, so it must be
// a name from the code and never request text. A result of 0 means either a stored zero or no such
// account.
int64_t AccountInt(sqlite3* db, const std::string& uid, const char* column) {
  SqlQuery q(db, std::string("SELECT ") + column + " FROM accounts WHERE uid = ?1;");
  q.Bind(1, uid);
  return q.Row() ? q.Int(0) : 0;
}

void SetAccountInt(sqlite3* db, const std::string& uid, const char* column, int64_t value) {
  SqlQuery q(db, std::string("UPDATE accounts SET ") + column + " = ?2 WHERE uid = ?1;");
  q.Bind(1, uid).Bind(2, value);
  q.Row();
}

}  // namespace

int PlayerLedger::Balance(const std::string& uid, int type) {
  // Balances never pass INT32_MAX (the store refuses it); the clamp keeps an older row readable.
  auto carried = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
  // A type with a currency column is read from the account row; a null column means the type is a
  // material's id.
  if (const char* column = CurrencyColumn(type)) return carried(AccountInt(db_, uid, column));
  SqlQuery q(db_, "SELECT num FROM materials WHERE uid = ?1 AND id = ?2;");
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(type));
  return q.Row() ? carried(q.Int(0)) : 0;
}

std::vector<std::pair<int, int>> PlayerLedger::Materials(const std::string& uid) {
  std::vector<std::pair<int, int>> out;
  SqlQuery q(db_, "SELECT id, num FROM materials WHERE uid = ?1 AND num > 0 ORDER BY id;");
  q.Bind(1, uid);
  while (q.Row()) out.emplace_back(static_cast<int>(q.Int(0)), static_cast<int>(std::min<int64_t>(q.Int(1), INT32_MAX)));
  return out;
}

bool PlayerLedger::Add(const std::string& uid, int type, int amount) { return store_.Apply(uid, {{type, amount}}); }

bool PlayerLedger::Spend(const std::string& uid, const std::vector<std::pair<int, int>>& costs) {
  std::vector<Amount> takes;
  for (const auto& [type, amount] : costs) {
    // A negative amount would turn into a credit once negated below, so it refuses the whole list
    // before anything reaches the store.
    if (amount < 0 || type < 0) return false;
    takes.push_back({type, -int64_t{amount}});
  }
  // The whole price goes in one call: costs {0, 50} and {12, 3} become {0, -50} and {12, -3},
  // taken together or not at all.
  return store_.Apply(uid, takes);
}

int PlayerLedger::HeroLevel(const std::string& uid, int role) {
  SqlQuery q(db_, "SELECT level FROM heroes WHERE uid = ?1 AND role = ?2;");
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(role));
  // An owned hero can be at level 0, so absence needs a value of its own.
  return q.Row() ? static_cast<int>(q.Int(0)) : -1;
}

void PlayerLedger::SetHeroLevel(const std::string& uid, int role, int level) {
  SqlQuery q(db_,
          "INSERT INTO heroes (uid, role, level) VALUES (?1, ?2, ?3)"
          " ON CONFLICT(uid, role) DO UPDATE SET level = ?3;");
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(role)).Bind(3, static_cast<int64_t>(level));
  q.Row();
}

int PlayerLedger::HunterLevel(const std::string& uid) { return static_cast<int>(AccountInt(db_, uid, "hunter_level")); }
void PlayerLedger::SetHunterLevel(const std::string& uid, int level) { SetAccountInt(db_, uid, "hunter_level", level); }

bool PlayerLedger::RaiseHunterLevel(const std::string& uid, int from) {
  // The expected rank is tested inside the UPDATE itself. If two requests both read rank 4, the
  // first makes it 5 and changes one row; the second matches none and returns false.
  SqlQuery q(db_, "UPDATE accounts SET hunter_level = ?2 + 1 WHERE uid = ?1 AND hunter_level = ?2;");
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(from));
  q.Row();
  return q.Changes() == 1;
}

std::map<int, int> PlayerLedger::Progress(const std::string& uid) {
  SqlQuery q(db_, "SELECT game_type, level FROM progress WHERE uid = ?1 ORDER BY game_type;");
  q.Bind(1, uid);
  std::map<int, int> out;
  while (q.Row()) out[static_cast<int>(q.Int(0))] = static_cast<int>(q.Int(1));
  return out;
}

void PlayerLedger::RecordProgress(const std::string& uid, int gameType, int level) {
  // The level can only rise: with 7 stored, a later 5 leaves 7.
  SqlQuery q(db_,
             "INSERT INTO progress (uid, game_type, level) VALUES (?1, ?2, ?3)"
             " ON CONFLICT(uid, game_type) DO UPDATE SET level = MAX(level, ?3);");
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(gameType)).Bind(3, static_cast<int64_t>(level));
  q.Row();
}

int PlayerLedger::CardsDrawn(const std::string& uid) {
  return static_cast<int>(std::min<int64_t>(AccountInt(db_, uid, "cards_drawn"), INT32_MAX));
}

void PlayerLedger::AddCardsDrawn(const std::string& uid, int num) {
  SqlQuery q(db_, "UPDATE accounts SET cards_drawn = MIN(cards_drawn + ?2, 2147483647) WHERE uid = ?1;");
  // A negative count adds 0, so the lifetime total never falls.
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(std::max(num, 0)));
  q.Row();
}

bool PlayerLedger::DeckEdited(const std::string& uid) { return AccountInt(db_, uid, "deck_edited") != 0; }
void PlayerLedger::MarkDeckEdited(const std::string& uid) { SetAccountInt(db_, uid, "deck_edited", 1); }

int PlayerLedger::DailyTasksClaimed(const std::string& uid) {
  // Kind 0 of the claims table: a daily task's reward, one row per task and day.
  SqlQuery q(db_, "SELECT COUNT(*) FROM claims WHERE uid = ?1 AND kind = 0;");
  q.Bind(1, uid);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

std::pair<int, int64_t> PlayerLedger::Vitality(const std::string& uid) {
  return {static_cast<int>(AccountInt(db_, uid, "vitality")), AccountInt(db_, uid, "vitality_at")};
}

// Value and time belong together: regeneration is counted from vitality_at, so a new value beside
// an old time would have the same interval counted again.
void PlayerLedger::SetVitality(const std::string& uid, int value, int64_t at) {
  SetAccountInt(db_, uid, "vitality", value);
  SetAccountInt(db_, uid, "vitality_at", at);
}

int64_t PlayerLedger::FreeSmashAt(const std::string& uid) { return AccountInt(db_, uid, "free_smash_at"); }
void PlayerLedger::SetFreeSmashAt(const std::string& uid, int64_t at) { SetAccountInt(db_, uid, "free_smash_at", at); }

}  // namespace gameserver
