#include "server/devserver/gameserver/AccountStore.h"

#include <sqlite3.h>

#include <algorithm>

namespace gameserver {

// One prepared statement; values are bound by position (1-based) and never spliced into SQL.
class AccountStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("account store: cannot prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, const std::string& v) {
    Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    Check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Statement& Bind(int i, int v) { return Bind(i, static_cast<int64_t>(v)); }
  // True while a row is there.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("account store: ") + sqlite3_errmsg(db_));
  }
  // Runs a write; false when a uniqueness constraint refused it.
  bool Run() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return true;
    if (rc == SQLITE_CONSTRAINT) return false;
    throw StoreError(std::string("account store: ") + sqlite3_errmsg(db_));
  }
  std::string Text(int col) {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("account store: cannot bind: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// Each migration takes the schema from its index to the next; append, never edit.
const char* const kMigrations[] = {
    // 0 -> 1: accounts, heroes, secrets, the settlement ledger.
    "CREATE TABLE accounts ("
    " uid TEXT PRIMARY KEY, nickname TEXT NOT NULL DEFAULT '', login_type INTEGER NOT NULL,"
    " email TEXT, password_hash TEXT NOT NULL DEFAULT '', cid TEXT,"
    " is_finish_guide INTEGER NOT NULL DEFAULT 0, real_type INTEGER NOT NULL DEFAULT 0,"
    " real_time INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL,"
    " diamond INTEGER NOT NULL DEFAULT 0, star INTEGER NOT NULL DEFAULT 0, crystal INTEGER NOT NULL DEFAULT 0,"
    " new_year_money INTEGER NOT NULL DEFAULT 0, coin INTEGER NOT NULL DEFAULT 0,"
    " invite_code TEXT NOT NULL DEFAULT '');"
    "CREATE UNIQUE INDEX accounts_email ON accounts(email) WHERE email IS NOT NULL;"
    "CREATE UNIQUE INDEX accounts_cid ON accounts(login_type, cid) WHERE cid IS NOT NULL;"
    "CREATE TABLE heroes (uid TEXT NOT NULL, role INTEGER NOT NULL, level INTEGER NOT NULL,"
    " PRIMARY KEY (uid, role));"
    "CREATE TABLE secrets (uid TEXT NOT NULL, hash TEXT NOT NULL, created_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, hash));"
    "CREATE TABLE settlements (uid TEXT NOT NULL, room_id TEXT NOT NULL, counted_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, room_id));",
    // 1 -> 2: vitality, and the revive and vitality ledgers.
    "ALTER TABLE accounts ADD COLUMN vitality INTEGER NOT NULL DEFAULT 100;"
    "CREATE TABLE revives (uid TEXT NOT NULL, id TEXT NOT NULL, counted_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, id));"
    "CREATE TABLE vitality_uses (uid TEXT NOT NULL, id TEXT NOT NULL, counted_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, id));",
    // 2 -> 3: progression: hunter rank, the vitality and free egg clocks, materials.
    "ALTER TABLE accounts ADD COLUMN hunter_level INTEGER NOT NULL DEFAULT 1;"
    "ALTER TABLE accounts ADD COLUMN vitality_at INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE accounts ADD COLUMN free_smash_at INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE materials (uid TEXT NOT NULL, id INTEGER NOT NULL, num INTEGER NOT NULL,"
    " PRIMARY KEY (uid, id));",
    // 3 -> 4: mails the server sent to an account.
    "CREATE TABLE mails (mail_id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, title TEXT NOT NULL,"
    " content TEXT NOT NULL, sender TEXT NOT NULL, status INTEGER NOT NULL DEFAULT 0,"
    " sent_at INTEGER NOT NULL, ends_at INTEGER NOT NULL);"
    "CREATE INDEX mails_uid ON mails(uid);",
    // 4 -> 5: friendships (one row per direction), open friend requests, and the task progress
    // that settlements report.
    "CREATE TABLE friends (uid TEXT NOT NULL, friend_uid TEXT NOT NULL, since INTEGER NOT NULL,"
    " PRIMARY KEY (uid, friend_uid));"
    "CREATE TABLE friend_requests (proposer TEXT NOT NULL, target TEXT NOT NULL, created_at INTEGER NOT NULL,"
    " PRIMARY KEY (proposer, target));"
    "CREATE TABLE task_progress (uid TEXT NOT NULL, kind INTEGER NOT NULL, task_id INTEGER NOT NULL,"
    " num INTEGER NOT NULL, extra TEXT NOT NULL DEFAULT '', PRIMARY KEY (uid, kind, task_id));",
    // 5 -> 6: the rooms the server matched each account into, real-money orders, and the
    // ledgers of mode entries and material uses.
    "CREATE TABLE match_members (room_id TEXT NOT NULL, uid TEXT NOT NULL, players INTEGER NOT NULL,"
    " joined INTEGER NOT NULL DEFAULT 0, matched_at INTEGER NOT NULL, PRIMARY KEY (room_id, uid));"
    "CREATE TABLE orders (order_number TEXT PRIMARY KEY, uid TEXT NOT NULL, gift_pack_id INTEGER NOT NULL,"
    " num INTEGER NOT NULL, price_fen INTEGER NOT NULL, paid INTEGER NOT NULL DEFAULT 0,"
    " granted INTEGER NOT NULL DEFAULT 0, placed_at INTEGER NOT NULL);"
    "CREATE TABLE affixation_entries (uid TEXT NOT NULL, id TEXT NOT NULL, counted_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, id));"
    "CREATE TABLE material_uses (uid TEXT NOT NULL, id TEXT NOT NULL, counted_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, id));"
    "ALTER TABLE revives ADD COLUMN room_id TEXT NOT NULL DEFAULT '';",
    // 6 -> 7: the lobby shops' lists per account (the period a list was drawn for, the manual
    // refreshes left, the offers in display order), and the rewards that name a row (cards,
    // heroes, skins, effects, heads, frames, pets) granted to an account.
    "CREATE TABLE shop_lists (uid TEXT NOT NULL, shop TEXT NOT NULL, period_start INTEGER NOT NULL,"
    " period_end INTEGER NOT NULL, refreshes_left INTEGER NOT NULL, PRIMARY KEY (uid, shop));"
    "CREATE TABLE shop_offers (uid TEXT NOT NULL, shop TEXT NOT NULL, idx INTEGER NOT NULL, type INTEGER NOT NULL,"
    " config TEXT NOT NULL, num INTEGER NOT NULL, cost_type INTEGER NOT NULL, cost_num INTEGER NOT NULL,"
    " PRIMARY KEY (uid, shop, idx));"
    "CREATE TABLE owned_items (uid TEXT NOT NULL, type INTEGER NOT NULL, config TEXT NOT NULL, num INTEGER NOT NULL,"
    " PRIMARY KEY (uid, type, config));"
    // The attachments of mails; the sign-ins and doll-machine plays of an account (days are UTC
    // day numbers, -1 never); redeem codes with their rewards, and who claimed which.
    "CREATE TABLE mail_items (mail_id INTEGER NOT NULL, pos INTEGER NOT NULL, type INTEGER NOT NULL,"
    " config TEXT NOT NULL, num INTEGER NOT NULL, PRIMARY KEY (mail_id, pos));"
    "CREATE TABLE sign_ins (uid TEXT PRIMARY KEY, daily_days INTEGER NOT NULL DEFAULT 0,"
    " daily_last INTEGER NOT NULL DEFAULT -1, cycle_start INTEGER NOT NULL DEFAULT -1,"
    " cycle_claimed INTEGER NOT NULL DEFAULT 0, cycle_last INTEGER NOT NULL DEFAULT -1,"
    " doll_plays INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE redeem_codes (code TEXT PRIMARY KEY, kind TEXT NOT NULL, uses_left INTEGER NOT NULL,"
    " expires_at INTEGER NOT NULL, title TEXT NOT NULL);"
    "CREATE TABLE redeem_rewards (code TEXT NOT NULL, pos INTEGER NOT NULL, type INTEGER NOT NULL,"
    " config TEXT NOT NULL, num INTEGER NOT NULL, PRIMARY KEY (code, pos));"
    "CREATE TABLE redeem_claims (uid TEXT NOT NULL, code TEXT NOT NULL, kind TEXT NOT NULL,"
    " claimed_at INTEGER NOT NULL, PRIMARY KEY (uid, code));",
    // 7 -> 8: what a hero holds besides its level (worn skin, talent levels and experience),
    // its skins, classic talents, talent pages with their talents and property points, and
    // the account's loadout shortcuts.
    "ALTER TABLE heroes ADD COLUMN cur_skin INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE heroes ADD COLUMN talent_level INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE heroes ADD COLUMN talent_experience INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE heroes ADD COLUMN normal_talent_level INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE hero_skins (uid TEXT NOT NULL, role INTEGER NOT NULL, skin INTEGER NOT NULL,"
    " PRIMARY KEY (uid, role, skin));"
    "CREATE TABLE hero_talents (uid TEXT NOT NULL, role INTEGER NOT NULL, talent_id INTEGER NOT NULL,"
    " level INTEGER NOT NULL, PRIMARY KEY (uid, role, talent_id));"
    "CREATE TABLE talent_pages (uid TEXT NOT NULL, role INTEGER NOT NULL, position INTEGER NOT NULL,"
    " page_id INTEGER NOT NULL, is_wear INTEGER NOT NULL, PRIMARY KEY (uid, role, position));"
    "CREATE TABLE page_talents (uid TEXT NOT NULL, role INTEGER NOT NULL, page_id INTEGER NOT NULL,"
    " talent_id INTEGER NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (uid, role, page_id, talent_id));"
    "CREATE TABLE property_points (uid TEXT NOT NULL, role INTEGER NOT NULL, seq INTEGER NOT NULL,"
    " strengthen_id INTEGER NOT NULL, PRIMARY KEY (uid, role, seq));"
    "CREATE TABLE shortcuts (uid TEXT NOT NULL, slot INTEGER NOT NULL, talent_page_index INTEGER NOT NULL,"
    " card_page_index INTEGER NOT NULL, role_name TEXT NOT NULL, pet_name TEXT NOT NULL,"
    " PRIMARY KEY (uid, slot));",
    // 8 -> 9: old-style card packages, new-style cards and the card pages (decks; the cards of a
    // page in deck order, ';'-separated).
    "CREATE TABLE card_packages (uid TEXT NOT NULL, package TEXT NOT NULL, level INTEGER NOT NULL,"
    " PRIMARY KEY (uid, package));"
    "CREATE TABLE cards (uid TEXT NOT NULL, card TEXT NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (uid, card));"
    "CREATE TABLE card_pages (uid TEXT NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL,"
    " cards TEXT NOT NULL, is_wear INTEGER NOT NULL, PRIMARY KEY (uid, position));",
    // 9 -> 10: looks: the worn head, frame and birth-and-revive effect, the owned looks by kind
    // (0 heads, 1 frames, 2 birth-and-revive effects, 3 ship decorations) and the decorations
    // in force by body slot.
    "ALTER TABLE accounts ADD COLUMN player_head TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE accounts ADD COLUMN player_head_frame TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE accounts ADD COLUMN cur_out_effect TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE looks (uid TEXT NOT NULL, kind INTEGER NOT NULL, look TEXT NOT NULL, PRIMARY KEY (uid, kind, look));"
    "CREATE TABLE ship_slots (uid TEXT NOT NULL, slot INTEGER NOT NULL, look TEXT NOT NULL, PRIMARY KEY (uid, slot));",
    // 10 -> 11: each card pool's count of draws toward its bonus box.
    "CREATE TABLE card_pool_counts (uid TEXT NOT NULL, pool TEXT NOT NULL, num INTEGER NOT NULL,"
    " PRIMARY KEY (uid, pool));",
    // 11 -> 12: invitations: each account's own code, the inviter's code it bound (empty: none)
    // and whether it opened the invitation box; the highest tier of each invitation task whose
    // reward it took.
    "CREATE TABLE invitations (uid TEXT PRIMARY KEY, own_code TEXT NOT NULL UNIQUE,"
    " bound_code TEXT NOT NULL DEFAULT '', box_opened INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX invitations_bound ON invitations (bound_code);"
    "CREATE TABLE invite_claims (uid TEXT NOT NULL, kind INTEGER NOT NULL, idx INTEGER NOT NULL,"
    " level INTEGER NOT NULL, PRIMARY KEY (uid, kind, idx));",
    // 12 -> 13: the worn achievement and the certificate count of an account; its activeness of
    // the day (a UTC day number); one-time claims by kind (0 a daily task, 1 an achievement's
    // chest, 2 a level-road reward, 3 an activeness box, 4 and 5 a war-token level's common and
    // paid reward, 6 a first-recharge box), a daily one for its day, a war token's for its
    // season, others -1.
    "ALTER TABLE accounts ADD COLUMN worn_achievement INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE accounts ADD COLUMN certificates INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE activeness (uid TEXT PRIMARY KEY, day INTEGER NOT NULL, value INTEGER NOT NULL);"
    "CREATE TABLE claims (uid TEXT NOT NULL, kind INTEGER NOT NULL, id INTEGER NOT NULL, day INTEGER NOT NULL,"
    " PRIMARY KEY (uid, kind, id, day));"
    // The war token of each season: its experience and whether the paid track is open.
    "CREATE TABLE war_tokens (uid TEXT NOT NULL, season INTEGER NOT NULL, exp INTEGER NOT NULL,"
    " special INTEGER NOT NULL, PRIMARY KEY (uid, season));"
    // The refreshable gift-pack slots of an account on a UTC day: refreshes used, and whether
    // the slot's offer was claimed without payment.
    "CREATE TABLE gift_slots (uid TEXT NOT NULL, slot TEXT NOT NULL, day INTEGER NOT NULL,"
    " used INTEGER NOT NULL, taken INTEGER NOT NULL, PRIMARY KEY (uid, slot));"
    // The week and month cards: the UTC day each runs to (exclusive), purchases, the day the
    // card chest was last claimed.
    "CREATE TABLE month_cards (uid TEXT PRIMARY KEY, week_until INTEGER NOT NULL DEFAULT 0,"
    " month_until INTEGER NOT NULL DEFAULT 0, week_buys INTEGER NOT NULL DEFAULT 0,"
    " month_buys INTEGER NOT NULL DEFAULT 0, claimed_day INTEGER NOT NULL DEFAULT -1);",
    // 13 -> 14: pets in rows of their own (level, star level, the five sigil slots as
    // ';'-separated ids, -1 closed and 0 empty, and whether carried), moved from the row-named
    // rewards; the time from which each sigil extraction is free.
    "CREATE TABLE pets (uid TEXT NOT NULL, pet TEXT NOT NULL, level INTEGER NOT NULL, star INTEGER NOT NULL,"
    " slots TEXT NOT NULL, wear INTEGER NOT NULL, PRIMARY KEY (uid, pet));"
    "INSERT INTO pets (uid, pet, level, star, slots, wear)"
    " SELECT uid, config, 0, 0, '0;-1;-1;-1;-1', 0 FROM owned_items WHERE type = 28;"
    "DELETE FROM owned_items WHERE type = 28;"
    "CREATE TABLE sigil_extractions (uid TEXT NOT NULL, kind INTEGER NOT NULL, free_at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, kind));",
    // 14 -> 15: the astrolabe (completed stages and the fragments in the current one) and the
    // eggs of the current set already smashed, with the factor each gave.
    "CREATE TABLE astrolabes (uid TEXT PRIMARY KEY, level INTEGER NOT NULL, primed INTEGER NOT NULL);"
    "CREATE TABLE smashed_eggs (uid TEXT NOT NULL, idx INTEGER NOT NULL, factor INTEGER NOT NULL,"
    " PRIMARY KEY (uid, idx));",
    // 15 -> 16: the anniversary: days signed and the UTC day of the last, the cake's progress;
    // how often each reward was drawn or exchanged; the potions the dragon gave.
    "CREATE TABLE anniversary (uid TEXT PRIMARY KEY, sign_days INTEGER NOT NULL DEFAULT 0,"
    " sign_last INTEGER NOT NULL DEFAULT -1, cake INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE anniversary_rewards (uid TEXT NOT NULL, reward_id INTEGER NOT NULL, num INTEGER NOT NULL,"
    " PRIMARY KEY (uid, reward_id));"
    "CREATE TABLE potions (uid TEXT NOT NULL, potion TEXT NOT NULL, PRIMARY KEY (uid, potion));",
    // 16 -> 17: the hunter rank counts from 0 (no rank reached), so the old starting 1 becomes 0
    // and a rank reached stays; the figures the rank requirements read: the level reached per
    // game type, the cards drawn (at least what the pools' counters hold) and whether a deck page
    // was ever changed (a page that holds cards).
    "UPDATE accounts SET hunter_level = 0 WHERE hunter_level = 1;"
    "CREATE TABLE progress (uid TEXT NOT NULL, game_type INTEGER NOT NULL, level INTEGER NOT NULL,"
    " PRIMARY KEY (uid, game_type));"
    "ALTER TABLE accounts ADD COLUMN cards_drawn INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE accounts ADD COLUMN deck_edited INTEGER NOT NULL DEFAULT 0;"
    "UPDATE accounts SET cards_drawn = (SELECT IFNULL(SUM(num), 0) FROM card_pool_counts"
    " WHERE card_pool_counts.uid = accounts.uid);"
    "UPDATE accounts SET deck_edited = 1 WHERE uid IN"
    " (SELECT uid FROM card_pages WHERE cards != '');",
    // 17 -> 18: the level number each matched room reached and the scenes it entered, which
    // bound what its settlements may say they reached and earned.
    "ALTER TABLE match_members ADD COLUMN level INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE match_members ADD COLUMN scenes INTEGER NOT NULL DEFAULT 0;",
    // 18 -> 19: the climbing modes' runs as each member's counted settlement gave them (the
    // rankings and the level boxes read them); the abyss energy of the UTC day.
    "CREATE TABLE climb_runs (uid TEXT NOT NULL, room_id TEXT NOT NULL, game_type INTEGER NOT NULL,"
    " season INTEGER NOT NULL, week INTEGER NOT NULL, party INTEGER NOT NULL, nicknames TEXT NOT NULL,"
    " heroes TEXT NOT NULL, levels TEXT NOT NULL, skins TEXT NOT NULL, own_hero TEXT NOT NULL,"
    " own_skin INTEGER NOT NULL, floors INTEGER NOT NULL, time_ms INTEGER NOT NULL, at INTEGER NOT NULL,"
    " PRIMARY KEY (uid, room_id));"
    "CREATE INDEX climb_runs_board ON climb_runs (game_type, week, floors);"
    "CREATE TABLE abyss_energy (uid TEXT PRIMARY KEY, day INTEGER NOT NULL, num INTEGER NOT NULL);",
    // 19 -> 20: the fire book: each task slot's level step, the settlements counted when its
    // task began and whether the last level was taken; the book's experience.
    "CREATE TABLE fire_book_tasks (uid TEXT NOT NULL, slot INTEGER NOT NULL, step INTEGER NOT NULL,"
    " base INTEGER NOT NULL, taken INTEGER NOT NULL, PRIMARY KEY (uid, slot));"
    "CREATE TABLE fire_book (uid TEXT PRIMARY KEY, exp INTEGER NOT NULL);",
    // 20 -> 21: the rewarded adverts the channel reported as watched and not yet used by a claim.
    "CREATE TABLE adverts (uid TEXT PRIMARY KEY, credits INTEGER NOT NULL);",
    // 21 -> 22: the card exchanges of an account transferred from a test server (left per tier)
    // and the exchanges made of each card.
    "CREATE TABLE transfer_rewards (uid TEXT PRIMARY KEY, orange_left INTEGER NOT NULL, purple_left INTEGER NOT NULL);"
    "CREATE TABLE transfer_card_exchanges (uid TEXT NOT NULL, card TEXT NOT NULL, num INTEGER NOT NULL,"
    " PRIMARY KEY (uid, card));",
    // 22 -> 23: looks lent for a while (birth-and-revive effects): usable until `until`, Unix
    // seconds by the server's clock.
    "CREATE TABLE lent_looks (uid TEXT NOT NULL, kind INTEGER NOT NULL, look TEXT NOT NULL,"
    " until INTEGER NOT NULL, PRIMARY KEY (uid, kind, look));",
    // 23 -> 24: the transfer event of a transferred account: its first day (Unix days), the boxes
    // opened (bit i for box i), the skin exchanges left and the skins taken.
    "ALTER TABLE transfer_rewards ADD COLUMN start_day INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE transfer_rewards ADD COLUMN boxes_opened INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE transfer_rewards ADD COLUMN skin_points INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE transfer_skins (uid TEXT NOT NULL, skin TEXT NOT NULL, PRIMARY KEY (uid, skin));",
    // 24 -> 25: what the lobby reports: the weapon text it holds, the prologue done, whether the
    // player is in the lobby (0) or a single-player run (1), and the features unlocked by a
    // hunter rank rise that the lobby has not shown yet.
    "ALTER TABLE accounts ADD COLUMN weapon_serialize TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE accounts ADD COLUMN prologue_success INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE accounts ADD COLUMN scene_state INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE new_unlocks (uid TEXT NOT NULL, item INTEGER NOT NULL, PRIMARY KEY (uid, item));",
    // 25 -> 26: a matched room's levels and time are what the relay played (the scenes its
    // master's writes counted are dropped: they made a settlement of a room never played pay),
    // and a daily task's progress is its day's.
    "ALTER TABLE match_members ADD COLUMN played_ms INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE match_members ADD COLUMN last_scene TEXT NOT NULL DEFAULT '';"
    "UPDATE match_members SET scenes = 0, level = 0;"
    "ALTER TABLE task_progress ADD COLUMN day INTEGER NOT NULL DEFAULT -1;",
    // 26 -> 27: what the server saw of a matched room besides its levels: the relay sessions
    // begun (a room never played has none), whether it walks an adventure map, and each member's
    // single-play (announced starts and the time it was connected in them); the count rows an
    // account has passed; the unlock items earned outside the rank rows.
    "ALTER TABLE match_members ADD COLUMN sessions INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE match_members ADD COLUMN map_room INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE match_members ADD COLUMN solo_starts INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE match_members ADD COLUMN solo_ms INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE match_members ADD COLUMN lone_ms INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE passed_counts (uid TEXT NOT NULL, row_id TEXT NOT NULL, PRIMARY KEY (uid, row_id));"
    "CREATE TABLE unlocks (uid TEXT NOT NULL, item INTEGER NOT NULL, PRIMARY KEY (uid, item));",
    // 27 -> 28: a paid order its pack's limit refused at the grant is marked so: it stays paid,
    // is never granted, and no later login tries it again.
    "ALTER TABLE orders ADD COLUMN refused INTEGER NOT NULL DEFAULT 0;",
    // 28 -> 29: the seconds an account played on its last day of play (the daily play time of
    // an unverified account is what is left of its allowance).
    "ALTER TABLE accounts ADD COLUMN play_day INTEGER NOT NULL DEFAULT -1;"
    "ALTER TABLE accounts ADD COLUMN played_seconds INTEGER NOT NULL DEFAULT 0;",
    // 29 -> 30: pets were kept from level 0 and star level 0, which the client reads as a pet not
    // owned; an owned pet starts at level 1 and star level 1 with its first slot open, so the rows
    // below that are lifted to it (open slots stay open, sigils stay in them).
    "UPDATE pets SET level = MAX(level, 1), star = MAX(star, 1) WHERE level < 1 OR star < 1;",
};
static_assert(sizeof kMigrations / sizeof kMigrations[0] == AccountStore::kSchemaVersion);

const char* const kAccountColumns =
    "uid, nickname, login_type, IFNULL(email, ''), password_hash, IFNULL(cid, ''), is_finish_guide, real_type,"
    " real_time, created_at, diamond, star, crystal, new_year_money, coin, vitality, invite_code";

}  // namespace

AccountStore::AccountStore(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("account store: cannot open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 2000);
  try {
    Exec("PRAGMA journal_mode=WAL;");
    // WAL with NORMAL sync survives a process crash; only a power cut can lose the last writes.
    Exec("PRAGMA synchronous=NORMAL;");
    Exec("PRAGMA foreign_keys=ON;");
    Migrate();
  } catch (...) {
    // A constructor that throws runs no destructor: close the handle here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

void AccountStore::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("account store: " + why);
  }
}

int AccountStore::SchemaVersion() {
  Statement s(db_, "PRAGMA user_version;");
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

void AccountStore::Migrate() {
  int version = SchemaVersion();
  if (version > kSchemaVersion) {
    throw StoreError("account store: the database has schema " + std::to_string(version) + ", newer than " +
                     std::to_string(kSchemaVersion));
  }
  for (; version < kSchemaVersion; ++version) {
    Begin();
    try {
      Exec(kMigrations[version]);
      Exec("PRAGMA user_version=" + std::to_string(version + 1) + ";");
      Commit();
    } catch (...) {
      Rollback();
      throw;
    }
  }
}

// Transactions nest: the outermost takes the write lock at once (IMMEDIATE, so that a second
// connection's write cannot turn this one's read stale), inner ones are savepoints. A handler's
// transaction thus holds every store call it makes, and the store's own steps stay atomic alone.
void AccountStore::Begin() {
  Exec(depth_ == 0 ? "BEGIN IMMEDIATE;" : "SAVEPOINT nested;");
  ++depth_;
}
void AccountStore::Commit() {
  --depth_;
  try {
    Exec(depth_ == 0 ? "COMMIT;" : "RELEASE nested;");
  } catch (...) {
    ++depth_;
    throw;
  }
}
void AccountStore::Rollback() {
  if (depth_ <= 0) return;
  --depth_;
  sqlite3_exec(db_, depth_ == 0 ? "ROLLBACK;" : "ROLLBACK TO nested; RELEASE nested;", nullptr, nullptr, nullptr);
}

AccountStore::Transaction::Transaction(AccountStore& store) : store_(store) { store_.Begin(); }
AccountStore::Transaction::~Transaction() {
  if (!done_) store_.Rollback();
}
void AccountStore::Transaction::Commit() {
  store_.Commit();
  done_ = true;
}

void AccountStore::InTransaction(const std::function<void()>& work) {
  Transaction transaction(*this);
  work();
  transaction.Commit();
}

Account AccountStore::ReadAccount(Statement& s) {
  Account a;
  a.uid = s.Text(0);
  a.nickname = s.Text(1);
  a.loginType = static_cast<int>(s.Int(2));
  a.email = s.Text(3);
  a.passwordHash = s.Text(4);
  a.cid = s.Text(5);
  a.isFinishGuide = s.Int(6) != 0;
  a.realType = static_cast<int>(s.Int(7));
  a.realTime = static_cast<int>(s.Int(8));
  a.createdAt = s.Int(9);
  a.diamond = s.Int(10);
  a.star = s.Int(11);
  a.crystal = s.Int(12);
  a.newYearMoney = s.Int(13);
  a.coin = s.Int(14);
  a.vitality = s.Int(15);
  a.inviteCode = s.Text(16);
  return a;
}

std::optional<Account> AccountStore::Find(const std::string& uid) {
  Statement s(db_, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE uid = ?1;").c_str());
  s.Bind(1, uid);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::optional<Account> AccountStore::FindByEmail(const std::string& email) {
  Statement s(db_, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE email = ?1;").c_str());
  s.Bind(1, email);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::optional<Account> AccountStore::FindByCid(int loginType, const std::string& cid) {
  Statement s(db_,
              (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE login_type = ?1 AND cid = ?2;").c_str());
  s.Bind(1, loginType).Bind(2, cid);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

bool AccountStore::Create(const Account& a, const std::vector<Hero>& heroes) {
  Begin();
  try {
    Statement s(db_,
                "INSERT INTO accounts (uid, nickname, login_type, email, password_hash, cid, is_finish_guide,"
                " real_type, real_time, created_at, diamond, star, crystal, new_year_money, coin, vitality, hunter_level)"
                " VALUES (?1, ?2, ?3, NULLIF(?4, ''), ?5, NULLIF(?6, ''), ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
                " ?16, 0);");
    s.Bind(1, a.uid).Bind(2, a.nickname).Bind(3, a.loginType).Bind(4, a.email).Bind(5, a.passwordHash);
    s.Bind(6, a.cid).Bind(7, a.isFinishGuide ? 1 : 0).Bind(8, a.realType).Bind(9, a.realTime).Bind(10, a.createdAt);
    s.Bind(11, a.diamond).Bind(12, a.star).Bind(13, a.crystal).Bind(14, a.newYearMoney).Bind(15, a.coin);
    s.Bind(16, a.vitality);
    if (!s.Run()) {
      Rollback();
      return false;
    }
    for (const Hero& h : heroes) {
      Statement hs(db_, "INSERT INTO heroes (uid, role, level) VALUES (?1, ?2, ?3);");
      hs.Bind(1, a.uid).Bind(2, h.role).Bind(3, h.level);
      hs.Run();
    }
    Commit();
    return true;
  } catch (...) {
    Rollback();
    throw;
  }
}

void AccountStore::SetNickname(const std::string& uid, const std::string& nickname) {
  Statement s(db_, "UPDATE accounts SET nickname = ?2 WHERE uid = ?1;");
  s.Bind(1, uid).Bind(2, nickname).Run();
}

bool AccountStore::FinishGuide(const std::string& uid) {
  Statement s(db_, "UPDATE accounts SET is_finish_guide = 1 WHERE uid = ?1 AND is_finish_guide = 0;");
  s.Bind(1, uid).Run();
  return sqlite3_changes(db_) > 0;
}

bool AccountStore::NicknameTaken(const std::string& nickname, const std::string& owner) {
  Statement s(db_, "SELECT 1 FROM accounts WHERE nickname = ?1 AND uid <> ?2 LIMIT 1;");
  s.Bind(1, nickname).Bind(2, owner);
  return s.Step();
}

void AccountStore::SetRealName(const std::string& uid, int realType, int realTime) {
  Statement s(db_, "UPDATE accounts SET real_type = ?2, real_time = ?3 WHERE uid = ?1;");
  s.Bind(1, uid).Bind(2, realType).Bind(3, realTime).Run();
}

int64_t AccountStore::PlayedSeconds(const std::string& uid, int64_t day) {
  Statement s(db_, "SELECT played_seconds FROM accounts WHERE uid = ?1 AND play_day = ?2;");
  s.Bind(1, uid).Bind(2, day);
  return s.Step() ? s.Int(0) : 0;
}

void AccountStore::AddPlayedSeconds(const std::string& uid, int64_t day, int64_t seconds) {
  Statement s(db_,
              "UPDATE accounts SET played_seconds = CASE WHEN play_day = ?2 THEN played_seconds + ?3 ELSE ?3 END,"
              " play_day = ?2 WHERE uid = ?1;");
  s.Bind(1, uid).Bind(2, day).Bind(3, seconds).Run();
}

void AccountStore::SetInviteCode(const std::string& uid, const std::string& code) {
  Statement s(db_, "UPDATE accounts SET invite_code = ?2 WHERE uid = ?1;");
  s.Bind(1, uid).Bind(2, code).Run();
}

bool AccountStore::Bind(const std::string& uid, int loginType, const std::string& email,
                        const std::string& passwordHash, const std::string& cid) {
  Statement s(db_,
              "UPDATE accounts SET login_type = ?2, email = NULLIF(?3, ''), password_hash = ?4, cid = NULLIF(?5, '')"
              " WHERE uid = ?1;");
  s.Bind(1, uid).Bind(2, loginType).Bind(3, email).Bind(4, passwordHash).Bind(5, cid);
  return s.Run();
}

std::vector<Hero> AccountStore::Heroes(const std::string& uid) {
  Statement s(db_, "SELECT role, level FROM heroes WHERE uid = ?1 ORDER BY role;");
  s.Bind(1, uid);
  std::vector<Hero> out;
  while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1))});
  return out;
}

void AccountStore::AddSecretHash(const std::string& uid, const std::string& hash, int64_t now) {
  Begin();
  try {
    Statement s(db_, "INSERT OR REPLACE INTO secrets (uid, hash, created_at) VALUES (?1, ?2, ?3);");
    s.Bind(1, uid).Bind(2, hash).Bind(3, now).Run();
    // The oldest beyond the bound are forgotten: their devices log in with the credential again.
    Statement trim(db_,
                   "DELETE FROM secrets WHERE uid = ?1 AND rowid NOT IN (SELECT rowid FROM secrets WHERE uid = ?1"
                   " ORDER BY created_at DESC, rowid DESC LIMIT ?2);");
    trim.Bind(1, uid).Bind(2, kSecretsPerAccount).Run();
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
}

bool AccountStore::HasSecretHash(const std::string& uid, const std::string& hash, int64_t notBefore) {
  Statement s(db_, "SELECT 1 FROM secrets WHERE uid = ?1 AND hash = ?2 AND created_at >= ?3;");
  s.Bind(1, uid).Bind(2, hash).Bind(3, notBefore);
  return s.Step();
}

void AccountStore::AddMatch(const std::string& roomId, const std::vector<std::string>& uids, int64_t now) {
  Begin();
  try {
    for (const std::string& uid : uids) {
      Statement s(db_,
                  "INSERT OR IGNORE INTO match_members (room_id, uid, players, matched_at) VALUES (?1, ?2, ?3, ?4);");
      s.Bind(1, roomId).Bind(2, uid).Bind(3, static_cast<int64_t>(uids.size())).Bind(4, now).Run();
    }
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
}

void AccountStore::MarkJoined(const std::string& uid, const std::string& roomId) {
  Statement s(db_, "UPDATE match_members SET joined = 1 WHERE room_id = ?1 AND uid = ?2;");
  s.Bind(1, roomId).Bind(2, uid).Run();
}

int AccountStore::MatchPlayers(const std::string& uid, const std::string& roomId) {
  Statement s(db_, "SELECT players FROM match_members WHERE room_id = ?1 AND uid = ?2 AND joined = 1;");
  s.Bind(1, roomId).Bind(2, uid);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

void AccountStore::EnterMatchLevel(const std::string& roomId, const std::string& scene) {
  Statement s(db_, "UPDATE match_members SET scenes = scenes + 1, last_scene = ?2 WHERE room_id = ?1 AND last_scene != ?2;");
  s.Bind(1, roomId).Bind(2, scene).Run();
}

void AccountStore::AddMatchTime(const std::string& roomId, int64_t ms) {
  if (ms <= 0) return;
  Statement s(db_, "UPDATE match_members SET played_ms = MIN(played_ms + ?2, 4611686018427387904) WHERE room_id = ?1;");
  s.Bind(1, roomId).Bind(2, ms).Run();
}

void AccountStore::AddLoneTime(const std::string& roomId, int64_t ms) {
  if (ms <= 0) return;
  Statement s(db_, "UPDATE match_members SET lone_ms = MIN(lone_ms + ?2, 4611686018427387904) WHERE room_id = ?1;");
  s.Bind(1, roomId).Bind(2, ms).Run();
}

void AccountStore::NoteMatchSession(const std::string& roomId, bool mapRoom) {
  Statement s(db_, "UPDATE match_members SET sessions = sessions + 1, map_room = MAX(map_room, ?2) WHERE room_id = ?1;");
  s.Bind(1, roomId).Bind(2, int64_t{mapRoom ? 1 : 0}).Run();
}

MatchSeen AccountStore::MatchSeenBy(const std::string& uid, const std::string& roomId) {
  Statement s(db_,
              "SELECT players, scenes, played_ms, sessions, map_room, solo_starts, solo_ms, lone_ms FROM match_members"
              " WHERE room_id = ?1 AND uid = ?2 AND joined = 1;");
  s.Bind(1, roomId).Bind(2, uid);
  MatchSeen m;
  if (!s.Step()) return m;
  m.players = static_cast<int>(s.Int(0));
  m.levels = s.Int(1);
  m.playedMs = s.Int(2);
  m.sessions = s.Int(3);
  m.mapRoom = s.Int(4) != 0;
  m.soloStarts = s.Int(5);
  m.soloMs = s.Int(6);
  m.loneMs = s.Int(7);
  return m;
}

void AccountStore::AddSoloPlay(const std::string& uid, const std::string& roomId, int64_t starts, int64_t ms) {
  Statement s(db_,
              "UPDATE match_members SET solo_starts = MIN(solo_starts + ?3, 1000000),"
              " solo_ms = MIN(solo_ms + ?4, 4611686018427387904) WHERE room_id = ?1 AND uid = ?2;");
  s.Bind(1, roomId).Bind(2, uid).Bind(3, std::max<int64_t>(starts, 0)).Bind(4, std::max<int64_t>(ms, 0)).Run();
}

std::string AccountStore::SoloPlayRoom(const std::string& uid, int64_t since) {
  Statement s(db_,
              "SELECT room_id FROM match_members m WHERE uid = ?1 AND joined = 1 AND sessions > 0 AND matched_at >= ?2"
              " AND NOT EXISTS (SELECT 1 FROM settlements t WHERE t.uid = m.uid AND t.room_id = m.room_id)"
              " ORDER BY matched_at DESC, rowid DESC LIMIT 1;");
  s.Bind(1, uid).Bind(2, since);
  return s.Step() ? s.Text(0) : std::string();
}

bool AccountStore::HasSettlement(const std::string& uid, const std::string& roomId) {
  Statement s(db_, "SELECT 1 FROM settlements WHERE uid = ?1 AND room_id = ?2;");
  s.Bind(1, uid).Bind(2, roomId);
  return s.Step();
}

bool AccountStore::IsMatchRoom(const std::string& roomId) {
  Statement s(db_, "SELECT 1 FROM match_members WHERE room_id = ?1 LIMIT 1;");
  s.Bind(1, roomId);
  return s.Step();
}

int64_t AccountStore::MatchScenes(const std::string& uid, const std::string& roomId) {
  Statement s(db_, "SELECT scenes FROM match_members WHERE room_id = ?1 AND uid = ?2;");
  s.Bind(1, roomId).Bind(2, uid);
  return s.Step() ? s.Int(0) : 0;
}

int64_t AccountStore::MatchPlayedMs(const std::string& uid, const std::string& roomId) {
  Statement s(db_, "SELECT played_ms FROM match_members WHERE room_id = ?1 AND uid = ?2;");
  s.Bind(1, roomId).Bind(2, uid);
  return s.Step() ? s.Int(0) : 0;
}

Ledger AccountStore::RecordOnce(const char* ledgerInsert, const std::string& uid, const std::string& id,
                                int64_t now, const std::function<bool()>& apply) {
  Begin();
  try {
    Statement s(db_, ledgerInsert);
    s.Bind(1, uid).Bind(2, id).Bind(3, now);
    if (!s.Run()) {
      Rollback();
      return Ledger::Repeated;
    }
    if (!apply()) {
      Rollback();
      return Ledger::Refused;
    }
    Commit();
    return Ledger::Counted;
  } catch (...) {
    Rollback();
    throw;
  }
}

const char* CurrencyColumn(int type) {
  switch (type) {
    case 0: return "diamond";
    case 1: return "new_year_money";
    case 2: return "star";
    case 3: return "coin";
    case 4: return "crystal";
    default: return nullptr;
  }
}

namespace {

const char* BalanceColumn(int type) { return type == Amount::kVitality ? "vitality" : CurrencyColumn(type); }

}  // namespace

bool AccountStore::ApplyWithin(const std::string& uid, const std::vector<Amount>& changes) {
  // Amounts of one type are summed first, so that two halves cannot pass a check each.
  std::vector<Amount> totals;
  for (const Amount& a : changes) {
    if (a.num > INT32_MAX || a.num < -int64_t{INT32_MAX}) return false;
    auto it = std::find_if(totals.begin(), totals.end(), [&](const Amount& t) { return t.type == a.type; });
    if (it == totals.end()) {
      totals.push_back(a);
    } else {
      it->num += a.num;
    }
  }
  for (const Amount& t : totals) {
    if (t.num == 0) continue;
    const char* column = BalanceColumn(t.type);
    if (!column && t.type < 0) return false;
    int64_t balance = 0;
    if (column) {
      Statement q(db_, (std::string("SELECT ") + column + " FROM accounts WHERE uid = ?1;").c_str());
      q.Bind(1, uid);
      if (!q.Step()) return false;
      balance = q.Int(0);
    } else {
      Statement q(db_, "SELECT num FROM materials WHERE uid = ?1 AND id = ?2;");
      q.Bind(1, uid).Bind(2, t.type);
      if (q.Step()) balance = q.Int(0);
    }
    const int64_t after = balance + t.num;
    if (after < 0 || after > INT32_MAX) return false;
    if (column) {
      Statement u(db_, (std::string("UPDATE accounts SET ") + column + " = ?2 WHERE uid = ?1;").c_str());
      u.Bind(1, uid).Bind(2, after).Run();
    } else {
      Statement u(db_,
                  "INSERT INTO materials (uid, id, num) VALUES (?1, ?2, ?3)"
                  " ON CONFLICT(uid, id) DO UPDATE SET num = ?3;");
      u.Bind(1, uid).Bind(2, t.type).Bind(3, after).Run();
    }
  }
  return true;
}

Ledger AccountStore::RecordSettlement(const std::string& uid, const std::string& roomId,
                                      const std::vector<Amount>& gains, int64_t now) {
  if (MatchPlayers(uid, roomId) == 0) return Ledger::Refused;
  for (const Amount& g : gains) {
    if (g.num < 0) return Ledger::Refused;
  }
  return RecordOnce("INSERT INTO settlements (uid, room_id, counted_at) VALUES (?1, ?2, ?3);", uid, roomId, now,
                    [&] { return ApplyWithin(uid, gains); });
}

Ledger AccountStore::Charge(const char* ledgerInsert, const std::string& uid, const std::string& id,
                            const std::vector<Amount>& costs, int64_t now) {
  std::vector<Amount> takes;
  for (const Amount& c : costs) {
    if (c.num < 0) return Ledger::Refused;
    takes.push_back({c.type, -c.num});
  }
  return RecordOnce(ledgerInsert, uid, id, now, [&] { return ApplyWithin(uid, takes); });
}

Ledger AccountStore::RecordRevive(const std::string& uid, const std::string& id, const std::string& roomId,
                                  int64_t cost, int64_t now) {
  if (cost < 0) return Ledger::Refused;
  return RecordOnce("INSERT INTO revives (uid, id, counted_at) VALUES (?1, ?2, ?3);", uid, id, now, [&] {
    Statement u(db_, "UPDATE revives SET room_id = ?3 WHERE uid = ?1 AND id = ?2;");
    u.Bind(1, uid).Bind(2, id).Bind(3, roomId).Run();
    return ApplyWithin(uid, {{0, -cost}});
  });
}

int AccountStore::RevivesIn(const std::string& uid, const std::string& roomId) {
  Statement s(db_, "SELECT COUNT(*) FROM revives WHERE uid = ?1 AND room_id = ?2;");
  s.Bind(1, uid).Bind(2, roomId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

bool AccountStore::HasRevive(const std::string& uid, const std::string& id) {
  Statement s(db_, "SELECT 1 FROM revives WHERE uid = ?1 AND id = ?2;");
  s.Bind(1, uid).Bind(2, id);
  return s.Step();
}

std::string AccountStore::LastMatchedRoom(const std::string& uid) {
  Statement s(db_,
              "SELECT room_id FROM match_members WHERE uid = ?1 AND joined = 1 ORDER BY matched_at DESC, rowid DESC"
              " LIMIT 1;");
  s.Bind(1, uid);
  return s.Step() ? s.Text(0) : std::string();
}

bool AccountStore::Apply(const std::string& uid, const std::vector<Amount>& changes) {
  Begin();
  try {
    if (!ApplyWithin(uid, changes)) {
      Rollback();
      return false;
    }
    Commit();
    return true;
  } catch (...) {
    Rollback();
    throw;
  }
}

void AccountStore::RetireSecretHash(const std::string& uid, const std::string& hash, int64_t issuedAt) {
  Statement s(db_, "UPDATE secrets SET created_at = MIN(created_at, ?3) WHERE uid = ?1 AND hash = ?2;");
  s.Bind(1, uid).Bind(2, hash).Bind(3, issuedAt).Run();
}

Ledger AccountStore::RecordVitalityUse(const std::string& uid, const std::string& id, int64_t num, int64_t now) {
  return Charge("INSERT INTO vitality_uses (uid, id, counted_at) VALUES (?1, ?2, ?3);", uid, id,
                {{Amount::kVitality, num}}, now);
}

Ledger AccountStore::RecordAffixation(const std::string& uid, const std::string& id, const std::vector<Amount>& costs,
                                      int64_t now) {
  return Charge("INSERT INTO affixation_entries (uid, id, counted_at) VALUES (?1, ?2, ?3);", uid, id, costs, now);
}

Ledger AccountStore::RecordMaterialUse(const std::string& uid, const std::string& id, const std::vector<Amount>& costs,
                                       int64_t now) {
  return Charge("INSERT INTO material_uses (uid, id, counted_at) VALUES (?1, ?2, ?3);", uid, id, costs, now);
}

bool AccountStore::AddOrder(const Order& o, int64_t now) {
  Statement s(db_,
              "INSERT INTO orders (order_number, uid, gift_pack_id, num, price_fen, placed_at)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6);");
  s.Bind(1, o.number).Bind(2, o.uid).Bind(3, o.giftPackId).Bind(4, o.num).Bind(5, o.priceFen).Bind(6, now);
  return s.Run();
}

std::optional<Order> AccountStore::FindOrder(const std::string& number) {
  Statement s(db_,
              "SELECT order_number, uid, gift_pack_id, num, price_fen, paid, granted, refused FROM orders"
              " WHERE order_number = ?1;");
  s.Bind(1, number);
  if (!s.Step()) return std::nullopt;
  Order o;
  o.number = s.Text(0);
  o.uid = s.Text(1);
  o.giftPackId = static_cast<int32_t>(s.Int(2));
  o.num = static_cast<int32_t>(s.Int(3));
  o.priceFen = s.Int(4);
  o.paid = s.Int(5) != 0;
  o.granted = s.Int(6) != 0;
  o.refused = s.Int(7) != 0;
  return o;
}

bool AccountStore::MarkPaid(const std::string& number, int64_t paidFen) {
  Statement s(db_, "UPDATE orders SET paid = 1 WHERE order_number = ?1 AND paid = 0 AND price_fen = ?2;");
  s.Bind(1, number).Bind(2, paidFen).Run();
  return sqlite3_changes(db_) > 0;
}

bool AccountStore::MarkGranted(const std::string& uid, const std::string& number) {
  Statement s(db_,
              "UPDATE orders SET granted = 1 WHERE order_number = ?1 AND uid = ?2 AND paid = 1 AND granted = 0;");
  s.Bind(1, number).Bind(2, uid).Run();
  return sqlite3_changes(db_) > 0;
}

bool AccountStore::MarkRefused(const std::string& uid, const std::string& number) {
  Statement s(db_,
              "UPDATE orders SET refused = 1 WHERE order_number = ?1 AND uid = ?2 AND paid = 1 AND granted = 0;");
  s.Bind(1, number).Bind(2, uid).Run();
  return sqlite3_changes(db_) > 0;
}

std::vector<std::string> AccountStore::PaidUngrantedOrders(const std::string& uid) {
  Statement s(db_,
              "SELECT order_number FROM orders WHERE uid = ?1 AND paid = 1 AND granted = 0 AND refused = 0"
              " ORDER BY placed_at, rowid;");
  s.Bind(1, uid);
  std::vector<std::string> numbers;
  while (s.Step()) numbers.push_back(s.Text(0));
  return numbers;
}

int64_t AccountStore::AddMail(const Mail& mail) {
  Statement s(db_,
              "INSERT INTO mails (uid, title, content, sender, status, sent_at, ends_at)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);");
  s.Bind(1, mail.uid).Bind(2, mail.title).Bind(3, mail.content).Bind(4, mail.sender).Bind(5, mail.status);
  s.Bind(6, mail.sentAt).Bind(7, mail.endsAt).Run();
  const int64_t id = sqlite3_last_insert_rowid(db_);
  for (size_t i = 0; i < mail.items.size(); ++i) {
    Statement item(db_, "INSERT INTO mail_items (mail_id, pos, type, config, num) VALUES (?1, ?2, ?3, ?4, ?5);");
    item.Bind(1, id).Bind(2, static_cast<int64_t>(i)).Bind(3, mail.items[i].type).Bind(4, mail.items[i].config);
    item.Bind(5, mail.items[i].num).Run();
  }
  return id;
}

std::vector<MailItem> AccountStore::MailItems(int64_t mailId) {
  Statement s(db_, "SELECT type, config, num FROM mail_items WHERE mail_id = ?1 ORDER BY pos;");
  s.Bind(1, mailId);
  std::vector<MailItem> out;
  while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), s.Text(1), static_cast<int>(s.Int(2))});
  return out;
}

std::vector<Mail> AccountStore::Mails(const std::string& uid, size_t limit) {
  // The newest `limit`, oldest first.
  Statement s(db_,
              "SELECT mail_id, uid, title, content, sender, status, sent_at, ends_at FROM"
              " (SELECT * FROM mails WHERE uid = ?1 ORDER BY mail_id DESC LIMIT ?2) ORDER BY mail_id;");
  s.Bind(1, uid).Bind(2, static_cast<int64_t>(limit));
  std::vector<Mail> out;
  while (s.Step()) {
    Mail m;
    m.id = s.Int(0);
    m.uid = s.Text(1);
    m.title = s.Text(2);
    m.content = s.Text(3);
    m.sender = s.Text(4);
    m.status = static_cast<int>(s.Int(5));
    m.sentAt = s.Int(6);
    m.endsAt = s.Int(7);
    out.push_back(std::move(m));
  }
  for (Mail& m : out) m.items = MailItems(m.id);
  return out;
}

int AccountStore::SettlementCount(const std::string& uid) {
  Statement s(db_, "SELECT COUNT(*) FROM settlements WHERE uid = ?1;");
  s.Bind(1, uid);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

std::optional<Account> AccountStore::FindByNickname(const std::string& nickname) {
  if (nickname.empty()) return std::nullopt;
  Statement s(db_, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE nickname = ?1 LIMIT 1;").c_str());
  s.Bind(1, nickname);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

bool AccountStore::AreFriends(const std::string& a, const std::string& b) {
  Statement s(db_, "SELECT 1 FROM friends WHERE uid = ?1 AND friend_uid = ?2;");
  s.Bind(1, a).Bind(2, b);
  return s.Step();
}

std::vector<std::string> AccountStore::Friends(const std::string& uid) {
  Statement s(db_, "SELECT friend_uid FROM friends WHERE uid = ?1 ORDER BY since, friend_uid;");
  s.Bind(1, uid);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

void AccountStore::AddFriendRequest(const std::string& proposer, const std::string& target, int64_t now) {
  Statement s(db_,
              "INSERT INTO friend_requests (proposer, target, created_at) VALUES (?1, ?2, ?3)"
              " ON CONFLICT (proposer, target) DO UPDATE SET created_at = ?3;");
  s.Bind(1, proposer).Bind(2, target).Bind(3, now).Run();
}

bool AccountStore::TakeFriendRequest(const std::string& proposer, const std::string& target) {
  Statement s(db_, "DELETE FROM friend_requests WHERE proposer = ?1 AND target = ?2;");
  s.Bind(1, proposer).Bind(2, target).Run();
  return sqlite3_changes(db_) > 0;
}

bool AccountStore::RemoveFriendship(const std::string& a, const std::string& b) {
  Statement d(db_, "DELETE FROM friends WHERE (uid = ?1 AND friend_uid = ?2) OR (uid = ?2 AND friend_uid = ?1);");
  d.Bind(1, a).Bind(2, b).Run();
  return sqlite3_changes(db_) > 0;
}

void AccountStore::AddFriendship(const std::string& a, const std::string& b, int64_t now) {
  Begin();
  try {
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
      Statement s(db_, "INSERT OR IGNORE INTO friends (uid, friend_uid, since) VALUES (?1, ?2, ?3);");
      s.Bind(1, x).Bind(2, y).Bind(3, now).Run();
    }
    // A request either way is answered by the friendship.
    Statement d(db_, "DELETE FROM friend_requests WHERE (proposer = ?1 AND target = ?2) OR (proposer = ?2 AND target = ?1);");
    d.Bind(1, a).Bind(2, b).Run();
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
}

void AccountStore::AddTaskProgress(const std::string& uid, int kind, int taskId, int num, const std::string& extra,
                                   int64_t day) {
  // A daily task's count starts again on a new day; an achievement's goes on.
  Statement s(db_,
              "INSERT INTO task_progress (uid, kind, task_id, num, extra, day) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
              " ON CONFLICT (uid, kind, task_id) DO UPDATE SET"
              " num = CASE WHEN kind = 0 AND day != ?6 THEN ?4 ELSE MIN(num + ?4, 2147483647) END, extra = ?5, day = ?6;");
  s.Bind(1, uid).Bind(2, kind).Bind(3, taskId).Bind(4, num).Bind(5, extra).Bind(6, day).Run();
}

std::vector<TaskProgress> AccountStore::Tasks(const std::string& uid, int kind, int64_t day) {
  Statement s(db_,
              "SELECT task_id, num, extra FROM task_progress WHERE uid = ?1 AND kind = ?2 AND (kind != 0 OR day = ?3)"
              " ORDER BY task_id;");
  s.Bind(1, uid).Bind(2, kind).Bind(3, day);
  std::vector<TaskProgress> out;
  while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), s.Text(2)});
  return out;
}

int AccountStore::TaskProgressOf(const std::string& uid, int kind, int taskId, int64_t day) {
  Statement s(db_,
              "SELECT num FROM task_progress WHERE uid = ?1 AND kind = ?2 AND task_id = ?3 AND (kind != 0 OR day = ?4);");
  s.Bind(1, uid).Bind(2, kind).Bind(3, taskId).Bind(4, day);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

size_t AccountStore::AccountCount() {
  Statement s(db_, "SELECT COUNT(*) FROM accounts;");
  return s.Step() ? static_cast<size_t>(s.Int(0)) : 0;
}

}  // namespace gameserver
