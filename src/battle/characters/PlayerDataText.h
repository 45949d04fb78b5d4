#pragma once
// The text form of the player data carried between levels: "{key}@{value}$" per entry. A "$"
// inside a value is written doubled ("$$"); texts written before that never hold "$$" (it
// would be an entry without "@"), so they still read the same.

#include <string>
#include <string_view>

#include "battle/characters/CharacterServices.h"

namespace battle {

[[nodiscard]] std::string SerializePlayerData(const PlayerDataMap& dic);

// Empties dic and reads the entries of text into it. An entry without "@" or with a key that is
// not an integer ends the parse: the entries before it stay, error says why, the answer is false.
// A last entry without its closing "$" is dropped; a key that comes twice keeps its last value.
bool DeserializePlayerData(std::string_view text, PlayerDataMap& dic, std::string* error = nullptr);

}  // namespace battle
