#pragma once
// The content check: loads every declared config table from an assets folder, then resolves each
// id a row names in another table and each asset key it names against the tables and files of
// that folder. Every reference that names nothing is one finding; so is a table that is missing
// or does not load.
//
// A reference cell is read as written: list cells split at ';', empty parts and empty cells name
// nothing (the game reads them as "none"), and int columns also take 0 as none. Int keys compare
// as numbers, string keys exactly. Asset keys compare without regard to case, as the bundle
// names do.

#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace contentcheck {

enum class Target {
  Table,     // a key of targetTable
  Scene,     // a scene name: assets/Scenes/<Name>.scene
  Template,  // "Assets.Resources.Prefab....prefab", or an id of PrefabInitConfig
  Tree,      // "Assets.Resources.AITree....asset": assets/AITree/....json
  Controller,  // an animator controller path: a "controllers" entry of assets/View/ObjectLooks.json
               // or a character's skin in assets/View/Looks.json
  PathAsset,   // a big map's path asset, "Assets.Resources.<folders>.<Name>.asset": assets/<folders>/<Name>.asset
               // holding "pathDataList"
};

struct Reference {
  std::string_view table;
  std::string_view column;
  Target target;
  std::string_view targetTable = {};  // for Target::Table
  std::string_view targetColumn = {};  // for Target::Table: the column read by the value; empty: the key
};

struct Finding {
  std::string table;
  int row = 0;  // from 1 in text order; 0 for the table as a whole
  std::string column;
  std::string value;
  std::string problem;
  std::string key;  // the row's key cell, as written
};

// List columns of one table that hold one entry per item each (an item's award and its price,
// say): in every row they have as many entries as the first of them (an empty cell has none).
struct ListGroup {
  std::string_view table;
  std::vector<std::string_view> columns;
};

// The references of the game's tables; every column named "...Animat...Path" names a controller.
std::span<const Reference> GameReferences();
// The list groups of the game's tables.
std::span<const ListGroup> GameListGroups();

// A row the code reads by a fixed key: without it the reader throws or shows nothing.
struct RequiredRow {
  std::string_view table;
  std::string_view key;
  std::string_view reader;
};
// The rows the shipped panels and rules read by a fixed key.
std::span<const RequiredRow> GameRequiredRows();
// The tables a shipped panel lists row by row: empty, the panel shows nothing.
std::span<const RequiredRow> GameFilledTables();
// The terms the code asks by a literal key.
std::span<const std::string_view> GameCodeTerms();

// Checks the tables under <assets>/Config and the asset files under <assets>. A reference or a
// group naming a table or column that is not declared is a fault of the list, not of the
// content: it throws std::logic_error.
// Rows named in `required` and tables in `filled` that have no row are findings too.
std::vector<Finding> CheckContent(const std::filesystem::path& assets, std::span<const Reference> references,
                                  std::span<const ListGroup> groups = GameListGroups(),
                                  std::span<const RequiredRow> required = GameRequiredRows(),
                                  std::span<const RequiredRow> filled = GameFilledTables());

// The rules the readers rely on beyond single references (ids 1..n in file order, list lengths,
// rows named by constant, boxes a sign-in shows), over the tables as loaded last. CheckContent
// runs it once every table it reads has loaded.
std::vector<Finding> CheckInvariants();
std::span<const std::string_view> InvariantTables();

// Every term the content asks for must have a text in the default language (the first language
// of the "Languages" source, assets/Languages.asset): the text cells of every table (columns
// named ..._I2Localize, each list part a term "Config/<Table>/<part>"; a few setting cells whose
// parts are whole terms, such as the follow page's captions), and the code's own terms. One finding per missing term;
// a source that is missing or does not parse is one finding. The tables are read from the text
// under <assets>/Config. languageIndex picks another language of the source to check.
std::vector<Finding> CheckTerms(const std::filesystem::path& assets, std::span<const std::string_view> codeTerms,
                                int languageIndex = 0);

// The texts a player reads as sentences (the hunter ladder's requirements, "NewHunterItemConfig"
// Name_I2Localize) must not be placeholders: a text, in any language of the source, that is the
// cell's own words ("Hunter 4 Play" for "Hunter4_Play", split at '_', case changes and digits, or
// the cell as it stands) is one finding. A missing text is CheckTerms' finding, not this one's.
std::vector<Finding> CheckPlaceholders(const std::filesystem::path& assets);

// The files the start-up reads by name: the chat's word list "filter.txt"; and what the scenes
// and talk trees name (CheckSceneReferences).
std::vector<Finding> CheckFiles(const std::filesystem::path& assets);

// The scenes' NPCs: the talk tree ("TalkAITree"), talker row ("NPCTalkConfig") and property row
// (a PropertyHolder's "PropertyConfig") each names must exist; every line a talk tree under
// AITree speaks ("String[]talkArray"), every banner a scene's trigger shows ("BannerTextKey") and
// every term a timeline of a scene or a template under Prefab says (the "speakStr" of a
// HolderSpeakPlayableAsset or NewHolderSpeakPlayableAsset clip of a PlayableDirector, each entry
// of an NpcTalkPlayableAsset clip's "str") needs a default-language text, and every talker id
// of such a clip ("npcTalkConfig") an NPCTalkConfig row; a scene's data
// (SceneSerializeData) that names its floor ("FloorTiles") names a set of config::kFloorSets and
// an area the floor reads ("FloorArea", config::ReadFloorArea, no min above its max); a
// template's label (a `Text`) never holds a key (a word joined by '_',
// "SkyBattle_Introduction"): it is drawn as it stands; and a label of a screen every run passes
// (the lobby's screen, its friend list, chat bar and game-type choice, the battle's controls, the
// end of the run) or of a popup opened from the lobby (mail, settings, shop, pets, hero, deck
// editor and the others of kRunScreenTemplates) whose text is in the default language's script
// has a text in every language
// (else it stays as written). Findings name the file:
// "Scenes/Room.scene column Merchant: \"NPC_X\" names no NPCTalkConfig row", "Scenes/Level.scene
// column Level/Intro HolderSpeakPlayableAsset.speakStr: \"Speak_X\" has no Chinese term \"Speak_X\"",
// "Scenes/Level.scene column Level/Intro NpcTalkPlayableAsset.npcTalkConfig: \"NPC_X\" names no
// NPCTalkConfig row",
// "Scenes/Level.scene column SceneData: \"Gras\" names no floor tile set (Stone, Grass, Sand)".
std::vector<Finding> CheckSceneReferences(const std::filesystem::path& assets);

// The animator controllers the code plays by a fixed path, the formatted ones at every value the
// content can give them (card and reward rarities, the chat's emoji numbers).
std::span<const std::string_view> GameCodeControllers();

// The animator controllers the view registers, by their exact names: the object looks', one
// "Character/<row>" per character look and its skins (assets/View).
std::set<std::string, std::less<>> ViewControllers(const std::filesystem::path& assets);

// Findings for the controllers of `codeNames`, of the transfer window's skins (one for each
// SkinConfig row: "Assets.Resources.Animation.UI.<role>Skin<n>.<role>Skin<n>_Controller.controller",
// the row id split before its trailing digits) and of the levels' out effects (two for each
// BirthAndEesurrectionEffectConfig row: "...Animation.Effect.NewShowOutEffect_<id>.NewShowOutEffect_<id>_Controller.controller"
// and "...Animation.Effect.newRoleReviveEffect_<id>.newRoleReviveEffect_<id>_Controller.controller"),
// that no "controllers" entry of <assets>/View/ObjectLooks.json names.
std::vector<Finding> CheckControllers(const std::filesystem::path& assets,
                                      std::span<const std::string_view> codeNames = GameCodeControllers());

// "WeaponConfig row 3 (Pistol) column SkillHolder: \"Knight\" names no SkillHolderConfig row".
std::string Describe(const Finding& finding);

}  // namespace contentcheck
