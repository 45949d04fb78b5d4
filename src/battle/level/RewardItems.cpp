/*
 * Looks up the config row of a reward by its item type, then lets CheckNeedSerialize choose the
 * target: true changes the live character through the holder or LevelServices, false edits the
 * carried texts under the RewardKey numbers. Carried lists are plain text, so the branches share
 * small split, join and append helpers. The separators depend on the key: weapons, cards and
 * bottles stand between '%', materials between '^'. Currencies pass through GoldTypeKey first,
 * because the key decides both the check and the balance that changes.
 */
#include "battle/level/RewardItems.h"

#include <stdexcept>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "config/core/BaseTypeTranslate.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/text/StringFormat.h"
#include "platform/log/Logger.h"
#include "sim/math/SaturatingInt.h"

namespace battle::level {

// Splitting "A^%B^" at '%' gives "A^" and "B^". Empty parts are kept, also after a trailing
// separator, so Join with the same separator restores the text exactly.
std::vector<std::string> SplitText(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

namespace {

std::string Join(const std::vector<std::string>& parts, char sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// Appends "{0}%{1}" style: the old text, "%", the new entry; the entry alone without old text.
void AppendPercent(PlayerDataMap& carried, int key, const std::string& entry) {
    auto it = carried.find(key);
    // An empty text counts as no text: joining to it would give "%A", which splits into an empty
    // first entry and "A".
    if (it == carried.end() || it->second.empty()) {
        carried[key] = entry;
    } else {
        it->second = core::Format("{0}%{1}", it->second, entry);
    }
}

// Each sum goes through SatAdd, so a large reward stops at the int limit instead of overflowing.
void AddCurrency(PropertyHolder& holder, int key, int amount) {
    switch (key) {
        case RewardKey::PropertyHolderMoney: holder.SetMoney(sim::SatAdd(holder.money(), amount)); break;
        case RewardKey::PropertyCardPackageEnergy: holder.cardPackageEnergyNum = sim::SatAdd(holder.cardPackageEnergyNum, amount); break;
        case RewardKey::PropertyHolderStar: holder.SetStar(sim::SatAdd(holder.star(), amount)); break;
        case RewardKey::PropertyHolderDiamond: holder.SetDiamond(sim::SatAdd(holder.diamond(), amount)); break;
        case RewardKey::PropertyHolderExp: holder.SetExp(sim::SatAdd(holder.exp(), amount)); break;
        case RewardKey::PropertyHolderCrystal: holder.SetCrystal(sim::SatAdd(holder.crystal(), amount)); break;
        // Serves PropertyHolderNewYearMoney, the one key GoldTypeKey returns that has no case
        // above.
        default: holder.SetNewYearMoney(sim::SatAdd(holder.newYearMoney(), amount)); break;
    }
}

}  // namespace

int GoldTypeKey(const std::string& goldId, int type) {
    switch (type) {
        case 0: return RewardKey::PropertyHolderMoney;
        case 1: return RewardKey::PropertyCardPackageEnergy;
        case 2: return RewardKey::PropertyHolderStar;
        case 3: return RewardKey::PropertyHolderDiamond;
        case 4: return RewardKey::PropertyHolderExp;
        case 5: return RewardKey::PropertyHolderCrystal;
        case 6: return RewardKey::PropertyHolderNewYearMoney;
        // Thrown before a balance or carried text has changed, so a row of an unknown type leaves
        // the player's currencies as they were.
        default: throw std::logic_error(core::Format("GoldConfig {0}没有实现Type为{1}", goldId, type));
    }
}

void ApplyRewardItem(PropertyHolder& holder, PlayerDataMap* carried, const RewardItem& item, int weaponIndex) {
    LevelServices& services = LevelServices::Get();
    // Takes the writes when there is no carried map, so the branches below need no null checks.
    // Its content is dropped on return.
    PlayerDataMap none;
    PlayerDataMap& data = carried ? *carried : none;
    switch (item.type) {
        case 1: {
            const auto& row = config::WeaponConfig::Current().Get(item.config);
            // One check on the slot-count key decides for the main and the extra weapons alike.
            if (services.CheckNeedSerialize(RewardKey::EquipmentManagerExtraWeaponMaxNum)) {
                services.SetWeaponHook(holder, weaponIndex, row->WeaponName);
            } else if (weaponIndex == 0) {
                // The main slot holds a single entry, so the old weapon text is replaced, not
                // extended.
                data[RewardKey::EquipmentManagerWeapon] = row->WeaponName + "^";
            } else {
                std::string& extra = data[RewardKey::EquipmentManagerExtraWeapon];
                if (extra.empty()) {
                    extra = row->WeaponName + "^";
                } else {
                    std::vector<std::string> entries = SplitText(extra, '%');
                    // Extra slot n is entry n - 1. With "A^%B^" stored, slot 2 finds two entries
                    // and replaces the second, giving "A^%C^"; slot 3 finds too few and appends,
                    // giving "A^%B^%C^".
                    if (static_cast<int>(entries.size()) < weaponIndex) {
                        entries.push_back(row->WeaponName + "^");
                    } else {
                        entries[static_cast<std::size_t>(weaponIndex - 1)] = row->WeaponName + "^";
                    }
                    extra = Join(entries, '%');
                }
            }
            return;
        }
        case 2: {
            const auto& row = config::GoldConfig::Current().Get(item.config);
            const int key = GoldTypeKey(row->ID, row->Type);
            if (services.CheckNeedSerialize(key)) {
                AddCurrency(holder, key, row->Money);
            } else {
                const auto it = data.find(key);
                int stored = 0;
                // Carried text comes from outside: a value that is no whole number starts anew.
                if (it != data.end() && !it->second.empty() && !config::BaseTypeTranslate::TryInt(it->second, stored)) {
                    engine::Logger::Error("carried key " + std::to_string(key) + " is not a whole number: \"" + it->second +
                                          "\"; " + row->ID + " starts it anew");
                    stored = 0;
                }
                // The carried balance is a decimal text: "100" and a reward of 50 become "150". A
                // missing or empty text counts as 0.
                data[key] = std::to_string(sim::SatAdd(stored, row->Money));
            }
            return;
        }
        case 3: {
            const auto& row = config::CardConfig::Current().Get(item.config);
            if (services.CheckNeedSerialize(RewardKey::EquipmentManagerRewardCard)) {
                services.PickUpRewardCard(holder, *row);
            } else {
                AppendPercent(data, RewardKey::EquipmentManagerRewardCard, row->ID);
            }
            return;
        }
        case 4: {
            const auto& row = config::SkillHolderConfig::Current().Get(item.config);
            if (services.CheckNeedSerialize(RewardKey::BaseSkillControllerSkillHolder)) {
                services.SetSkillHolderHook(holder, row->Id);
            } else {
                // Only one skill holder is carried, so a later reward overwrites an earlier one.
                data[RewardKey::BaseSkillControllerSkillHolder] = row->Id;
            }
            return;
        }
        case 5: {
            const auto& row = config::BottleConfig::Current().Get(item.config);
            if (services.CheckNeedSerialize(RewardKey::EquipmentManagerBottleUse)) {
                services.UseBottleOnce(holder, *row);
            } else if (row->ExtraSceneNum >= 1) {
                AppendPercent(data, RewardKey::EquipmentManagerBottleUse, core::Format("{0}^{1}", row->ExtraSceneNum, row->ID));
            }
            return;
        }
        case 6: {
            const auto& row = config::MaterialFallConfig::Current().Get(item.config);
            if (services.CheckNeedSerialize(RewardKey::PropertyMaterial)) {
                services.HolderPickUpMaterialFall(holder, *row);
                return;
            }
            std::vector<std::string> entries;
            const std::string& stored = data[RewardKey::PropertyMaterial];
            // The whole old text goes in as one part, since it is only extended. An empty text
            // must stay out, or the result would begin with '^'.
            if (!stored.empty()) entries.push_back(stored);
            if (row->MaterialConfig) {
                for (std::size_t i = 0; i < row->MaterialConfig->size(); ++i) {
                    // The carried text names a material by its position in the MaterialConfig
                    // list, not by its ID, so both sides of a level change need the same list
                    // order.
                    const int position = config::MaterialConfig::Current().GetListIndex((*row->MaterialConfig)[i]);
                    // Num may be missing or shorter than MaterialConfig; a material without a
                    // count is written with 0.
                    const int num = row->Num && i < row->Num->size() ? (*row->Num)[i] : 0;
                    entries.push_back(core::Format("{0}%{1}", position, num));
                }
            }
            // With "3%2" stored, a fall of one piece of the material at position 7 gives
            // "3%2^7%1". Equal positions are not merged, so a material can occur more than once.
            data[RewardKey::PropertyMaterial] = Join(entries, '^');
            return;
        }
        default:
            // A new card package gives nothing here.
            return;
    }
}

void ApplyCardPackageCard(PropertyHolder& holder, PlayerDataMap* carried, const std::string& cardId) {
    const auto& row = config::CardConfig::Current().Get(cardId);
    LevelServices& services = LevelServices::Get();
    if (services.CheckNeedSerialize(RewardKey::EquipmentManagerCardPackage)) {
        services.PickUpCardPackage(holder, *row);
    } else if (carried) {
        AppendPercent(*carried, RewardKey::EquipmentManagerCardPackage, row->ID);
    }
}

}  // namespace battle::level
