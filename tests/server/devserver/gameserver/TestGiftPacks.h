#pragma once
// Real-money packs of fixed prices for the tests of payments (in place of the config rows).

#include <cstdint>
#include <map>

#include "server/devserver/gameserver/OrderDesk.h"

namespace gameserver::test {

inline std::map<int32_t, GiftPackOffer> TestGiftPacks() {
  return {{1000003, {600, {{0, "0", 60}}}},
          {1000004, {3000, {{0, "0", 300}}}},
          {1000008, {64800, {{0, "0", 6480}}}},
          {1000013, {99, {{0, "0", 10}}}}};
}

}  // namespace gameserver::test
