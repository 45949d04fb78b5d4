/*
 * Exercises the account database through its public calls, with a new file for each test. Several
 * tests close a store and open another on the same path, to prove that state lives in the file and
 * not in memory. The ledger tests share one pattern: an operation carries an identity, and its
 * result says whether it was counted, repeated or refused, after which the balances are checked.
 * The schema tests alter the file through SQLite itself and then reopen it.
 */
#include "server/devserver/gameserver/AccountStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "common/TempFolder.h"

namespace gameserver {
namespace {

// The opening balances of 100 diamonds and 50 vitality are what the sums and limits in the tests
// below are worked out from.
Account Guest(const std::string& uid) {
  Account a;
  a.uid = uid;
  a.nickname = "n-" + uid;
  a.createdAt = 1;
  a.diamond = 100;
  a.vitality = 50;
  return a;
}

class AccountStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before `path`, whose initialiser uses it. Each test gets a new fixture, and
  // with it an empty folder.
  testcommon::TempFolder folder{"accounts"};
  std::string path = (folder.Path() / "accounts.db").string();
};

TEST_F(AccountStoreTest, FreshDatabaseIsMigratedToTheLatestSchemaInWalMode) {
  AccountStore store(path);
  EXPECT_EQ(store.SchemaVersion(), AccountStore::kSchemaVersion);
  // A second connection does the asking: WAL mode is stored in the database file, so it shows here
  // only if the store really switched the file over.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(AccountStoreTest, AccountsSecretsAndLedgersSurviveReopening) {
  {
    AccountStore store(path);
    ASSERT_TRUE(store.Create(Guest("g1"), {{0, 0}, {3, 2}}));
    EXPECT_FALSE(store.Create(Guest("g1"), {})) << "a uid is taken once";
    store.AddSecretHash("g1", "h1", 10);
    // A settlement counts only for a room the account was matched to and has joined, so both steps
    // come before it.
    store.AddMatch("room-a", {"g1"}, 15);
    store.MarkJoined("g1", "room-a");
    EXPECT_EQ(store.RecordSettlement("g1", "room-a", {{0, 5}, {2, 1}, {4, 2}}, 20), Ledger::Counted);
  }
  // The first store was closed at the end of its block; everything read from here on comes from
  // the file.
  AccountStore store(path);
  std::optional<Account> a = store.Find("g1");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->nickname, "n-g1");
  // In the gains, id 0 is diamonds and id 2 is stars: 100 + 5 = 105 diamonds and 0 + 1 = 1 star.
  EXPECT_EQ(a->diamond, 105);
  EXPECT_EQ(a->star, 1);
  EXPECT_EQ(store.Heroes("g1").size(), 2U);
  EXPECT_TRUE(store.HasSecretHash("g1", "h1"));
  EXPECT_FALSE(store.HasSecretHash("g1", "h2"));
  EXPECT_EQ(store.SettlementCount("g1"), 1);
}

TEST_F(AccountStoreTest, EachLedgerCountsAnIdentityOnce) {
  AccountStore store(path);
  ASSERT_TRUE(store.Create(Guest("g1"), {}));
  store.AddMatch("r", {"g1"}, 0);
  store.MarkJoined("g1", "r");
  // Each ledger gets the same identity twice, with only the last argument changed, so that
  // argument doesn't make an entry a new one.
  EXPECT_EQ(store.RecordSettlement("g1", "r", {{0, 7}}, 1), Ledger::Counted);
  EXPECT_EQ(store.RecordSettlement("g1", "r", {{0, 7}}, 2), Ledger::Repeated);
  EXPECT_EQ(store.RecordRevive("g1", "rev", "r", 10, 1), Ledger::Counted);
  EXPECT_EQ(store.RecordRevive("g1", "rev", "r", 10, 2), Ledger::Repeated);
  EXPECT_EQ(store.RecordVitalityUse("g1", "v", 6, 1), Ledger::Counted);
  EXPECT_EQ(store.RecordVitalityUse("g1", "v", 6, 2), Ledger::Repeated);
  EXPECT_EQ(store.RecordAffixation("g1", "rea", {{0, 3}}, 1), Ledger::Counted);
  EXPECT_EQ(store.RecordAffixation("g1", "rea", {{0, 3}}, 2), Ledger::Repeated);
  std::optional<Account> a = store.Find("g1");
  // Every amount is applied once, giving 94 diamonds. Had the repeats counted too, it would be 100
  // + 14 - 20 - 6 = 88.
  EXPECT_EQ(a->diamond, 100 + 7 - 10 - 3);
  // 50 - 6, with the repeated use ignored.
  EXPECT_EQ(a->vitality, 44);
  EXPECT_EQ(store.RevivesIn("g1", "r"), 1);
}

TEST_F(AccountStoreTest, LedgersRefuseWhatTheAccountCannotHaveAndChangeNothing) {
  AccountStore store(path);
  ASSERT_TRUE(store.Create(Guest("g1"), {}));
  store.AddMatch("played", {"g1"}, 0);
  store.MarkJoined("g1", "played");
  // Deliberately has no MarkJoined(), to tell being matched from having joined.
  store.AddMatch("matched-only", {"g1"}, 0);
  struct Case {
    const char* what;
    std::function<Ledger()> record;
  };
  // Each case breaks one rule by as little as it can: 101 of 100 diamonds, 51 of 50 vitality. The
  // gain of INT32_MAX fails because of the 100 diamonds already held. In the last case each 60
  // would fit alone, but together they need 120 of 100, so costs must be summed per item before
  // they are checked.
  const Case cases[] = {
      {"a room never matched", [&] { return store.RecordSettlement("g1", "invented", {{0, 5}}, 1); }},
      {"a room matched but never joined", [&] { return store.RecordSettlement("g1", "matched-only", {{0, 5}}, 1); }},
      {"a gain past 32 bits", [&] { return store.RecordSettlement("g1", "played", {{0, INT32_MAX}}, 1); }},
      {"a negative gain", [&] { return store.RecordSettlement("g1", "played", {{0, -5}}, 1); }},
      {"a revive dearer than the diamonds", [&] { return store.RecordRevive("g1", "rv", "played", 101, 1); }},
      {"vitality beyond the balance", [&] { return store.RecordVitalityUse("g1", "v", 51, 1); }},
      {"a material not held", [&] { return store.RecordMaterialUse("g1", "m", {{9001, 1}}, 1); }},
      {"two halves of one balance", [&] { return store.RecordAffixation("g1", "a", {{0, 60}, {0, 60}}, 1); }},
  };
  for (const Case& k : cases) EXPECT_EQ(k.record(), Ledger::Refused) << k.what;
  // All the refusals ran against one account, so a single partial change from any of them would
  // show here.
  std::optional<Account> a = store.Find("g1");
  EXPECT_EQ(a->diamond, 100);
  EXPECT_EQ(a->vitality, 50);
  EXPECT_EQ(store.SettlementCount("g1"), 0);
  // A refused identity was not kept: once it is affordable it counts.
  EXPECT_EQ(store.RecordRevive("g1", "rv", "played", 100, 2), Ledger::Counted);
  // The revive just spent all 100 diamonds, so the gain starts from 0 and ends 5 below the limit.
  // It also settles the room "played", whose earlier settlements were refused and so left no entry
  // behind.
  EXPECT_EQ(store.RecordSettlement("g1", "played", {{0, INT32_MAX - 5}}, 3), Ledger::Counted);
  EXPECT_EQ(store.Find("g1")->diamond, INT32_MAX - 5);
}

TEST_F(AccountStoreTest, BalancesAreReadAs64BitsAndCarriedInto32BitFieldsClamped) {
  AccountStore store(path);
  Account big = Guest("g1");
  // 3 << 31 is 6442450944. Cut to its low 32 bits it would read as -2147483648, so a narrowing
  // anywhere on the way would show at once.
  big.diamond = int64_t{3} << 31;
  ASSERT_TRUE(store.Create(big, {}));
  EXPECT_EQ(store.Find("g1")->diamond, int64_t{3} << 31) << "no wrap on reading";
  EXPECT_EQ(ReplyInt(store.Find("g1")->diamond), INT32_MAX) << "never reported negative";
  // The balance is already past the 32-bit limit, so even a gain of 1 is refused.
  EXPECT_FALSE(store.Apply("g1", {{0, 1}})) << "nothing is added beyond 32 bits";
}

TEST_F(AccountStoreTest, OrdersArePaidOnceAtTheirPriceAndGrantedOnceToTheirOwner) {
  {
    AccountStore store(path);
    Order o;
    o.number = "DEVabc";
    o.uid = "g1";
    o.giftPackId = 7;
    o.num = 2;
    o.priceFen = 1200;
    ASSERT_TRUE(store.AddOrder(o, 1));
    EXPECT_FALSE(store.AddOrder(o, 1)) << "a number is taken once";
    // The steps are tried out of order on purpose: granting needs payment, and payment needs the
    // exact price. Neither refused attempt spoils the order, since the correct payment after them
    // still succeeds.
    EXPECT_FALSE(store.MarkGranted("g1", "DEVabc")) << "not paid yet";
    EXPECT_FALSE(store.MarkPaid("DEVabc", 600)) << "another price";
    EXPECT_TRUE(store.MarkPaid("DEVabc", 1200));
    EXPECT_FALSE(store.MarkPaid("DEVabc", 1200)) << "paid once";
  }
  AccountStore store(path);
  std::optional<Order> o = store.FindOrder("DEVabc");
  ASSERT_TRUE(o) << "orders survive a restart";
  EXPECT_TRUE(o->paid);
  EXPECT_EQ(o->priceFen, 1200);
  // The refused claim must not use up the grant, which the owner takes on the next line.
  EXPECT_FALSE(store.MarkGranted("g2", "DEVabc")) << "another account's order";
  EXPECT_TRUE(store.MarkGranted("g1", "DEVabc"));
  EXPECT_FALSE(store.MarkGranted("g1", "DEVabc")) << "granted once";
}

TEST_F(AccountStoreTest, SecretsAreBoundedPerAccountOldestFirst) {
  AccountStore store(path);
  ASSERT_TRUE(store.Create(Guest("g1"), {}));
  const auto hash = [](int i) {
    std::string h = "h";
    h += std::to_string(i);
    return h;
  };
  // Adds two more than the limit, numbered from 0, so exactly h0 and h1 have to go. The checks sit
  // on both edges: the last one dropped, the first one kept and the newest.
  for (int i = 0; i < AccountStore::kSecretsPerAccount + 2; ++i) store.AddSecretHash("g1", hash(i), i);
  EXPECT_FALSE(store.HasSecretHash("g1", hash(0)));
  EXPECT_FALSE(store.HasSecretHash("g1", hash(1)));
  EXPECT_TRUE(store.HasSecretHash("g1", hash(2)));
  EXPECT_TRUE(store.HasSecretHash("g1", hash(AccountStore::kSecretsPerAccount + 1)));
}

TEST_F(AccountStoreTest, TextThatLooksLikeSqlIsStoredAsText) {
  AccountStore store(path);
  Account a = Guest("g1");
  // The quote and bracket would close a value list if the name were pasted into the statement.
  // Reading it back unchanged, with the table still there, shows it was handled as data.
  a.nickname = "x'); DROP TABLE accounts; --";
  ASSERT_TRUE(store.Create(a, {}));
  EXPECT_EQ(store.Find("g1")->nickname, a.nickname);
  EXPECT_EQ(store.AccountCount(), 1U);
}

// Checks the migration from schema 16 by creating accounts at the latest schema, undoing the later
// changes by hand and reopening the file. The three accounts cover a rank never raised, a rank
// raised, and card figures that have to be worked out from other tables.
TEST_F(AccountStoreTest, TheHunterRankMovesToCountFromZeroAndKeepsRanksReached) {
  {
    AccountStore store(path);
    ASSERT_TRUE(store.Create(Guest("fresh"), {}));
    ASSERT_TRUE(store.Create(Guest("risen"), {}));
    ASSERT_TRUE(store.Create(Guest("drawer"), {}));
    // Back to the schema before: ranks counted from 1, no figures of the rank requirements.
    const std::string back =
        "UPDATE accounts SET hunter_level = 1; UPDATE accounts SET hunter_level = 3 WHERE uid = 'risen';"
        "INSERT INTO card_pool_counts VALUES ('drawer', 'PoolA', 4), ('drawer', 'PoolB', 3);"
        "INSERT INTO card_pages VALUES ('drawer', 0, 'mine', 'Fire_Card1', 1), ('risen', 0, 'named', '', 1);"
        "DROP TABLE progress; ALTER TABLE accounts DROP COLUMN cards_drawn;"
        "ALTER TABLE accounts DROP COLUMN deck_edited; ALTER TABLE match_members DROP COLUMN level;"
        "ALTER TABLE match_members DROP COLUMN scenes;"
        "DROP TABLE climb_runs; DROP TABLE abyss_energy; DROP TABLE fire_book_tasks; DROP TABLE fire_book; DROP TABLE adverts;"
        " DROP TABLE transfer_rewards; DROP TABLE transfer_card_exchanges; DROP TABLE lent_looks; DROP TABLE transfer_skins;"
        " DROP TABLE new_unlocks; ALTER TABLE accounts DROP COLUMN weapon_serialize;"
        " ALTER TABLE accounts DROP COLUMN prologue_success; ALTER TABLE accounts DROP COLUMN scene_state;"
        " ALTER TABLE match_members DROP COLUMN played_ms; ALTER TABLE match_members DROP COLUMN last_scene;"
        " ALTER TABLE task_progress DROP COLUMN day; ALTER TABLE match_members DROP COLUMN sessions;"
        " ALTER TABLE match_members DROP COLUMN map_room; ALTER TABLE match_members DROP COLUMN solo_starts;"
        " ALTER TABLE match_members DROP COLUMN solo_ms; ALTER TABLE match_members DROP COLUMN lone_ms; DROP TABLE passed_counts; DROP TABLE unlocks;"
        " ALTER TABLE orders DROP COLUMN refused; ALTER TABLE accounts DROP COLUMN play_day;"
        " ALTER TABLE accounts DROP COLUMN played_seconds;"
        "INSERT INTO match_members (room_id, uid, players, joined, matched_at) VALUES ('r', 'risen', 2, 1, 0);"
        "PRAGMA user_version=16;";
    // The script sets user_version last, and that number is what makes the next open migrate. When
    // a new schema step adds a column, its DROP belongs in this script too: a plain ALTER TABLE
    // ADD COLUMN fails if the column is still there.
    ASSERT_EQ(sqlite3_exec(store.Handle(), back.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  AccountStore store(path);
  EXPECT_EQ(store.SchemaVersion(), AccountStore::kSchemaVersion);
  // Reads a column straight from the table. The column name is joined into the text because SQL
  // parameters can stand only for values; the uid is bound. A missing row gives -1, which no case
  // expects.
  auto figure = [&](const std::string& uid, const char* column) {
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT ") + column + " FROM accounts WHERE uid = ?1;";
    sqlite3_prepare_v2(store.Handle(), sql.c_str(), -1, &s, nullptr);
    sqlite3_bind_text(s, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
    const int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
  };
  struct Case {
    const char* uid;
    int64_t rank, drawn, edited;
  };
  // The old first rank 1 becomes 0, while the 3 already reached stays 3. The drawer's pool counts
  // of 4 and 3 add up to 7 cards drawn, and that account's saved page marks its deck as edited;
  // the page row of "risen" doesn't.
  for (const Case& c : std::vector<Case>{{"fresh", 0, 0, 0}, {"risen", 3, 0, 0}, {"drawer", 0, 7, 1}}) {
    EXPECT_EQ(figure(c.uid, "hunter_level"), c.rank) << c.uid;
    EXPECT_EQ(figure(c.uid, "cards_drawn"), c.drawn) << c.uid;
    EXPECT_EQ(figure(c.uid, "deck_edited"), c.edited) << c.uid;
  }
  ASSERT_TRUE(store.Create(Guest("new"), {}));
  EXPECT_EQ(figure("new", "hunter_level"), 0) << "a new account starts before the first rank";
  // A match from before the room levels were kept: still the account's, at no level played yet.
  EXPECT_EQ(store.MatchPlayers("risen", "r"), 2);
  // The migrated match starts with zero scenes and zero time, which the counts below build on.
  EXPECT_EQ(store.MatchScenes("risen", "r"), 0);
  EXPECT_EQ(store.MatchPlayedMs("risen", "r"), 0);
  // The levels the relay played: a session of the scene entered last is that level still.
  for (const char* scene : {"Level1", "Level1", "Level2"}) store.EnterMatchLevel("r", scene);
  store.AddMatchTime("r", 1500);
  // A negative duration is ignored, not subtracted: the total stays 1500.
  store.AddMatchTime("r", -7);
  // Three entries make two scenes, because the second Level1 follows directly on the first.
  EXPECT_EQ(store.MatchScenes("risen", "r"), 2);
  EXPECT_EQ(store.MatchPlayedMs("risen", "r"), 1500);
  EXPECT_TRUE(store.IsMatchRoom("r"));
  EXPECT_FALSE(store.IsMatchRoom("elsewhere"));
}

// A daily task's progress is its day's; an achievement's goes on from day to day.
TEST_F(AccountStoreTest, DailyProgressStartsAgainEachDayAndAchievementsGoOn) {
  AccountStore store(path);
  ASSERT_TRUE(store.Create(Guest("u"), {}));
  // The second argument tells daily tasks (0) from achievements (1), and the last one is the day,
  // passed in by the caller. The two daily amounts add up to 7 within day 100.
  store.AddTaskProgress("u", 0, 20001, 4, "", 100);
  store.AddTaskProgress("u", 0, 20001, 3, "", 100);
  store.AddTaskProgress("u", 1, 10003, 4, "1;2", 100);
  EXPECT_EQ(store.TaskProgressOf("u", 0, 20001, 100), 7);
  EXPECT_EQ(store.TaskProgressOf("u", 0, 20001, 101), 0) << "yesterday's progress is none today";
  // The list must agree with the single lookup: a daily task last advanced on an earlier day is
  // left out altogether.
  EXPECT_TRUE(store.Tasks("u", 0, 101).empty());
  store.AddTaskProgress("u", 0, 20001, 2, "", 101);
  store.AddTaskProgress("u", 1, 10003, 1, "3", 101);
  EXPECT_EQ(store.TaskProgressOf("u", 0, 20001, 101), 2) << "a new day starts again";
  // The achievement carries over the change of day: 4 + 1 = 5.
  EXPECT_EQ(store.TaskProgressOf("u", 1, 10003, 101), 5);
  // Day 500 is long after the last progress, yet the achievement is still listed.
  const std::vector<TaskProgress> achievements = store.Tasks("u", 1, 500);
  ASSERT_EQ(achievements.size(), 1u);
  EXPECT_EQ(achievements[0].num, 5);
  // The text is replaced by the latest call, not appended to "1;2", although the number is added
  // up.
  EXPECT_EQ(achievements[0].extra, "3");
}

TEST_F(AccountStoreTest, NewerSchemaIsRefused) {
  { AccountStore store(path); }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The version is raised behind the store's back, after it has closed the file. The test relies
  // on kSchemaVersion staying below 99.
  sqlite3_exec(db, "PRAGMA user_version=99;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The refusal comes from the constructor, so no store object exists that could write to a schema
  // it doesn't know.
  EXPECT_THROW(AccountStore store(path), StoreError);
}

}  // namespace
}  // namespace gameserver
