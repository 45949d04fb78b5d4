/*
 * Keeps accounts in SQLite and login tokens in memory maps, and turns payments and adverts into
 * signed notices. A login finds or creates its row through Db, then Open issues a token that
 * replaces the account's previous one. Pay and WatchAdvert start from that token and hand the
 * notice to a callback installed beforehand; with none installed they return false. LoginGuest
 * takes hashMutex_ while holding the Db's mutex, so nesting the two the other way round would risk
 * a deadlock.
 */
#include "server/devserver/channel/ChannelService.h"

#include <sodium.h>
#include <sqlite3.h>

#include "server/devserver/channel/PaymentWebApi.h"

#include <stdexcept>

#include <cctype>
#include <chrono>

namespace devserver {

namespace {
std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}
constexpr int kGuest = 0;
constexpr int kNamed = 1;

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

// The accounts' table. Every call is made with `mutex` held, and only for the query's length.
struct ChannelService::Db {
    // A constructor that throws never runs ~Db, so both failure paths close the handle themselves.
    // SQLite usually leaves a handle even when the open fails, and its message has to be read
    // before the close.
    explicit Db(const std::string& path) {
        const std::string file = path.empty() ? ":memory:" : path;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error("channel: cannot open " + file + ": " + why);
        }
        sqlite3_busy_timeout(db, 2000);
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            // kind 0: a guest, named by its device (its open id is \"guest\" and the row id);
            // kind 1: a named account with its password's crypto_pwhash string.
            "CREATE TABLE IF NOT EXISTS channel_accounts (kind INTEGER NOT NULL, name TEXT NOT NULL,"
            " password_hash TEXT NOT NULL DEFAULT '', made_by TEXT NOT NULL DEFAULT '', made_at INTEGER NOT NULL,"
            " PRIMARY KEY (kind, name));"
            "CREATE INDEX IF NOT EXISTS channel_accounts_made ON channel_accounts (made_by, made_at);";
        char* error = nullptr;
        if (sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            sqlite3_close(db);
            throw std::runtime_error("channel: " + why);
        }
    }
    ~Db() { sqlite3_close(db); }

    // Owns one prepared statement for the length of a query. If preparing fails, `s` stays null
    // and Row and Done return false, so callers see an SQL error as a missing row or a failed
    // insert.
    struct Statement {
        Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
        ~Statement() { sqlite3_finalize(s); }
        Statement& Text(int i, const std::string& v) {
            sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        Statement& Int(int i, int64_t v) {
            sqlite3_bind_int64(s, i, v);
            return *this;
        }
        bool Row() { return s != nullptr && sqlite3_step(s) == SQLITE_ROW; }
        bool Done() { return s != nullptr && sqlite3_step(s) == SQLITE_DONE; }
        sqlite3_stmt* s = nullptr;
    };

    std::optional<int64_t> GuestId(const std::string& device) {
        Statement q(db, "SELECT rowid FROM channel_accounts WHERE kind = 0 AND name = ?;");
        q.Text(1, device);
        if (!q.Row()) return std::nullopt;
        return sqlite3_column_int64(q.s, 0);
    }
    std::optional<std::string> Hash(const std::string& account) {
        Statement q(db, "SELECT password_hash FROM channel_accounts WHERE kind = 1 AND name = ?;");
        q.Text(1, account);
        if (!q.Row()) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
        return std::string(text ? text : "");
    }
    // An in-process caller (no address) is not counted.
    bool MayMake(const std::string& address, size_t perHour) {
        if (address.empty()) return true;
        Statement q(db, "SELECT COUNT(*) FROM channel_accounts WHERE made_by = ? AND made_at > ?;");
        // The window slides, and rows of both kinds made in the last 3600 seconds count. With a
        // limit of 64, the 64th account still passes because 63 are found; the 65th is refused
        // until an old row leaves the window.
        q.Text(1, address).Int(2, NowSeconds() - 3600);
        return q.Row() && static_cast<size_t>(sqlite3_column_int64(q.s, 0)) < perHour;
    }
    // The new row's id; nothing when the account exists already.
    std::optional<int64_t> Insert(int kind, const std::string& name, const std::string& hash, const std::string& address) {
        Statement q(db,
                    "INSERT OR IGNORE INTO channel_accounts (kind, name, password_hash, made_by, made_at)"
                    " VALUES (?, ?, ?, ?, ?);");
        q.Int(1, kind).Text(2, name).Text(3, hash).Text(4, address).Int(5, NowSeconds());
        // An ignored duplicate also ends in SQLITE_DONE, so the change count of 0 is what tells it
        // from a new row. That count and the row id belong to the connection, so the mutex must
        // keep other inserts out until both are read.
        if (!q.Done() || sqlite3_changes(db) == 0) return std::nullopt;
        return sqlite3_last_insert_rowid(db);
    }

    sqlite3* db = nullptr;
    std::mutex mutex;
};

ChannelService::ChannelService(ChannelSettings settings, ChannelAccountSettings accounts)
    : settings_(std::move(settings)), accounts_(std::move(accounts)), db_(std::make_unique<Db>(accounts_.databasePath)) {}

ChannelService::~ChannelService() = default;

// Works on the digits as text, so no floating-point rounding enters: "6.48" gives 600 + 48 = 648
// and "6.5" gives 600 + 50 = 650. "6.", ".5" and "6.480" are refused. The cap of twelve whole
// digits keeps the product far below the int64_t limit.
std::optional<int64_t> ChannelService::ParseAmount(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string cents = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 12 || cents.size() > 2 || (dot != std::string::npos && cents.empty())) {
    return std::nullopt;
  }
  for (const char c : whole + cents) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  int64_t fen = std::stoll(whole) * 100;
  if (cents.size() == 1) fen += (cents[0] - '0') * 10;
  if (cents.size() == 2) fen += std::stoll(cents);
  return fen;
}


void ChannelService::SetPaymentNotice(PaymentNotice notice) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(notice);
}

std::optional<ChannelService::Session> ChannelService::Open(const std::string& openId) {
    const std::string token = RandomHex(24);
    // liveToken_ is the reverse of tokens_ and the way to find the old token, so it is read before
    // being overwritten; otherwise the old token would go on passing Verify.
    if (auto it = liveToken_.find(openId); it != liveToken_.end()) tokens_.erase(it->second);
    liveToken_[openId] = token;
    tokens_[token] = openId;
    return Session{token, openId};
}

// The lookup and the insert share one lock, so two first logins of a device cannot both find it
// missing. A known device skips the allowance, which limits new rows only.
std::optional<ChannelService::Session> ChannelService::LoginGuest(const std::string& device, const std::string& address) {
    if (device.empty() || device.size() > 128) return std::nullopt;
    std::optional<int64_t> id;
    {
        std::lock_guard lock(db_->mutex);
        id = db_->GuestId(device);
        if (!id) {
            if (!db_->MayMake(address, accounts_.newAccountsPerAddressPerHour)) {
                std::lock_guard count(hashMutex_);
                refused_++;
                return std::nullopt;
            }
            id = db_->Insert(kGuest, device, "", address);
        }
    }
    if (!id) return std::nullopt;
    return Open("guest" + std::to_string(*id));
}

// Runs in three steps: look the account up under the Db's lock, hash or verify with no lock but
// with a slot from TakeHash, then insert a new account under the lock again. A return added
// between TakeHash and ReleaseHash would lose the slot for good.
std::optional<ChannelService::Session> ChannelService::LoginAccount(const std::string& account, const std::string& password,
                                                                   const std::string& address) {
    if (account.empty() || account.size() > 64 || password.size() < 6 || password.size() > 64) return std::nullopt;
    // The prefix keeps an account named "guest7" ("acct_guest7") apart from the guest of row 7
    // ("guest7").
    const std::string openId = "acct_" + account;
    std::optional<std::string> stored;
    {
        std::lock_guard lock(db_->mutex);
        stored = db_->Hash(account);
        // An empty string stands for a spent allowance; the row of a named account holds the
        // non-empty string from crypto_pwhash_str. The test below then refuses before TakeHash
        // runs, so there is no slot to give back.
        if (!stored && !db_->MayMake(address, accounts_.newAccountsPerAddressPerHour)) stored = std::string();
    }
    if ((stored && stored->empty()) || !TakeHash(address)) {
        std::lock_guard count(hashMutex_);
        refused_++;
        return std::nullopt;
    }
    // No lock is held from here to the end of the hash.
    if (accounts_.beforeHash) accounts_.beforeHash();
    bool ok = false;
    if (stored) {
        // The stored string carries its own salt and cost, so changed limits in settings_ affect
        // new accounts only.
        ok = crypto_pwhash_str_verify(stored->c_str(), password.c_str(), password.size()) == 0;
    } else {
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, password.c_str(), password.size(), settings_.passwordOpsLimit,
                              settings_.passwordMemLimit) == 0) {
            std::optional<std::string> winner;
            {
                std::lock_guard lock(db_->mutex);
                // The allowance is checked again because other logins from this address may have
                // used it up while the hash ran unlocked.
                ok = db_->MayMake(address, accounts_.newAccountsPerAddressPerHour) &&
                     db_->Insert(kNamed, account, hash, address).has_value();
                // A first login of the same account that finished first made it: check against its hash.
                if (!ok) winner = db_->Hash(account);
            }
            if (winner) ok = crypto_pwhash_str_verify(winner->c_str(), password.c_str(), password.size()) == 0;
        }
    }
    ReleaseHash(address);
    if (!ok) return std::nullopt;
    return Open(openId);
}

bool ChannelService::TakeHash(const std::string& address) {
    std::lock_guard lock(hashMutex_);
    // operator[] creates an entry at 0, which a refusal erases again so that idle addresses do not
    // pile up. With limits of 4 and 2, a third login from one address is refused even when two
    // slots are free. Callers with no address share the empty key.
    size_t& mine = hashesByAddress_[address];
    if (hashesRunning_ >= accounts_.hashesAtOnce || mine >= accounts_.hashesPerAddress) {
        if (mine == 0) hashesByAddress_.erase(address);
        return false;
    }
    mine++;
    hashesRunning_++;
    return true;
}

// Call only after TakeHash returned true: without it the unsigned counters would wrap below 0.
void ChannelService::ReleaseHash(const std::string& address) {
    std::lock_guard lock(hashMutex_);
    hashesRunning_--;
    if (--hashesByAddress_[address] == 0) hashesByAddress_.erase(address);
}

uint64_t ChannelService::RefusedLogins() const {
    std::lock_guard lock(hashMutex_);
    return refused_;
}

std::optional<std::string> ChannelService::Verify(const std::string& token) const {
    std::lock_guard lock(mutex_);
    const auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    return it->second;
}

// ID tokens have maps of their own, so Verify and Pay do not accept one and VerifySignIn does not
// accept a login token.
std::optional<ChannelService::Session> ChannelService::SignIn(const std::string& account) {
    if (account.empty() || account.size() > 64) return std::nullopt;
    std::lock_guard lock(mutex_);
    const std::string userId = "gp_" + account;
    const std::string idToken = RandomHex(32);
    if (auto it = liveIdToken_.find(userId); it != liveIdToken_.end()) idTokens_.erase(it->second);
    liveIdToken_[userId] = idToken;
    idTokens_[idToken] = userId;
    return Session{idToken, userId};
}

std::optional<std::string> ChannelService::VerifySignIn(const std::string& idToken) const {
    std::lock_guard lock(mutex_);
    const auto it = idTokens_.find(idToken);
    if (it == idTokens_.end()) return std::nullopt;
    return it->second;
}

bool ChannelService::Pay(const std::string& token, const std::string& orderNumber, const std::string& amount,
                         const std::string& callbackUrl) {
    // The callbacks are copied out and run after the lock ends. One that called back into Verify
    // would otherwise block on the mutex its own thread holds.
    PaymentNotice notice;
    PaymentPost post;
    {
        std::lock_guard lock(mutex_);
        if (!tokens_.contains(token)) return false;
        notice = notice_;
        post = post_;
    }
    const std::optional<int64_t> fen = ParseAmount(amount);
    if (!fen) return false;
    const std::string signedNotice = PaymentWebApi::PaymentNotice(settings_.notifyKey, orderNumber, *fen);
    if (post) return post(callbackUrl, signedNotice);
    return notice && notice(signedNotice);
}

void ChannelService::SetPaymentPost(PaymentPost post) {
    std::lock_guard lock(mutex_);
    post_ = std::move(post);
}

bool ChannelService::WatchAdvert(const std::string& token) {
    PaymentNotice notice;
    std::string openId;
    {
        std::lock_guard lock(mutex_);
        const auto it = tokens_.find(token);
        if (it == tokens_.end()) return false;
        openId = it->second;
        notice = notice_;
    }
    // Adverts go through notice_ even when a payment post is set.
    return notice && notice(PaymentWebApi::AdvertNotice(settings_.notifyKey, openId));
}

}  // namespace devserver
