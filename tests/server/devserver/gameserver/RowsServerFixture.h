#pragma once
// A game server on config rows a test writes itself, with accounts made directly in its store,
// answering requests as if from a logged-in sender: the replies decoded, the rows counted.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver::test {

class RowsServerFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetPlayerClock([this] { return clockSeconds; }); }
  void TearDown() override { SetPlayerClock(nullptr); }

  // A config table's text, read when the server starts.
  void WriteRows(const char* table, const std::string& text) {
    std::ofstream(rowsFolder.Path() / (std::string(table) + ".txt"), std::ios::binary) << text;
  }
  // Starts the server on the rows with `s`, and makes the accounts (the first is the default
  // sender), each holding `diamond`.
  void StartGame(GameServerSettings s, const std::vector<std::string>& uids, int diamond = 30) {
    s.databasePath = (rowsFolder.Path() / "accounts.db").string();
    s.configDirectory = rowsFolder.Path().string();
    game = std::make_unique<GameServer>(s);
    for (const std::string& uid : uids) {
      Account a;
      a.uid = uid;
      a.createdAt = 1;
      a.diamond = diamond;
      ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
    }
    defaultSender = uids.empty() ? std::string() : uids[0];
  }

  std::vector<std::unique_ptr<net::BaseProtocol>> Exchange(net::BaseProtocol& request, std::string sender = "") {
    std::vector<std::unique_ptr<net::BaseProtocol>> out;
    FillAbsentRecords(request);
    for (const auto& frame : game->HandleMessage(sender.empty() ? defaultSender : sender,
                                                 net::NetSystemManager::GetProtocolBytes(request), "")) {
      out.push_back(net::NetSystemManager::Instance().GetProtocol(frame));
    }
    return out;
  }
  template <class R>
  R* As(const std::vector<std::unique_ptr<net::BaseProtocol>>& replies, size_t i) {
    return i < replies.size() ? dynamic_cast<R*>(replies[i].get()) : nullptr;
  }
  int Held(const std::string& uid, int type) { return PlayerLedger(game->store()).Balance(uid, type); }
  // The first column of the first row of a query (-1 without a row).
  int64_t Count(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(game->store().Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }

  int64_t clockSeconds = 20000 * 86400 + 600;
  testcommon::TempFolder rowsFolder{"server-rows"};
  std::unique_ptr<GameServer> game;
  std::string defaultSender;
};

}  // namespace gameserver::test
