#pragma once
// The game server's accounts in one SQLite database file: accounts with their credentials and
// balances, heroes, the session secrets issued to each account, and the ledgers that make
// settlements, revives and vitality charges count once (keyed by the identity the client
// gives them, so a resend of the same request changes nothing).
//
// The schema is built by the migrations in AccountStore.cpp, applied in order at open and
// recorded in the database's user_version; the journal is WAL. Credentials are stored only as
// hashes: session secrets (256 random bits) as BLAKE2b, passwords as crypto_pwhash strings.
// Every statement binds its values; no text from a client is ever part of SQL.
//
// Single-threaded, like the devserver. Errors of the database throw StoreError.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Account {
  std::string uid;
  std::string nickname;
  int loginType = 0;
  std::string email;          // e-mail accounts and bound guests; empty otherwise
  std::string passwordHash;   // crypto_pwhash string; empty without a password
  std::string cid;            // channel account id of SDK logins; empty otherwise
  bool isFinishGuide = false;
  int realType = 0;
  int realTime = 0;
  int64_t createdAt = 0;      // seconds since 1970
  int diamond = 0;
  int star = 0;
  int crystal = 0;
  int newYearMoney = 0;
  int coin = 0;
  int vitality = 0;
  std::string inviteCode;
};

struct Hero {
  int role = 0;
  int level = 0;
};

// A mail the server sent to an account (no attachments here).
struct Mail {
  int64_t id = 0;
  std::string uid;
  std::string title;
  std::string content;
  std::string sender;
  int status = 0;  // 0 unread
  int64_t sentAt = 0;
  int64_t endsAt = 0;  // seconds since 1970
};

struct TaskProgress {
  int taskId = 0;
  int num = 0;
  std::string extra;
};

class AccountStore {
 public:
  static constexpr int kSchemaVersion = 5;
  // Session secrets kept per account (one per device that logged in with a credential).
  static constexpr int kSecretsPerAccount = 8;

  // Opens (creating when missing) the database file and migrates it; ":memory:" for tests.
  explicit AccountStore(const std::string& path);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  int SchemaVersion();

  std::optional<Account> Find(const std::string& uid);
  std::optional<Account> FindByEmail(const std::string& email);
  std::optional<Account> FindByCid(int loginType, const std::string& cid);
  // False when the uid (or the e-mail) is taken.
  bool Create(const Account& account, const std::vector<Hero>& heroes);
  void SetNickname(const std::string& uid, const std::string& nickname);
  bool NicknameTaken(const std::string& nickname);
  void SetRealName(const std::string& uid, int realType, int realTime);
  void SetInviteCode(const std::string& uid, const std::string& code);
  // Binds a credential to an account; false when the e-mail or cid already belongs to another.
  bool Bind(const std::string& uid, int loginType, const std::string& email, const std::string& passwordHash,
            const std::string& cid);
  std::vector<Hero> Heroes(const std::string& uid);

  void AddSecretHash(const std::string& uid, const std::string& hash, int64_t now);
  bool HasSecretHash(const std::string& uid, const std::string& hash);

  // The ledgers. Each returns true when the identity is new (and applies the change), false
  // when it was counted before (nothing changes).
  bool RecordSettlement(const std::string& uid, const std::string& roomId, int diamond, int star, int crystal,
                        int64_t now);
  bool RecordRevive(const std::string& uid, const std::string& id, int cost, int64_t now);
  bool RecordVitalityUse(const std::string& uid, const std::string& id, int num, int64_t now);
  int SettlementCount(const std::string& uid);

  // Mails: stored with a new id (returned); an account's newest `limit`, oldest first.
  int64_t AddMail(const Mail& mail);
  std::vector<Mail> Mails(const std::string& uid, size_t limit);

  size_t AccountCount();

  // Friends: a friendship is stored both ways; an open request until it is answered.
  std::optional<Account> FindByNickname(const std::string& nickname);
  bool AreFriends(const std::string& a, const std::string& b);
  std::vector<std::string> Friends(const std::string& uid);
  void AddFriendRequest(const std::string& proposer, const std::string& target, int64_t now);
  // Removes the open request; false when there was none.
  bool TakeFriendRequest(const std::string& proposer, const std::string& target);
  void AddFriendship(const std::string& a, const std::string& b, int64_t now);

  // Task progress by kind (0 daily tasks, 1 achievements): a report adds its count and replaces
  // the extra values (decimal, ';'-separated).
  void AddTaskProgress(const std::string& uid, int kind, int taskId, int num, const std::string& extra);
  std::vector<TaskProgress> Tasks(const std::string& uid, int kind);

  // The open database, for the feature stores that keep their own tables (PlayerLedger).
  sqlite3* Handle() { return db_; }

 private:
  class Statement;
  void Exec(const std::string& sql);
  void Migrate();
  void Begin();
  void Commit();
  void Rollback();
  Account ReadAccount(Statement& s);
  // Inserts (uid, id, now) into a ledger and applies the change in one transaction; false,
  // changing nothing, when the ledger holds the identity already.
  bool RecordOnce(const char* ledgerInsert, const std::string& uid, const std::string& id, int64_t now,
                  const std::function<void()>& apply);

  sqlite3* db_ = nullptr;
};

}  // namespace gameserver
