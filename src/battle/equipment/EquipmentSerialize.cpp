// The carried text of the equipment: what the manager writes into the player data at the end
// of a level and reads back when its character starts in the next one.
//
// Keys and texts (all lists joined with '%'):
//   1  the main weapon entry "<WeaponName>^<skin id>" ("1^" or "": the character's own weapon)
//   2  pick-up card ids        14 reward card ids        23 card package ids
//   3  extra weapon entries    15 potions "<levels left>^<potion id>"
//   20 the extra-weapon limit in decimal (read by a card reward panel, not here)
//   24 the account's current potion ids
// The weapon name "1" in any entry means the character's own weapon in its own skin.
//
// Reading checks every text before it keeps any: an entry without '^', an unknown weapon,
// skin, card or potion id, or a potion count that is not a number throws EquipmentTextError
// naming the key and the entry, and the manager keeps what it had.
#include <charconv>

#include "battle/equipment/EquipmentManager.h"
#include "battle/equipment/EquipmentServices.h"
#include "config/tables/BottleConfig.h"

namespace battle::equipment {

namespace {

using Key = EquipmentSerializeKey;

// Returns at least one part: an empty text gives one empty string, and "a%" gives "a" and "".
// Callers for which an empty text means "no entries" must therefore test for it before splitting.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// A list holding one empty string joins to the same text as an empty list, so that difference does
// not survive a round trip.
std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

[[noreturn]] void Refuse(Key key, const std::string& entry, const std::string& why) {
    throw EquipmentTextError("equipment text key " + std::to_string(static_cast<int>(key)) + ": \"" + entry + "\" " + why);
}

// Passes "1" and an empty name without a table lookup, because neither has to be a row of the
// weapon table. An empty skin passes too, so "^" alone is a valid entry.
void CheckWeaponEntry(Key key, const std::string& entry) {
    const std::size_t caret = entry.find('^');
    if (caret == std::string::npos) Refuse(key, entry, "has no '^' between weapon and skin");
    if (entry.find('^', caret + 1) != std::string::npos) Refuse(key, entry, "has more than one '^'");
    const std::string name = entry.substr(0, caret);
    const std::string skin = entry.substr(caret + 1);
    if (name != "1" && !name.empty() && !config::WeaponConfig::Current().ContainsKey(name)) {
        Refuse(key, entry, "names no weapon");
    }
    if (!skin.empty() && !config::SkinConfig::Current().ContainsKey(skin)) Refuse(key, entry, "names no skin");
}

void CheckWeaponList(Key key, const std::string& text) {
    // Without this return, Split would hand over one empty entry and CheckWeaponEntry would refuse
    // it for its lack of '^', although an empty text simply means no extra weapons.
    if (text.empty()) return;
    for (const std::string& entry : Split(text, '%')) CheckWeaponEntry(key, entry);
}

void CheckCardList(Key key, const std::string& text) {
    if (text.empty()) return;
    for (const std::string& id : Split(text, '%')) {
        if (!config::CardConfig::Current().ContainsKey(id)) Refuse(key, id, "names no card");
    }
}

// Accepts a whole decimal int and nothing else: "3x", " 3", "+3" and a number too large for int
// fail, while "-3" passes. Use value only when this returns true, since "3x" stores 3 before the
// test against the end fails.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

void CheckBottles(Key key, const std::string& text) {
    if (text.empty()) return;
    for (const std::string& entry : Split(text, '%')) {
        const std::vector<std::string> parts = Split(entry, '^');
        int times = 0;
        // The size test comes first, so ParseInt never indexes a missing part. "2^x" splits into
        // two parts and parses 2; "2" and "2^x^y" are refused. The sign of the count is not
        // checked.
        if (parts.size() != 2 || !ParseInt(parts[0], times)) Refuse(key, entry, "is not \"<levels left>^<potion id>\"");
        if (!config::BottleConfig::Current().ContainsKey(parts[1])) Refuse(key, entry, "names no potion");
    }
}

}  // namespace

// The skin part stays empty when the weapon has no skin controller or the controller has no row. A
// weapon without a table row falls back to its weaponConfig text as the name.
std::string EquipmentManager::GetWeaponSerialize(const weapons::BaseWeapon& w) {
    std::string skin;
    if (const auto* controller = w.GetComponent<WeaponSkinController>(); controller && controller->skinRow) {
        skin = controller->skinRow->ID;
    }
    return (w.weaponRow ? w.weaponRow->WeaponName : w.weaponConfig) + "^" + skin;
}

// A list that was never made and an empty one both give "". Every card in the list must be
// non-null and have a row.
std::string EquipmentManager::GetCardListSerialize(const std::optional<CardList>& list) {
    if (!list) return {};
    std::vector<std::string> ids;
    for (const auto& card : *list) ids.push_back(card->row->ID);
    return Join(ids, "%");
}

void EquipmentManager::Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const {
    // An empty filter function allows all keys. A key the filter rejects is not touched, so a
    // value already in the map stays; an allowed key is overwritten even with "".
    const auto put = [&](Key key, std::string value) {
        if (!allowed || allowed(static_cast<int>(key))) map[static_cast<int>(key)] = std::move(value);
    };
    const PropertyHolder* holder = propertyHolder();
    // A permanent shape change takes precedence over a timed one. It selects saved loadout 0, the
    // timed one loadout 1.
    const bool permanent = holder != nullptr && holder->isNeedSerializeTransform();
    const bool timed = !permanent && holder != nullptr && holder->isTmpTransform();
    const std::vector<std::string>* saved = nullptr;
    if ((permanent || timed) && weaponRowListBeforeTransformList) {
        saved = &(*weaponRowListBeforeTransformList)[permanent ? 0 : 1];
    }
    static const std::vector<std::string> kNothingSaved;
    // A changed shape with no saved loadouts is treated as an empty save. If saved stayed null,
    // the code below would write the weapons the character holds during the shape as its own.
    if ((permanent || timed) && saved == nullptr) saved = &kNothingSaved;
    const std::string hook = weaponHook + "^";

    // Key 1: a shape-changed character carries the weapon it had before the change.
    std::string main;
    // weaponIndex names the slot the pending weapon takes: 0 is the main weapon, 1 the first
    // extra, and the initial -1 none. The pending weapon wins over both the saved and the current
    // main weapon.
    if (weaponIndex == 0) {
        main = hook;
    } else if (saved != nullptr) {
        main = saved->empty() ? std::string() : saved->front();
    } else if (const weapons::BaseWeapon* w = weapon.Get()) {
        main = GetWeaponSerialize(*w);
    }
    put(Key::EquipmentManagerWeapon, main);
    put(Key::EquipmentManagerPickUpCard, GetCardListSerialize(pickUpCardList));
    put(Key::EquipmentManagerRewardCard, GetCardListSerialize(rewardCardList));
    put(Key::EquipmentManagerCardPackage, GetCardListSerialize(cardPackageList));

    // Key 3: the extras, with a pending reward weapon in its slot (or after the last).
    std::optional<std::vector<std::string>> extras;
    if (saved != nullptr) {
        // A save holding just the main weapon leaves extras unset, so a pending weapon is then
        // written by the last branch below.
        if (saved->size() > 1) extras.emplace(saved->begin() + 1, saved->end());
    } else if (extraWeaponList) {
        extras.emplace();
        for (const auto& ref : *extraWeaponList) {
            // References whose weapon is gone are skipped, so the slot numbers below count the
            // entries collected here, not positions in extraWeaponList.
            if (const weapons::BaseWeapon* w = ref.Get()) extras->push_back(GetWeaponSerialize(*w));
        }
    }
    std::string extraText;
    if (extras) {
        for (std::size_t k = 1; k <= extras->size(); ++k) {
            // Slot k is element k - 1. With weaponIndex 2 and extras A and B, the pending weapon
            // replaces B.
            if (static_cast<int>(k) == weaponIndex) (*extras)[k - 1] = hook;
        }
        // With weaponIndex 3 and two extras, the pending weapon is appended as the third; 5 would
        // put it in the same place. The cast to int matters: compared as unsigned, -1 would become
        // a huge value and an entry would be appended when nothing is pending.
        if (static_cast<int>(extras->size()) < weaponIndex) extras->push_back(hook);
        extraText = Join(*extras, "%");
    } else if (weaponIndex >= 1) {
        extraText = hook;
    }
    put(Key::EquipmentManagerExtraWeapon, extraText);

    std::vector<std::string> bottles;
    if (bottleSlots) {
        const buffs::PotionSlots& b = *bottleSlots;
        // The two lists are parallel, and the loop stops at the shorter one.
        for (std::size_t i = 0; i < b.bottleLeftTimesList.size() && i < b.bottleLeftList.size(); ++i) {
            bottles.push_back(std::to_string(b.bottleLeftTimesList[i]) + "^" + b.bottleLeftList[i]);
        }
    }
    put(Key::EquipmentManagerBottleUse, Join(bottles, "%"));
    put(Key::EquipmentManagerExtraWeaponMaxNum, std::to_string(extraWeaponMaxNum));
    const std::optional<std::vector<std::string>> potions = EquipmentServices::Get().CurPotion();
    put(Key::EquipmentManagerForginBottle, potions ? Join(*potions, "%") : std::string());
}

void EquipmentManager::DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) {
    // Gives nothing both for a key the filter rejects and for one absent from the map. An entry
    // that is present but empty comes back as "".
    const auto read = [&](Key key) -> std::optional<std::string> {
        if (allowed && !allowed(static_cast<int>(key))) return std::nullopt;
        const auto it = map.find(static_cast<int>(key));
        if (it == map.end()) return std::nullopt;
        return it->second;
    };
    std::array<std::string, 3> data;
    data[0] = read(Key::EquipmentManagerWeapon).value_or(std::string());
    data[1] = read(Key::EquipmentManagerPickUpCard).value_or(std::string());
    data[2] = read(Key::EquipmentManagerExtraWeapon).value_or(std::string());
    const PropertyHolder* holder = propertyHolder();
    EquipmentServices& services = EquipmentServices::Get();
    const int ownerId = holder != nullptr ? holder->OwnerPlayerId() : 0;
    // A player with no carried main weapon gets the loadout from the services. "W^s$A^%B^" splits
    // at the first '$' into main "W^s" and extras "A^%B^". Without a '$' the carried extras are
    // kept. This must run before the checks so that the substituted texts are checked as well.
    if (data[0].empty() && holder != nullptr && holder->isPlayer()) {
        const std::string setting = services.GetPlayerWeapon(ownerId);
        if (!setting.empty()) {
            const std::size_t dollar = setting.find('$');
            data[0] = setting.substr(0, dollar);
            if (dollar != std::string::npos) data[2] = setting.substr(dollar + 1);
        }
    }
    std::optional<std::string> forged = read(Key::EquipmentManagerForginBottle);
    // A carried text wins; the match's potions are taken only when it is missing or empty.
    if (!forged || forged->empty()) {
        const std::string fromMatch = services.GetPlayerForginBottle(ownerId);
        if (!fromMatch.empty()) forged = fromMatch;
    }
    std::optional<std::string> reward = read(Key::EquipmentManagerRewardCard);
    std::optional<std::string> packages = read(Key::EquipmentManagerCardPackage);
    std::optional<std::string> bottles = read(Key::EquipmentManagerBottleUse);

    // Everything is checked before anything is kept.
    if (!data[0].empty() && data[0] != "1^") CheckWeaponEntry(Key::EquipmentManagerWeapon, data[0]);
    CheckCardList(Key::EquipmentManagerPickUpCard, data[1]);
    CheckWeaponList(Key::EquipmentManagerExtraWeapon, data[2]);
    if (reward) CheckCardList(Key::EquipmentManagerRewardCard, *reward);
    if (packages) CheckCardList(Key::EquipmentManagerCardPackage, *packages);
    if (bottles) CheckBottles(Key::EquipmentManagerBottleUse, *bottles);

    // From here on there are only moves, so a refused text above leaves all these fields as they
    // were. A key that gave nothing clears its field instead of keeping the previous value.
    serializeData = std::move(data);
    ForginbottlrUseSerialize = std::move(forged);
    rewardCardSerialize = std::move(reward);
    cardPackgeSerialize = std::move(packages);
    bottleUseSerialize = std::move(bottles);
}

// Both lists grow together, which keeps index i of one matching index i of the other. Recording
// the same potion twice makes two entries.
void EquipmentManager::RecordBottle(int levelsLeft, const std::string& bottleId) {
    if (!bottleSlots) bottleSlots.emplace();
    bottleSlots->bottleLeftTimesList.push_back(levelsLeft);
    bottleSlots->bottleLeftList.push_back(bottleId);
}

// Needs a PropertyHolder on the object once there is text to use. The text is not cleared
// afterwards, so a second call uses the same potions again.
void EquipmentManager::AutoUseBottle() {
    if (!bottleUseSerialize || bottleUseSerialize->empty()) return;
    PropertyHolder& holder = *propertyHolder();
    const std::string text = *bottleUseSerialize;
    for (const std::string& entry : Split(text, '%')) {
        const std::vector<std::string> parts = Split(entry, '^');
        // Each entry is parsed again because the count is needed as a number; DeSerialize kept
        // only the text.
        int times = 0;
        if (parts.size() != 2 || !ParseInt(parts[0], times)) Refuse(Key::EquipmentManagerBottleUse, entry, "is not a potion");
        (void)EquipmentServices::Get().UseBottleOnce(holder, parts[1], times, true);
    }
}

// Asks the services afresh and overwrites the text DeSerialize stored, even with an empty one.
// Entries here are bare potion ids with no count, so they are split at '%' only.
void EquipmentManager::AutoUseForGinBottle() {
    PropertyHolder& holder = *propertyHolder();
    const std::string forged = EquipmentServices::Get().GetPlayerForginBottle(holder.OwnerPlayerId());
    ForginbottlrUseSerialize = forged;
    if (forged.empty()) return;
    for (const std::string& id : Split(forged, '%')) (void)EquipmentServices::Get().UseBottleOnce(holder, id, -100, false);
}

}  // namespace battle::equipment
