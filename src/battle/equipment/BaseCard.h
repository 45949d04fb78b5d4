#pragma once
// A held card and an active card combo: each remembers the buffs it added (the indices the
// buff container gave back) so that it removes exactly those. Both come from small pools.
//
// The combo rules (CardComboRules) only read an IEquipmentManager: the manager itself, or a
// light tally that card panels build to preview what a card would do.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/WeaponConfig.h"

namespace battle {
class PropertyHolder;
}

namespace battle::equipment {

class EquipmentManager;

// The read-only view of a card owner.
class IEquipmentManager {
public:
    virtual ~IEquipmentManager() = default;
    // The current weapon's row; null without a weapon.
    [[nodiscard]] virtual std::shared_ptr<const config::WeaponConfig::Row> weaponRow() const = 0;
    // The current weapon's damage types; none without a weapon.
    [[nodiscard]] virtual std::optional<std::vector<int>> weaponDamageTypeSet() const = 0;
    [[nodiscard]] virtual int GetCardNum(const config::CardConfig::RowPtr& row) const = 0;
    [[nodiscard]] virtual bool HaveCardCombo(const config::CardComboConfig::RowPtr& row) const = 0;
};

class BaseCard {
public:
    config::CardConfig::RowPtr row;
    std::vector<int> buffIndexList;
    std::set<int> pickUpHolderSet;

    void Init(config::CardConfig::RowPtr cardRow);
    // Adds the card's buffs to the holder; a holder that had this card object before adds them
    // with the manager's isPickUpSameCard set (no second heal).
    void PickUpCard(PropertyHolder& holder, EquipmentManager* manager);
    void ThrowCard(PropertyHolder& holder, EquipmentManager* manager);
    // "{id}_{buff indices joined by $}__{picker indices joined by $}"
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] static std::unique_ptr<BaseCard> Take();
    static void Return(std::unique_ptr<BaseCard> card);
};

class BaseCardCombo {
public:
    config::CardComboConfig::RowPtr row;
    std::vector<int> buffIndexList;

    void Init(config::CardComboConfig::RowPtr comboRow) { row = std::move(comboRow); }
    void AddCombo(PropertyHolder& holder);
    void RemoveCombo(PropertyHolder& holder);
    // "{id}_{buff indices joined by $}"
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] static std::unique_ptr<BaseCardCombo> Take();
    static void Return(std::unique_ptr<BaseCardCombo> combo);
};

struct CardComboRules {
    // The combo's card condition: the capped counts of its cards reach NeedNum (true without a
    // card list). A Num list shorter than the card list is an index error.
    [[nodiscard]] static bool CheckCardComboCardConfig(const config::CardComboConfig::Row& combo,
                                                       const IEquipmentManager& owner);
    // The preview of one more copy of addCardRow; suitNum: NeedNum when met, the sum reached
    // when not, 0 without cards.
    [[nodiscard]] static bool CheckCardComboCardConfig(const config::CardComboConfig::Row& combo,
                                                       const IEquipmentManager& owner,
                                                       const config::CardConfig::RowPtr& addCardRow, int& suitNum);
    // The combo's weapon and damage-type condition against the current weapon.
    [[nodiscard]] static bool CheckCardComboWeaponAndDamageType(const config::CardComboConfig::Row& combo,
                                                                const IEquipmentManager& owner);
};

}  // namespace battle::equipment
