#pragma once
// The account's pets in the game server's database: level, star level, the five sigil slots
// (-1 closed, 0 open and empty, else the sigil's id) and whether the pet is carried, and the
// clocks of the two sigil extractions. Built into the login reply and every pet reply, and
// checked against the pet a client publishes in its room.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

struct Pet {
  std::string id;
  int level = 0;
  int star = 0;
  std::vector<int> slots;
  bool wear = false;
};

class PetRecords {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kClosed = -1;

  explicit PetRecords(AccountStore& store) : db_(store.Handle()) {}

  // A new pet is at level 1 and star level 1, as the client holds a pet it was just granted.
  static constexpr int kFirstLevel = 1;
  static constexpr int kFirstStar = 1;

  // Slot i opens at star level i + 1: a new pet has its first slot open, star level 5 all five.
  static void OpenSlots(Pet& pet);

  std::vector<Pet> Pets(const std::string& uid);
  std::optional<Pet> Find(const std::string& uid, const std::string& id);
  // Adds a pet at its first level and star level, not carried; an owned one stays as it is.
  void Add(const std::string& uid, const std::string& id);
  void Set(const std::string& uid, const Pet& pet);
  // Carries `id` (the only pet carried) or, with `wear` false, leaves it at home.
  void Wear(const std::string& uid, const std::string& id, bool wear);

  // The complete list of a reply.
  net::RecordArray<net::S2C_PetData> Records(const std::string& uid);
  void FillLogin(const std::string& uid, net::S2C_Login& reply);

  // The time (Unix seconds) from which extraction `kind` is free; 0 when never made.
  int64_t FreeAt(const std::string& uid, int kind);
  void SetFreeAt(const std::string& uid, int kind, int64_t at);

 private:
  sqlite3* db_;
};

}  // namespace gameserver
