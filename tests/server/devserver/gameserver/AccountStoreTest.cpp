#include "server/devserver/gameserver/AccountStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/TempFolder.h"

namespace gameserver {
namespace {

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
  testcommon::TempFolder folder{"accounts"};
  std::string path = (folder.Path() / "accounts.db").string();
};

TEST_F(AccountStoreTest, FreshDatabaseIsMigratedToTheLatestSchemaInWalMode) {
  AccountStore store(path);
  EXPECT_EQ(store.SchemaVersion(), AccountStore::kSchemaVersion);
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
    EXPECT_TRUE(store.RecordSettlement("g1", "room-a", 5, 1, 2, 20));
  }
  AccountStore store(path);
  std::optional<Account> a = store.Find("g1");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->nickname, "n-g1");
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
  EXPECT_TRUE(store.RecordSettlement("g1", "r", 7, 0, 0, 1));
  EXPECT_FALSE(store.RecordSettlement("g1", "r", 7, 0, 0, 2));
  EXPECT_TRUE(store.RecordRevive("g1", "rev", 10, 1));
  EXPECT_FALSE(store.RecordRevive("g1", "rev", 10, 2));
  EXPECT_TRUE(store.RecordVitalityUse("g1", "v", 6, 1));
  EXPECT_FALSE(store.RecordVitalityUse("g1", "v", 6, 2));
  std::optional<Account> a = store.Find("g1");
  EXPECT_EQ(a->diamond, 100 + 7 - 10);
  EXPECT_EQ(a->vitality, 44);
}

TEST_F(AccountStoreTest, SecretsAreBoundedPerAccountOldestFirst) {
  AccountStore store(path);
  ASSERT_TRUE(store.Create(Guest("g1"), {}));
  const auto hash = [](int i) {
    std::string h = "h";
    h += std::to_string(i);
    return h;
  };
  for (int i = 0; i < AccountStore::kSecretsPerAccount + 2; ++i) store.AddSecretHash("g1", hash(i), i);
  EXPECT_FALSE(store.HasSecretHash("g1", hash(0)));
  EXPECT_FALSE(store.HasSecretHash("g1", hash(1)));
  EXPECT_TRUE(store.HasSecretHash("g1", hash(2)));
  EXPECT_TRUE(store.HasSecretHash("g1", hash(AccountStore::kSecretsPerAccount + 1)));
}

TEST_F(AccountStoreTest, TextThatLooksLikeSqlIsStoredAsText) {
  AccountStore store(path);
  Account a = Guest("g1");
  a.nickname = "x'); DROP TABLE accounts; --";
  ASSERT_TRUE(store.Create(a, {}));
  EXPECT_EQ(store.Find("g1")->nickname, a.nickname);
  EXPECT_EQ(store.AccountCount(), 1U);
}

TEST_F(AccountStoreTest, NewerSchemaIsRefused) {
  { AccountStore store(path); }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version=99;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_THROW(AccountStore store(path), StoreError);
}

}  // namespace
}  // namespace gameserver
