#pragma once
// What the material and reward-box columns mean to the views: rarity colours, money colours,
// the run tally's row positions, the reveal colours.

#include <cstdint>
#include <optional>

#include "config/tables/MaterialConfig.h"

namespace config {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A colour number: the decimal value of 0xRRGGBB.
Rgb ColorFromNumber(int32_t number);

// The name colour of rarity grade 0 to 4: white, 0x43CFFF, 0xFE5DFF, 0xF7C323, 0xD22527; none for
// another grade (the views log it and draw black).
std::optional<Rgb> RarityColor(int rarity);

// The money colour of a material: SpecialColor when it is not -1, else its rarity's colour.
std::optional<Rgb> MoneyColor(const MaterialConfigRow& row);

// The run tally keys a material by its row position: -1 for a code that is no row.
int MaterialTallyPosition(int32_t materialId);

// The reveal and player-level colour of a box or item class: 0 (67, 207, 255), 1 (254, 93, 255),
// any other value (247, 195, 35).
Rgb OpenTreasureColor(int treasureColor);

}  // namespace config
