#pragma once
// The heroes' head pictures: each hero's place in the head order and the numbered families the
// panels form "<atlas>/<family><index>" from, with the skin number after it when it is not 0. The
// panels and the content check both read this one list, so a hero or a family a sheet lacks fails
// the check instead of showing an empty head.

#include <array>
#include <string_view>

namespace config {

struct HeroHeadIndex {
    std::string_view hero;
    int index;
};

inline constexpr std::array<HeroHeadIndex, 8> kHeroHeadIndices = {{
    {"BloodMage", 0},
    {"Bowman", 1},
    {"Scat", 2},
    {"Scat2", 2},
    {"Old", 3},
    {"Bubble", 4},
    {"CommanderLin", 5},
    {"Lillian", 6},
}};

struct HeadFamily {
    std::string_view prefix;  // "<atlas>/<family>", the hero's index follows
    bool skinned;             // the skin number follows the index (skins other than 0)
};

inline constexpr std::array<HeadFamily, 7> kHeadFamilies = {{
    {"CommonUI/headBig_", true},                    // talk faces, the team bar, the item and reward heads
    {"CommonUI/headSmall_", true},                  // chat, lists, maps, the end of a run
    {"ReviveNotification/headBig_", false},         // the revive popup, always the hero's first look
    {"VSNotification/vsRole_", true},               // the match announcement
    {"NewCharacterNotification/chooseNoRole_", false},  // the hero window's tabs
    {"NewCharacterNotification/chooseYesRole_", false},
    {"NewCharacterNotification/headMini_", false},
}};

}  // namespace config
