/*
 * Answers whom a camp aims at, may damage or befriends by turning a physics layer into a slot and
 * reading one of three tables. The tables are one mutable set shared by all callers, so a change
 * made for one match lasts until ResetTables runs. Layers outside the eight camps get the full
 * camp list from each lookup.
 */
#include "battle/ai/CampManager.h"

#include "startup/resources/PrefabInit.h"

namespace battle::ai {

namespace {

using C = CampName;
using Row = CampManager::Row;

const Row kAllCamp{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6, C::Camp_7, C::Camp_8};

struct Tables {
    std::array<Row, 8> aim;
    std::array<Row, 8> attack;
    std::array<Row, 8> friends;
};

Tables Defaults() {
    Tables t;
    // Aiming is narrower than damaging: each default aim row is contained in the attack row of the
    // same camp. Camp_5, for instance, is in no aim row, yet five attack rows include it.
    t.aim = {Row{C::Camp_2, C::Camp_4, C::Camp_6, C::Camp_7},
             Row{C::Camp_1, C::Camp_3, C::Camp_4, C::Camp_6, C::Camp_7},
             Row{C::Camp_2, C::Camp_6},
             Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_6},
             Row{},
             Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_6, C::Camp_7},
             Row{C::Camp_8},
             Row{}};
    t.attack = {Row{C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6, C::Camp_7},
                Row{C::Camp_1, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6, C::Camp_7},
                Row{C::Camp_2, C::Camp_4, C::Camp_5, C::Camp_6},
                Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_5, C::Camp_6, C::Camp_7},
                Row{},
                Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6, C::Camp_7},
                Row{C::Camp_8},
                Row{}};
    t.friends = {Row{C::Camp_1, C::Camp_8}, Row{C::Camp_2}, Row{C::Camp_3}, Row{C::Camp_4}, Row{}, Row{},
                 Row{C::Camp_7}, Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6, C::Camp_8}};
    return t;
}

Tables& Current() {
    static Tables tables = Defaults();
    return tables;
}

// Position of a camp in the tables (Camp_1 .. Camp_8), -1 for none.
int Slot(int layer) {
    switch (layer) {
        // Slots follow the camp number, not the layer value: layer 15 is Camp_7 in slot 6, while
        // layer 11 is Camp_8 in slot 7. The rows of all three tables rely on this order.
        case 8: return 0;
        case 10: return 1;
        case 12: return 2;
        case 14: return 3;
        case 16: return 4;
        case 17: return 5;
        case 15: return 6;
        case 11: return 7;
        default: return -1;
    }
}

// The reference points into the live table, so a caller that keeps it across a table change must
// not expect the old row.
const Row& Pick(const std::array<Row, 8>& table, int layer) {
    const int slot = Slot(layer);
    return slot < 0 ? kAllCamp : table[static_cast<std::size_t>(slot)];
}

}  // namespace

CampName CampManager::GetCampName(int layer) { return Slot(layer) < 0 ? CampName::None : static_cast<CampName>(layer); }

std::int32_t CampManager::GetCampLayerMask(const Row& camps) {
    std::uint32_t mask = 0;
    // Each camp's value is its bit number: Camp_1 and Camp_2 give 256 + 1024 = 1280, and all eight
    // give 253184, which is AllCampMask. CampName::None would set bit 0.
    for (CampName c : camps) mask |= 1U << static_cast<unsigned>(c);
    return static_cast<std::int32_t>(mask);
}

const Row& CampManager::GetAimEnemy(int layer) { return Pick(Current().aim, layer); }
const Row& CampManager::GetAttackEnemy(int layer) { return Pick(Current().attack, layer); }
const Row& CampManager::GetNormalFriend(int layer) { return Pick(Current().friends, layer); }

void CampManager::ChangeEnemyCamp(const std::array<Row, 8>& aimCamp, const std::array<Row, 8>& attackEnemyCamp) {
    // Both tables are replaced whole, and the friend table keeps its current rows.
    Current().aim = aimCamp;
    Current().attack = attackEnemyCamp;
}
void CampManager::ChangeFriendCamp(const std::array<Row, 8>& friendCamp) { Current().friends = friendCamp; }
void CampManager::ResetTables() { Current() = Defaults(); }

int CampManager::GetLayerByPrefabInitValue14(int value, bool pkMode) {
    // The NPC camp stays in every mode; everyone else fights everyone in a PK match.
    if (value != 4 && pkMode) return 17;
    return resources::DefaultCampLayer(value);
}

}  // namespace battle::ai
