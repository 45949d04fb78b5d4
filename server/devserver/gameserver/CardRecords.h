#pragma once
// The account's cards in the game server's database: old-style card packages with their
// levels, new-style cards with theirs, and the card pages (decks). Built into the login
// reply's records and checked against the deck a client publishes in its room.

#include <map>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

struct CardPage {
  int position = 0;
  std::string name;
  std::vector<std::string> cards;
  bool wear = false;
};

class CardRecords {
 public:
  // Pages an account starts with (the client lays out as many when the login carries none).
  static constexpr int kStartPages = 5;

  explicit CardRecords(AccountStore& store) : db_(store.Handle()) {}

  std::map<std::string, int> Packages(const std::string& uid);
  void SetPackageLevel(const std::string& uid, const std::string& package, int level);
  std::map<std::string, int> Cards(const std::string& uid);
  void SetCardLevel(const std::string& uid, const std::string& card, int level);

  // The pages in position order; empty until laid out.
  std::vector<CardPage> Pages(const std::string& uid);
  // Lays out the start pages (unnamed, empty, the first worn) when the account has none yet.
  void EnsurePages(const std::string& uid);
  void SetPage(const std::string& uid, const CardPage& page);

  void FillLogin(const std::string& uid, net::S2C_Login& reply);

 private:
  sqlite3* db_;
};

}  // namespace gameserver
