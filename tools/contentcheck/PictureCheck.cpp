/*
 * Compares the sprites, textures, atlases, effect sounds and music tracks that the game's tables,
 * templates, scenes and code name with what the built content holds, and returns the mismatches as
 * a list of findings. The checks don't depend on one another: each first builds its own index of
 * the content (the sheets' sprite names, or the effect sounds' keys), then walks its sources and
 * looks the names up in it. When that index was not built at all, the check returns early with
 * that one finding, as otherwise it would report the names one by one. Tables, templates and
 * scenes are walked in path order, so two runs over the same files can be compared.
 */
#include "PictureCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "config/core/IConfig.h"
#include "config/items/FloorSets.h"
#include "config/items/ViewSheets.h"
#include "config/tables/ConfigRegistry.h"

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// Every ';'-separated part of every '$'-separated cell of the config tables, with its table, row
// and column.
template <class Visit>
void ForEachTablePart(const fs::path& assets, Visit&& visit) {
    std::set<fs::path> files;  // in name order, so that the findings come in a fixed order
    // The Config folder has to exist: this form of directory_iterator throws when it can't open
    // the folder, and nothing here catches that. Files in subfolders are not visited.
    for (const auto& entry : fs::directory_iterator(assets / "Config")) {
        if (entry.path().extension() == ".txt") files.insert(entry.path());
    }
    for (const fs::path& file : files) {
        const std::string table = file.stem().string();
        std::ifstream in(file);
        std::string line;
        // Rows count from 1, so a finding's row is the line number in the text file, header lines
        // included. Columns count from 0, so that they match the indices PictureColumns and
        // SoundColumns take from the table's registered columns.
        int row = 0;
        while (std::getline(in, line)) {
            ++row;
            std::stringstream cells(line);
            std::string cell;
            int column = 0;
            // The line "7$a;b$$c" in row 3 gives visit(table, 3, 0, "7"), then column 1 with "a"
            // and again with "b", then column 3 with "c". The empty cell of column 2 has no parts,
            // so the visitor doesn't hear of it, but its column is still counted. An empty part
            // inside a cell, as in "a;;b", does reach the visitor, which is why the visitors test
            // for it.
            while (std::getline(cells, cell, '$')) {
                std::stringstream parts(cell);
                std::string part;
                while (std::getline(parts, part, ';')) visit(table, row, column, part);
                // Counted once per cell and outside the loop over the parts, so that all parts of
                // a list share their cell's column, and an empty cell still moves the later ones
                // to their right place.
                ++column;
            }
        }
    }
}

// The columns of a table that hold sprite paths: string columns named for a sprite or an icon.
// The skins' columns hold frame folders ("atlas/folder/frame") their controllers read, and the
// count map's pieces are read by nothing.
std::set<int> PictureColumns(std::string_view table) {
    // The set holds column indices, not names, since the visitor of ForEachTablePart is given an
    // index. An unregistered table gives an empty set: its cells are then not held to the rule of
    // picture columns, though CheckPictures still looks up those that have the form of a sprite
    // path.
    std::set<int> columns;
    if (table == "SkinConfig" || table == "CountMapConfig") return columns;
    const config::ConfigTableEntry* entry = config::FindConfigTable(table);
    if (entry == nullptr) return columns;
    const auto infos = entry->columns();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const std::string_view name = infos[i].name;
        const bool text = infos[i].type == config::ColumnType::String || infos[i].type == config::ColumnType::StringList;
        // The match is on a part of the column's name and minds the case. "Spirte" is matched as
        // well as "Sprite", so a column spelled that way is not passed over; dropping it would
        // quietly leave such a column unchecked.
        const bool picture = name.find("Sprite") != std::string_view::npos || name.find("Spirte") != std::string_view::npos ||
                             name.find("Icon") != std::string_view::npos;
        // A column with "Url" in its name is left out even if it is also named for an icon, since
        // what it holds isn't taken as an atlas path. The index serves as the file's column, so
        // the registered columns must stand in the same order as the cells of the text file.
        if (text && picture && name.find("Url") == std::string_view::npos) columns.insert(static_cast<int>(i));
    }
    return columns;
}

// The columns of a table that name effect sounds: text columns named for a sound.
std::set<int> SoundColumns(std::string_view table) {
    std::set<int> columns;
    const config::ConfigTableEntry* entry = config::FindConfigTable(table);
    if (entry == nullptr) return columns;
    const auto infos = entry->columns();
    // Starts at the second column: the first is not taken as a sound column even when its name
    // holds "Sound". The rest follows PictureColumns, with an empty set for a table that isn't
    // registered.
    for (std::size_t i = 1; i < infos.size(); ++i) {
        const bool text = infos[i].type == config::ColumnType::String || infos[i].type == config::ColumnType::StringList;
        if (text && infos[i].name.find("Sound") != std::string_view::npos) columns.insert(static_cast<int>(i));
    }
    return columns;
}

// The music tracks a scene names under the key "BGM" (its scene data, a survive trigger's data).
void CollectSceneTracks(const nlohmann::json& node, std::set<std::string>& out) {
    // Walks the whole JSON tree without regard to its layout, so an entry {"key": "BGM", "value":
    // "lobby"} is found at whatever depth it stands. Strings, numbers and null end the recursion,
    // and the set folds a track named several times into one.
    if (node.is_object()) {
        const auto key = node.find("key");
        const auto value = node.find("value");
        // Both members must be strings before they are read, because get<std::string>() throws on
        // another type. An empty value names no track and is passed over, so it does not become a
        // search for a file called ".prefab".
        if (key != node.end() && value != node.end() && key->is_string() && *key == "BGM" && value->is_string() &&
            !value->get<std::string>().empty()) {
            out.insert(value->get<std::string>());
        }
        // Goes on into the members of an object that matched as well, since its value may itself
        // be an object or list that holds further entries.
        for (const auto& [k, v] : node.items()) CollectSceneTracks(v, out);
    } else if (node.is_array()) {
        for (const auto& v : node) CollectSceneTracks(v, out);
    }
}

// Gives a finding a readable column: the registered name when the table is known and the index
// lies within its columns, else the bare index. Column 7 of an unregistered table becomes "#7".
// The index counts from 0, as ForEachTablePart hands it out.
std::string ColumnName(std::string_view table, int column) {
    const config::ConfigTableEntry* entry = config::FindConfigTable(table);
    if (entry != nullptr && static_cast<std::size_t>(column) < entry->columns().size()) return std::string(entry->columns()[static_cast<std::size_t>(column)].name);
    return "#" + std::to_string(column);
}

// The sprite names the object looks register (assets/View/*.json): the world draws them by name.
void CollectLookNames(const nlohmann::json& node, std::set<std::string, std::less<>>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // Only names with a slash are kept, as these have the form "<atlas>/<sprite>" under
            // which pictures are looked up. Other objects in the file may carry a "name" too:
            // {"name": "Idle"} adds nothing, while {"name": "Room/newRoomShip"} does. The
            // recursion below runs on either way, so looks nested inside a named look are found.
            if (key == "name" && value.is_string() && value.get<std::string>().find('/') != std::string::npos) out.insert(value.get<std::string>());
            CollectLookNames(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectLookNames(value, out);
    }
}

using Sheets = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;  // atlas -> sprite paths

// The sprites of every built sheet (<content>/art/Atlas/<atlas>.json); none built at all is one finding.
Sheets LoadSheets(const fs::path& content, std::vector<Finding>& findings) {
    Sheets sheets;
    const fs::path dir = content / "art" / "Atlas";
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // The entry is made before the index is parsed, so an index that doesn't load still
            // leaves its atlas in the map, with the names read up to the error. The atlas then
            // counts as built: a sprite of it is reported as lacking in the sheet, not as
            // belonging to an atlas without one, and the map isn't empty, so the checks go on.
            auto& sprites = sheets[entry.path().stem().string()];
            try {
                const nlohmann::json index = nlohmann::json::parse(in);
                // The names are stored whole, as "<atlas>/<sprite>", because the lookups compare
                // the full path and use the part before the slash just to pick the sheet. An index
                // without "sprites", or a sprite without a "name", throws at at() and ends as the
                // finding below.
                for (const auto& s : index.at("sprites")) sprites.insert(s.at("name").get<std::string>());
            } catch (const std::exception& e) {
                findings.push_back({entry.path().string(), 0, "", "", std::string("the sheet's index does not load: ") + e.what(), ""});
            }
        }
    }
    // Covers both a folder that doesn't exist and one without any .json. The callers test the
    // returned map for being empty and stop there; without that, each name they check would be
    // reported as having no sheet.
    if (sheets.empty()) findings.push_back({dir.string(), 0, "", "", "no atlas sheet was built (bundle_build --art)", ""});
    return sheets;
}

// Gathers the names that need no sheet, because an object look or an animator controller answers
// to them. CheckPictures uses the set to pass over table cells, CheckTemplatePictures to accept
// names read through the sprite library. Without a View folder the set is empty, and the
// controllers are left out too.
std::set<std::string, std::less<>> LookNames(const fs::path& assets, std::vector<Finding>& findings) {
    std::set<std::string, std::less<>> looks;
    if (!fs::is_directory(assets / "View")) return looks;
    for (const auto& entry : fs::directory_iterator(assets / "View")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        try {
            // The file is parsed completely before the first name is collected, so one that breaks
            // off halfway adds none of its names and ends as a single finding.
            CollectLookNames(nlohmann::json::parse(in), looks);
        } catch (const std::exception& e) {
            findings.push_back({entry.path().string(), 0, "", "", std::string("the looks file does not load: ") + e.what(), ""});
        }
    }
    // A template row may name an animator controller ("Character/<row>"): no picture.
    looks.merge(ViewControllers(assets));
    return looks;
}

// Picks the sheet by the part before the slash, then looks for the whole path in it:
// "CommonUI/cardLock" is searched as such in the sheet "CommonUI". False stands for both an
// unknown atlas and an unknown sprite, so callers that word the two differently test the atlas
// first. A name without a slash is taken whole as the atlas. The containers compare with
// std::less<>, which lets a string_view be looked up without building a string.
bool SheetHas(const Sheets& sheets, std::string_view path) {
    const auto sheet = sheets.find(path.substr(0, path.find('/')));
    return sheet != sheets.end() && sheet->second.contains(path);
}

// A painted look of a name its atlas's sheet also holds takes the name in the sprite library, so
// every panel that asks for it (an item's icon on a reward) shows the painted shape, not the picture.
void FindPaintedOverSheets(const nlohmann::json& node, const std::string& file, const Sheets& sheets, std::vector<Finding>& out) {
    if (node.is_object()) {
        // A look counts as painted when it has a "shape" and a string "name"; an object without
        // both is just passed through to its members.
        if (node.contains("shape") && node.contains("name") && node["name"].is_string()) {
            const std::string name = node["name"].get<std::string>();
            const auto picture = node.find("picture");
            // The look is accepted only when its "picture" is exactly its own name. For a look
            // named "Reward/Gold_Small" that the sheet also holds, "picture": "Reward/Gold_Small"
            // clears it; no picture, or that of another sprite, still gives the finding, since the
            // name would then show something other than the sheet's picture.
            const bool takesPicture = picture != node.end() && picture->is_string() && picture->get<std::string>() == name;
            if (SheetHas(sheets, name) && !takesPicture) {
                // Row 0 marks a finding that comes from no table row; the file and the look's name
                // tell where it is instead. The other checks use 0 in the same way.
                out.push_back({file, 0, "sprites", name,
                               "paints a shape over the picture its atlas's sheet holds: every panel that shows it draws the "
                               "shape (take the sheet's picture as the look's \"picture\")",
                               ""});
            }
        }
        for (const auto& [key, value] : node.items()) FindPaintedOverSheets(value, file, sheets, out);
    } else if (node.is_array()) {
        for (const auto& value : node) FindPaintedOverSheets(value, file, sheets, out);
    }
}

void CheckPaintedOverSheets(const fs::path& assets, const Sheets& sheets, std::vector<Finding>& findings) {
    if (!fs::is_directory(assets / "View")) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assets / "View")) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // A directory is listed in no fixed order, so the files are sorted to give the findings a
    // stable one.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file);
        try {
            // A parse error leaves this file out and goes on with the next one. Swallowing it is
            // right only as long as the caller has also run LookNames over the same folder, as
            // CheckPictures does; a new caller has to do the same, or a broken looks file goes
            // unnoticed.
            FindPaintedOverSheets(nlohmann::json::parse(in), "View/" + file.filename().string(), sheets, findings);
        } catch (const std::exception&) {
            // LookNames reports a looks file that does not load.
        }
    }
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes of non-ASCII names. The bytes are changed one by one, so
    // letters outside ASCII are not folded as Unicode would have it.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The dotted keys ("Assets.Resources.Texture.PV.PV.png", lower case: keys compare without case)
// of the pictures in no atlas: the .png files under assets/ and the built textures under
// <content>/art (its sheets aside).
std::set<std::string, std::less<>> TextureKeys(const fs::path& assets, const fs::path& content) {
    // The keys are built from the files' places: assets/Texture/PV/PV.png becomes
    // "assets.resources.texture.pv.pv.png". Whoever looks a key up has to lower it first, as the
    // set itself compares with case.
    std::set<std::string, std::less<>> keys;
    const auto add = [&keys](const fs::path& root, const fs::path& skip) {
        if (!fs::is_directory(root)) return;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
            const fs::path relative = entry.path().lexically_relative(root);
            // Compares the first step of the path below the root, so the skipped folder is the one
            // directly under it; a folder of the same name deeper down is still read. The sheets'
            // own images are skipped because their sprites are found through the indices, not by a
            // texture key.
            if (!skip.empty() && *relative.begin() == skip) continue;
            // Both roots take the same prefix, so a texture built to <content>/art/Texture/x.png
            // has the same key as one lying in assets/Texture/x.png, and it makes no difference to
            // a name which of the two provides it.
            std::string key = "assets.resources";
            for (const auto& part : relative) key += "." + Lower(part.string());
            keys.insert(key);
        }
    };
    add(assets, {});
    add(content / "art", "Atlas");
    return keys;
}

// How the view resolves a name a template or scene holds.
enum class Resolve {
    Library,  // when the file is read, by the sprite library: an object look or a sheet the view registers first
    Loader,   // when shown, by the sprite loader: a sprite of any built sheet, or a texture key
    Texture,  // a texture key
    Atlas,    // an atlas template key, "Assets.Resources.Prefab.Atlas.<atlas>.prefab", of a built sheet
};

// One rule of the table below: which field of which component names pictures, and how the view
// finds them. Both names are compared exactly with the JSON, and the walk tries all rules on a
// component, so a type with two picture fields takes two rows. A component that isn't listed is
// not checked at all, so a new one that shows sprites needs its row here.
struct PictureField {
    std::string_view component;
    std::string_view field;  // for the level data components: an entry's key, its value split at ';'
    Resolve how;
};

// The fields of templates and scenes that name pictures.
constexpr PictureField kPictureFields[] = {
    {"Image", "sprite", Resolve::Library},
    {"SpriteRenderer", "sprite", Resolve::Library},
    {"AutoChangeImageSprite", "spriteList", Resolve::Library},
    {"SpriteListSet", "spriteArray", Resolve::Library},
    {"SpriteGameTypeChange", "clone_sprite", Resolve::Library},
    {"SpriteRandom", "sprites", Resolve::Library},
    // The adventure map's fog, found by name in the sprite library.
    {"SceneSerializeData", "CloudSpriteArray", Resolve::Library},
    {"BaseTrigger", "miniMapItemSpritePath", Resolve::Loader},
    {"AstarFindNode", "miniMapSprite", Resolve::Loader},
    {"AutoLoadBigPicture", "loadPath", Resolve::Texture},
    {"AutoLoadSprite", "spritePath", Resolve::Loader},
    {"AutoLoadAtlas", "atlasPath", Resolve::Atlas},
};

// Gives CheckPictures the effect sounds' names so that it can tell them from pictures:
// "UI/rewardShow" has the same form as a sprite path. A template that isn't there gives an empty
// set and one that breaks off gives the names read so far; table cells with the other sounds are
// then looked up as pictures.
std::set<std::string, std::less<>> EffectSoundNames(const fs::path& content) {
    std::set<std::string, std::less<>> names;
    std::ifstream in(content / "sounds" / "Prefab" / "Sounds" / "SoundEffects" / "SoundEffects.prefab");
    if (!in) return names;
    try {
        const nlohmann::json t = nlohmann::json::parse(in);
        for (const auto& c : t.at("components")) {
            // The sounds' names are the keys of the SerializeData component; the template's other
            // components are skipped.
            if (c.value("type", "") != "SerializeData") continue;
            for (const auto& e : c.at("fields").at("entries")) names.insert(e.at("key").get<std::string>());
        }
    } catch (const std::exception&) {
        // the sound check reports the broken template
    }
    return names;
}

}  // namespace

// The list is fixed at compile time, so a picture that the game's code newly names is covered only
// after it is added here. CheckPictures looks the names up as they stand: one that ends in "_" has
// to be a sprite of that very name, and is not completed with a number. It also does not remove
// duplicates, so a name entered twice would be reported twice.
std::span<const std::string_view> GameCodePictures() {
    static constexpr std::string_view names[] = {
        "BigMapUI/BigMapGrassButton",
        "BigMapUI/bigMapLevelIcons_bonFire",
        "BigMapUI/bigMapLevelIcons_enemyBoss",
        "BigMapUI/bigMapLevelIcons_enemyCommon",
        "BigMapUI/bigMapLevelIcons_enemyElite",
        "BigMapUI/bigMapLevelIcons_miniBoss",
        "BigMapUI/bigMapLevelIcons_random",
        "BigMapUI/difficultyChangeIcon_fromHard",
        "BigMapUI/difficultyChangeIcon_fromNormal",
        "BigMapUI/difficultyIconFlagBar_hard",
        "BigMapUI/difficultyIconFlagBar_normal",
        "BigMapUI/difficultyIcon_hard",
        "BigMapUI/difficultyIcon_normal",
        "CardRewardNotification/newInGameReward_colorLine_0",
        "CardRewardNotification/newInGameReward_colorLine_1",
        "CardRewardNotification/newInGameReward_colorLine_2",
        "CardRewardNotification/newInGameReward_colorLine_3",
        "CardRewardNotification/newInGameReward_colorLine_4",
        "CardRewardNotification/newInGameReward_colorLine_5",
        "CardRewardNotification/rewardsGiftBox_0",
        "CardRewardNotification/rewardsGiftBox_1",
        "CardRewardNotification/rewardsGiftBox_2",
        "CardRewardNotification/rewardsGiftBox_3",
        "CardRewardNotification/rewardsGiftBox_4",
        "CardRewardNotification/rewardsGiftBox_5",
        "CardRewardNotification/rewardsGiftBox_soul_0",
        "CardRewardNotification/rewardsGiftBox_soul_1",
        "CardRewardNotification/rewardsGiftBox_soul_2",
        "CardRewardNotification/rewardsGiftBox_soul_3",
        "CardRewardNotification/rewardsGiftBox_soul_4",
        "CardRewardNotification/rewardsGiftBox_soul_5",
        "CardRewardNotification/rewardsGiftBox_01",
        "CardRewardNotification/rewardsGiftBox_11",
        "CardRewardNotification/rewardsGiftBox_21",
        "CardRewardNotification/rewardsGiftBox_31",
        "CardRewardNotification/rewardsGiftBox_41",
        "CardRewardNotification/rewardsGiftBox_51",
        "CommonButtonUI/ButtonWoodenBigGreen_0",
        "CommonButtonUI/ButtonWoodenBigGreen_1",
        "CommonButtonUI/ButtonWoodenBigPurple_0",
        "CommonButtonUI/ButtonWoodenBigPurple_1",
        "CommonButtonUI/ButtonWooden_big_getReward_0",
        "CommonButtonUI/ButtonWooden_big_getReward_1",
        "CommonButtonUI/ButtonWooden_big_getReward_done_0",
        "CommonButtonUI/ButtonWooden_big_getReward_done_1",
        "CommonUI/CommonUI_midItemBar_1",
        "CommonUI/CommonUI_midItemBar_1_none",
        "CommonUI/CommonUI_monthItemBar_1",
        "CommonUI/CommonUI_monthItemBar_2",
        "CommonUI/PlayerIconSmall_",
        "CommonUI/UIremake_normalBigBtn_yellow",
        "CommonUI/UIremake_normalLeftTag_1_1",
        "CommonUI/UIremake_normalLeftTag_2_1",
        "CommonUI/UIremake_normalNewMidBtn_green",
        "CommonUI/UIremake_normalNewMidBtn_red",
        "CommonUI/UIremake_normalNewMidBtn_yellow",
        "CommonUI/banner_",
        "CommonUI/banner_green",
        "CommonUI/banner_red",
        "CommonUI/cardBoxSoulLowLineTitleBar",
        "CommonUI/cardBoxSoulLowLineTitleYellowBar",
        "CommonUI/cardFrameNew_",
        "CommonUI/cardIconWoodenBarPurple_Slot",
        "CommonUI/cardLock",
        "CommonUI/checkBox",
        "CommonUI/checkMark",
        "CommonUI/cardIconWoodenBarYellow_Slot",
        "CommonUI/dialogboxFBlood",
        "CommonUI/dialogboxFSea",
        "CommonUI/dialogboxFSnow",
        "CommonUI/discountGreenBar",
        "CommonUI/discountNumCoin",
        "CommonUI/discountNumHP",
        "CommonUI/discountRedBar",
        "CommonUI/friendSettingIcon_off",
        "CommonUI/friendSettingIcon_on",
        "CommonUI/gps_",
        "CommonUI/headBigFrame_8",
        "CommonUI/headBigFrame_nomal",
        "CommonUI/headBig_0",
        "CommonUI/headBig_04",
        "CommonUI/headBig_Alice",
        "CommonUI/headBig_Aragorn",
        "CommonUI/headBig_Kate",
        "CommonUI/headBig_PetSigilSummonStone_on",
        "CommonUI/headBig_Seeya",
        "CommonUI/headBig_molly",
        "CommonUI/headFrameBig",
        "CommonUI/headFrameBigYellow",
        "CommonUI/headFrameSmall",
        "CommonUI/headIcon_default",
        "CommonUI/headLookEye_",
        "CommonUI/headSmall_0",
        "CommonUI/headSmall_delect",
        "CommonUI/headSmall_disconnect",
        "CommonUI/headSmall_robot",
        "CommonUI/hone",
        "CommonUI/iUI_iconGoldCoin",
        "CommonUI/iUI_iconHp",
        "CommonUI/iUI_iconWeapon",
        "CommonUI/infoIconCard",
        "CommonUI/infoIconChest",
        "CommonUI/infoIconFall",
        "CommonUI/infoIconInvariant",
        "CommonUI/infoIconPotion",
        "CommonUI/infoIconRise",
        "CommonUI/newBackpackItemBar_",
        "CommonUI/newBackpackItemBar_0",
        "CommonUI/newBackpackItemBar_1",
        "CommonUI/newBackpackItemBar_2",
        "CommonUI/newBackpackItemBar_3",
        "CommonUI/newBackpackItemBar_4",
        "CommonUI/newBackpackItemBar_5",
        "CommonUI/newBackpackItemBar_achievement",
        "CommonUI/newIcons_2",
        "CommonUI/newIcons_3",
        "CommonUI/newIcons_4",
        "CommonUI/newIcons_5",
        "CommonUI/newIcons_7",
        "CommonUI/newIcons_8",
        "CommonUI/newPingSmallIcon_0",
        "CommonUI/newPingSmallIcon_1",
        "CommonUI/newPingSmallIcon_2",
        "CommonUI/shortcutIconButton_1",
        "CommonUI/shortcutIconButton_2",
        "CommonUI/smallButton_mapClose",
        "CommonUI/smallButton_mapOpen",
        "CommonUI/statusIconNum_",
        "CommonUI/statusIcon_5",
        "CommonUI/statusIcon_backCity",
        "CommonUI/statusIcon_mining",
        "CommonUI/statusIcon_thrash",
        "CommonUI/typeIconSmall_card",
        "CommonUI/typeIconSmall_weapon",
        "CountUI/rewardLevelIcon",
        "CountUI/rewardLevelIcon_",
        "CountUI/rewardLevelIcona",
        "CountUI/rewardLevelIconb",
        "CountUI/rewardLevelIconc",
        "CountUI/rewardLevelIcond",
        "CountUI/rewardLevelIcons",
        "CountUI/rewardLevelIconss",
        "CountUI/rewardLevelIconsss",
        "CountUI/rewardLevelIcon_E",
        "CountUI/rewardLevelIcon_SSS",
        "CountUI/rewardsLine_newPoint_1",
        "CountUI/rewardsLine_newPoint_2",
        "CountUI/rewardsWeaponsBarColorBar_2",
        "CountUI/rewardsWeaponsBarColorBar_3",
        "CountUI/rewardsWeaponsBarColorBar_4",
        "Emoji/i_0",
        "FactorNotification/factorBrightBar_0",
        "FactorNotification/factorBrightBar_1",
        "FactorNotification/factorBrightBar_2",
        "FactorNotification/factorGameHardLevel_0",
        "FactorNotification/factorGameHardLevel_1",
        "FactorNotification/factorGameHardLevel_2",
        "FactorNotification/factorIconStar_bright_0",
        "FactorNotification/factorIconStar_bright_1",
        "FactorNotification/factorIconStar_bright_2",
        "FactorNotification/factorLongTextBarBar_bright",
        "FactorNotification/factorLongTextBarBar_levelDetail",
        "FactorNotification/factorLongTextBarIcon_star_0",
        "FactorNotification/factorLongTextBarIcon_star_1",
        "FactorNotification/factorLongTextBarIcon_star_2",
        "FactorNotification/factorTitleIcon_bright",
        "FactorNotification/factorTitleIcon_dark",
        "FactorNotification/factorTypeIcon_level_0",
        "FactorNotification/factorTypeIcon_level_1",
        "FactorNotification/factorTypeIcon_level_2",
        "FactorNotification/factorTypeIcon_level_3",
        "FactorNotification/factorTypeIcon_level_4",
        "FactorNotification/factorTypeIcon_level_5",
        "FactorNotification/factorTypeIcon_level_6",
        "GuideNotification/guidanceUINew_icon",
        "GuideNotification/guideFinger",
        "GuideNotification/guidanceUIPT_icon",
        "GuideNotification/headBig_Alice",
        "GuideNotification/headBig_Aragorn",
        "GuideNotification/headBig_ColdWater",
        "GuideNotification/littleDraw_10",
        "GuideNotification/littleDraw_11",
        "GuideNotification/littleDraw_12",
        "GuideNotification/littleDraw_7",
        "GuideNotification/littleDraw_8",
        "GuideNotification/littleDraw_9",
        "HuntingInfoNotification/headFrameBig_action",
        "HuntingInfoNotification/inviteCodePoster_1",
        "HuntingInfoNotification/inviteCodePoster_2",
        "HuntingInfoNotification/missionLevel_",
        "HuntingInfoNotification/navWoodenBarMid",
        "HuntingInfoNotification/navWoodenBarMid_select",
        "MapItemCommon/damageNum_white_0",
        "MapItemCommon/damageNum_white_1",
        "MapItemCommon/damageNum_white_2",
        "MapItemCommon/damageNum_white_3",
        "MapItemCommon/damageNum_white_4",
        "MapItemCommon/damageNum_white_5",
        "MapItemCommon/damageNum_white_6",
        "MapItemCommon/damageNum_white_7",
        "MapItemCommon/damageNum_white_8",
        "MapItemCommon/damageNum_white_9",
        "NewCardBoxNotiffiction/CardDeckPutInLight_green",
        "NewCardBoxNotiffiction/CardDeckPutInLight_red",
        "NewCardBoxNotiffiction/CardDeckPutInLight_yellow",
        "NewCardBoxNotiffiction/cardFrameNew_",
        "NewCardBoxNotiffiction/cardFrameNew_0",
        "NewCardBoxNotiffiction/cardFrameNew_1",
        "NewCardBoxNotiffiction/cardFrameNew_collection_",
        "NewCardBoxNotiffiction/cardGroupIcon_ellipsis",
        "NewCardBoxNotiffiction/newCardBackNormal",
        "NewCardBoxNotiffiction/newCardBackNormalStarBar",
        "NewCardBoxNotiffiction/newCardBackNormalStarBar_collection",
        "NewCardBoxNotiffiction/newCardBackNormal_collection",
        "NewCardBoxNotiffiction/newCardFrameBig_",
        "NewCardBoxNotiffiction/newCardFrameBig_3",
        "NewCardBoxNotiffiction/newCardFrameBig_collection_",
        // The gift-pack window: its tabs and talking character, the benefit page's buy buttons.
        "NewGiftPackNotification/gameGiftUINew_advIcon",
        "NewGiftPackNotification/gameGiftUINew_btn_1",
        "NewGiftPackNotification/gameGiftUINew_btn_1_gray",
        "NewGiftPackNotification/gameGiftUINew_rmbIcon",
        "NewGiftPackNotification/gameGiftUINew_tagBar_off",
        "NewGiftPackNotification/gameGiftUINew_tagBar_on",
        "NewGiftPackNotification/gameGiftUINew_talkRole",
        "Reward/Gold_Small",  // the in-run shop's coin
        "TowerNotification/chestRewardC3_",
        "TowerNotification/newRankingTagBarNew_dark",
        "TowerNotification/newRankingTagBarNew_light",
        "TrainingRoom/commonDateBarSmallT_0",
        "TrainingRoom/commonDateBarSmallT_1",
        "VSNotification/BossSamael",
        "VSNotification/vsRole_",
        "VSNotification/vsRole_0",
        "AnniversaryCelebration/normalLeftBigTagBarBot_none",
        "AnniversaryCelebration/normalLeftBigTagBarBot_select",
        "HuntingInfoNotification/missionLevel_A",
        "HuntingInfoNotification/missionLevel_B",
        "HuntingInfoNotification/missionLevel_S",
        "MailNotification/mailHeadIcon_0",
        "MailNotification/mailHeadIcon_1",
        "MailNotification/mailRewardWoodenBar",
        "MailNotification/mailRewardWoodenBarYellow",
        "MailNotification/smallDiamondMailIcon",
        "NewTransferNotification/transferUICardQualityPowerIcon_1",
        "NewTransferNotification/transferUICardQualityPowerIcon_2",
        "SettingNotification/Btn1_1",
        "SettingNotification/Btn2_1",
        "SettingNotification/Btn3_1",
        "SettingNotification/Btn4_1",
        "NewCharacterNotification/AttributeLine_1_0",
        "NewCharacterNotification/AttributeLine_5_0",
        "NewCharacterNotification/RoleUIheadFrameBigBarNew_1",
        "NewCharacterNotification/RoleUIheadFrameBigBarNew_2",
        "NewCharacterNotification/chooseNoRole_0",
        "NewCharacterNotification/chooseYesRole_0",
        "NewCharacterNotification/headMini_0",
        "NewCharacterNotification/talentBookIconBook_lock",
        "PlayerCharacter/BloodMage_0",
        "PlayerCharacter/BloodMage_14",
        "PlayerCharacter/Bowman_0",
        "PlayerCharacter/Bowman_14",
        "SummonCardNotification/CardDeckBarNewBar_blue",
        "SummonCardNotification/CardDeckBarNewBar_red",
        "SummonCardNotification/CardFrameInNewDeckTextBar_0",
        "SummonCardNotification/CardFrameInNewDeck_0",
        "SummonCardNotification/cardTypeSelectNewBox_btnOff",
        "SummonCardNotification/cardTypeSelectNewBox_btnOn",
        "SummonCardNotification/chestRewardLIcon_yellow_0",
        "SummonCardNotification/chestRewardLIcon_yellow_1",
        "SummonCardNotification/chestRewardLIcon_yellow_2",
        "SummonCardNotification/newBigRightBG",
        "SummonCardNotification/newBigRightBGSecond",
        "NewArkEffectNotification/shipDecorateItemBar_1",
        "NewArkEffectNotification/shipDecorateItemBar_2",
        "NewArkEffectNotification/shipDecorateItemBar_3",
        "NewArkEffectNotification/shipDecorateItemBar_4",
        "NewArkEffectNotification/shipDecorateItemBar_5",
        "NewArkEffectNotification/shipDecorateItemBar_6",
        "NewArkEffectNotification/shipDecorateTapBar",
        "NewArkEffectNotification/shipDecorateTapBar_dark",
        "NewArkEffectNotification/shipDecorateTapBarIcon_ship",
        "NewArkEffectNotification/shipDecorateTapBarIcon_dark",
        "NewArkEffectNotification/shipDecorateTapBarIcon_shipDesign",
        "NewArkEffectNotification/shipDecorateItemSmallBar_title_green",
        "NewArkEffectNotification/shipDecorateItemSmallBar_title_none",
        "NewArkEffectNotification/shipDecorateItemSmallBarPlus_btn",
        "NewArkEffectNotification/shipDecorateItemSmallBarPlus_green",
        "NewArkEffectNotification/shipDecorateItemSmallBarPlus_yellow",
        "NewArkEffectNotification/shipStatusIcon",
        "NewArkEffectNotification/shipStatusIcon_yellow",
        "NewPetsNotification/PetGemBar_1",
        "NewPetsNotification/PetGemBar_2",
        "NewPetsNotification/PetGemBar_3",
        "NewPetsNotification/PetGemBar_4",
        "NewPetsNotification/PetGemBar_5",
        "NewPetsNotification/PetGemBar_Lock",
        "NewPetsNotification/PetGemBar_Plus",
        "NewPetsNotification/PetGemBar_light_1",
        "NewPetsNotification/PetGemBar_light_2",
        "NewPetsNotification/PetGemBigBar_2_light_white",
        "NewPetsNotification/PetGemBigBar_2_light_green",
        "NewPetsNotification/PetGemBigBarCheckBtnPoint",
        "NewPetsNotification/PetGemScreenIcon_1",
        "NewPetsNotification/PetGemScreenIcon_2",
        "NewPetsNotification/PetGemScreenIcon_3",
        "NewPetsNotification/PetGemScreenIcon_4",
        "NewPetsNotification/PetGemScreenIcon_5",
        "NewPetsNotification/PetGemSmallBar_1",
        "NewPetsNotification/PetGemSmallBar_2",
        "NewPetsNotification/PetGemSmallBar_3",
        "NewPetsNotification/PetGemSmallBar_4",
        "NewPetsNotification/PetGemSmallBar_5",
        "NewPetsNotification/Pet_tagBtnIcon_1_1",
        "NewPetsNotification/Pet_tagBtnIcon_1_2",
        "NewPetsNotification/Pet_tagBtnIcon_2_1",
        "NewPetsNotification/Pet_tagBtnIcon_2_2",
        "NewPetsNotification/Pet_tagBtn_1",
        "NewPetsNotification/Pet_tagBtn_2",
        "NewPetsNotification/PetHeadBar",
        // The card package box and reels, the skin window, the fire book, the deck order editor,
        // the attribute sheet's factor slots and the memoirs.
        "CardMagicBox/cardFrameLocked",
        "CardMagicBox/randomCardTypeWoodenBar_Swicth_1",
        "CharacterNotification/unknowSkin",
        "HuntingActivityNotification/CommonUI_fireBook_poster",
        "NPCCharacter/PetNPC_4",
        "NewCardEditorSortNotiffiction/newCardFrameBig_secret",
        "NewCharacterInfoNotification/brFaBarLock",
        "NewCharacterInfoNotification/daFaBarLock",
        "NewMemoirsNotification/NightPatrolBook_rookieTrophyIcon_1",
        "NewMemoirsNotification/NightPatrolBook_rookieTrophyIcon_2",
        "NewMemoirsNotification/NightPatrolBook_rookieTrophyIcon_3",
        "NewMemoirsNotification/NightPatrolBook_rookieTrophyIcon_4",
        "NewMemoirsNotification/NightPatrolBook_trophy_1",
        "NewMemoirsNotification/NightPatrolBook_trophy_2",
        "NewMemoirsNotification/NightPatrolBook_trophy_3",
        "NewMemoirsNotification/NightPatrolBook_trophy_4",
        "NewMemoirsNotification/NightPatrolBookMusicIcon_0",
        "NewMemoirsNotification/NightPatrolBookMusicIcon_1",
        "NewMemoirsNotification/NightPatrolBook_spICON_1",
        // The run's pictures: the card reward's passed level, the end of run's stage points and the
        // sky battle's chests, the route maps' level icons and title bars, the airship's default
        // body and the themed in-run shops.
        "CardRewardNotification/levelProgressRewardDoneIcon",
        "CountUI/mapPointNormalTower_1",
        "CountUI/mapPointNormalTower_2",
        "CountUI/mapPointNormalTower_3",
        "CountUI/mapPointNormalTower_4",
        "CountUI/mapPointNormalTower_5",
        "CountUI/mapPointSkyBattle_1",
        "CountUI/mapPointSkyBattle_2",
        "CountUI/mapPointSkyBattle_3",
        "CountUI/mapPointSkyBattle_4",
        "CountUI/mapPointSkyBattle_5",
        "CountUI/mapPointDarkTower_1",
        "CountUI/mapPointDarkTower_2",
        "CountUI/mapPointDarkTower_3",
        "CountUI/mapPointDarkTower_4",
        "CountUI/mapPointDarkTower_5",
        "CountUI/skyBattleUIChestBigIcon_1",
        "CountUI/skyBattleUIChestBigIcon_2",
        "CountUI/skyBattleUIChestBigIcon_3",
        "CountUI/skyBattleUIChestBigIcon_4",
        "CountUI/skyBattleUIChestBigIcon_5",
        "CountUI/skyBattleUIChestBigIcon_6",
        "CountUI/skyBattleUIChestBigIcon_7",
        "CountUI/skyBattleUIChestBigIcon_8",
        "CountUI/skyBattleUIChestBigIcon_9",
        "CountUI/skyBattleUIChestBigIcon_10",
        "LongMapEnterNotificaion/bigMapLevelIcons_bonFire",
        "LongMapEnterNotificaion/bigMapLevelIcons_enemyBoss",
        "LongMapEnterNotificaion/bigMapLevelIcons_enemyCommon",
        "LongMapEnterNotificaion/bigMapLevelIcons_enemyElite",
        "LongMapEnterNotificaion/bigMapLevelIcons_random",
        "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_dp",
        "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_hard",
        "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_normal",
        "LongMapEnterNotificaion/dojoMapIconXMark",
        "NewLongMapEnterNotificaion/ChapterIII_MapBigIcon",
        "NewLongMapEnterNotificaion/bigMapNewBigIcon_normal",
        "NewLongMapEnterNotificaion/hardMapBigIcon",
        "NewLongMapEnterNotificaion/noramlMapBigIcon",
        "Room/airship_Tentacle_1",
        "Room/airship_Tentacle_2",
        "Room/airship_Tentacle_3",
        "Room/airship_Tentacle_4",
        "Room/airship_Tentacle_5",
        "Room/newRoomShip",
        "Room/newRoomShip_deck",
        "Room/newRoomShipLG_1",
        "Room/newRoomShipLG_2",
        "Room/newRoomShipLG_3",
        "Room/newRoomShipLG_4",
        "Room/newRoomShipLG_5",
        "ShopSelectNotification/storeboxSnow",
        "ShopSelectNotification/storenameboxSnow",
        "ShopSelectNotification/priceboxSnow",
        "ShopSelectNotification/storeboxBlood",
        "ShopSelectNotification/storenameboxBlood",
        "ShopSelectNotification/priceboxBlood",
        "ShopSelectNotification/storeboxSea",
        "ShopSelectNotification/storenameboxSea",
        "ShopSelectNotification/priceboxSea",
        "ShopSelectNotification/sellboxSnow",
        // The lobby's windows: the achievement wall, the anniversary's pages, the chests of the
        // invitation and the hunter rank, the chat's emoji, the mail, the month card, the name
        // dialog, the recharge and gift packs, the tower's ranking, the transfer chests, the war
        // token, the hunter levels and memoirs, the settings' head picker, the talent tree.
        "Achievement/achIcon_1",
        "AnniversaryCelebration/HN_PetSigil_broPoint",
        "AnniversaryCelebration/HN_PetSigil_itemBar_broken",
        "AnniversaryCelebration/HN_PetSigil_itemBar_fragment",
        "AnniversaryCelebration/HN_PetSigil_makePoint",
        "AnniversaryCelebration/HN_PetSigil_tagBar_1",
        "AnniversaryCelebration/HN_PetSigil_tagBar_2",
        "AnniversaryCelebration/HN_dragonFightDragon_body_0",
        "AnniversaryCelebration/HN_dragonFightDragon_body_1",
        "AnniversaryCelebration/HN_dragonFightDragon_body_2",
        "AnniversaryCelebration/HN_dragonFightDragon_body_3",
        "AnniversaryCelebration/HN_dragonFightRole_1_0",
        "AnniversaryCelebration/HN_dragonFightRole_2_0",
        "AnniversaryCelebration/HN_signBar_1",
        "AnniversaryCelebration/HN_signBar_2",
        "ChestTreasure/chestRewardLIcon_2_0",
        "ChestTreasure/chestRewardLIcon_2_1",
        "ChestTreasure/chestRewardLIcon_2_2",
        "Emoji/0_0",
        "Emoji/1_0",
        "Emoji/2_0",
        "Emoji/3_0",
        "Emoji/4_0",
        "Emoji/5_0",
        "Emoji/6_0",
        "Emoji/7_0",
        "Emoji/8_0",
        "MailNotification/magicCrystalMailIcon",
        "MailNotification/summonStoneMailIcon",
        "MonthCardNotification/MonthCardChest_1",
        "MonthCardNotification/MonthCardChest_2",
        "MonthCardNotification/redMCPlusNumBar_mc30_1",
        "MonthCardNotification/redMCPlusNumBar_mc30_2",
        "MonthCardNotification/redMCPlusNumBar_mc7_1",
        "MonthCardNotification/redMCPlusNumBar_mc7_2",
        "NameSetting/nicknameEmoji_1_0",
        "NewFirstRechargeLoginPushNotification/UIremake_normalLeftTag_1_1",
        "NewFirstRechargeLoginPushNotification/UIremake_normalLeftTag_2_1",
        "NewGiftPackNotification/gameGiftUINew_giftPackIcon_normal_7",
        "NewTowerNotification/nameBar_new_0",
        "NewTowerNotification/nameBar_new_1",
        "NewTowerNotification/nameBar_new_2",
        "NewTowerNotification/nameBar_new_3",
        "NewTowerNotification/newRankingTagBar_dark",
        "NewTowerNotification/newRankingTagBar_light",
        "NewTowerNotification/newRankingTagIconDark_rankList",
        "NewTowerNotification/newRankingTagIconDark_secretTerritory",
        "NewTowerNotification/newRankingTagIconLight_rankList",
        "NewTowerNotification/newRankingTagIconLight_secretTerritory",
        "NewTowerNotification/rankIconsNew_2_0",
        "NewTowerNotification/rankIconsNew_2_1",
        "NewTowerNotification/rankIconsNew_2_2",
        "NewTowerNotification/rankIconsNew_2_3",
        "NewTowerNotification/rankRewardIcon_0",
        "NewTowerNotification/rankRewardIcon_1",
        "NewTowerNotification/rankRewardIcon_2",
        "NewTowerNotification/rankRewardIcon_3",
        "NewTowerNotification/rankRewardIcon_4",
        "NewTowerNotification/rankRewardIcon_5",
        "NewTowerNotification/rankRewardIcon_6",
        "NewTransferNotification/transferUIChest_receiveAble_0",
        "NewTransferNotification/transferUIChest_receiveUnAble",
        "NewTransferNotification/transferUIChest_received",
        "NewWarTokenNotification/battlePassGoalRewardBarGoldFrame",
        "NewWarTokenNotification/battlePassGoalRewardBarGoldFrame_low",
        "PlayerLevel/GreenDiamondBig",
        "PlayerLevel/OrangeDiamondBig",
        "PlayerLevel/blueTextIcon_1",
        "PlayerLevel/blueTextIcon_2",
        "PlayerLevel/blueTextIcon_3",
        "PlayerLevel/levelPoint_1",
        "PlayerLevel/levelPoint_2",
        "PlayerLevel/levelprogressiconNew_1",
        "PlayerLevel/levelprogressiconNew_2",
        "PlayerLevel/levelprogressiconNew_3",
        "PlayerLevel/levelprogressiconNew_4",
        "PlayerLevel/levelprogressiconNew_5",
        "PlayerLevel/levelprogressiconNew_6",
        "PlayerLevel/levelprogressiconNew_7",
        "PlayerLevel/levelprogressiconNew_8",
        "PlayerLevel/levelprogressiconNew_9",
        "PlayerLevel/levelprogressiconNew_10",
        "PlayerLevel/levelprogressiconNew_11",
        "PlayerLevel/levelprogressiconNew_12",
        "PlayerLevel/levelprogressiconNew_13",
        "PlayerLevel/levelprogressiconNew_14",
        "PlayerLevel/levelprogressiconNew_15",
        "PlayerLevel/levelprogressiconNew_16",
        "PlayerLevel/levelprogressiconNew_17",
        "PlayerLevel/levelprogressiconNew_18",
        "SettingNotification/IconSetBar_0",
        "SettingNotification/IconSetBar_1",
        "SettingNotification/cardIconWoodenBarPurple",
        "SettingNotification/cardIconWoodenBarYellow",
        "Talent/BarTalent_0",
        "Talent/BarTalent_1",
        "Talent/Line_1_0",
        "Talent/Line_1_1",
        "Talent/Line_2_0",
        "Talent/Line_2_1",
        "Talent/Line_3_0",
        "Talent/Line_3_1",
        "TowerNotification/playerNumRankIcon_1_0",
        "TowerNotification/playerNumRankIcon_1_1",
        "TowerNotification/playerNumRankIcon_2_0",
        "TowerNotification/playerNumRankIcon_2_1",
        "TowerNotification/playerNumRankIcon_3_0",
        "TowerNotification/playerNumRankIcon_3_1",
    };
    // The array is static, so the span stays valid after the return; with a local array it would
    // point to dead memory.
    return names;
}

// Works through three sources against one set of sheets: the names in codeNames, then the looks
// that paint over a sheet's picture, then the config tables. The findings come in that order. The
// code's names have to be in a sheet, whereas a table cell is also accepted when an object look,
// an animator controller or an effect sound carries its name.
std::vector<Finding> CheckPictures(const fs::path& assets, const fs::path& content, std::span<const std::string_view> codeNames) {
    std::vector<Finding> findings;
    const Sheets sheets = LoadSheets(content, findings);
    if (sheets.empty()) return findings;
    // True only when the atlas has a sheet and that sheet lacks the path. For an unknown atlas it
    // returns false, so the callers have to test the atlas first; asking only this would let a
    // name of an unbuilt atlas pass.
    auto missing = [&](const std::string& path) {
        const auto slash = path.find('/');
        const auto sheet = sheets.find(std::string_view(path).substr(0, slash));
        return sheet != sheets.end() && !sheet->second.contains(path);
    };
    for (std::string_view name : codeNames) {
        const std::string path(name);
        const auto slash = path.find('/');
        // A name without a slash has no atlas, and is reported here along with those whose atlas
        // has no sheet.
        if (slash == std::string::npos || !sheets.contains(std::string_view(path).substr(0, slash))) {
            findings.push_back({"code", 0, "sprite", path, "names a picture of an atlas the content has no sheet for", ""});
        } else if (missing(path)) {
            findings.push_back({"code", 0, "sprite", path, "names a picture its atlas's sheet lacks", ""});
        }
    }
    const std::set<std::string, std::less<>> looks = LookNames(assets, findings);
    CheckPaintedOverSheets(assets, sheets, findings);
    const std::set<std::string, std::less<>> sounds = EffectSoundNames(content);
    // Atlas templates come only from the art step, so a row naming an atlas without a sheet names
    // a picture nobody can load.
    static const std::regex cellName(R"(^([A-Za-z][A-Za-z0-9_]*)/([A-Za-z0-9_]+)$)");
    // PictureColumns searches the registry and compares column names, while the visitor runs for
    // each part of each cell, so the result is kept per table and worked out at its first
    // non-empty part.
    std::map<std::string, std::set<int>, std::less<>> pictureColumns;
    ForEachTablePart(assets, [&](const std::string& table, int row, int column, const std::string& part) {
        if (part.empty()) return;
        auto columns = pictureColumns.find(table);
        if (columns == pictureColumns.end()) columns = pictureColumns.emplace(table, PictureColumns(table)).first;
        // The stricter rule for picture columns: any non-empty part must have a slash. "cardLock"
        // in such a column is reported at once, and the return keeps it from the lookup below. In
        // other columns a word without a slash is ordinary data and raises nothing.
        if (columns->second.contains(column) && part.find('/') == std::string::npos) {
            findings.push_back({table, row, ColumnName(table, column), part, "names a picture without its atlas (\"<atlas>/<sprite>\")", ""});
            return;
        }
        // A numbered piece's format names the pictures of its pieces 1 to 5.
        std::vector<std::string> names;
        if (part.find("{0}") == std::string::npos) {
            names.push_back(part);
        } else {
            // "Room/airship_Tentacle_{0}" becomes "Room/airship_Tentacle_1" to
            // "Room/airship_Tentacle_5", and each is looked up on its own, so one absent piece
            // gives one finding with its full name. The position is taken from the unchanged part
            // and the replacement made in a copy, so each round starts from the format again.
            for (int k = 1; k <= 5; ++k) names.push_back(std::string(part).replace(part.find("{0}"), 3, std::to_string(k)));
        }
        for (const std::string& name : names) {
            // Applies to cells of every column, not just picture columns: whatever looks like
            // "<word>/<word>" is taken as a sprite path unless a sound or a look has the name. The
            // pattern must fit the whole text, so "3/4" fails because an atlas starts with a
            // letter, and "a/b/c" because of its second slash. Such values are passed over without
            // a finding.
            if (!std::regex_match(name, cellName) || sounds.contains(name) || looks.contains(name)) continue;
            const std::string_view atlas = std::string_view(name).substr(0, name.find('/'));
            // The two cases are kept apart because they are mended in different places: an atlas
            // without a sheet has not been built or is misspelt, while a sprite lacking in its
            // sheet concerns one picture.
            if (!sheets.contains(atlas)) {
                findings.push_back({table, row, ColumnName(table, column), name, "names a picture of an atlas the content has no sheet for", ""});
            } else if (missing(name)) {
                findings.push_back({table, row, ColumnName(table, column), name, "names a picture its atlas's sheet lacks", ""});
            }
        }
    });
    return findings;
}

// Builds the names of the head pictures from three parts: a family's prefix, the hero's head index
// and, for a skin, its number. The skin table supplies the numbers, so a row added there is
// checked without a change here. The prefix must already hold the atlas and slash, since
// CheckHeadPictures splits the result at the slash.
std::vector<std::string> HeroHeadPictures(const fs::path& assets, std::span<const config::HeadFamily> families) {
    // hero index -> the skin numbers the skin table gives it (0, its first look, always)
    std::map<int, std::set<int>> skins;
    for (const auto& head : config::kHeroHeadIndices) skins[head.index].insert(0);
    // If the skin table can't be opened, the loop below doesn't run and just the first looks are
    // returned; no error is raised here.
    std::ifstream in(assets / "Config" / "SkinConfig.txt");
    for (std::string line; std::getline(in, line);) {
        // The id is the first cell; a line without '$' is taken whole. Lines that are no skin of a
        // listed hero, a header among them, drop out in the tests below.
        const std::string id = line.substr(0, line.find('$'));
        // a hero's own name ("Scat2") is its first look, not a skin of a shorter name
        const auto hero = std::find_if(config::kHeroHeadIndices.begin(), config::kHeroHeadIndices.end(), [&](const auto& h) { return h.hero == id; });
        if (hero != config::kHeroHeadIndices.end()) continue;
        for (const auto& head : config::kHeroHeadIndices) {
            // The id must be longer than the hero's name, so the number cut off after it has at
            // least one character and stoi has something to read.
            if (!id.starts_with(head.hero) || id.size() == head.hero.size()) continue;
            const std::string number = id.substr(head.hero.size());
            // Only digits may follow the name: for a hero "Scat", "Scat12" gives skin 12, while
            // "Scatter" is dropped. At most five digits are accepted, which keeps the value below
            // 100000, so stoi can neither throw nor overflow. A number that comes to 0 is not
            // added again, as each hero has 0 from the start.
            if (number.find_first_not_of("0123456789") == std::string::npos && number.size() < 6) {
                if (const int skin = std::stoi(number); skin != 0) skins[head.index].insert(skin);
            }
        }
    }
    std::vector<std::string> names;
    for (const config::HeadFamily& family : families) {
        for (const auto& [index, numbers] : skins) {
            for (const int skin : numbers) {
                // A family without skins gets one name per head index, that of the first look,
                // however many skins the table lists.
                if (skin != 0 && !family.skinned) continue;
                // Index and skin follow each other without a separator, and the first look has no
                // skin part. With the prefix "CommonUI/headBig_" and index 4, skin 0 gives
                // "CommonUI/headBig_4" and skin 12 gives "CommonUI/headBig_412".
                names.push_back(std::string(family.prefix) + std::to_string(index) + (skin != 0 ? std::to_string(skin) : std::string()));
            }
        }
    }
    return names;
}

// Looks up the names HeroHeadPictures builds. Object looks are not consulted, so a head has to be
// in a built sheet to pass.
std::vector<Finding> CheckHeadPictures(const fs::path& assets, const fs::path& content, std::span<const config::HeadFamily> families) {
    std::vector<Finding> findings;
    const Sheets sheets = LoadSheets(content, findings);
    if (sheets.empty()) return findings;
    for (const std::string& path : HeroHeadPictures(assets, families)) {
        const std::string_view atlas = std::string_view(path).substr(0, path.find('/'));
        // Tested before SheetHas, which is false for an unknown atlas too and would give the wrong
        // message.
        if (!sheets.contains(atlas)) {
            findings.push_back({"code", 0, "head", path, "names a head of an atlas the content has no sheet for", ""});
        } else if (!SheetHas(sheets, path)) {
            findings.push_back({"code", 0, "head", path, "names a head its atlas's sheet lacks", ""});
        }
    }
    return findings;
}

// Hands out the configuration's list of sheets, of the kind CheckTemplatePictures takes as
// viewSheets. The span refers to that list and copies nothing.
std::span<const std::string_view> ViewSheets() { return config::kViewSheets; }

// Checks the names in templates, scenes and the clips of the object looks by how the view will
// find them: the same sprite can be right in a field resolved when shown and wrong in one resolved
// while the file is read. viewSheets lists the atlases that count as registered by then. The looks
// file comes last, because a parse error there ends the function.
std::vector<Finding> CheckTemplatePictures(const fs::path& assets, const fs::path& content, std::span<const std::string_view> viewSheets) {
    std::vector<Finding> findings;
    const Sheets sheets = LoadSheets(content, findings);
    if (sheets.empty()) return findings;
    const std::set<std::string, std::less<>> looks = LookNames(assets, findings);
    const std::set<std::string, std::less<>> textures = TextureKeys(assets, content);
    // Holds views into the caller's list, which has to outlive the call; nothing from the set is
    // kept afterwards.
    const std::set<std::string_view> first(viewSheets.begin(), viewSheets.end());
    constexpr std::string_view atlasPrefix = "Assets.Resources.Prefab.Atlas.";
    constexpr std::string_view atlasSuffix = ".prefab";

    // What is wrong with a name, or nothing.
    const auto problem = [&](Resolve how, const std::string& name) -> std::string {
        // The start "Assets." and the end ".png" are matched with case, while the key as a whole
        // is lowered before the lookup. So "Assets.Resources.Texture.pv.PV.png" finds its texture,
        // but a name starting with "assets." isn't taken for a texture key.
        const bool texture = name.starts_with("Assets.") && name.ends_with(".png");
        const std::string_view atlas = std::string_view(name).substr(0, name.find('/'));
        switch (how) {
            case Resolve::Library:
                // A sprite in a built sheet isn't enough here: its atlas must be among viewSheets
                // too. An object look is accepted without asking for a sheet.
                if (looks.contains(name) || (first.contains(atlas) && SheetHas(sheets, name))) return "";
                // The picture exists but comes too late, which gets its own message, since the
                // remedy is to register the sheet earlier and not to add a picture.
                if (SheetHas(sheets, name)) {
                    return "names a picture of the atlas " + std::string(atlas) +
                           ", whose sheet the sprite library holds only once a panel asks for it: the file is read before";
                }
                return "names a picture no object look and no atlas sheet the view registers holds";
            case Resolve::Loader:
                // Comes before the sprite lookup because a texture key has no slash and would
                // otherwise be reported as a sprite without an atlas.
                if (texture) return textures.contains(Lower(name)) ? "" : "names a texture the content lacks";
                if (name.find('/') == std::string::npos || !sheets.contains(atlas)) return "names a picture of an atlas the content has no sheet for";
                return SheetHas(sheets, name) ? "" : "names a picture its atlas's sheet lacks";
            case Resolve::Texture:
                return texture && textures.contains(Lower(name)) ? "" : "names a texture the content lacks";
            case Resolve::Atlas:
                // "Assets.Resources.Prefab.Atlas.CommonUI.prefab" has 45 characters; less 30 for
                // the prefix and 7 for the suffix, 8 remain, the atlas "CommonUI". The length is
                // tested first because prefix and suffix can share a dot:
                // "Assets.Resources.Prefab.Atlas.prefab" meets both with 36 characters, and the
                // unsigned subtraction would wrap round.
                if (name.size() > atlasPrefix.size() + atlasSuffix.size() && name.starts_with(atlasPrefix) && name.ends_with(atlasSuffix) &&
                    sheets.contains(std::string_view(name).substr(atlasPrefix.size(), name.size() - atlasPrefix.size() - atlasSuffix.size()))) {
                    return "";
                }
                return "names an atlas template the content has no sheet for";
        }
        // Each case above returns, so no listed kind of lookup gets here; the line gives the
        // lambda a result on all paths.
        return "";
    };

    std::set<fs::path> files;  // in name order, so that the findings come in a fixed order
    for (const char* dir : {"Prefab", "Scenes"}) {
        // A folder that isn't there is skipped without a finding, so assets that hold templates
        // but no scenes can be checked as well.
        if (!fs::is_directory(assets / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(assets / dir)) {
            const fs::path ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".prefab" || ext == ".scene")) files.insert(entry.path());
        }
    }
    for (const fs::path& file : files) {
        // The path below assets with forward slashes on each platform, so that findings read the
        // same everywhere.
        const std::string name = file.lexically_relative(assets).generic_string();
        nlohmann::json root;
        try {
            std::ifstream in(file);
            root = nlohmann::json::parse(in);
        } catch (const std::exception& e) {
            // One broken file gives one finding, and the walk goes on with the next, so the rest
            // of the findings are not lost.
            findings.push_back({name, 0, "", "", std::string("does not parse: ") + e.what(), ""});
            continue;
        }
        const auto check = [&](const std::string& where, const PictureField& field, const nlohmann::json& value) {
            std::vector<std::string> names;
            const auto add = [&names](const nlohmann::json& v) {
                // An empty string is a field with no picture set and is not an error. The same
                // test drops the empty parts that splitting a list such as "a/x;;a/y" leaves.
                // Values that aren't strings are ignored.
                if (v.is_string() && !v.get<std::string>().empty()) names.push_back(v.get<std::string>());
            };
            if (value.is_array()) {
                for (const auto& v : value) add(v);
            } else {
                add(value);
            }
            for (const std::string& named : names) {
                // Each name of a list is judged alone, so a list with two bad sprites gives two
                // findings, both placed at the same object and field.
                if (const std::string p = problem(field.how, named); !p.empty()) {
                    findings.push_back({name, 0, where + " " + std::string(field.component) + "." + std::string(field.field), named, p, ""});
                }
            }
        };
        // The floor's set (the first entry of its key) draws its variants from the floor atlas; an
        // unknown set is the scene check's finding.
        const auto checkFloor = [&](const std::string& where, const nlohmann::json& fields) {
            const auto entries = fields.find("entries");
            if (entries == fields.end() || !entries->is_array()) return;
            for (const auto& e : *entries) {
                // Other entries of the component are passed over until the one with the floor's
                // key is found; the return after the loop then ends the search, so a second entry
                // with that key is not looked at.
                if (!e.is_object() || e.value("key", std::string()) != config::kFloorTilesKey) continue;
                const std::string set = e.value("value", std::string());
                const config::FloorSet* floor = config::FindFloorSet(set);
                // A floor set has one picture per weight, numbered from 0, so three weights give
                // three pictures to check. The null test stands in the loop's condition, so for an
                // unknown set the body doesn't run.
                for (std::size_t i = 0; floor != nullptr && i < floor->weights.size(); ++i) {
                    const std::string picture = config::FloorPicture(set, i);
                    // Resolved as a library name, so the floor's atlas has to be among viewSheets,
                    // or its pictures have to be object looks; being built is not enough.
                    if (const std::string p = problem(Resolve::Library, picture); !p.empty()) {
                        findings.push_back({name, 0, where + " SceneSerializeData." + config::kFloorTilesKey, picture, p, ""});
                    }
                }
                return;
            }
        };
        // Declared as a std::function because it calls itself for the children, which a plain auto
        // lambda can't do by its own name. It captures the lambdas of the current file by
        // reference, so it must not outlive this round of the loop.
        const std::function<void(const nlohmann::json&, const std::string&)> visit = [&](const nlohmann::json& object, const std::string& parent) {
            if (!object.is_object()) return;
            // The path grows with the depth: a child "Icon" of "Panel" is given as "Panel/Icon",
            // and an object without a name shows as "?". It serves the findings alone; nothing is
            // looked up by it.
            const std::string where = (parent.empty() ? "" : parent + "/") + object.value("name", std::string("?"));
            if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
                for (const auto& component : *components) {
                    if (!component.is_object()) continue;
                    const std::string type = component.value("type", std::string());
                    const auto fields = component.find("fields");
                    if (fields == component.end() || !fields->is_object()) continue;
                    // Not an alternative to the rules below: the same component may also hold the
                    // fog's sprites, which the rule for "CloudSpriteArray" checks.
                    if (type == "SceneSerializeData") checkFloor(where, *fields);
                    for (const PictureField& field : kPictureFields) {
                        if (field.component != type) continue;
                        // Level data components keep their values in a list of {"key", "value"}
                        // entries, the others directly under the field's name. When such a list is
                        // there, the direct field is not looked at.
                        if (const auto entries = fields->find("entries"); entries != fields->end() && entries->is_array()) {
                            for (const auto& e : *entries) {
                                if (!e.is_object() || e.value("key", std::string()) != field.field || !e.contains("value") || !e.at("value").is_string()) continue;
                                nlohmann::json parts = nlohmann::json::array();
                                std::stringstream list(e.at("value").get<std::string>());
                                // The value "BigMapUI/a;BigMapUI/b" is turned into a JSON array of
                                // two strings, so check can treat it like a list that a component
                                // stores as one.
                                for (std::string part; std::getline(list, part, ';');) parts.push_back(part);
                                check(where, field, parts);
                            }
                        } else if (const auto value = fields->find(field.field); value != fields->end()) {
                            // The field as it stands, a single string or an array; check accepts
                            // both.
                            check(where, field, *value);
                        }
                    }
                }
            }
            if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
                for (const auto& child : *children) visit(child, where);
            }
        };
        // A scene holds its top objects in the list "objects", a template is itself the top
        // object. The top objects start with an empty parent, so their paths have no leading
        // slash.
        if (root.is_object() && root.contains("objects")) {
            for (const auto& object : root.at("objects")) visit(object, "");
        } else {
            visit(root, "");
        }
    }
    // The frames of the object looks' clips are looked up as the looks file is read, as a
    // template's sprite is.
    const fs::path looksFile = assets / "View" / "ObjectLooks.json";
    if (fs::exists(looksFile)) {
        nlohmann::json looksRoot;
        try {
            std::ifstream in(looksFile);
            looksRoot = nlohmann::json::parse(in);
        } catch (const std::exception&) {
            // Keeps the findings gathered so far. The return is harmless because nothing but the
            // looks' own clips follows; a further check would have to stand before this block or
            // it would be skipped along with it.
            return findings;  // LookNames reports a looks file that does not load
        }
        const auto checkStates = [&](const std::string& where, const nlohmann::json& owner) {
            const auto states = owner.find("states");
            if (states == owner.end() || !states->is_array()) return;
            for (const auto& state : *states) {
                // A state without a list of frames has no pictures to check and is passed over.
                if (!state.is_object() || !state.contains("frames") || !state.at("frames").is_array()) continue;
                for (const auto& frame : state.at("frames")) {
                    if (!frame.is_string()) continue;
                    const std::string named = frame.get<std::string>();
                    // The frames go by the library's rule, so a frame is accepted when a look has
                    // its name or when its sheet is among viewSheets.
                    if (const std::string p = problem(Resolve::Library, named); !p.empty()) {
                        findings.push_back({"View/ObjectLooks.json", 0, where + " clip " + state.value("clip", std::string("?")) + " frames", named, p, ""});
                    }
                }
            }
        };
        if (looksRoot.is_object()) {
            // The controllers are a list whose items carry their own name; the triggers and traps
            // below are objects whose keys name the looks. That is why two loops build the place
            // for checkStates. A file without controllers yields an empty list here.
            for (const auto& c : looksRoot.value("controllers", nlohmann::json::array())) {
                if (c.is_object()) checkStates("controllers " + c.value("name", std::string("?")), c);
            }
            for (const char* kind : {"triggers", "traps"}) {
                const auto ofKind = looksRoot.find(kind);
                if (ofKind == looksRoot.end() || !ofKind->is_object()) continue;
                for (const auto& [key, look] : ofKind->items()) {
                    if (look.is_object()) checkStates(std::string(kind) + " " + key, look);
                }
            }
        }
    }
    return findings;
}

// The names are keys of the effect sounds' template, in the form CheckSounds compares with. As
// with the pictures, a sound the code newly plays is checked only once it stands here.
std::span<const std::string_view> GameCodeSounds() {
    static constexpr std::string_view names[] = {
        "Common/equip", "TestHit/hammerHit_2", "Trigger/stageClear", "Trigger/crystalActive", "Trigger/portalRun",
        "UI/CommonBtn03", "UI/buttonUnavailable", "UI/highlightFousOn", "UI/rewardFireworks", "UI/rewardShow",
        "UI/starLevelUp", "UI/summonCard", "UI/summonCardShort"};
    return names;
}

// These are file names without their ending: "lobby" stands for BGM/lobby.prefab below the sounds'
// folder.
std::span<const std::string_view> GameCodeMusic() {
    static constexpr std::string_view names[] = {"guideNew", "sea2", "Survive", "gameWin", "gameFail", "lobby", "MemoirsBGM"};
    return names;
}

// Checks the code's effects and tracks, then the sounds in the tables, then the music of the
// scenes. Effects are looked up by key in one template, while a track is a file of its own and is
// tested just for being there, not read.
std::vector<Finding> CheckSounds(const fs::path& assets, const fs::path& content, std::span<const std::string_view> codeSounds,
                                 std::span<const std::string_view> codeMusic) {
    std::vector<Finding> findings;
    const fs::path prefabs = content / "sounds" / "Prefab" / "Sounds";
    const fs::path effectsFile = prefabs / "SoundEffects" / "SoundEffects.prefab";
    std::set<std::string, std::less<>> effects;
    std::ifstream in(effectsFile);
    if (!in) {
        // Stops the whole check, the music included: with no effects known, each sound column's
        // cell would be reported.
        findings.push_back({effectsFile.string(), 0, "", "", "no effect sound template was built (bundle_build --sounds)", ""});
        return findings;
    }
    try {
        const nlohmann::json t = nlohmann::json::parse(in);
        for (const auto& c : t.at("components")) {
            if (c.value("type", "") != "SerializeData") continue;
            for (const auto& e : c.at("fields").at("entries")) effects.insert(e.at("key").get<std::string>());
        }
    } catch (const std::exception& e) {
        findings.push_back({effectsFile.string(), 0, "", "", std::string("the effect template does not load: ") + e.what(), ""});
        // Unlike EffectSoundNames, which keeps what it has read, this gives up: a partly read set
        // would make good sounds look absent.
        return findings;
    }
    for (std::string_view name : codeSounds) {
        if (!effects.contains(name)) findings.push_back({"code", 0, "", std::string(name), "plays an effect sound the content lacks", ""});
    }
    for (std::string_view track : codeMusic) {
        if (!fs::exists(prefabs / "BGM" / (std::string(track) + ".prefab"))) {
            findings.push_back({"code", 0, "", std::string(track), "plays a music track the content lacks", ""});
        }
    }
    // A sound column's names, the settings' sounds (the names of the "...SoundEffect" rows) and
    // any "Sound_..." cell elsewhere.
    static const std::regex soundCell(R"(^Sound_[A-Za-z0-9_]+$)");
    std::map<std::string, std::set<int>, std::less<>> soundColumns;
    // Lives outside the visitor because it carries the first cell of a row over to that row's
    // fifth column, where the sound's name stands. This relies on ForEachTablePart going through a
    // row from left to right.
    std::string settingKey;
    ForEachTablePart(assets, [&](const std::string& table, int row, int column, const std::string& part) {
        // Has to come before the return below, which would otherwise skip the assignment for a key
        // that happens to be an effect's name, and leave the previous row's key in force.
        if (table == "BaseSettingConfig" && column == 0) settingKey = part;
        if (part.empty() || effects.contains(part)) return;
        auto columns = soundColumns.find(table);
        if (columns == soundColumns.end()) columns = soundColumns.emplace(table, SoundColumns(table)).first;
        // The fifth column of the settings holds values of many kinds, so it counts as a sound
        // only in rows whose key ends in "SoundEffect"; in a row with another key, a value such as
        // "0.5" there is not reported.
        const bool setting = table == "BaseSettingConfig" && column == 4 && settingKey.ends_with("SoundEffect");
        if (columns->second.contains(column) || setting) {
            findings.push_back({table, row, ColumnName(table, column), part, "names an effect sound the content lacks", ""});
        } else if (std::regex_match(part, soundCell)) {
            findings.push_back({table, row, "", part, "names an effect sound the content lacks", ""});
        }
    });
    // The tracks the scenes play.
    std::set<fs::path> scenes;
    if (fs::is_directory(assets / "Scenes")) {
        for (const auto& entry : fs::directory_iterator(assets / "Scenes")) {
            if (entry.path().extension() == ".scene") scenes.insert(entry.path());
        }
    }
    for (const fs::path& scene : scenes) {
        // A new set for each scene: a track that a scene names several times is reported once for
        // it, and again for each other scene that plays it.
        std::set<std::string> tracks;
        try {
            CollectSceneTracks(nlohmann::json::parse(std::ifstream(scene)), tracks);
        } catch (const std::exception&) {
            continue;  // the scene check reports a scene that does not load
        }
        for (const std::string& track : tracks) {
            if (!fs::exists(prefabs / "BGM" / (track + ".prefab"))) {
                findings.push_back({"Scenes/" + scene.filename().string(), 0, "BGM", track, "plays a music track the content lacks", ""});
            }
        }
    }
    return findings;
}

}  // namespace contentcheck
