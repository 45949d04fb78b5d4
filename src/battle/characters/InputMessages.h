#pragma once
// The text form of the other messages of the input record, "<key>_<data>", and the checks a
// peer's record passes before it acts: a record comes from another machine, so nothing in it
// may throw inside the tick (a throw there stops every peer) or act beyond its own character.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace battle {

namespace OtherMessageKeyValue {
inline constexpr int ClearCardSelect = 0;
inline constexpr int BigMapMove = 1;
inline constexpr int BigMapEnter = 2;
inline constexpr int Revive = 3;
inline constexpr int CommandRevive = 4;
inline constexpr int ThrowCard = 5;
inline constexpr int SelectRewardCard = 6;
inline constexpr int BigMapCardPackageBtn = 7;
inline constexpr int KickOutPlayer = 8;
inline constexpr int EquipmentManagerCardPackage = 9;
inline constexpr int SelectBottleRandomCard = 10;
inline constexpr int None = 10000;
}  // namespace OtherMessageKeyValue

struct OtherMessage {
    int key = OtherMessageKeyValue::None;
    std::optional<std::string> data;
};

[[nodiscard]] std::string GetOtherMessage(int key, std::string_view data);
// Empty text is key None; a key that is not an integer gives nothing and one log line.
[[nodiscard]] std::optional<OtherMessage> GetOtherMessageKeyValue(std::string_view message);
[[nodiscard]] std::string GetCardShopOtherMessage(const std::vector<int>& selected);
// Nothing (and one log line) when a piece is not an integer.
[[nodiscard]] std::optional<std::vector<int>> GetCardShopSelectArray(std::string_view data);
[[nodiscard]] std::string GetBigMapMoveOtherMessage(int pathIndex, int pathPosIndex, int commandId);
[[nodiscard]] std::string GetBigMapEnterOtherMessage(int commandId);
[[nodiscard]] std::string GetThrowCardOtherMessage(int throwCardIndex);

// An integer in decimal, or nothing; never throws.
[[nodiscard]] std::optional<int> ParseInputInt(std::string_view text);

struct RewardCardChoice {
    int cardIndex = 0;
    int weaponIndex = 0;
    int skillHolderIndex = 0;
};
// "<cardIndex>_<weaponIndex>_<skillHolderIndex>". Nothing for fewer than three parts; nothing and
// one log line for a part that is not an integer, a negative item index or a weapon slot outside
// [0, weaponSlots).
[[nodiscard]] std::optional<RewardCardChoice> ParseRewardCardChoice(std::string_view data, int weaponSlots);

// Console commands in the record run only in a developer build and a room that agreed to
// developer mode; the same holds for the revive that needs no death.
[[nodiscard]] bool IsDeveloperCommandAllowed(bool roomDeveloperMode);
// A revive acts only on the sender's own character: a revive carrying another holder's index is
// refused with one log line.
[[nodiscard]] bool IsReviveForOwnCharacter(const OtherMessage& message, int ownHolderIndex);

}  // namespace battle
