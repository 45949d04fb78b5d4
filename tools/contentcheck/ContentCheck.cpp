/*
 * Checks the game's content for broken links and reports each one as a Finding instead of stopping
 * at the first. CheckContent loads the registered config tables from assets/Config, indexes the
 * asset files once, and then compares cells with table keys, file names and controller names; a
 * table that did not load is left out of the later checks. The references, list groups and row
 * demands come in as arguments, and GameReferences, GameListGroups and GameCodeControllers supply
 * the game's own sets. CheckControllers runs apart from that, reading the tables it needs itself.
 * Describe turns a finding into one line of text.
 */
#include "ContentCheck.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "config/core/CsvParser.h"
#include "config/core/IConfig.h"
#include "config/tables/ConfigRegistry.h"

#include <nlohmann/json.hpp>

namespace contentcheck {
namespace {

namespace fs = std::filesystem;

// Each row reads: table, column, kind of target and, for Target::Table, the table whose rows the
// cell names. A fifth value picks a target column other than the key. A column may stand here more
// than once, and each row is checked by itself: BigMapConfig's SceneName must be both a scene file
// and a SceneConfig row. Table and column names must match the registry exactly, because
// CheckContent throws on an unknown one. Controller columns whose names match the pattern in
// GameReferences are added there and need no row here.
constexpr Reference kGameReferences[] = {
    {"AIBornConfig", "AIPrefabName", Target::Template},
    {"AIBornConfig", "AddCard", Target::Table, "CardConfig"},
    {"AIBornConfig", "SpecialBehaviourTree", Target::Tree},
    {"AnniversaryRewardConfig", "MoneyType", Target::Table, "MaterialConfig"},
    {"AnniversarySignConfig", "RewardItemStr", Target::Table, "NewTreasureConfig"},
    {"BigAIBornConfig", "AddAIBossConfig", Target::Table, "BigAIBornItemConfig"},
    {"BigAIBornConfig", "BigAIBornItemConfig", Target::Table, "BigAIBornItemConfig"},
    {"BigAIBornItemConfig", "PrefabName", Target::Template},
    {"BigAIBornItemConfig", "SpecialBehaviourTree", Target::Tree},
    {"BigMapConfig", "SceneName", Target::Scene},
    {"BigMapConfig", "SceneName", Target::Table, "SceneConfig"},
    {"BigMapIntroduceConfig", "BigMapSceneName", Target::Scene},
    {"BigMapTypeCardRandomConfig", "CardRewardRandomConfig", Target::Table, "CardRewardRandomConfig"},
    {"BottleConfig", "AddBuffSkill", Target::Table, "BuffSkillConfig"},
    {"BottleConfig", "EffectArray", Target::Template},
    {"BottleConfig", "PrefabName", Target::Template},
    {"BottleConfig", "Skill", Target::Table, "SkillConfig"},
    {"BuffSkillConfig", "AddBloodEffect", Target::Template},
    {"BuffSkillConfig", "AmendBuffId", Target::Table, "BuffSkillConfig"},
    {"BuffSkillConfig", "ClearBuffSkill", Target::Table, "BuffSkillConfig"},
    {"BuffSkillConfig", "Effect", Target::Template},
    {"BuffSkillConfig", "EffectPrefab", Target::Template},
    {"BuffSkillConfig", "ExtraBuffSkill", Target::Table, "BuffSkillConfig"},
    {"BuffSkillConfig", "HitTriggerBuffSkill", Target::Table, "BuffSkillConfig"},
    {"BuffSkillConfig", "HitEffect", Target::Template},
    {"BuffSkillConfig", "NewSkill", Target::Table, "SkillHolderConfig"},
    {"BuffSkillConfig", "OldSkill", Target::Table, "SkillHolderConfig"},
    {"BuffSkillConfig", "TransformEffect", Target::Template},
    {"BuffSkillConfig", "UISingleAnimator", Target::Controller},
    {"BulletConfig", "BuffSkill", Target::Table, "BuffSkillConfig"},
    {"BulletConfig", "OnDestroySkill", Target::Table, "SkillConfig"},
    {"BulletConfig", "OnHitPropertySkill", Target::Table, "SkillConfig"},
    {"BulletConfig", "OnHitStaticObjSkill", Target::Table, "SkillConfig"},
    {"BulletConfig", "PrefabName", Target::Template},
    {"BulletConfig", "Skill", Target::Table, "SkillConfig"},
    {"CardComboConfig", "BuffSkill", Target::Table, "BuffSkillConfig"},
    {"CardComboConfig", "CardConfig", Target::Table, "CardConfig"},
    {"CardComboConfig", "WeaponConfig", Target::Table, "WeaponConfig"},
    {"CardConfig", "BuffSkill", Target::Table, "BuffSkillConfig"},
    {"CardConfig", "PrefabPath", Target::Template},
    {"CardPackageConfig", "CardConfig", Target::Table, "CardConfig"},
    {"CardPackageConfig", "SpecialCharacterConfig", Target::Table, "CardPackageConfig"},
    {"CardRewardConfig", "SpecialCharacterConfig", Target::Table, "CardRewardConfig"},
    {"CardRewardRandomConfig", "CardRewardConfig", Target::Table, "CardRewardConfig"},
    {"DailySignConfig", "RewardItemStr", Target::Table, "NewTreasureConfig"},
    {"DeepDarkMapConfig", "ID", Target::Scene},
    {"DeepDarkMapConfig", "ID", Target::Table, "SceneConfig"},
    {"FactorConfig", "EnemyCard", Target::Table, "CardConfig"},
    {"FactorConfig", "EnemyStaticCard", Target::Table, "CardConfig"},
    {"FactorConfig", "PlayerCard", Target::Table, "CardConfig"},
    {"ForgingConfig", "ForgingDrawingsID", Target::Table, "MaterialConfig"},
    {"GameTypeRewardIntroduceConfig", "GetMaterial", Target::Table, "MaterialConfig"},
    {"GoldConfig", "PrefabName", Target::Template},
    {"GoldFallConfig", "Gold", Target::Table, "GoldConfig"},
    {"LauncherConfig", "BulletPath", Target::Template},
    {"LauncherConfig", "LauncherPath", Target::Template},
    {"LevelConfig", "CardConfig1", Target::Table, "CardConfig"},
    {"LogInPosterConfig", "giftPackID", Target::Table, "GiftpackConfig"},
    {"LongBigMapConfig", "BigMap", Target::Scene},
    // The route panel finds a big map's title by its exact scene name.
    {"LongBigMapConfig", "BigMap", Target::Table, "BigMapIntroduceConfig", "BigMapSceneName"},
    {"LongBigMapConfig", "BigMapPathAsset", Target::PathAsset},
    {"LongBigMapConfig", "SceneName", Target::Scene},
    {"LongBigMapConfig", "SceneName", Target::Table, "SceneConfig"},
    {"MaterialFallConfig", "BottleConfig", Target::Table, "BottleConfig"},
    {"MaterialFallConfig", "MaterialConfig", Target::Table, "MaterialConfig"},
    {"MaterialFallConfig", "PrefabPath", Target::Template},
    {"NewCardPackageConfig", "MaterialConfig", Target::Table, "MaterialConfig"},
    {"NewCardPackageConfig", "MutuallyExclusiveCard", Target::Table, "CardConfig"},
    {"NewCardPackageConfig", "NewCardTypeConfig", Target::Table, "NewCardTypeConfig"},
    {"NewCardPoolConfig", "NewCardGiveCardConfig", Target::Table, "NewCardGiveCardConfig"},
    {"NewDeepDarkConfig", "CardConfig", Target::Table, "CardConfig"},
    {"NewDeepDarkConfig", "NewTreasureConfig", Target::Table, "NewTreasureConfig"},
    {"NewDeepDarkConfig", "PlayerCardConfig", Target::Table, "CardConfig"},
    {"NewHunterConfig", "NewHunterItemConfig", Target::Table, "NewHunterItemConfig"},
    {"NewHunterConfig", "NewTreasureConfig", Target::Table, "NewTreasureConfig"},
    {"NewHunterConfig", "UnlockItemConfig", Target::Table, "UnlockItemConfig"},
    {"NewTowerConfig", "CardConfig", Target::Table, "CardConfig"},
    {"NewTowerConfig", "NewTreasureConfig", Target::Table, "NewTreasureConfig"},
    {"NewTowerConfig", "PlayerCardConfig", Target::Table, "CardConfig"},
    {"NewTreasureConfig", "NewTreasureItemConfig", Target::Table, "NewTreasureItemConfig"},
    {"OutsideShopConfig", "CostMaterial1", Target::Table, "MaterialConfig"},
    {"OutsideShopConfig", "CostMaterial2", Target::Table, "MaterialConfig"},
    {"OutsideShopConfig", "OutsideShopItemConfig", Target::Table, "OutsideShopItemConfig"},
    {"PetAdditionConfig", "PetAddition", Target::Table, "PropertyAdditionConfig"},
    {"PetAdditionConfig", "PropertyAddition", Target::Table, "PropertyAdditionConfig"},
    {"PetConfig", "SkillConfig", Target::Table, "SkillConfig"},
    {"PetSigilConfig", "ForgeTarget", Target::Table, "PetSigilConfig"},
    {"PetSigilConfig", "PetCard", Target::Table, "CardConfig"},
    {"PetSigilConfig", "PlayerCard", Target::Table, "CardConfig"},
    {"PrefabInitConfig", "BasePrefabName", Target::Template},
    {"PrefabInitConfig", "OtherCreatePrefabPath", Target::Template},
    {"PrefabInitConfig", "Value17", Target::Table, "TalkSelfConfig"},
    {"PrefabInitConfig", "Value18", Target::Tree},
    {"PrefabInitConfig", "Value4", Target::Controller},
    {"PrefabInitConfig", "Value22", Target::Table, "SkinConfig"},
    {"PrefabInitConfig", "Value5", Target::Tree},
    {"PrefabInitConfig", "Value6", Target::Tree},
    {"PrefabInitConfig", "Value7", Target::Table, "NPCTalkConfig"},
    {"PrefabInitConfig", "Value9", Target::Table, "PropertyAdditionConfig"},
    {"PropertyAdditionConfig", "AutoUseSkillOnBornOverride", Target::Table, "SkillConfig"},
    {"PropertyAdditionConfig", "BaseCard", Target::Table, "CardConfig"},
    {"PropertyAdditionConfig", "BaseWeaponOverride", Target::Table, "WeaponConfig"},
    {"PropertyAdditionConfig", "SkillHolderAccumlateSkillHook", Target::Table, "SkillConfig"},
    {"PropertyAdditionConfig", "SkillHolderOverride", Target::Table, "SkillHolderConfig"},
    {"PropertyAdditionConfig", "SkillHolderSkillConditionalHook", Target::Table, "SkillConditionConfig"},
    {"PropertyAdditionConfig", "SkillHolderSkillHook", Target::Table, "SkillConfig"},
    {"PropertyAdditionConfig", "TalentCard", Target::Table, "CardConfig"},
    {"PropertyConfig", "AutoUseSkillOnBorn", Target::Table, "SkillConfig"},
    {"PropertyConfig", "AutoUseSkillOnDead", Target::Table, "SkillConfig"},
    {"PropertyConfig", "BaseCard", Target::Table, "CardConfig"},
    {"PropertyConfig", "BaseSkillHolder", Target::Table, "SkillHolderConfig"},
    {"PropertyConfig", "BaseWeapon", Target::Table, "WeaponConfig"},
    {"PropertyConfig", "DestroyEffect", Target::Template},
    {"PropertyConfig", "FallDirectly", Target::Table, "FallDirectlyConfig"},
    {"PropertyConfig", "FollowEffect", Target::Template},
    {"PropertyConfig", "GoldFall", Target::Table, "GoldFallConfig"},
    {"PropertyConfig", "TalentCard", Target::Table, "CardConfig"},
    {"PropertyConfig", "TreasureFall", Target::Table, "TreasureFallConfig"},
    {"PropertyStrengthenConfig", "PropertyAdditionConfig", Target::Table, "PropertyAdditionConfig"},
    {"ReplacerRewardConfig", "CardConfig", Target::Table, "CardConfig"},
    {"ReplacerRewardConfig", "MergeCardID", Target::Table, "CardConfig"},
    {"ReplacerRewardConfig", "NeedMergeBuff", Target::Table, "BuffSkillConfig"},
    {"SatisfiedConfig", "AddBuffSkill", Target::Table, "BuffSkillConfig"},
    {"SceneConfig", "ID", Target::Scene},
    {"SceneReplaceConfig", "ID", Target::Scene},
    {"SceneReplaceConfig", "SceneReplaceItemConfig", Target::Table, "SceneReplaceItemConfig"},
    {"SceneReplaceItemConfig", "NewAIBornConfig", Target::Table, "AIBornConfig"},
    {"SceneReplaceItemConfig", "NewBigAIBornConfig", Target::Table, "BigAIBornConfig"},
    {"SceneReplaceItemConfig", "NewCharacterPrefabInit", Target::Template},
    {"SceneReplaceItemConfig", "OldAIBornConfig", Target::Table, "AIBornConfig"},
    {"SceneReplaceItemConfig", "OldBigAIBornConfig", Target::Table, "BigAIBornConfig"},
    {"SceneReplaceItemConfig", "OldCharacterPrefabInit", Target::Template},
    {"ShipEffectConfig", "ShipItemEffectID", Target::Table, "ShipBodyEffectConfig"},
    {"ShopRandomConfig", "ShopConfig", Target::Table, "ShopConfig"},
    {"SkillAdditionConfig", "AddBloodEffect", Target::Template},
    {"SkillConfig", "AddBloodAddBuffSkillToHit", Target::Table, "BuffSkillConfig"},
    {"SkillConfig", "AddBloodEffect", Target::Template},
    {"SkillConfig", "AddBuffSkillToHit", Target::Table, "BuffSkillConfig"},
    {"SkillConfig", "BottleName", Target::Table, "BottleConfig"},
    {"SkillConfig", "BuffSkillName", Target::Table, "BuffSkillConfig"},
    {"SkillConfig", "CreatePrefabName", Target::Template},
    {"SkillConfig", "Effect", Target::Template},
    {"SkillConfig", "ExtraSkill", Target::Table, "SkillConfig"},
    {"SkillConfig", "FallDirectly", Target::Table, "FallDirectlyConfig"},
    {"SkillConfig", "FollowEffect", Target::Template},
    {"SkillConfig", "HitEffect", Target::Template},
    {"SkillConfig", "InEffect", Target::Template},
    {"SkillConfig", "GoldFall", Target::Table, "GoldFallConfig"},
    {"SkillConfig", "Launcher", Target::Table, "LauncherConfig"},
    {"SkillConfig", "OutEffect", Target::Template},
    {"SkillConfig", "OutUseSkill", Target::Table, "SkillConfig"},
    {"SkillConfig", "SkillAddition", Target::Table, "SkillAdditionConfig"},
    {"SkillConfig", "TransformEffect", Target::Template},
    {"SkillConfig", "TreasureFall", Target::Table, "TreasureFallConfig"},
    {"SkillConfig", "UseSkill", Target::Table, "SkillConfig"},
    {"SkillContainerConfig", "AccumlateEffect", Target::Template},
    {"SkillContainerConfig", "AccumlateSkill", Target::Table, "SkillConfig"},
    {"SkillContainerConfig", "Skill", Target::Table, "SkillConfig"},
    {"SkillContainerConfig", "SkillConditionName", Target::Table, "SkillConditionConfig"},
    {"SkillHolderConfig", "SkillContainerName", Target::Table, "SkillContainerConfig"},
    {"StaticSceneObjConfig", "DestroyEffect", Target::Template},
    {"StaticSceneObjConfig", "FallDirectly", Target::Table, "FallDirectlyConfig"},
    {"StaticSceneObjConfig", "GoldFall", Target::Table, "GoldFallConfig"},
    {"StaticSceneObjConfig", "TreasureFall", Target::Table, "TreasureFallConfig"},
    {"TalentConfig", "ConflictTalent", Target::Table, "TalentConfig"},
    {"TalentConfig", "NeedTalent", Target::Table, "TalentConfig"},
    {"TalentConfig", "PropertyAddition", Target::Table, "PropertyAdditionConfig"},
    {"TalentPageConfig", "TalentID", Target::Table, "TalentConfig"},
    {"TimeLevelConfig", "CardConfig1", Target::Table, "CardConfig"},
    {"TrapConfig", "KeepSkillHolder", Target::Table, "SkillHolderConfig"},
    {"TrapConfig", "SkillHolder", Target::Table, "SkillHolderConfig"},
    {"TrapConfig", "SkillHolderOnDestroy", Target::Table, "SkillHolderConfig"},
    {"TrapConfig", "StaticSceneObj", Target::Table, "StaticSceneObjConfig"},
    {"TreasureConfig", "PrefabName", Target::Template},
    {"TreasureFallConfig", "Treasure", Target::Table, "TreasureConfig"},
    {"WeaponConfig", "BaseCard", Target::Table, "CardConfig"},
    {"WeaponConfig", "PrefabName", Target::Template},
    {"WeaponConfig", "SkillHolder", Target::Table, "SkillHolderConfig"},
};

// Used on both sides of the scene, template, tree and path asset lookups, so those ignore case;
// lowering one side alone would make names with capitals miss.
std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// List types count too, since the answer is about the single entries: an int[] column's "3;5" is
// compared entry by entry as ints.
bool IsIntColumn(config::ColumnType type) {
  using config::ColumnType;
  return type == ColumnType::Int || type == ColumnType::Long || type == ColumnType::Byte ||
         type == ColumnType::IntList || type == ColumnType::LongList || type == ColumnType::ByteList;
}

bool IsListColumn(config::ColumnType type) {
  using config::ColumnType;
  // Rests on the order of the ColumnType enumerators: whatever stands at IntList or after it
  // counts as a list, so a new single-value type has to be declared before IntList.
  return type >= ColumnType::IntList;
}

// An int cell as the table reads it (white space around, optional sign), so " 7" and "+7" find
// key 7; a cell that does not read stays as written (the load has reported it).
std::string IntText(std::string_view cell) {
  while (!cell.empty() && std::isspace(static_cast<unsigned char>(cell.front()))) cell.remove_prefix(1);
  while (!cell.empty() && std::isspace(static_cast<unsigned char>(cell.back()))) cell.remove_suffix(1);
  // std::from_chars accepts a leading minus but no plus, so the plus has to go first.
  if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // The whole cell must be used up. "7a" stops at the "a" and comes back as "7a", and a number too
  // large for long long also comes back as text, so neither can be mistaken for another key.
  if (ec != std::errc() || end != cell.data() + cell.size()) return std::string(cell);
  // Writing the number anew gives one spelling per value: "007" and "7" both become "7". Key sets
  // and looked-up values both pass through here, which is what lets them be compared as strings.
  return std::to_string(value);
}

// Returns nullopt when the file cannot be opened, while an empty file gives an empty string, so
// callers can tell a missing table text from an empty one. Binary mode keeps the bytes as they are
// on disk.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One registered table during a CheckContent run. If its text is missing or fails to load, loaded
// stays false and rows and keys stay empty, so test loaded before reading an absent key as a
// broken reference.
struct LoadedTable {
  const config::ConfigTableEntry* entry = nullptr;
  // The cells as text, as the CSV parser gives them, so findings can quote what stands in the
  // table.
  config::CsvRows rows;
  // First cells of the rows, brought to IntText's form when the key column is an int type.
  // std::less<> allows lookups by string_view without building a string.
  std::set<std::string, std::less<>> keys;
  bool loaded = false;
};

// The index serves both for the table's column list and for the cells of a parsed row, as the two
// share one order. It is -1 for an unknown name; callers must test that before casting to size_t.
int ColumnIndex(const config::ConfigTableEntry& entry, std::string_view column) {
  const auto columns = entry.columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == column) return static_cast<int>(i);
  }
  return -1;
}


// A big map's path asset holds its layouts; another asset (the terms, say) is no path.
bool IsPathAsset(const fs::path& file) {
  const auto text = ReadFile(file);
  if (!text) return false;
  // With exceptions turned off, malformed JSON gives a discarded value, for which is_object is
  // false, so an .asset file in some other format simply counts as no path asset.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  return j.is_object() && j.contains("pathDataList") && j["pathDataList"].is_array();
}

// Dotted asset paths (lower case) of the files under assets/, as the content builder names them:
// templates keep their extension, tree files are named with ".asset".
struct AssetIndex {
  std::set<std::string> scenes;
  std::set<std::string> templates;
  std::set<std::string> trees;
  std::set<std::string> pathAssets;
  // The view registers these by their exact path, and looks them up the same way.
  std::set<std::string, std::less<>> controllers;

  // Walks the asset tree once and sorts the files into the sets by extension and top folder.
  // Errors of the walk go into ec and end the loop instead of throwing, so a missing assets folder
  // leaves the file sets empty and the references into them are then reported as findings.
  explicit AssetIndex(const fs::path& assets) : controllers(ViewControllers(assets)) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const fs::path rel = it->path().lexically_relative(assets);
      // The first path component below assets/; for a file lying directly in assets/ that is the
      // file's own name.
      const std::string top = rel.begin()->string();
      if (top == "Scenes" && rel.extension() == ".scene") {
        // Scenes are known by bare file name, without folders: Scenes/Forest/Camp1.scene is
        // entered as "camp1". The continue keeps them out of the dotted names below.
        scenes.insert(Lower(rel.stem().string()));
        continue;
      }
      std::string dotted = "Assets.Resources";
      // The extension is taken off before the parts are joined, because the name may need a
      // different one at its end. Effects/Fire/Hit.prefab becomes
      // "Assets.Resources.Effects.Fire.Hit", then gets ".prefab" and is stored in lower case.
      fs::path withoutExtension = rel;
      withoutExtension.replace_extension();
      for (const auto& part : withoutExtension) dotted += "." + part.string();
      if (rel.extension() == ".prefab") templates.insert(Lower(dotted + ".prefab"));
      // Trees lie on disk as .json but cells name them with ".asset": AITree/Boss/Golem.json is
      // stored as "assets.resources.aitree.boss.golem.asset".
      if (top == "AITree" && rel.extension() == ".json") trees.insert(Lower(dotted + ".asset"));
      // The extension is tested first, so that just the .asset files are opened and parsed.
      if (rel.extension() == ".asset" && IsPathAsset(it->path())) pathAssets.insert(Lower(dotted + ".asset"));
    }
  }
};

// The noun for "names no ..." in a finding; for a table target it is the table's own name. The
// switch has no default, so a compiler that checks enum switches can point out a newly added
// Target.
std::string_view TargetName(const Reference& ref) {
  switch (ref.target) {
    case Target::Table:
      return ref.targetTable;
    case Target::Scene:
      return "scene";
    case Target::Template:
      return "template";
    case Target::Tree:
      return "behaviour tree";
    case Target::Controller:
      return "animator controller";
    case Target::PathAsset:
      return "big map path asset";
  }
  return "";
}

}  // namespace

// The controllers the view registers, by their exact names: the object looks', one
// "Character/<row>" per character look and the names of its skins.
std::set<std::string, std::less<>> ViewControllers(const fs::path& assets) {
  // Both files feed one set, so a name found in both counts once. A file that is missing or is not
  // a JSON object adds nothing, and the references to its controllers then show up as findings.
  std::set<std::string, std::less<>> names;
  if (const auto looks = ReadFile(assets / "View" / "ObjectLooks.json")) {
    const nlohmann::json j = nlohmann::json::parse(*looks, nullptr, false);
    if (j.is_object()) {
      // A missing "controllers" key falls back to an empty array. Entries without a string "name"
      // are passed over.
      for (const auto& c : j.value("controllers", nlohmann::json::array())) {
        if (c.is_object() && c.contains("name") && c["name"].is_string()) names.insert(c["name"].get<std::string>());
      }
    }
  }
  if (const auto looks = ReadFile(assets / "View" / "Looks.json")) {
    const nlohmann::json j = nlohmann::json::parse(*looks, nullptr, false);
    if (j.is_object() && j.contains("characters") && j["characters"].is_object()) {
      for (const auto& [row, look] : j["characters"].items()) {
        // Entered before the skins are looked at, so a character without any skins still has its
        // own controller. For a row "Knight" with a skin key "K2", the set gains
        // "Character/Knight" and "K2", the skin without a prefix.
        names.insert("Character/" + row);
        if (!look.is_object() || !look.contains("skins") || !look["skins"].is_object()) continue;
        for (const auto& [skin, entry] : look["skins"].items()) names.insert(skin);
      }
    }
  }
  return names;
}

// The fixed rows above plus those found by column name, built on the first call and kept in a
// static, so the returned span stays valid for later callers.
std::span<const Reference> GameReferences() {
  static const std::vector<Reference> all = [] {
    std::vector<Reference> out(std::begin(kGameReferences), std::end(kGameReferences));
    for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
      for (const config::ColumnInfo& column : entry.columns()) {
        // Picks up controller columns by their names, so a new table with such a column is checked
        // without an edit here. "AnimatorPath" matches; "AnimatorName" does not, as it lacks the
        // ending. The search respects case. Listing a matching column in kGameReferences as a
        // Controller too would report each broken cell twice.
        if (column.name.find("Animat") != std::string_view::npos && column.name.ends_with("Path")) {
          out.push_back({entry.name, column.name, Target::Controller});
        }
      }
    }
    return out;
  }();
  return all;
}

// Columns of one table whose lists run in parallel: entry n of each belongs to the same offer, so
// the lists in a row must be equally long. The first column named sets the length that the others
// are measured against.
std::span<const ListGroup> GameListGroups() {
  // An exchange activity's offers: the award (type, key, count) and the price (money type, amount).
  static const std::vector<ListGroup> groups = {
      {"TaskConfig", {"Type", "Config", "Num", "NeedNumType", "NeedNum"}},
  };
  return groups;
}

// Trouble in the content becomes a finding, while a table or column name in the arguments that the
// registry does not know throws std::logic_error, since that is a mistake in the check's own
// setup. Findings come in the order of the steps: loading, list groups, references, required rows,
// filled tables, invariants. Row numbers count from 1, and 0 stands for the table as a whole.
std::vector<Finding> CheckContent(const fs::path& assets, std::span<const Reference> references,
                                  std::span<const ListGroup> groups, std::span<const RequiredRow> required,
                                  std::span<const RequiredRow> filled) {
  std::vector<Finding> findings;
  // Filled completely by the first loop and not added to afterwards. The later steps hold
  // references and pointers to its elements.
  std::map<std::string, LoadedTable, std::less<>> tables;
  for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
    // The entry is made before the text is read, so a table with a missing file is still known to
    // find below, just not loaded.
    LoadedTable& table = tables[std::string(entry.name)];
    table.entry = &entry;
    const fs::path file = assets / "Config" / (std::string(entry.name) + ".txt");
    const auto text = ReadFile(file);
    if (!text) {
      findings.push_back({std::string(entry.name), 0, "", "", "no table text " + file.string(), ""});
      continue;
    }
    try {
      // The table's own loader runs first; if it throws, the raw rows are not parsed and the table
      // stays out of the later checks. The text is then parsed a second time into plain cells,
      // because the checks compare and quote text.
      entry.loadInstance(*text);
      table.rows = config::CsvParser2::Parse(*text);
      // Set last, once both the loader and the parser have succeeded.
      table.loaded = true;
    } catch (const std::exception& e) {
      // The instance can be null, and then the finding carries row 0 and speaks of the table as a
      // whole.
      const int row = entry.instance() ? entry.instance()->FailedLoadRow() : 0;
      findings.push_back({std::string(entry.name), row, "", "", std::string("does not load: ") + e.what(), ""});
      continue;
    }
    const bool intKey = IsIntColumn(entry.columns()[0].type);
    for (const config::CsvRow& row : table.rows) {
      // Int keys are stored in IntText's form: a key cell " 7" is kept as "7", and a reference
      // written "+7" finds it. A row without cells adds no key, and equal keys fall together in
      // the set.
      if (!row.empty()) table.keys.insert(intKey ? IntText(row[0]) : row[0]);
    }
  }

  const AssetIndex index(assets);
  // Throws for an unknown name, where operator[] on the map would quietly add an empty table.
  const auto find = [&](std::string_view name) -> LoadedTable& {
    const auto it = tables.find(name);
    if (it == tables.end()) throw std::logic_error("content check: no table " + std::string(name));
    return it->second;
  };
  for (const ListGroup& group : groups) {
    LoadedTable& table = find(group.table);
    // Holds the same order as group.columns, so index c below serves both for the cell and for the
    // column's name. The columns are looked up before the loaded test, so a wrong name throws even
    // when the table's text is missing.
    std::vector<int> columns;
    for (const std::string_view name : group.columns) {
      const int column = ColumnIndex(*table.entry, name);
      if (column < 0 || !IsListColumn(table.entry->columns()[static_cast<size_t>(column)].type)) {
        throw std::logic_error("content check: no list column " + std::string(group.table) + "." + std::string(name));
      }
      columns.push_back(column);
    }
    if (!table.loaded || columns.empty()) continue;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const config::CsvRow& row = table.rows[r];
      // A row can have fewer cells than the table has columns; a missing cell reads as empty and
      // so counts as a list without entries.
      const auto cellOf = [&row](int column) {
        return static_cast<size_t>(column) < row.size() ? std::string_view(row[static_cast<size_t>(column)]) : std::string_view();
      };
      // Counts separators plus one: "" has 0 entries, "4" has 1 and "4;5;6" has 3. An empty entry
      // still counts, so "4;" has 2.
      const auto entries = [](std::string_view cell) {
        return cell.empty() ? size_t{0} : static_cast<size_t>(std::count(cell.begin(), cell.end(), ';')) + 1;
      };
      const size_t want = entries(cellOf(columns[0]));
      for (size_t c = 1; c < columns.size(); ++c) {
        const std::string_view cell = cellOf(columns[c]);
        const size_t got = entries(cell);
        if (got == want) continue;
        // With Type "1;2;3" and Num "10;20" in a row, the finding names column Num, quotes "10;20"
        // and says "has 2 entries where Type has 3". Each column that differs from the first gets
        // its own finding.
        findings.push_back({std::string(group.table), static_cast<int>(r + 1), std::string(group.columns[c]),
                            std::string(cell),
                            "has " + std::to_string(got) + " entries where " + std::string(group.columns[0]) + " has " +
                                std::to_string(want),
                            row.empty() ? std::string() : row[0]});
      }
    }
  }

  for (const Reference& ref : references) {
    LoadedTable& from = find(ref.table);
    const int column = ColumnIndex(*from.entry, ref.column);
    if (column < 0) {
      throw std::logic_error("content check: no column " + std::string(ref.table) + "." + std::string(ref.column));
    }
    // The table whose rows are searched, or null for targets that are just files or controllers. A
    // template cell may hold an asset path or the key of a PrefabInitConfig row, so that table is
    // needed there as well.
    const LoadedTable* to = nullptr;
    if (ref.target == Target::Table) to = &find(ref.targetTable);
    if (ref.target == Target::Template) to = &find("PrefabInitConfig");
    // Column 0 is the key, whose values already lie in the table's key set.
    int targetColumn = 0;
    if (!ref.targetColumn.empty()) {
      // A target column makes sense just where a table is searched; with none it gives -1 and so
      // throws like an unknown name.
      targetColumn = to ? ColumnIndex(*to->entry, ref.targetColumn) : -1;
      if (targetColumn < 0) {
        throw std::logic_error("content check: no column " + std::string(ref.targetTable) + "." + std::string(ref.targetColumn));
      }
    }
    if (!from.loaded || (to && !to->loaded)) continue;  // already a finding
    // A value read by another column than the key: that column's cells as written.
    std::set<std::string, std::less<>> columnCells;
    // Gathers the other column's cells once per reference, so that the loop over the rows below
    // can look values up in a set. Int columns take IntText's form here as the keys did.
    if (targetColumn > 0) {
      for (const config::CsvRow& row : to->rows) {
        if (static_cast<size_t>(targetColumn) >= row.size()) continue;
        const std::string& cell = row[static_cast<size_t>(targetColumn)];
        columnCells.insert(IsIntColumn(to->entry->columns()[static_cast<size_t>(targetColumn)].type) ? IntText(cell) : cell);
      }
    }
    // Binds to one of the two sets without copying it. For file and controller targets it refers
    // to the empty columnCells, which their cases do not read.
    const auto& targetKeys = targetColumn > 0 ? columnCells : (to ? to->keys : columnCells);

    const config::ColumnType type = from.entry->columns()[static_cast<size_t>(column)].type;
    const bool intValues = IsIntColumn(type);
    // A text cell naming a row of an int-keyed table reads as the int key would.
    const bool intKeys = ref.target == Target::Table && IsIntColumn(to->entry->columns()[static_cast<size_t>(targetColumn)].type);
    for (size_t r = 0; r < from.rows.size(); ++r) {
      const config::CsvRow& row = from.rows[r];
      // An empty or missing cell refers to nothing. Passing this test also means that the row has
      // a first cell, which the finding below reads as the row's key.
      if (static_cast<size_t>(column) >= row.size() || row[static_cast<size_t>(column)].empty()) continue;
      std::vector<std::string> values;
      std::string_view cell = row[static_cast<size_t>(column)];
      if (IsListColumn(type)) {
        // Splits at each ';' and keeps empty pieces: "3;;5" gives "3", "" and "5", and the empty
        // one is dropped further down. The last piece has no separator after it and ends the loop.
        for (size_t start = 0;;) {
          const size_t end = cell.find(';', start);
          values.emplace_back(cell.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
          if (end == std::string_view::npos) break;
          start = end + 1;
        }
      } else {
        values.emplace_back(cell);
      }
      // Taken by value, because the next line may rewrite it.
      for (std::string value : values) {
        if (intValues || intKeys) value = IntText(value);
        // In an int column 0 means no reference. In a text column "0" is looked up like any other
        // value, even when the target's key is an int.
        if (value.empty() || (intValues && value == "0")) continue;
        bool found = false;
        // Table rows and controllers must match exactly, case included, while the sets of scenes,
        // templates, trees and path assets are in lower case and need the value lowered too.
        switch (ref.target) {
          case Target::Table:
            found = targetKeys.contains(value);
            break;
          case Target::Scene:
            found = index.scenes.contains(Lower(value));
            break;
          case Target::Template:
            // The beginning decides how the cell is read: one starting with "Assets" is a prefab's
            // dotted path, compared without regard to case, and anything else must be a
            // PrefabInitConfig key as written.
            found = value.starts_with("Assets") ? index.templates.contains(Lower(value)) : to->keys.contains(value);
            break;
          case Target::Tree:
            found = index.trees.contains(Lower(value));
            break;
          case Target::Controller:
            found = index.controllers.contains(value);
            break;
          case Target::PathAsset:
            found = index.pathAssets.contains(Lower(value));
            break;
        }
        if (found) continue;
        // The value is quoted as it was looked up, so an int cell " 7" appears as "7". A list cell
        // with two broken entries gives two findings for the same row.
        Finding finding{std::string(ref.table), static_cast<int>(r + 1), std::string(ref.column), value,
                        "names no " + std::string(TargetName(ref)), row[0]};
        // Completes the message for table targets, as in "names no CardConfig row". When a column
        // other than the first was searched, the next line adds " by " and that column's name.
        if (ref.target == Target::Table) finding.problem += " row";
        if (targetColumn > 0) finding.problem += " by " + std::string(ref.targetColumn);
        findings.push_back(std::move(finding));
      }
    }
  }
  for (const RequiredRow& need : required) {
    const LoadedTable& table = find(need.table);
    // The key set of an int-keyed table holds plain numbers, so a required key must be given as
    // "7", not "07". A table that did not load already has its finding.
    if (!table.loaded || table.keys.contains(need.key)) continue;
    findings.push_back({std::string(need.table), 0, "", "",
                        "has no row \"" + std::string(need.key) + "\" for " + std::string(need.reader), ""});
  }
  // These tables need at least one row, whichever it is; the key of the demand is not looked at.
  for (const RequiredRow& need : filled) {
    const LoadedTable& table = find(need.table);
    if (!table.loaded || !table.rows.empty()) continue;
    findings.push_back({std::string(need.table), 0, "", "", "has no rows for " + std::string(need.reader), ""});
  }
  // The invariants run just when all the tables they depend on have loaded; otherwise the load
  // findings stand alone. Begin and end come from separate calls, so InvariantTables has to return
  // a view of the same storage each time.
  const bool invariantsLoaded = std::all_of(InvariantTables().begin(), InvariantTables().end(),
                                           [&](std::string_view name) { return find(name).loaded; });
  if (invariantsLoaded) {
    for (Finding& finding : CheckInvariants()) findings.push_back(std::move(finding));
  }
  return findings;
}

// Controllers that code plays by a fixed name, which no table cell would reveal. They are compared
// exactly, so the mixed capitals matter: the folder part "FastCard0" and the file part "Fastcard0"
// must both stay as the content registers them. The array is static, so the span outlives the
// call.
std::span<const std::string_view> GameCodeControllers() {
  static constexpr std::string_view names[] = {
      // The anniversary cake's firework.
      "Assets.Resources.Animation.UI.AnniversaryFireWokEffect.Image.controller",
      // A teammate's activated card flashing over its head, by the card's rarity (0 to 3).
      "Assets.Resources.Animation.UI.CardActivate_0.CardActivate_0.controller",
      "Assets.Resources.Animation.UI.CardActivate_1.CardActivate_1.controller",
      "Assets.Resources.Animation.UI.CardActivate_2.CardActivate_2.controller",
      "Assets.Resources.Animation.UI.CardActivate_3.CardActivate_3.controller",
      // The party column's emoji bubbles, "0" to "8".
      "Assets.Resources.Animation.UI.Emoji.0.0_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.1.1_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.2.2_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.3.3_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.4.4_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.5.5_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.6.6_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.7.7_Controller.controller",
      "Assets.Resources.Animation.UI.Emoji.8.8_Controller.controller",
      // The summon reveal's intro by its highest rarity (0 to 4) and its slap-in (rarity 2 to 4).
      "Assets.Resources.Animation.UI.FastCard0.Fastcard0.controller",
      "Assets.Resources.Animation.UI.FastCard1.Fastcard1.controller",
      "Assets.Resources.Animation.UI.FastCard2.Fastcard2.controller",
      "Assets.Resources.Animation.UI.FastCard3.Fastcard3.controller",
      "Assets.Resources.Animation.UI.FastCard4.Fastcard4.controller",
      "Assets.Resources.Animation.UI.SummonCard0.summon0.controller",
      "Assets.Resources.Animation.UI.SummonCard1.summon1.controller",
      "Assets.Resources.Animation.UI.SummonCard2.summon2.controller",
      // The reward reveal's chest by its colour: a reveal row's, or a lobby box's rarity (0 to 4).
      "Assets.Resources.Animation.UI.OpenTreasure0.OpenTreasure0_Controller.controller",
      "Assets.Resources.Animation.UI.OpenTreasure1.OpenTreasure1_Controller.controller",
      "Assets.Resources.Animation.UI.OpenTreasure2.OpenTreasure2_Controller.controller",
      "Assets.Resources.Animation.UI.OpenTreasure3.OpenTreasure3_Controller.controller",
      "Assets.Resources.Animation.UI.OpenTreasure4.OpenTreasure4_Controller.controller",
      // A reward's glow by its rarity: the anniversary reveal's cards of any rarity (0 to 4).
      "Assets.Resources.Animation.UI.RewardLight0.RewardLight0_Controller.controller",
      "Assets.Resources.Animation.UI.RewardLight1.RewardLight1_Controller.controller",
      "Assets.Resources.Animation.UI.RewardLight2.RewardLight2_Controller.controller",
      "Assets.Resources.Animation.UI.RewardLight3.RewardLight3_Controller.controller",
      "Assets.Resources.Animation.UI.RewardLight4.RewardLight4_Controller.controller",
      // The room ship's defaults.
      "Assets.Resources.Animation.PuppetTall.PuppetTall_Controller.controller",
      "Assets.Resources.Animation.Room.ShipTorch.ShipTorch_Controller.controller",
      "Assets.Resources.Animation.UI.ShipSkin.StarBarNPC.FactorEquip_Common.Common.controller",
  };
  return names;
}

// Covers controller names that are not written in full in a cell: those given in codeNames and
// those built from the ids of two tables. It reads these tables' text itself and so does not
// depend on CheckContent having run. An empty result means that each of these names is registered.
std::vector<Finding> CheckControllers(const fs::path& assets, std::span<const std::string_view> codeNames) {
  std::vector<Finding> findings;
  const auto controllers = ViewControllers(assets);
  for (const std::string_view name : codeNames) {
    if (controllers.contains(name)) continue;
    // No table is involved, so the finding carries "code" in place of a table's name and row 0.
    findings.push_back({"code", 0, "", "", "plays the animator controller \"" + std::string(name) + "\", which the content lacks", ""});
  }
  // Each row of a table, by its id cell; a missing table or one that does not parse is the table
  // check's finding.
  const auto forRows = [&assets](const char* table, const auto& visit) {
    const auto text = ReadFile(assets / "Config" / (std::string(table) + ".txt"));
    if (!text) return;
    config::CsvRows rows;
    try {
      rows = config::CsvParser2::Parse(*text);
    } catch (const std::exception&) {
      return;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      // Rows without an id are passed over but still counted, so the reported number remains the
      // row's place in the table, counted from 1.
      if (!rows[r].empty() && !rows[r][0].empty()) visit(static_cast<int>(r + 1), rows[r][0]);
    }
  };
  forRows("SkinConfig", [&](int row, const std::string& id) {
    // Moves back over the digits at the end of the id, to put "Skin" between name and number.
    // "Knight12" is cut at 6 and gives "KnightSkin12", so the path ends in
    // "KnightSkin12.KnightSkin12_Controller.controller". An id without such digits gets "Skin" at
    // its end, and one of digits alone gets it in front.
    size_t cut = id.size();
    while (cut > 0 && std::isdigit(static_cast<unsigned char>(id[cut - 1]))) --cut;
    const std::string skin = id.substr(0, cut) + "Skin" + id.substr(cut);
    const std::string path = "Assets.Resources.Animation.UI." + skin + "." + skin + "_Controller.controller";
    if (controllers.contains(path)) return;
    findings.push_back({"SkinConfig", row, "ID", id, "has no transfer window controller \"" + path + "\"", id});
  });
  // A level plays the wearer's out effect by its id on the appearance and the revival.
  forRows("BirthAndEesurrectionEffectConfig", [&](int row, const std::string& id) {
    // Checks both effects of the row separately, so one id can give two findings. For id "3" the
    // appearance path ends in "NewShowOutEffect_3.NewShowOutEffect_3_Controller.controller".
    for (const auto& [what, name] : {std::pair{"appearance", "NewShowOutEffect_"}, std::pair{"revival", "newRoleReviveEffect_"}}) {
      const std::string path = std::string("Assets.Resources.Animation.Effect.") + name + id + "." + name + id + "_Controller.controller";
      if (controllers.contains(path)) continue;
      findings.push_back({"BirthAndEesurrectionEffectConfig", row, "ID", id, std::string("has no ") + what + " controller \"" + path + "\"", id});
    }
  });
  return findings;
}

// Builds the line from the parts that are filled in. A broken cell reads: BulletConfig row 4
// (Fire) column Skill: "Burn" names no SkillConfig row. A finding about a whole table reads:
// SceneConfig: has no rows for, and then the reader.
std::string Describe(const Finding& finding) {
  std::string text = finding.table;
  if (finding.row > 0) {
    // The key is shown just beside a row number, so a finding with row 0 leaves it out even if it
    // were set.
    text += " row " + std::to_string(finding.row);
    if (!finding.key.empty()) text += " (" + finding.key + ")";
  }
  if (!finding.column.empty()) text += " column " + finding.column + ": \"" + finding.value + "\"";
  // After a quoted value the problem text continues the sentence, while without a column a colon
  // sets it off. Problem texts should therefore start in lower case with a verb or a phrase that
  // reads well in that place.
  text += (finding.column.empty() ? ": " : " ") + finding.problem;
  return text;
}

}  // namespace contentcheck
