#pragma once
// Keys and identifiers that requests carry, built the same way by every sender.
//
//   C2S_Match.matchType            game type + 100 x difficulty (tower at 0: 1; game type 5 at 2: 205)
//   C2S_Revive.gameType            game type, + 10 x difficulty for the long map (game type 2)
//   C2S_UseVitality.id             long-map level: room name + level count; long-map entry:
//                                  room name + "1"; dark factors: a new GUID (Guid.h)
//   C2S_UseMaterial.id             room name + "Factor"
//   C2S_EnterAffixation.id         room name + "ea" (SkyBattle), "da" (DreamDrama), "va" (ActivitySpecial)
//   C2S_UseVitality.time           whole seconds since 1970-01-01 00:00 UTC, truncated
//   C2S_AddPropertyPoint.strengthenId  10000 x (hero index + 1) + property index
//
// The server confirms queued charges by these ids with exact text equality, so a resent charge
// must carry the id it was first built with.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// Game types of a room.
inline constexpr int32_t kGameTypeAdventureMap = 0;
inline constexpr int32_t kGameTypeTower = 1;
inline constexpr int32_t kGameTypeLongMap = 2;
inline constexpr int32_t kGameTypeSkyBattle = 3;
inline constexpr int32_t kGameTypeDreamDrama = 4;
inline constexpr int32_t kGameTypeDeepDark = 5;
inline constexpr int32_t kGameTypeActivitySpecial = 6;

int32_t MatchType(int32_t gameType, int32_t difficulty);
int32_t ReviveConfigKey(int32_t gameType, int32_t difficulty);

std::string LongMapLevelChargeId(std::string_view roomName, int32_t specialMapCount);
std::string LongMapEntryChargeId(std::string_view roomName);
std::string FactorMaterialChargeId(std::string_view roomName);
// Nothing for an affixation id other than "SkyBattle", "DreamDrama" and "ActivitySpecial".
std::optional<std::string> EnterAffixationId(std::string_view roomName, std::string_view affixationId);

// Seconds since the epoch, truncated toward zero (the tick count with its last seven digits cut).
int64_t ChargeTimeSeconds(std::chrono::system_clock::time_point now);
int64_t ChargeTimeSeconds();

// The heroes by their fixed index.
inline constexpr std::array<std::string_view, 7> kHeroNames{"BloodMage", "Bowman", "Scat", "Old",
                                                            "Bubble", "CommanderLin", "Lillian"};
std::optional<int32_t> HeroIndex(std::string_view heroName);

// Property indexes: 0 health, 1 shield, 2 attack, 3 move speed, 4 dodge probability.
inline constexpr int32_t kPropertyPointKinds = 5;
int32_t StrengthenId(int32_t heroIndex, int32_t propertyIndex);

}  // namespace net
