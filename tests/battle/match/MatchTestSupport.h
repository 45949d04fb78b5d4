#pragma once
// A room client that records what the room data manager writes and, like the real one, applies
// a write without expected values locally at once.

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "config/ConfigTestSupport.h"
#include "sim/replay/ReplayRecord.h"

namespace match::test {

class FakeRoomLink : public IRoomLink {
 public:
  explicit FakeRoomLink(RoomCustomDataManager& manager) : manager_(manager) {}

  bool InRoom() const override { return inRoom; }
  bool IsMasterClient() const override { return localId == masterId; }
  int LocalPlayerId() const override { return localId; }
  int MasterClientId() const override { return masterId; }
  std::vector<int> PlayerIds() const override { return players; }
  bool SetRoomCustomProperties(const room::Hashtable& properties, const room::Hashtable* expected) override {
    writes.push_back(properties);
    const bool hasExpected = expected && !expected->empty();
    expectedWrites.push_back(hasExpected ? *expected : room::Hashtable{});
    if (!hasExpected) manager_.OnNuvonCustomRoomPropertiesChanged(properties, 0);
    return true;
  }
  void SendOutgoingCommands() override { ++flushes; }
  void ClearRoomCache() override { ++cacheClears; }
  void CloseRoom() override { closed = true; }

  bool inRoom = true;
  int localId = 1;
  int masterId = 1;
  std::vector<int> players{1, 2};
  std::vector<room::Hashtable> writes;
  std::vector<room::Hashtable> expectedWrites;
  int flushes = 0;
  int cacheClears = 0;
  bool closed = false;

 private:
  RoomCustomDataManager& manager_;
};

// Puts the process-wide replay mode and recording flag back after each test.
class ReplayModeGuard {
 public:
  ReplayModeGuard() : saved_(sim::ReplayRecord::replayMode), savedRecording_(sim::ReplayRecord::IsSaveRecord) {}
  ~ReplayModeGuard() {
    sim::ReplayRecord::replayMode = saved_;
    sim::ReplayRecord::IsSaveRecord = savedRecording_;
  }
  ReplayModeGuard(const ReplayModeGuard&) = delete;
  ReplayModeGuard& operator=(const ReplayModeGuard&) = delete;

 private:
  sim::ReplayMode saved_;
  bool savedRecording_;
};

// A table text of rows given by key and named cells, the other cells empty.
using Cells = std::map<std::string, std::string, std::less<>>;
inline std::string TableText(std::string_view table, const std::vector<std::pair<std::string, Cells>>& rows) {
  for (const auto& entry : config::ConfigTableRegistry()) {
    if (entry.name != table) continue;
    std::string text;
    for (const auto& [key, cells] : rows) text += config::test::RowWith(entry, key, cells) + "\n";
    return text;
  }
  throw std::out_of_range(std::string(table));
}

}  // namespace match::test
