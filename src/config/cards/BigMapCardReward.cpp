/*
 * Turns a node's settings and a slot number into an integer row key, looks that key up in
 * BigMapTypeCardRandomConfig and picks one reward set id from the row. BigMapNodeRewards feeds
 * each key straight into the draw, which answers the refusal key with an empty text. The slots
 * share one stream, so reordering them or adding a draw shifts the results that follow.
 */
#include "config/cards/BigMapCardReward.h"

#include "platform/log/Logger.h"

namespace config {

namespace {
bool Within(int value, int bound) { return value >= -bound && value <= bound; }
}  // namespace

bool BigMapRewardValuesFit(int type, int gameType, int difficulty, int specialMaps) {
  // With every value at its bound the key sums to about 1.11 billion, inside the int range.
  if (Within(type, kMaxBigMapKeyValue) && Within(gameType, kMaxBigMapKeyValue) && Within(difficulty, kMaxBigMapKeyValue) &&
      Within(specialMaps, kMaxBigMapSpecialMaps)) {
    return true;
  }
  engine::Logger::Error("big map reward key: type " + std::to_string(type) + ", GameType " + std::to_string(gameType) +
                        ", Difficulty " + std::to_string(difficulty) + ", " + std::to_string(specialMaps) +
                        " special entries: past the bounds (" + std::to_string(kMaxBigMapKeyValue) + ", " +
                        std::to_string(kMaxBigMapSpecialMaps) + " entries); no reward set");
  return false;
}

int BigMapCardRewardKey(const BigMapNodeSetting& node, int slot) {
  // The special map count is passed as 0 outside game type 2, where it is not part of the key. A
  // slot beyond 2 is refused without a log line.
  if (!BigMapRewardValuesFit(node.bigMapType, node.gameType, node.difficulty, node.gameType == 2 ? node.specialMapCount : 0) ||
      !Within(slot, 2)) {
    return kNoBigMapRewardKey;
  }
  int type = node.bigMapType;
  if (type == 7 && node.roomPlayerCount == 1) type = 2;
  // Type 7 alone in game type 1, difficulty 3, slot 2 gives 2 + 1000 + 300 + 20000 = 21302.
  int key = type + 1000 * node.gameType + 100 * node.difficulty + 10000 * slot;
  if (node.gameType == 2) {
    const int specialMaps = node.specialMapCount > 0 ? node.specialMapCount : 1;
    const int bucket = node.lightFactorCount < 3 ? 0 : node.lightFactorCount < 5 ? 1 : 2;
    key += 100000 * specialMaps + 10 * bucket;
  }
  return key;
}

std::string DrawBigMapCardRewardSet(int key, sim::RandomSeedType stream, const StreamRange& range) {
  if (key == kNoBigMapRewardKey) return {};
  const BigMapTypeCardRandomConfig::RowPtr row = BigMapTypeCardRandomConfig::Current().TryGet(key);
  // Returning here consumes no random number.
  if (!row || !row->CardRewardRandomConfig || row->CardRewardRandomConfig->empty()) return {};
  if (!row->Probability) return row->CardRewardRandomConfig->front();
  const size_t pick = PickThousandths(*row->Probability, stream, range);
  return row->CardRewardRandomConfig->at(pick);
}

std::string BigMapNodeRewards(const BigMapNodeSetting& node, sim::RandomSeedType stream, const StreamRange& range) {
  std::string joined;
  for (int slot = 0; slot < 3; ++slot) {
    // Empty slots keep their separators, so three empty slots give "%%".
    if (slot) joined += '%';
    joined += DrawBigMapCardRewardSet(BigMapCardRewardKey(node, slot), stream, range);
  }
  return joined;
}

}  // namespace config
