/*
 * Decides which keys of a character's data travel between levels and moves them between the
 * character's parts and a dictionary. Init turns the scene's entries into static rules shared by
 * all characters, so it has to run before Serialize or Deserialize for that scene. On writing, the
 * parts receive the rule as a callback; on reading, the dictionary is filtered first and the parts
 * see just the permitted values.
 */
#include "battle/characters/PlayerDataSerializeUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PlayerDataText.h"
#include "platform/engine/GameObject.h"

namespace battle {

namespace {

// A name's position is its SerializeKey value, and that number is also the dictionary key:
// PropertyHolderMoney is at 4, so its value is stored under 4. The order must match the enum, and
// inserting a name in the middle would change the meaning of the numbers after it.
constexpr std::array<std::string_view, 25> kKeyNames = {
    "CharacterHealthCurHp",
    "EquipmentManagerWeapon",
    "EquipmentManagerPickUpCard",
    "EquipmentManagerExtraWeapon",
    "PropertyHolderMoney",
    "BaseSkillControllerSkillHolder",
    "BaseAIControllerBehaviourTree",
    "NPCTalker",
    "TransformCharacterHealthCurHp",
    "TransformSkillRow",
    "BaseSkillControllerTransformSkillHolder",
    "PropertyHolderStar",
    "HolderScaleMul",
    "HolderBulletScaleMul",
    "EquipmentManagerRewardCard",
    "EquipmentManagerBottleUse",
    "PropertyHolderExp",
    "PropertyHolderDiamond",
    "PropertyHolderCrystal",
    "PropertyHolderNewYearMoney",
    "EquipmentManagerExtraWeaponMaxNum",
    "PropertyMaterial",
    "PropertyCardPackageEnergy",
    "EquipmentManagerCardPackage",
    "EquipmentManagerForginBottle",
};

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts are needed because std::tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsNpcKey(SerializeKey key) { return key == SerializeKey::BaseAIControllerBehaviourTree || key == SerializeKey::NPCTalker; }

// An entry may occur several times, each adding one key; duplicates merge in the set. An entry
// without a value is looked up as empty text, matches no name and throws.
std::set<SerializeKey> KeysOf(const std::vector<PlayerDataSerializeUtil::SceneEntry>& sceneData, std::string_view entry) {
    std::set<SerializeKey> keys;
    for (const auto& [name, value] : sceneData) {
        if (name != entry) continue;
        const std::string text = value.value_or(std::string());
        const std::optional<SerializeKey> key = PlayerDataSerializeUtil::KeyNamed(text);
        if (!key) throw std::invalid_argument(std::string(entry) + ": \"" + text + "\" names no carried key");
        keys.insert(*key);
    }
    return keys;
}

}  // namespace

std::optional<SerializeKey> PlayerDataSerializeUtil::KeyNamed(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (SameIgnoringCase(kKeyNames[i], name)) return static_cast<SerializeKey>(i);
    }
    return std::nullopt;
}

void PlayerDataSerializeUtil::Init(const std::vector<SceneEntry>& sceneData) {
    const auto has = [&sceneData](std::string_view key) {
        return std::any_of(sceneData.begin(), sceneData.end(), [key](const SceneEntry& e) { return e.first == key; });
    };
    const bool noHolderData = has("NoSerializePropertyHolderData");
    // Both sets are built in locals because KeysOf may throw; the static rules are assigned after
    // both calls have succeeded.
    std::set<SerializeKey> serialize = KeysOf(sceneData, "PropertyHolderSerialize");
    std::set<SerializeKey> noSerialize = KeysOf(sceneData, "PropertyHolderNoSerialize");
    if (noHolderData) {
        // These join the keys the scene names itself. PropertyHolderNoSerialize still wins: a
        // scene that lists PropertyHolderStar there keeps the stars behind even though the key is
        // inserted here.
        serialize.insert({SerializeKey::PropertyHolderStar, SerializeKey::PropertyHolderDiamond,
                          SerializeKey::PropertyHolderCrystal, SerializeKey::PropertyMaterial});
    }
    isSerialize_ = !noHolderData;
    specialSerializeSet_ = std::move(serialize);
    specialNoSerializeSet_ = std::move(noSerialize);
    // A scene without the holder's data gets "NoSerializeNPC" added to its data.
    noSerializeNPC_ = noHolderData || has("NoSerializeNPC");
}

void PlayerDataSerializeUtil::Clean() {
    isSerialize_ = false;
    specialSerializeSet_.clear();
    specialNoSerializeSet_.clear();
}

// For the two NPC keys the NPC flag alone decides, and neither set is consulted. For other keys
// exclusion beats inclusion.
bool PlayerDataSerializeUtil::CheckNeedSerialize(SerializeKey key) {
    if (IsNpcKey(key)) return !noSerializeNPC_;
    return (isSerialize_ || specialSerializeSet_.count(key) != 0) && specialNoSerializeSet_.count(key) == 0;
}

// Unlike the writing rule, the exclusion set also applies to NPC keys here, and an NPC key can
// pass through isSerialize_ or the inclusion set. True with empty data means the key may be read
// but the dictionary has no value for it.
bool PlayerDataSerializeUtil::CheckNeedDeserialize(SerializeKey key, const PlayerDataMap& dic, std::optional<std::string>& data) {
    data.reset();
    if (specialNoSerializeSet_.count(key) != 0) return false;
    if (!((IsNpcKey(key) && !noSerializeNPC_) || isSerialize_ || specialSerializeSet_.count(key) != 0)) return false;
    if (const auto it = dic.find(static_cast<int>(key)); it != dic.end()) data = it->second;
    return true;
}

std::string PlayerDataSerializeUtil::Serialize(engine::GameObject& character, PlayerDataMap* carried) {
    PlayerDataMap fresh;
    // A reference to the caller's dictionary, not a copy, so the parts overwrite their keys among
    // the older entries and the returned text covers both.
    PlayerDataMap& dic = carried ? *carried : fresh;
    // CheckNeedSerialize is overloaded, so the lambda picks the SerializeKey version.
    const auto allowed = [](SerializeKey key) { return CheckNeedSerialize(key); };
    if (const auto* holder = character.GetComponent<PropertyHolder>()) holder->Serialize(dic, allowed);
    if (const auto* health = character.GetComponent<CharacterHealth>()) health->Serialize(dic, allowed);
    return SerializePlayerData(dic);
}

void PlayerDataSerializeUtil::Deserialize(engine::GameObject& character, const PlayerDataMap* dic) {
    if (!dic) return;
    // Holds the permitted keys that have a value; dic itself is not changed. Both parts receive
    // this same map, even when it is empty.
    PlayerDataMap read;
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        std::optional<std::string> data;
        if (CheckNeedDeserialize(static_cast<SerializeKey>(i), *dic, data) && data) read[static_cast<int>(i)] = *data;
    }
    if (auto* holder = character.GetComponent<PropertyHolder>()) holder->DeSerialize(read);
    // Before the health's start, so that a carried HP stays.
    if (auto* health = character.GetComponent<CharacterHealth>()) health->DeSerialize(read);
}

}  // namespace battle
