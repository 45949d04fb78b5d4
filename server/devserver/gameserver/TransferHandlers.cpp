// The transfer of a test-server account (215 -> 216): this server is the test server, so the
// transfer deletes the sender's own account with everything kept for it. A request naming any
// other account is refused and deletes nothing.

#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// The columns that name an account in the server's tables.
constexpr const char* kAccountColumns[] = {"uid", "friend_uid", "proposer", "target"};

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

void Transfer(HandlerContext& c, net::C2S_Transfer& m) {
  net::S2C_Transfer reply;
  reply.dgMessage = std::string();
  if (!SpeaksForSender(c, m.uid) || !c.server.store().Find(c.uid)) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  DeleteAccount(c.server.store(), c.uid);
  reply.rtCode = rt::kOk;
  c.Reply(reply);
}

}  // namespace

void DeleteAccount(AccountStore& store, const std::string& uid) {
  store.InTransaction([&] {
    std::vector<std::string> tables;
    {
      SqlQuery q(store.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';");
      while (q.Row()) tables.push_back(q.Text(0));
    }
    // A mail's items go with the mail.
    SqlQuery(store.Handle(), "DELETE FROM mail_items WHERE mail_id IN (SELECT mail_id FROM mails WHERE uid = ?1);")
        .Bind(1, uid)
        .Row();
    for (const std::string& table : tables) {
      std::vector<std::string> columns;
      {
        SqlQuery q(store.Handle(), "SELECT name FROM pragma_table_info(?1);");
        q.Bind(1, table);
        while (q.Row()) columns.push_back(q.Text(0));
      }
      for (const char* column : kAccountColumns) {
        bool has = false;
        for (const auto& name : columns) has = has || name == column;
        if (!has) continue;
        SqlQuery(store.Handle(), "DELETE FROM " + Quoted(table) + " WHERE " + column + " = ?1;").Bind(1, uid).Row();
      }
    }
  });
}

void RegisterTransferHandlers(HandlerRegistry& r) { r.Register<net::C2S_Transfer>(Transfer); }

}  // namespace gameserver
