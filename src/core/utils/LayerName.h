/*
 * Ties each named object layer to its number and to its spelling in text. The numbers double as
 * bit positions in the masks that LayerUtil builds, while the name table serves lookups from text,
 * so a new layer needs an entry in both the enumeration and the table.
 */
#pragma once
// The game's names of the engine's object layers; the value is the layer number. Layers 1, 3 to
// 7, 11, 13 and 17 have no name (and layer 6 no camp: there is no Camp_6).

#include "core/utils/EnumNames.h"

namespace core {

// Camp numbers do not follow layer order: Camp_7 is 15, Camp_5 is 16 and Camp_8 is 29, so a camp's
// layer cannot be computed from its number. SpriteLight, at 31, takes the sign bit of a signed
// 32-bit mask.
enum class LayerName : int {
    Default = 0,
    IgnoreRaycast = 2,
    Camp_1 = 8,
    Bullet = 9,
    Camp_2 = 10,
    Camp_3 = 12,
    Camp_4 = 14,
    Camp_7 = 15,
    Camp_5 = 16,
    Puppet = 18,
    BrokenBox = 19,
    Equipment = 20,
    SkillHolder = 21,
    Gold = 22,
    WallAir = 23,
    Trigger = 24,
    Treasure = 25,
    Trap = 26,
    OtherTriggerLayer = 27,
    DeadLayer = 28,
    Camp_8 = 29,
    MasterUI = 30,
    SpriteLight = 31,
};

template <>
struct EnumNames<LayerName> {
    // The size must match the list: too many entries do not compile, while too few leave empty
    // names paired with Default at the end.
    static constexpr std::array<std::pair<std::string_view, LayerName>, 23> values{{
        {"Default", LayerName::Default},
        {"IgnoreRaycast", LayerName::IgnoreRaycast},
        {"Camp_1", LayerName::Camp_1},
        {"Bullet", LayerName::Bullet},
        {"Camp_2", LayerName::Camp_2},
        {"Camp_3", LayerName::Camp_3},
        {"Camp_4", LayerName::Camp_4},
        {"Camp_7", LayerName::Camp_7},
        {"Camp_5", LayerName::Camp_5},
        {"Puppet", LayerName::Puppet},
        {"BrokenBox", LayerName::BrokenBox},
        {"Equipment", LayerName::Equipment},
        {"SkillHolder", LayerName::SkillHolder},
        {"Gold", LayerName::Gold},
        {"WallAir", LayerName::WallAir},
        {"Trigger", LayerName::Trigger},
        {"Treasure", LayerName::Treasure},
        {"Trap", LayerName::Trap},
        {"OtherTriggerLayer", LayerName::OtherTriggerLayer},
        {"DeadLayer", LayerName::DeadLayer},
        {"Camp_8", LayerName::Camp_8},
        {"MasterUI", LayerName::MasterUI},
        {"SpriteLight", LayerName::SpriteLight},
    }};
};

}  // namespace core
