/*
 * Reads and writes an account's looks over one database handle: owned looks, lent looks and ship
 * slots have tables of their own, while the worn head, frame and effect are columns of the account
 * row. A method prepares its own statement, binds the uid first and steps it with Row, for writes
 * as well as reads. The writes store what they are given without consulting Owns, LentUntil or
 * FitsShipSlots, so those questions have to be asked beforehand. FillLogin gathers the reads into
 * the login reply.
 */
#include "server/devserver/gameserver/AppearanceRecords.h"

#include <algorithm>

#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// The columns Worn and Wear may name: fixed here, never taken from a request.
bool IsLookColumn(const char* column) {
  // Copied into a string so that == compares the text; on the bare pointers it would compare
  // addresses.
  const std::string c = column;
  return c == "player_head" || c == "player_head_frame" || c == "cur_out_effect";
}

}  // namespace

size_t ShipSlotCount(const config::ShipEffectConfig& ships) {
  const auto& rows = ships.rowList();
  // No rows, or a first row without a decoration list, gives 0, and FitsShipSlots refuses every
  // list for 0 slots.
  return !rows.empty() && rows.front()->ShipItemEffectID ? rows.front()->ShipItemEffectID->size() : 0;
}

bool FitsShipSlots(const config::ShipEffectConfig& ships, const std::vector<std::string>& looks, size_t slots) {
  if (looks.empty() || looks.size() != slots) return false;
  for (size_t slot = 0; slot < looks.size(); ++slot) {
    // Slots are judged one by one, so a mix of ships passes: with rows {a1, a2} and {b1, b2}, the
    // looks {a1, b2} fit, but {a2, a1} do not, as no row offers a2 in slot 0.
    const bool offered = std::any_of(ships.rowList().begin(), ships.rowList().end(), [&](const auto& row) {
      return row->ShipItemEffectID && slot < row->ShipItemEffectID->size() && (*row->ShipItemEffectID)[slot] == looks[slot];
    });
    if (!offered) return false;
  }
  return true;
}

std::vector<std::string> AppearanceRecords::Owned(const std::string& uid, Look kind) {
  SqlQuery q(db_, "SELECT look FROM looks WHERE uid = ?1 AND kind = ?2 ORDER BY rowid;");
  q.Bind(1, uid).Bind(2, static_cast<int>(kind));
  std::vector<std::string> out;
  while (q.Row()) out.push_back(q.Text(0));
  return out;
}

bool AppearanceRecords::Owns(const std::string& uid, Look kind, const std::string& look) {
  SqlQuery q(db_, "SELECT 1 FROM looks WHERE uid = ?1 AND kind = ?2 AND look = ?3;");
  q.Bind(1, uid).Bind(2, static_cast<int>(kind)).Bind(3, look);
  return q.Row();
}

void AppearanceRecords::Add(const std::string& uid, Look kind, const std::string& look) {
  // OR IGNORE skips a row that breaks a uniqueness constraint instead of failing on it.
  SqlQuery q(db_, "INSERT OR IGNORE INTO looks (uid, kind, look) VALUES (?1, ?2, ?3);");
  q.Bind(1, uid).Bind(2, static_cast<int>(kind)).Bind(3, look);
  q.Row();
}

std::string AppearanceRecords::Worn(const std::string& uid, const char* column) {
  // SQL cannot bind a column name as a parameter, so the name is spliced into the text; this check
  // has to come before the query is built.
  if (!IsLookColumn(column)) throw StoreError(std::string("appearance: no look column ") + column);
  SqlQuery q(db_, std::string("SELECT ") + column + " FROM accounts WHERE uid = ?1;");
  q.Bind(1, uid);
  // An unknown account and an empty column look the same to the caller: both give an empty string.
  return q.Row() ? q.Text(0) : std::string();
}

void AppearanceRecords::Wear(const std::string& uid, const char* column, const std::string& look) {
  if (!IsLookColumn(column)) throw StoreError(std::string("appearance: no look column ") + column);
  // An unknown uid matches no row, so nothing is stored and no error is raised.
  SqlQuery q(db_, std::string("UPDATE accounts SET ") + column + " = ?2 WHERE uid = ?1;");
  q.Bind(1, uid).Bind(2, look);
  q.Row();
}

std::optional<int64_t> AppearanceRecords::LentUntil(const std::string& uid, Look kind, const std::string& look) {
  SqlQuery q(db_, "SELECT until FROM lent_looks WHERE uid = ?1 AND kind = ?2 AND look = ?3;");
  q.Bind(1, uid).Bind(2, static_cast<int>(kind)).Bind(3, look);
  if (!q.Row()) return std::nullopt;
  // The end is returned without a look at the clock, so it may already be past.
  return q.Int(0);
}

void AppearanceRecords::Lend(const std::string& uid, Look kind, const std::string& look, int64_t until) {
  SqlQuery q(db_, "INSERT OR REPLACE INTO lent_looks (uid, kind, look, until) VALUES (?1, ?2, ?3, ?4);");
  q.Bind(1, uid).Bind(2, static_cast<int>(kind)).Bind(3, look).Bind(4, until);
  q.Row();
}

std::vector<std::string> AppearanceRecords::ShipSlots(const std::string& uid) {
  SqlQuery q(db_, "SELECT slot, look FROM ship_slots WHERE uid = ?1 ORDER BY slot;");
  q.Bind(1, uid);
  std::vector<std::string> out;
  while (q.Row()) {
    // A negative slot is raised to 0 before the cast; -1 as a size_t would be a huge index.
    const size_t slot = static_cast<size_t>(std::max<int64_t>(q.Int(0), 0));
    // Slots without a row stay as empty strings: rows for slots 0 and 2 give three entries, the
    // middle one empty.
    if (out.size() <= slot) out.resize(slot + 1);
    out[slot] = q.Text(1);
  }
  return out;
}

void AppearanceRecords::SetShipSlots(const std::string& uid, const std::vector<std::string>& looks) {
  // The old rows go first, or a shorter list would leave the tail of a longer one in force. An
  // empty list therefore clears every slot.
  SqlQuery d(db_, "DELETE FROM ship_slots WHERE uid = ?1;");
  d.Bind(1, uid);
  d.Row();
  for (size_t i = 0; i < looks.size(); ++i) {
    SqlQuery q(db_, "INSERT INTO ship_slots (uid, slot, look) VALUES (?1, ?2, ?3);");
    q.Bind(1, uid).Bind(2, static_cast<int>(i)).Bind(3, looks[i]);
    q.Row();
  }
}

std::string AppearanceRecords::ShownHead(const std::string& uid) {
  const std::string head = Worn(uid, "player_head");
  return head.empty() ? std::string(kDefaultHead) : head;
}

std::string AppearanceRecords::ShownHeadFrame(const std::string& uid) {
  const std::string frame = Worn(uid, "player_head_frame");
  return frame.empty() ? std::string(kDefaultHeadFrame) : frame;
}

void AppearanceRecords::FillLogin(const std::string& uid, net::S2C_Login& reply) {
  auto texts = [](const std::vector<std::string>& v) { return std::vector<net::String>(v.begin(), v.end()); };
  reply.playerHead = ShownHead(uid);
  reply.playerHeadFrame = ShownHeadFrame(uid);
  reply.headInfo = std::make_shared<net::S2C_HeadInfoRefreshView>();
  reply.headInfo->rtCode = 2001;
  reply.headInfo->playerHeadArray = texts(Owned(uid, Look::Head));
  reply.headInfo->playerHeadFrameArray = texts(Owned(uid, Look::Frame));
  reply.curOutEffect = Worn(uid, "cur_out_effect");
  reply.outEffectArray = texts(Owned(uid, Look::OutEffect));
  reply.curShipEffect = texts(ShipSlots(uid));
  reply.shipEffectArray = texts(Owned(uid, Look::ShipEffect));
  // Set to an empty list up front, since the loop below pushes through it and an account with no
  // loans still sends a list.
  reply.limitedInfoData = std::vector<std::shared_ptr<net::S2C_LimitedInfoData>>{};
  SqlQuery q(db_, "SELECT kind, look, until FROM lent_looks WHERE uid = ?1 ORDER BY kind, look;");
  q.Bind(1, uid);
  while (q.Row()) {
    auto lent = std::make_shared<net::S2C_LimitedInfoData>();
    lent->type = static_cast<int32_t>(q.Int(0));
    lent->id = q.Text(1);
    lent->limitedTime = q.Int(2);
    reply.limitedInfoData->push_back(lent);
  }
}

}  // namespace gameserver
