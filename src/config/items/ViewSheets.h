#pragma once
// The atlases whose sheets the battle view registers in the sprite library at its start, before it
// reads any look, template or scene: a template's sprite field resolves as the file loads, so it can
// name only a sprite of these (or an object look). Every other sheet joins the library when a panel
// first asks for one of its sprites. The view registers them and the content check holds the
// templates to them from this one list.

#include <algorithm>
#include <array>
#include <string_view>

namespace config {

inline constexpr std::array<std::string_view, 10> kViewSheets = {
    "Characters",    // the characters' packed pictures, before the looks that name them
    "BattleEffect",  // the effects' frames
    "LevelFloor",    // the level's floor tiles
    "Room",          // the ship's torches, dummies and star figure: frames of the objects' looks' controllers
    "MapItemCommon", // the white digits the shop stands and the wave bar's countdown both draw
    "MapItem",       // the drops' pictures, which their looks take before any panel shows them as items
    "BottleIcon",    // the potions' icons: the shop stands' goods and the reward panels' items alike
    "Emoji",         // the emoji bubbles' frames, which their controllers take as the looks are read
    "PlayerCharacter", // the heroes' and skins' figures: the transfer window's skin controllers' frames
    "Pet",           // the pets' full figures: the frames of the pet controllers the pet panels play
};

constexpr bool IsViewSheet(std::string_view atlas) {
    return std::find(kViewSheets.begin(), kViewSheets.end(), atlas) != kViewSheets.end();
}

}  // namespace config
