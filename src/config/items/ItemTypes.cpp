/*
 * Maps an item type code to its config table through two switches over the same seven codes, one
 * giving the table's name and the other looking the key up in that table. The two must list the
 * same codes: one added to ItemTypeTable alone would make ItemExists answer false for every key of
 * it.
 */
#include "config/items/ItemTypes.h"

#include "config/core/ConfigError.h"
#include "config/tables/ConfigTables.h"

namespace config {

std::string_view ItemTypeTable(int itemType, std::string_view configId) {
  // The cast accepts any int, so a code such as 0 or 8 matches no case and leaves the switch for
  // the throw below.
  switch (static_cast<ItemType>(itemType)) {
    case ItemType::Weapon: return WeaponConfig::Name;
    case ItemType::Gold: return GoldConfig::Name;
    case ItemType::Card: return CardConfig::Name;
    case ItemType::SkillHolder: return SkillHolderConfig::Name;
    case ItemType::Bottle: return BottleConfig::Name;
    case ItemType::MaterialFall: return MaterialFallConfig::Name;
    case ItemType::CardPackage: return NewCardPackageConfig::Name;
  }
  throw ConfigError("没有此类型的type：" + std::to_string(itemType) + " configId：" + std::string(configId));
}

bool ItemExists(int itemType, std::string_view configId) {
  switch (static_cast<ItemType>(itemType)) {
    case ItemType::Weapon: return WeaponConfig::Current().ContainsKey(configId);
    case ItemType::Gold: return GoldConfig::Current().ContainsKey(configId);
    case ItemType::Card: return CardConfig::Current().ContainsKey(configId);
    case ItemType::SkillHolder: return SkillHolderConfig::Current().ContainsKey(configId);
    case ItemType::Bottle: return BottleConfig::Current().ContainsKey(configId);
    case ItemType::MaterialFall: return MaterialFallConfig::Current().ContainsKey(configId);
    case ItemType::CardPackage: return NewCardPackageConfig::Current().ContainsKey(configId);
  }
  ItemTypeTable(itemType, configId);  // throws the dispatcher's message
  return false;
}

}  // namespace config
