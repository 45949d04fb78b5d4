/*
 * Adds and removes the buffs of cards and combos, and decides when a combo's conditions are met. A
 * card goes from Take through Init, PickUpCard and ThrowCard to Return, and a combo through
 * AddCombo and RemoveCombo in the same way. The buff indices gathered on adding are the only
 * record of what to delete, so buffs must be removed before the object is initialised again or
 * returned. The rules hold no state and work from the combo row and the owner passed in.
 */
#include "battle/equipment/BaseCard.h"

#include <algorithm>
#include <stdexcept>

#include "battle/buffs/BuffWorld.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/equipment/EquipmentServices.h"

namespace battle::equipment {

namespace {

// Small pools: cards and combos are taken and given back often during a run.
template <class T>
std::vector<std::unique_ptr<T>>& Pool() {
    // One list for each T, shared by every caller, so cards and combos never mix.
    static std::vector<std::unique_ptr<T>> pool;
    return pool;
}

template <class T>
std::unique_ptr<T> TakeFrom() {
    auto& pool = Pool<T>();
    if (pool.empty()) return std::make_unique<T>();
    // A reused item comes back as it was when returned, which is why both Return methods clear it
    // first.
    std::unique_ptr<T> item = std::move(pool.back());
    pool.pop_back();
    return item;
}

constexpr std::size_t kPoolLimit = 256;

template <class T>
void ReturnTo(std::unique_ptr<T> item) {
    if (!item) return;
    auto& pool = Pool<T>();
    // When the pool is full the item is not kept and is destroyed as this function ends.
    if (pool.size() < kPoolLimit) pool.push_back(std::move(item));
}

int AddBuff(PropertyHolder& holder, const std::string& id) {
    buffs::BuffCharacters* characters = EquipmentServices::Get().Characters();
    // Callers store this -1 like any other index, so their list still has one entry for each buff
    // id.
    if (characters == nullptr) return -1;
    return characters->AddBuffSkill(holder.index, id, holder.index, 0);
}

void DeleteBuff(PropertyHolder& holder, int index) {
    if (buffs::BuffCharacters* characters = EquipmentServices::Get().Characters()) characters->DeleteBuffSkill(holder.index, index);
}

std::string JoinInts(const std::vector<int>& values) {
    std::string text;
    // The values 3 and 7 give "3$7"; an empty list gives an empty string.
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "$" : "") + std::to_string(values[i]);
    return text;
}

}  // namespace

void BaseCard::Init(config::CardConfig::RowPtr cardRow) {
    // This only forgets the indices and deletes no buffs, so a card still held must go through
    // ThrowCard first.
    buffIndexList.clear();
    pickUpHolderSet.clear();
    row = std::move(cardRow);
}

void BaseCard::PickUpCard(PropertyHolder& holder, EquipmentManager* manager) {
    // The insert fails when this holder is already in the set. ThrowCard leaves the set alone, so
    // picking up, throwing and picking up again counts as the same card. The flag has to be set
    // before the buffs are added and is cleared after them.
    if (!pickUpHolderSet.insert(holder.index).second && manager != nullptr) manager->isPickUpSameCard = true;
    if (row->BuffSkill) {
        for (const std::string& id : *row->BuffSkill) buffIndexList.push_back(AddBuff(holder, id));
    }
    if (manager != nullptr) manager->isPickUpSameCard = false;
}

void BaseCard::ThrowCard(PropertyHolder& holder, EquipmentManager* manager) {
    if (manager != nullptr) manager->isPickUpSameCard = true;
    // The indices came from the holder that picked the card up, so the same holder must be passed
    // here.
    for (const int index : buffIndexList) DeleteBuff(holder, index);
    buffIndexList.clear();
    if (manager != nullptr) manager->isPickUpSameCard = false;
}

std::string BaseCard::ToString() const {
    std::vector<int> pickers(pickUpHolderSet.begin(), pickUpHolderSet.end());
    return (row ? row->ID : std::string()) + "_" + JoinInts(buffIndexList) + "__" + JoinInts(pickers);
}

std::unique_ptr<BaseCard> BaseCard::Take() { return TakeFrom<BaseCard>(); }

void BaseCard::Return(std::unique_ptr<BaseCard> card) {
    if (card) card->Init(nullptr);
    ReturnTo(std::move(card));
}

void BaseCardCombo::AddCombo(PropertyHolder& holder) {
    if (row->BuffSkill) {
        for (const std::string& id : *row->BuffSkill) buffIndexList.push_back(AddBuff(holder, id));
    }
}

void BaseCardCombo::RemoveCombo(PropertyHolder& holder) {
    for (const int index : buffIndexList) DeleteBuff(holder, index);
    buffIndexList.clear();
}

std::string BaseCardCombo::ToString() const { return (row ? row->ID : std::string()) + "_" + JoinInts(buffIndexList); }

std::unique_ptr<BaseCardCombo> BaseCardCombo::Take() { return TakeFrom<BaseCardCombo>(); }

void BaseCardCombo::Return(std::unique_ptr<BaseCardCombo> combo) {
    if (combo) {
        // Init on a combo replaces only the row, so leftover indices have to be cleared here or
        // the next user would delete them as its own.
        combo->row = nullptr;
        combo->buffIndexList.clear();
    }
    ReturnTo(std::move(combo));
}

// ---- combo rules ---------------------------------------------------------------------------------

bool CardComboRules::CheckCardComboCardConfig(const config::CardComboConfig::Row& combo, const IEquipmentManager& owner) {
    if (!combo.CardConfig) return true;
    const auto& cards = *combo.CardConfig;
    int sum = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Checked as each card is reached, so a combo already met by earlier cards returns before
        // a missing entry can throw.
        if (!combo.Num || i >= combo.Num->size()) {
            throw std::out_of_range("CardComboConfig " + combo.ID + ": Num has no entry " + std::to_string(i));
        }
        // Copies beyond a card's Num do not count. With Num 2 and 2, NeedNum 3 and holdings of 5
        // and 1, the sum is 2 + 1 = 3 and the combo is met.
        sum += std::min(owner.GetCardNum(config::CardConfig::Current().Get(cards[i])), (*combo.Num)[i]);
        if (sum >= combo.NeedNum) return true;
    }
    return false;
}

bool CardComboRules::CheckCardComboCardConfig(const config::CardComboConfig::Row& combo, const IEquipmentManager& owner,
                                              const config::CardConfig::RowPtr& addCardRow, int& suitNum) {
    suitNum = 0;
    if (!combo.CardConfig || combo.CardConfig->empty()) return true;
    const auto& cards = *combo.CardConfig;
    int sum = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!combo.Num || i >= combo.Num->size()) {
            throw std::out_of_range("CardComboConfig " + combo.ID + ": Num has no entry " + std::to_string(i));
        }
        const config::CardConfig::RowPtr& card = config::CardConfig::Current().Get(cards[i]);
        // The extra copy is added before the cap, so a card already held Num times gains nothing
        // from it.
        const int held = owner.GetCardNum(card) + (card == addCardRow ? 1 : 0);
        sum += std::min(held, (*combo.Num)[i]);
        if (sum >= combo.NeedNum) {
            // The sum can overshoot, for example 2 + 2 against a NeedNum of 3, so the need itself
            // is reported.
            suitNum = combo.NeedNum;
            return true;
        }
    }
    suitNum = sum;
    return false;
}

bool CardComboRules::CheckCardComboWeaponAndDamageType(const config::CardComboConfig::Row& combo,
                                                       const IEquipmentManager& owner) {
    const auto weaponRow = owner.weaponRow();
    // A null list accepts any weapon, or none; a list that is present requires a weapon whose name
    // is in it.
    if (combo.WeaponConfig) {
        if (!weaponRow) return false;
        const auto& names = *combo.WeaponConfig;
        if (std::find(names.begin(), names.end(), weaponRow->WeaponName) == names.end()) return false;
    }
    if (!combo.WeaponDamageType) return true;
    // An empty type list fails, unlike a null one, which has just passed.
    if (!weaponRow || combo.WeaponDamageType->empty()) return false;
    const std::optional<std::vector<int>> types = owner.weaponDamageTypeSet();
    if (!types) return false;
    // One shared damage type is enough.
    for (const int t : *combo.WeaponDamageType) {
        if (std::find(types->begin(), types->end(), t) != types->end()) return true;
    }
    return false;
}

}  // namespace battle::equipment
