#pragma once
// A card owner that is no character: card counts and at most one weapon, with the combos these
// would light, judged by the same combo rules as a character's equipment. Panels preview combos
// with it without touching the simulation.

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "battle/equipment/BaseCard.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/WeaponConfig.h"

namespace ui::run {

class SimpleEquipmentManager final : public battle::equipment::IEquipmentManager {
public:
    // Copies per card (origin cards; extra cards count as theirs), in the order first counted.
    // None until the owner assigns one.
    using CardCounts = std::vector<std::pair<config::CardConfig::RowPtr, int>>;
    std::optional<CardCounts> cardNumDic;

    [[nodiscard]] std::shared_ptr<const config::WeaponConfig::Row> weaponRow() const override { return weaponRow_; }
    [[nodiscard]] std::optional<std::vector<int>> weaponDamageTypeSet() const override;
    [[nodiscard]] int GetCardNum(const config::CardConfig::RowPtr& row) const override;
    [[nodiscard]] bool HaveCardCombo(const config::CardComboConfig::RowPtr& row) const override;

    // The weapon and the damage types of its first skill container; none clears both.
    void SetWeaponRow(std::shared_ptr<const config::WeaponConfig::Row> row);
    void AddToWeaponDamageTypeSet(const config::ConfigList<std::string>& skills);
    // "<WeaponName>^<skin>" (the skin is not read); empty: no weapon.
    void SetWeaponSerialize(const std::string& serialize);
    void AddCardNumDic(config::CardConfig::RowPtr row);
    // The combos any counted card takes part in, met or not; the met ones become the list.
    std::set<config::CardComboConfig::RowPtr> RefreshComboList();
    [[nodiscard]] const std::vector<config::CardComboConfig::RowPtr>& cardComboList() const { return cardComboList_; }

private:
    std::shared_ptr<const config::WeaponConfig::Row> weaponRow_;
    std::set<int> weaponDamageTypeSet_;
    std::vector<config::CardComboConfig::RowPtr> cardComboList_;
};

// An extra card's origin card, else the card itself.
[[nodiscard]] config::CardConfig::RowPtr OriginCard(const config::CardConfig::RowPtr& row);

}  // namespace ui::run
