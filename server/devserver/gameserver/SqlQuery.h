#pragma once
// One prepared statement on the game server's database for the feature stores that keep their
// own tables beside AccountStore's (PlayerLedger, HeroRecords, the shops): values are bound by
// position (1-based), never spliced into SQL. Errors throw StoreError.

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

class SqlQuery {
 public:
  SqlQuery(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~SqlQuery() { sqlite3_finalize(stmt_); }
  SqlQuery(const SqlQuery&) = delete;
  SqlQuery& operator=(const SqlQuery&) = delete;

  SqlQuery& Bind(int i, const std::string& v) {
    if (sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail();
    return *this;
  }
  SqlQuery& Bind(int i, int64_t v) {
    if (sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) Fail();
    return *this;
  }
  SqlQuery& Bind(int i, int v) { return Bind(i, static_cast<int64_t>(v)); }
  // True while a row is there; a write runs to its end.
  bool Row() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }
  // Rows the last write changed.
  int Changes() const { return sqlite3_changes(db_); }

 private:
  [[noreturn]] void Fail() { throw StoreError(std::string("game server store: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace gameserver
