#pragma once
// The in-level item type codes: how loot, chest, shop, reward and prize rows name an item beside
// its key, and the table each code names.

#include <string>
#include <string_view>

namespace config {

enum class ItemType : int {
  Weapon = 1,          // WeaponConfig
  Gold = 2,            // GoldConfig
  Card = 3,            // CardConfig
  SkillHolder = 4,     // SkillHolderConfig
  Bottle = 5,          // BottleConfig
  MaterialFall = 6,    // MaterialFallConfig
  CardPackage = 7,     // NewCardPackageConfig
};

// The table of a code; throws ConfigError "没有此类型的type：{0} configId：{1}" for any other code.
std::string_view ItemTypeTable(int itemType, std::string_view configId);

// Whether the table of the code holds the key (the table must be loaded).
bool ItemExists(int itemType, std::string_view configId);

}  // namespace config
