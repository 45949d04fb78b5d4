/*
 * Derives numeric keys and text ids from room and hero values. Numeric keys are computed in 64
 * bits and cut to 32 by Wrap; text ids are the room name with a suffix, so equal inputs give equal
 * ids.
 */
#include "net/rules/MessageIds.h"

namespace net {
namespace {

// Wrapping arithmetic: the inputs come from room properties, and signed overflow is undefined.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

}  // namespace

int32_t MatchType(int32_t gameType, int32_t difficulty) {
  // Widened before multiplying: type 0 at difficulty 30,000,000 makes 3,000,000,000, which Wrap
  // turns into -1,294,967,296.
  return Wrap(static_cast<int64_t>(gameType) + 100 * static_cast<int64_t>(difficulty));
}

int32_t ReviveConfigKey(int32_t gameType, int32_t difficulty) {
  // Difficulty matters for the long map alone: type 2 at difficulty 3 gives 32, type 1 gives 1 at
  // any difficulty.
  if (gameType != kGameTypeLongMap) return gameType;
  return Wrap(static_cast<int64_t>(gameType) + 10 * static_cast<int64_t>(difficulty));
}

std::string LongMapLevelChargeId(std::string_view roomName, int32_t specialMapCount) {
  return std::string(roomName) + std::to_string(specialMapCount);
}

std::string LongMapEntryChargeId(std::string_view roomName) { return std::string(roomName) + "1"; }

std::string FactorMaterialChargeId(std::string_view roomName) { return std::string(roomName) + "Factor"; }

std::optional<std::string> EnterAffixationId(std::string_view roomName, std::string_view affixationId) {
  std::string_view suffix;
  if (affixationId == "SkyBattle") {
    suffix = "ea";
  } else if (affixationId == "DreamDrama") {
    suffix = "da";
  } else if (affixationId == "ActivitySpecial") {
    suffix = "va";
  } else {
    return std::nullopt;
  }
  return std::string(roomName) + std::string(suffix);
}

int64_t ChargeTimeSeconds(std::chrono::system_clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

int64_t ChargeTimeSeconds() { return ChargeTimeSeconds(std::chrono::system_clock::now()); }

std::optional<int32_t> HeroIndex(std::string_view heroName) {
  for (std::size_t i = 0; i < kHeroNames.size(); ++i) {
    // The match is exact and case-sensitive. The position in kHeroNames is the index, so
    // reordering the names would change the ids built from it.
    if (kHeroNames[i] == heroName) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

int32_t StrengthenId(int32_t heroIndex, int32_t propertyIndex) {
  // Hero 0 with property 2 gives 10002, hero 6 with property 4 gives 70004.
  return Wrap(10000 * (static_cast<int64_t>(heroIndex) + 1) + propertyIndex);
}

}  // namespace net
