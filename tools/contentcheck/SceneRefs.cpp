// What the scenes and talk trees name: an NPC's talk tree, its talker row and its property row
// must exist, so must every talker a timeline's talk clip names; every line a talk tree or a
// timeline's speech or talk clip says and every banner a trigger shows needs a text in the
// default language, a scene's floor names a tile set and an area it can read, and no template's
// label holds a key.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ContentCheck.h"
#include "config/core/CsvParser.h"
#include "config/items/FloorSets.h"
#include "platform/localization/LanguageSource.h"

namespace contentcheck {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string, std::less<>> Keys(const fs::path& assets, const std::string& table) {
  std::set<std::string, std::less<>> keys;
  const auto text = ReadFile(assets / "Config" / (table + ".txt"));
  if (!text) return keys;
  try {
    for (const config::CsvRow& row : config::CsvParser2::Parse(*text)) {
      if (!row.empty()) keys.insert(row[0]);
    }
  } catch (const std::exception&) {
  }  // the table check reports it
  return keys;
}

// Visits every object of a scene file, children included.
template <class F>
void EachObject(const json& objects, F&& f) {
  if (!objects.is_array()) return;
  for (const json& o : objects) {
    if (!o.is_object()) continue;
    f(o);
    if (auto c = o.find("children"); c != o.end()) EachObject(*c, f);
  }
}

// The spoken lines of a tree: every "String[]talkArray" of its tasks.
void TalkLines(const json& node, std::vector<std::string>& lines) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "String[]talkArray" && it->is_array()) {
        for (const json& line : *it) {
          if (line.is_string() && !line.get<std::string>().empty()) lines.push_back(line.get<std::string>());
        }
      } else {
        TalkLines(*it, lines);
      }
    }
  } else if (node.is_array()) {
    for (const json& child : node) TalkLines(child, lines);
  }
}

// The regular files under a folder with one extension, in name order (the report's order).
std::vector<fs::path> FilesOf(const fs::path& root, const std::string& extension, bool recursive) {
  std::vector<fs::path> files;
  if (!fs::is_directory(root)) return files;
  const auto take = [&](const fs::directory_entry& e) {
    if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path());
  };
  if (recursive) {
    for (const auto& e : fs::recursive_directory_iterator(root)) take(e);
  } else {
    for (const auto& e : fs::directory_iterator(root)) take(e);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A clip field that names something: its kind, the field, a lone value or a list of them.
struct ClipField {
  std::string_view kind, field;
};
// The clip kinds that say a line, and the field that holds its terms: the speaker's bubble
// translates a speech clip's "speakStr", the dialogue box each candidate "str" of a talk clip.
constexpr ClipField kSpokenClips[] = {
    {"HolderSpeakPlayableAsset", "speakStr"},
    {"NewHolderSpeakPlayableAsset", "speakStr"},
    {"NpcTalkPlayableAsset", "str"},
};
// The talk clip's candidate talkers: the line goes out with the id picked, the talker's row.
constexpr ClipField kTalkerClips[] = {
    {"NpcTalkPlayableAsset", "npcTalkConfig"},
};

// Every value a file's timelines hold in one of `wanted`'s fields, with the object path
// ("Level/Intro") of its director and the clip's kind and field; a scene's objects are its
// "objects", a template's the file's root object.
struct ClipValue {
  std::string object, kind, field, key;
};
void ClipValues(const json& object, const std::string& parent, std::span<const ClipField> wanted, std::vector<ClipValue>& keys) {
  if (!object.is_object()) return;
  const std::string path = parent.empty() ? object.value("name", "") : parent + "/" + object.value("name", "");
  if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
    for (const json& c : *components) {
      if (!c.is_object() || c.value("type", "") != "PlayableDirector") continue;
      const json fields = c.value("fields", json::object());
      const json timeline = fields.is_object() ? fields.value("timeline", json::object()) : json::object();
      const json tracks = timeline.is_object() ? timeline.value("tracks", json::array()) : json::array();
      if (!tracks.is_array()) continue;
      for (const json& track : tracks) {
        const json clips = track.is_object() ? track.value("clips", json::array()) : json::array();
        if (!clips.is_array()) continue;
        for (const json& clip : clips) {
          if (!clip.is_object()) continue;
          const std::string kind = clip.value("kind", "");
          const json settings = clip.value("fields", json::object());
          if (!settings.is_object()) continue;
          for (const ClipField& f : wanted) {
            if (f.kind != kind) continue;
            const auto value = settings.find(f.field);
            if (value == settings.end()) continue;
            const auto add = [&](const json& v) {
              if (v.is_string() && !v.get<std::string>().empty()) keys.push_back({path, kind, std::string(f.field), v.get<std::string>()});
            };
            if (value->is_array()) {
              for (const json& v : *value) add(v);
            } else {
              add(*value);
            }
          }
        }
      }
    }
  }
  if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
    for (const json& child : *children) ClipValues(child, path, wanted, keys);
  }
}

// "Stone, Grass, Sand": the sets a scene's floor may name.
std::string FloorSetNames() {
  std::string names;
  for (const config::FloorSet& set : config::kFloorSets) names += (names.empty() ? "" : ", ") + std::string(set.name);
  return names;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A word of letters and digits joined by '_' ("SkyBattle_Introduction"): a key, not a text.
bool KeyShaped(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())) || text.find('_') == std::string::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A template label's text as written (empty when it has none).
std::string LabelText(const json& component) {
  const json fields = component.value("fields", json::object());
  return fields.is_object() && fields.contains("text") && fields["text"].is_string() ? fields["text"].get<std::string>() : "";
}

// The labels of a template whose text is a key: a template's text is shown as it stands.
void KeyLabels(const json& object, const std::string& path, const std::string& label, std::vector<Finding>& findings) {
  if (!object.is_object()) return;
  const std::string here = path.empty() ? object.value("name", "") : path + "/" + object.value("name", "");
  for (const json& c : object.value("components", json::array())) {
    if (!c.is_object() || c.value("type", "") != "Text") continue;
    const std::string text = LabelText(c);
    if (KeyShaped(text)) findings.push_back({label, 0, here, text, "is a key: the label draws it as it stands", ""});
  }
  for (const json& child : object.value("children", json::array())) KeyLabels(child, here, label, findings);
}

// The screens every run passes: the lobby's screen, its friend list and chat bar, the game-type
// choice it opens, the battle's controls and the end of the run; and the ones a player opens from
// the lobby or meets in a run: mail, settings, level road, gift packs, first recharge and pay page,
// card activation and reward, the map, trophies, pets, hero, shop, deck editor, the phantom
// theatre's entry and the battle's player, team and damage labels; the daily tasks, the tower's,
// the abyss's and the puppet city's pages, the run's stats, revive, naming, head frames, month
// card and war token; the factors' bag, choice and dark choice, the smithy, the ark's effects,
// talents and the hero's rewards; and the other popups of the lobby and the run (memoirs,
// summons, guides, log-in and sign-up, privacy, rating, room lists and the room's match buttons);
// and the developer builds' login, hub, room screens and the room's more settings popup.
// A player sees every label of them in the language chosen, so a label in the default language's
// script needs a text in each language.
constexpr std::string_view kRunScreenTemplates[] = {
    "Prefab/UI/Hud/UIGame.prefab",
    "Prefab/UI/Social/FriendListSubPanel.prefab",
    "Prefab/UI/Social/UIChat.prefab",
    "Prefab/UI/Notification/ChooseGameTypeNotification.prefab",
    "Prefab/UI/Hud/UIMobileControl.prefab",
    "Prefab/UI/Notification/EarnNotification.prefab",
    "Prefab/UI/Hud/UIPlayerInfo.prefab",
    "Prefab/UI/Hud/UITeamShow.prefab",
    "Prefab/UI/Hud/FlyDamageNormal.prefab",
    "Prefab/UI/Notification/PhantomTheaterNotificaion.prefab",
    "Prefab/UI/Notification/MailNotification.prefab",
    "Prefab/UI/Notification/NewSettingNotification.prefab",
    "Prefab/UI/Notification/SettingNotification.prefab",
    "Prefab/UI/Notification/PlayerLevelNotification.prefab",
    "Prefab/UI/Notification/NewGiftPackNotification.prefab",
    "Prefab/UI/Notification/NewFirstRechargeLoginPushNotification.prefab",
    "Prefab/UI/Notification/NewRechargeNotification.prefab",
    "Prefab/UI/Notification/NewAnniversaryNotification.prefab",
    "Prefab/UI/Activity/ActivityInfoNotification.prefab",
    "Prefab/UI/Activity/ActiveExchangeSubPanel.prefab",
    "Prefab/UI/Notification/DailySignNotification.prefab",
    "Prefab/UI/Notification/NewCardActivationNotification.prefab",
    "Prefab/UI/Notification/NewCardActiveNotification.prefab",
    "Prefab/UI/Notification/CardRewardNotification.prefab",
    "Prefab/UI/BigMap/BigMapCanvas.prefab",
    "Prefab/UI/Notification/TrophyNotification.prefab",
    "Prefab/UI/Notification/NewPetsNotification.prefab",
    "Prefab/UI/Notification/NewPetsGemEquipNotification.prefab",
    "Prefab/UI/Notification/NewPetSigilExtractNotification.prefab",
    "Prefab/UI/Notification/NewPetsLevelUpNotification.prefab",
    "Prefab/UI/Notification/NewCharacterNotification.prefab",
    "Prefab/UI/Notification/NewCharacterInfoNotification.prefab",
    "Prefab/UI/Notification/NewStoreNotification.prefab",
    "Prefab/UI/Notification/NewCardPackageNotification.prefab",
    "Prefab/UI/Notification/NewCardPackageEditorSortNotification.prefab",
    "Prefab/UI/Cards/NewCardPackageEditorSubPanel.prefab",
    "Prefab/UI/Notification/DailyTaskNotification.prefab",
    "Prefab/UI/Notification/TowerNotification.prefab",
    "Prefab/UI/Notification/TowerRewardNotification.prefab",
    "Prefab/UI/Notification/NewDeepDarkNotification.prefab",
    "Prefab/UI/Notification/NewDeepDarkRewardNotification.prefab",
    "Prefab/UI/Notification/PuppetCityNotificaion.prefab",
    "Prefab/UI/Notification/NewCountNotification.prefab",
    "Prefab/UI/Notification/ReviveNotification.prefab",
    "Prefab/UI/Notification/NameInputFieldConfirmNotification.prefab",
    "Prefab/UI/Notification/NewRenameNotification.prefab",
    "Prefab/UI/Notification/NewHeadIconInfoNotification.prefab",
    "Prefab/UI/Notification/NewMonthCardNotification.prefab",
    "Prefab/UI/Notification/NewWarTokenNotification.prefab",
    "Prefab/UI/Notification/FactorBackpackNotification.prefab",
    "Prefab/UI/Notification/FactorNotification.prefab",
    "Prefab/UI/Notification/DarkFactorNotification.prefab",
    "Prefab/UI/Notification/NewForgingNotification.prefab",
    "Prefab/UI/Notification/NewForgingPotionNotification.prefab",
    "Prefab/UI/Notification/NewArkEffectNotification.prefab",
    "Prefab/UI/Notification/TalentNotification.prefab",
    "Prefab/UI/Notification/CharacterNotification.prefab",
    "Prefab/UI/Notification/NewMemoirsNotification.prefab",
    "Prefab/UI/Notification/NewCombinationDrawingNotification.prefab",
    "Prefab/UI/Notification/SkipBootNotification.prefab",
    "Prefab/UI/Notification/PrivacyAgreementNotification.prefab",
    "Prefab/UI/Notification/HuntingActivityNotification.prefab",
    "Prefab/UI/Notification/GuideIntroduceNotification.prefab",
    "Prefab/UI/Notification/EmailLoginNotification.prefab",
    "Prefab/UI/Notification/AuthenticationNotification.prefab",
    "Prefab/UI/Notification/SummonCardNotification.prefab",
    "Prefab/UI/Notification/NewWarTokenAdvancedNotification.prefab",
    "Prefab/UI/Notification/NewCardMagicBoxNotification.prefab",
    "Prefab/UI/Notification/KickOutNotification.prefab",
    "Prefab/UI/Notification/GuideNotification.prefab",
    "Prefab/UI/Notification/GoodAppraiseNotification.prefab",
    "Prefab/UI/Notification/GoodAppraiseInfoNotification.prefab",
    "Prefab/UI/Notification/EmailRegisterNotification.prefab",
    "Prefab/UI/Notification/ChooseBigMapNotification.prefab",
    "Prefab/UI/Notification/CardConfirmNotification.prefab",
    "Prefab/UI/Notification/AddFriendNotification.prefab",
    "Prefab/UI/Notification/RoomSelectNotification.prefab",
    "Prefab/UI/Notification/PromotionNotification.prefab",
    "Prefab/UI/Notification/NightPatrolContractNotification.prefab",
    "Prefab/UI/Notification/NewLoadingUINotification.prefab",
    "Prefab/UI/Notification/LobbyNotification.prefab",
    "Prefab/UI/Notification/JoinRoomNotification.prefab",
    "Prefab/UI/Modes/GameRoomSubPanel.prefab",
    "Prefab/UI/Modes/RewardGridPanel.prefab",
    "Prefab/UI/Notification/BaseInputFieldConfirmNotification.prefab",
    "Prefab/UI/Notification/CardMagicBoxNotification.prefab",
    "Prefab/UI/Notification/CardcombinationNotification.prefab",
    "Prefab/UI/Notification/ChatNotification.prefab",
    "Prefab/UI/Notification/DollMachineNotification.prefab",
    "Prefab/UI/Dev/UIEditorLogin.prefab",
    "Prefab/UI/Dev/UIMain.prefab",
    "Prefab/UI/Dev/UIEditorRoom.prefab",
    "Prefab/UI/Dev/UIRoom.prefab",
    "Prefab/UI/Notification/EditorRoomNotification.prefab"};

// Whether the text holds a CJK ideograph (the default language's words).
bool HoldsIdeograph(std::string_view text) {
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if ((b(0) & 0xF0) != 0xE0 || (b(1) & 0xC0) != 0x80 || (b(2) & 0xC0) != 0x80) continue;
    const unsigned code = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    if ((code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF)) return true;
  }
  return false;
}

// The labels of such a template whose word has no text in some language of the source: the label
// then stays as written in that language.
void UntranslatedLabels(const json& object, const std::string& path, const std::string& label,
                        const localization::LanguageSource& source, std::vector<Finding>& findings) {
  if (!object.is_object()) return;
  const std::string here = path.empty() ? object.value("name", "") : path + "/" + object.value("name", "");
  for (const json& c : object.value("components", json::array())) {
    if (!c.is_object() || c.value("type", "") != "Text") continue;
    const std::string text = LabelText(c);
    if (!HoldsIdeograph(text)) continue;
    for (size_t i = 0; i < source.Languages().size(); ++i) {
      if (source.Translation(text, static_cast<int>(i))) continue;
      findings.push_back({label, 0, here, text, "has no " + source.Languages()[i] + " term \"" + text + "\": the label stays as written", ""});
    }
  }
  for (const json& child : object.value("children", json::array())) UntranslatedLabels(child, here, label, source, findings);
}

}  // namespace

std::vector<Finding> CheckSceneReferences(const fs::path& assets) {
  std::vector<Finding> findings;
  std::optional<localization::LanguageSource> source;
  if (const auto text = ReadFile(assets / "Languages.asset")) {
    try {
      source = localization::LanguageSource::Parse(*text, "Languages");
    } catch (const std::exception&) {
    }  // the term check reports it
  }

  std::set<std::string, std::less<>> trees;
  {
    for (const fs::path& file : FilesOf(assets / "AITree", ".json", true)) {
      const fs::path rel = file.lexically_relative(assets);
      std::string dotted = "Assets.Resources";
      for (const auto& part : rel.parent_path()) dotted += "." + part.string();
      trees.insert(Lower(dotted + "." + rel.stem().string() + ".asset"));
      if (!source) continue;
      const auto text = ReadFile(file);
      json tree = json::parse(text.value_or(""), nullptr, false);
      if (tree.is_discarded()) {
        findings.push_back({rel.generic_string(), 0, "", "", "does not parse", ""});
        continue;
      }
      std::vector<std::string> lines;
      TalkLines(tree, lines);
      std::set<std::string> reported;
      for (const std::string& line : lines) {
        if (source->Translation(line, 0) || !reported.insert(line).second) continue;
        findings.push_back({rel.generic_string(), 0, "talkArray", line,
                            "has no " + source->Languages().front() + " term \"" + line + "\"", ""});
      }
    }
  }

  // The lines the scenes' and templates' timelines say, and the talkers their talk clips name.
  const auto talkers = Keys(assets, "NPCTalkConfig");
  {
    std::vector<fs::path> files = FilesOf(assets / "Scenes", ".scene", false);
    for (const fs::path& file : FilesOf(assets / "Prefab", ".prefab", true)) files.push_back(file);
    for (const fs::path& file : files) {
      const std::string label = file.lexically_relative(assets).generic_string();
      const json root = json::parse(ReadFile(file).value_or(""), nullptr, false);
      if (root.is_discarded()) continue;  // the scenes' check below names such a scene, the picture check a template
      const auto values = [&](std::span<const ClipField> wanted) {
        std::vector<ClipValue> keys;
        if (file.extension() == ".scene") {
          const json objects = root.is_object() ? root.value("objects", json::array()) : json::array();
          if (objects.is_array()) {
            for (const json& o : objects) ClipValues(o, "", wanted, keys);
          }
        } else {
          ClipValues(root, "", wanted, keys);
        }
        return keys;
      };
      if (source) {
        for (const ClipValue& k : values(kSpokenClips)) {
          if (source->Translation(k.key, 0)) continue;
          findings.push_back({label, 0, k.object + " " + k.kind + "." + k.field, k.key,
                              "has no " + source->Languages().front() + " term \"" + k.key + "\"", ""});
        }
      }
      for (const ClipValue& k : values(kTalkerClips)) {
        if (!talkers.contains(k.key)) findings.push_back({label, 0, k.object + " " + k.kind + "." + k.field, k.key, "names no NPCTalkConfig row", ""});
      }
    }
  }

  for (const fs::path& file : FilesOf(assets / "Prefab", ".prefab", true)) {
    const json root = json::parse(ReadFile(file).value_or(""), nullptr, false);
    if (!root.is_discarded()) KeyLabels(root, "", file.lexically_relative(assets).generic_string(), findings);
  }
  if (source) {
    for (const std::string_view screen : kRunScreenTemplates) {
      const json root = json::parse(ReadFile(assets / screen).value_or(""), nullptr, false);
      if (!root.is_discarded()) UntranslatedLabels(root, "", std::string(screen), *source, findings);
    }
  }

  const auto properties = Keys(assets, "PropertyConfig");
  for (const fs::path& file : FilesOf(assets / "Scenes", ".scene", false)) {
    const std::string label = file.lexically_relative(assets).generic_string();
    json scene = json::parse(ReadFile(file).value_or(""), nullptr, false);
    if (scene.is_discarded()) {
      findings.push_back({label, 0, "", "", "does not parse", ""});
      continue;
    }
    EachObject(scene.value("objects", json::array()), [&](const json& o) {
      const std::string name = o.value("name", "");
      const json components = o.value("components", json::array());
      if (!components.is_array()) return;
      for (const json& c : components) {
        if (!c.is_object()) continue;
        const std::string type = c.value("type", "");
        const json fields = c.value("fields", json::object());
        if (type == "PropertyHolder" && fields.is_object()) {
          const std::string row = fields.value("PropertyConfig", "");
          if (!row.empty() && !properties.contains(row)) {
            findings.push_back({label, 0, name, row, "names no PropertyConfig row", ""});
          }
        }
        if (!fields.is_object()) continue;
        const json entries = fields.value("entries", json::array());
        if (!entries.is_array()) continue;
        if (type == "SceneSerializeData") {
          // The floor takes the first entry of each key; a set it does not know, or a set without
          // an area it can read, draws no floor. An area without a set is no floor at all.
          const auto first = [&](const char* key) -> const json* {
            for (const json& e : entries) {
              if (e.is_object() && e.value("key", "") == key) return &e;
            }
            return nullptr;
          };
          const json* tiles = first(config::kFloorTilesKey);
          if (tiles == nullptr) continue;
          const std::string set = tiles->value("value", "");
          if (config::FindFloorSet(set) == nullptr) findings.push_back({label, 0, name, set, "names no floor tile set (" + FloorSetNames() + ")", ""});
          const json* area = first(config::kFloorAreaKey);
          const auto value = area != nullptr ? area->find("value") : entries.end();
          if (area == nullptr || value == area->end() || !value->is_string()) {
            findings.push_back({label, 0, name, set,
                                "names a floor without its area (\"" + std::string(config::kFloorAreaKey) + "\": \"minX minY maxX maxY\"): no floor is drawn", ""});
            continue;
          }
          const std::string text = value->get<std::string>();
          const auto box = config::ReadFloorArea(text);
          if (!box) {
            findings.push_back({label, 0, name, text, "is no floor area (\"minX minY maxX maxY\", four whole cells): no floor is drawn", ""});
          } else if (config::FloorAreaInverted(*box)) {
            findings.push_back({label, 0, name, text, "is an inverted floor area (a min above its max, no cell): no floor is drawn", ""});
          }
          continue;
        }
        // A trigger's level-editor data is a SerializeData of its own kind.
        if (type != "SerializeData" && type != "BuilderCreateSerializeData") continue;
        for (const json& e : entries) {
          if (!e.is_object()) continue;
          const std::string key = e.value("key", "");
          const std::string value = e.value("value", "");
          if (value.empty()) continue;
          if (key == "BannerTextKey") {
            // The HUD shows the term's text; without one the banner draws the key.
            if (source && !source->Translation(value, 0)) {
              findings.push_back({label, 0, name, value, "has no " + source->Languages().front() + " term \"" + value + "\" for its banner", ""});
            }
          } else if (key == "TalkAITree" && !trees.contains(Lower(value))) {
            findings.push_back({label, 0, name, value, "names no behaviour tree", ""});
          } else if (key == "NPCTalkConfig" && !talkers.contains(value)) {
            findings.push_back({label, 0, name, value, "names no NPCTalkConfig row", ""});
          }
        }
      }
    });
  }
  return findings;
}

}  // namespace contentcheck
