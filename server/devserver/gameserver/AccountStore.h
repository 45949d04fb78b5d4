#pragma once
// The game server's accounts in one SQLite database file: accounts with their credentials and
// balances, heroes, the session secrets issued to each account, the rooms the server matched
// each account into, real-money orders, and the ledgers that make settlements, revives,
// vitality, mode-entry and material charges count once (keyed by the identity the client gives
// them, so a resend of the same request changes nothing).
//
// Balances are 64-bit in the database; a change that would leave one beyond what a 32-bit
// reply field carries is refused, as is a charge the balance does not cover.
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
  int64_t diamond = 0;
  int64_t star = 0;
  int64_t crystal = 0;
  int64_t newYearMoney = 0;
  int64_t coin = 0;
  int64_t vitality = 0;
  std::string inviteCode;
};

struct Hero {
  int role = 0;
  int level = 0;
};

// One attachment of a mail: a reward type, its config key and count.
struct MailItem {
  int type = 0;
  std::string config;
  int num = 0;
};

// A mail the server sent to an account, with its attachment (none: a plain message).
struct Mail {
  int64_t id = 0;
  std::string uid;
  std::string title;
  std::string content;
  std::string sender;
  int status = 0;  // 0 unread
  int64_t sentAt = 0;
  int64_t endsAt = 0;  // seconds since 1970
  std::vector<MailItem> items;
};

// A balance as a 32-bit reply field carries it (the store keeps every balance within it).
inline int32_t ReplyInt(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// What a ledger did with an identity.
enum class Ledger : uint8_t {
  Counted,   // new: the change is applied
  Repeated,  // counted before: nothing changes
  Refused,   // not allowed (a room not played, a balance short or past 32 bits): nothing changes
};

// A balance change by money type (0-4 currencies, other ids materials) or kVitality.
struct Amount {
  static constexpr int kVitality = -1;
  int type = 0;
  int64_t num = 0;
};

// The account column of a money type (0 diamond .. 4 crystal), or null. The names are fixed
// here, never taken from a request.
const char* CurrencyColumn(int type);

// A stored order of real-money packs.
struct Order {
  std::string number;
  std::string uid;
  int32_t giftPackId = 0;
  int32_t num = 0;
  int64_t priceFen = 0;
  bool paid = false;
  bool granted = false;
  bool refused = false;  // paid, and refused for good at the grant (past its pack's limit)
};

struct TaskProgress {
  int taskId = 0;
  int num = 0;
  std::string extra;
};

// What the server saw of one member's part in a matched room.
struct MatchSeen {
  int players = 0;          // 0: not a room the account was matched into and joined
  int64_t levels = 0;       // levels the relay played
  int64_t playedMs = 0;     // their time
  int64_t sessions = 0;     // relay sessions begun, the waiting room's included
  bool mapRoom = false;     // the room walks an adventure map between its levels
  int64_t soloStarts = 0;   // single-play starts the account announced
  int64_t soloMs = 0;       // and the time it was connected in them
  int64_t loneMs = 0;       // time the relay played the room's levels with one member alone
};

class AccountStore {
 public:
  static constexpr int kSchemaVersion = 30;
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
  // Marks the account's beginner guide finished; true only for the call that finished it.
  bool FinishGuide(const std::string& uid);
  // True when an account other than `owner` holds the nickname (an empty owner: any account).
  bool NicknameTaken(const std::string& nickname, const std::string& owner = {});
  void SetRealName(const std::string& uid, int realType, int realTime);
  // Seconds the account played on `day` (a day number of the play-time clock); a later day
  // starts again from nothing.
  int64_t PlayedSeconds(const std::string& uid, int64_t day);
  void AddPlayedSeconds(const std::string& uid, int64_t day, int64_t seconds);
  void SetInviteCode(const std::string& uid, const std::string& code);
  // Binds a credential to an account; false when the e-mail or cid already belongs to another.
  bool Bind(const std::string& uid, int loginType, const std::string& email, const std::string& passwordHash,
            const std::string& cid);
  std::vector<Hero> Heroes(const std::string& uid);

  void AddSecretHash(const std::string& uid, const std::string& hash, int64_t now);
  // Whether the account holds the hash, issued at or after `notBefore`.
  bool HasSecretHash(const std::string& uid, const std::string& hash, int64_t notBefore = 0);
  // Makes the secret count as issued at `issuedAt` (never later than it was): it expires sooner.
  void RetireSecretHash(const std::string& uid, const std::string& hash, int64_t issuedAt);

  // The accounts of a room the server matched (`players` of them); a join of one marks it.
  void AddMatch(const std::string& roomId, const std::vector<std::string>& uids, int64_t now);
  void MarkJoined(const std::string& uid, const std::string& roomId);
  // The players of the match when the account was matched into the room and joined it; 0 otherwise.
  int MatchPlayers(const std::string& uid, const std::string& roomId);
  // What the room server's relay played of a matched room, the same for every member: the levels
  // entered (a session of a level scene that ran long enough; one of the scene entered last, such
  // as a session begun again after a restart, is that level still) and the time played in them.
  // A room the server never matched is not kept.
  void EnterMatchLevel(const std::string& roomId, const std::string& scene);
  void AddMatchTime(const std::string& roomId, int64_t ms);
  bool IsMatchRoom(const std::string& roomId);
  // A relay session of the matched room began (`mapRoom`: its room named an adventure map).
  void NoteMatchSession(const std::string& roomId, bool mapRoom);
  void AddLoneTime(const std::string& roomId, int64_t ms);
  // All the server saw of the account's part in a matched room it joined (nothing otherwise).
  MatchSeen MatchSeenBy(const std::string& uid, const std::string& roomId);
  // The account played on alone in the room, off the relay: starts announced and the time it
  // was connected in them.
  void AddSoloPlay(const std::string& uid, const std::string& roomId, int64_t starts, int64_t ms);
  bool HasSettlement(const std::string& uid, const std::string& roomId);
  // The matched room an account's single play belongs to: the last one matched since `since` that
  // it joined, whose relay played it and that it has not settled; empty when none.
  std::string SoloPlayRoom(const std::string& uid, int64_t since);
  int64_t MatchScenes(const std::string& uid, const std::string& roomId);
  int64_t MatchPlayedMs(const std::string& uid, const std::string& roomId);

  // The ledgers: a new identity applies its change in one transaction with the checks.
  // A settlement counts only for a room the account was matched into and joined, once; its
  // gains are refused whole when a balance would pass what 32 bits carry.
  Ledger RecordSettlement(const std::string& uid, const std::string& roomId, const std::vector<Amount>& gains,
                          int64_t now);
  // A charge is refused whole when a balance does not cover it or an amount is negative.
  // A revive belongs to the room it was bought in (empty when none is known).
  Ledger RecordRevive(const std::string& uid, const std::string& id, const std::string& roomId, int64_t cost,
                      int64_t now);
  int RevivesIn(const std::string& uid, const std::string& roomId);
  bool HasRevive(const std::string& uid, const std::string& id);
  // The room the account was last matched into and joined; empty when none.
  std::string LastMatchedRoom(const std::string& uid);
  Ledger RecordVitalityUse(const std::string& uid, const std::string& id, int64_t num, int64_t now);
  Ledger RecordAffixation(const std::string& uid, const std::string& id, const std::vector<Amount>& costs, int64_t now);
  Ledger RecordMaterialUse(const std::string& uid, const std::string& id, const std::vector<Amount>& costs, int64_t now);
  int SettlementCount(const std::string& uid);
  // Applies every change (negative: takes it) in one transaction, within 0 and INT32_MAX per
  // balance; false, changing nothing, otherwise.
  bool Apply(const std::string& uid, const std::vector<Amount>& changes);

  // Orders: false when the number is taken.
  bool AddOrder(const Order& order, int64_t now);
  std::optional<Order> FindOrder(const std::string& number);
  // Marks an unpaid order of exactly this price paid; false otherwise.
  bool MarkPaid(const std::string& number, int64_t paidFen);
  // Marks the owner's paid, ungranted order granted; false otherwise.
  bool MarkGranted(const std::string& uid, const std::string& number);
  // Marks the owner's paid, ungranted order refused for good; false otherwise.
  bool MarkRefused(const std::string& uid, const std::string& number);
  // The account's paid orders neither granted nor refused yet, oldest first.
  std::vector<std::string> PaidUngrantedOrders(const std::string& uid);

  // Mails: stored with a new id (returned); an account's newest `limit`, oldest first.
  int64_t AddMail(const Mail& mail);
  std::vector<Mail> Mails(const std::string& uid, size_t limit);
  std::vector<MailItem> MailItems(int64_t mailId);

  size_t AccountCount();

  // Friends: a friendship is stored both ways; an open request until it is answered.
  std::optional<Account> FindByNickname(const std::string& nickname);
  bool AreFriends(const std::string& a, const std::string& b);
  std::vector<std::string> Friends(const std::string& uid);
  void AddFriendRequest(const std::string& proposer, const std::string& target, int64_t now);
  // Removes the open request; false when there was none.
  bool TakeFriendRequest(const std::string& proposer, const std::string& target);
  void AddFriendship(const std::string& a, const std::string& b, int64_t now);
  // Both directions; false when they were not friends.
  bool RemoveFriendship(const std::string& a, const std::string& b);

  // Task progress by kind (0 daily tasks, 1 achievements): a report adds its count and replaces
  // the extra values (decimal, ';'-separated). A daily task's progress belongs to its `day`: a
  // report on another day starts it again, and Tasks of that day reads an older one as none.
  void AddTaskProgress(const std::string& uid, int kind, int taskId, int num, const std::string& extra, int64_t day);
  std::vector<TaskProgress> Tasks(const std::string& uid, int kind, int64_t day);
  // One task's progress (0 when none, or a daily task's of another day).
  int TaskProgressOf(const std::string& uid, int kind, int taskId, int64_t day);

  // One transaction over every change made while it lives: committed by Commit(), rolled back
  // otherwise (a throw included). Store calls inside it join it.
  class Transaction {
   public:
    explicit Transaction(AccountStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

   private:
    AccountStore& store_;
    bool done_ = false;
  };

  // Runs `work` in one Transaction: every change it makes is kept when it returns, none when it
  // throws (rethrown).
  void InTransaction(const std::function<void()>& work);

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
  // Inserts (uid, id, now) into a ledger and applies the change in one transaction; nothing
  // changes when the ledger holds the identity already or `apply` refuses (returns false).
  Ledger RecordOnce(const char* ledgerInsert, const std::string& uid, const std::string& id, int64_t now,
                    const std::function<bool()>& apply);
  // Adds every amount (negative: takes it) when each resulting balance stays within 0 and
  // INT32_MAX; false, changing nothing, otherwise. Inside a transaction.
  bool ApplyWithin(const std::string& uid, const std::vector<Amount>& changes);
  Ledger Charge(const char* ledgerInsert, const std::string& uid, const std::string& id,
                const std::vector<Amount>& costs, int64_t now);

  sqlite3* db_ = nullptr;
  int depth_ = 0;  // open transactions (the outer one and its savepoints)
};

}  // namespace gameserver
