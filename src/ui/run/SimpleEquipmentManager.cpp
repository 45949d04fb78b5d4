/*
 * Counts cards by their origin card, keeps at most one weapon with the damage types of its first
 * skill container, and works out from both which card combos are met. The owner assigns cardNumDic
 * first, counts cards and sets the weapon, then calls RefreshComboList, which hands this object to
 * CardComboRules so that the rules can read counts and weapon through the IEquipmentManager
 * getters. The combo list is a snapshot: a later change of cards or weapon shows only after
 * another refresh.
 */
#include "ui/run/SimpleEquipmentManager.h"

#include <algorithm>

#include "config/ConfigHelper.h"

namespace ui::run {

config::CardConfig::RowPtr OriginCard(const config::CardConfig::RowPtr& row) {
    if (!row) return row;
    config::CardConfig::RowPtr origin = row;
    // origin starts as the row itself, so a card the helper leaves alone comes back unchanged.
    config::ConfigHelper::IsExtraCard(row->ID, origin);
    return origin;
}

// No value means no weapon; an empty list means a weapon whose skills name no damage type.
std::optional<std::vector<int>> SimpleEquipmentManager::weaponDamageTypeSet() const {
    if (!weaponRow_) return std::nullopt;
    return std::vector<int>(weaponDamageTypeSet_.begin(), weaponDamageTypeSet_.end());
}

int SimpleEquipmentManager::GetCardNum(const config::CardConfig::RowPtr& row) const {
    if (!cardNumDic) return 0;
    for (const auto& [card, count] : *cardNumDic) {
        if (card == row) return count;
    }
    return 0;
}

bool SimpleEquipmentManager::HaveCardCombo(const config::CardComboConfig::RowPtr& row) const {
    return std::find(cardComboList_.begin(), cardComboList_.end(), row) != cardComboList_.end();
}

void SimpleEquipmentManager::SetWeaponRow(std::shared_ptr<const config::WeaponConfig::Row> row) {
    weaponRow_ = std::move(row);
    // Cleared before the null test, so no type of the previous weapon stays behind.
    weaponDamageTypeSet_.clear();
    if (!weaponRow_) return;
    const auto holder = config::ConfigHelper::ToSkillHolderRow(weaponRow_->SkillHolder);
    const auto& containers = holder->SkillContainerName;
    if (!containers || containers->empty()) throw std::out_of_range("SkillHolderConfig " + holder->Id + " lists no skill container");
    const auto container = config::ConfigHelper::ToSkillContainerRow(containers->front());
    AddToWeaponDamageTypeSet(container->Skill);
    AddToWeaponDamageTypeSet(container->AccumlateSkill);
}

void SimpleEquipmentManager::AddToWeaponDamageTypeSet(const config::ConfigList<std::string>& skills) {
    if (!skills) return;
    for (const std::string& id : *skills) {
        const auto skill = config::ConfigHelper::ToSkillRow(id);
        if (skill->DamageType) weaponDamageTypeSet_.insert(skill->DamageType->begin(), skill->DamageType->end());
    }
}

void SimpleEquipmentManager::SetWeaponSerialize(const std::string& serialize) {
    if (serialize.empty()) {
        SetWeaponRow(nullptr);
        return;
    }
    // "Bow^2" looks up "Bow"; without a '^' find returns npos and substr keeps the whole string.
    SetWeaponRow(config::WeaponConfig::Current().Get(serialize.substr(0, serialize.find('^'))));
}

void SimpleEquipmentManager::AddCardNumDic(config::CardConfig::RowPtr row) {
    if (!cardNumDic) throw std::logic_error("SimpleEquipmentManager: no card map assigned before counting");
    row = OriginCard(row);
    for (auto& [card, count] : *cardNumDic) {
        if (card == row) {
            ++count;
            return;
        }
    }
    // New cards go to the end, which keeps the first-counted order that the combo list follows.
    cardNumDic->emplace_back(std::move(row), 1);
}

std::set<config::CardComboConfig::RowPtr> SimpleEquipmentManager::RefreshComboList() {
    using battle::equipment::CardComboRules;
    std::set<config::CardComboConfig::RowPtr> candidates;
    cardComboList_.clear();
    if (!cardNumDic) throw std::logic_error("SimpleEquipmentManager: no card map assigned before the refresh");
    for (const auto& [card, count] : *cardNumDic) {
        const auto origin = OriginCard(card);
        const auto* combos = origin ? config::ConfigHelper::GetCardComboRowList(origin->ID) : nullptr;
        if (combos == nullptr) continue;
        for (const auto& combo : *combos) {
            // Two counted cards of one combo both lead to it; the set lets only the first
            // occurrence through, so a met combo is listed once.
            if (!candidates.insert(combo).second) continue;
            if (CardComboRules::CheckCardComboCardConfig(*combo, *this) && CardComboRules::CheckCardComboWeaponAndDamageType(*combo, *this)) {
                cardComboList_.push_back(combo);
            }
        }
    }
    return candidates;
}

}  // namespace ui::run
