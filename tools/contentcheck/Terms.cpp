// The terms the content asks for, and the rows and tables the shipped panels read by name.
#include <cctype>
#include <exception>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "ContentCheck.h"
#include "config/core/CsvParser.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/localization/LanguageSource.h"

namespace contentcheck {

namespace {

namespace fs = std::filesystem;

// The effect templates the client plays by a fixed path: on a hit, a death, a shot, a bullet's
// impact, a character's appearance, a skill's warnings, a thorn carpet's cell and a picked-up star.
constexpr std::string_view kCodeEffectTemplates[] = {
    "Prefab/Battle/CommonEffect/HitEffect.prefab",
    "Prefab/Battle/CommonEffect/DeathEffect.prefab",
    "Prefab/Battle/CommonEffect/DeathSmoke.prefab",
    "Prefab/Battle/CommonEffect/MuzzleFlash.prefab",
    "Prefab/Battle/CommonEffect/BulletImpact.prefab",
    "Prefab/Battle/CommonEffect/ShowOutEffect/ShowOutBlueEffect.prefab",
    "Prefab/Battle/CommonEffect/ShowOutEffect/ShowOutRedEffect.prefab",
    "Prefab/Battle/CommonEffect/ShowOutEffect/ShowOutGreenEffect.prefab",
    "Prefab/Battle/CommonEffect/WarningEffect/LineWarningEffect.prefab",
    "Prefab/Battle/CommonEffect/WarningEffect/RectWarningEffect.prefab",
    "Prefab/Battle/CommonEffect/WarningEffect/CircleWarningEffect.prefab",
    "Prefab/Battle/CommonEffect/WarningEffect/SpriteTypeWarningEffect.prefab",
    "Prefab/Battle/MapItem/ColliderObj/Trap/ThornsEffect.prefab",
    "Prefab/Battle/CommonEffect/PickUpEffect/PickUpStarEffect.prefab",
};

// Each row holds a table, a row key and the reader that depends on that row. The keys are plain
// strings, so renaming a row in the content or a lookup in the client means changing the entry
// here as well.
constexpr RequiredRow kRequiredRows[] = {
    {"BaseSettingConfig", "StrengthenNum", "the hero window's strengthen tab"},
    {"BaseSettingConfig", "BloodMageTalentPage", "the hero window's talent tab"},
    {"BaseSettingConfig", "BowmanTalentPage", "the hero window's talent tab"},
    {"BaseSettingConfig", "ResetPropertyPoint", "the hero window's strengthen tab"},
    {"BaseSettingConfig", "ResetTalentPageTalent", "the hero window's talent tab"},
    {"BaseSettingConfig", "ExtralSigil", "the sigil extraction"},
    {"BaseSettingConfig", "FollowViewInfo", "the activity hub's follow page"},
    {"BaseSettingConfig", "ActivityCommonRuleId", "the activity info panel"},
    {"BaseSettingConfig", "VitalityMax", "the stamina manager"},
    {"BaseSettingConfig", "VitalityMaxMonthCard", "the stamina manager"},
    {"BaseSettingConfig", "RefreshVitality", "the stamina manager"},
    {"BaseSettingConfig", "CostVitality", "the mode panels"},
    {"BaseSettingConfig", "CostAbyssVitality", "the mode panels"},
    {"BaseSettingConfig", "LockConsumption", "the dark-factor panel"},
    {"BaseSettingConfig", "BaseCardPackage", "the card-package panels"},
    {"BaseSettingConfig", "NormalNewCardPackageCardNum", "the card-package panels"},
    {"BaseSettingConfig", "CardPackageRandomType", "a run's card rewards"},
    {"BaseSettingConfig", "PerWarTokenLevelMax", "the battle-pass panels"},
    {"BaseSettingConfig", "PerWarTokenExp", "the battle-pass panels"},
    {"BaseSettingConfig", "WartokenIconPath", "the lobby's battle-pass button"},
    {"BaseSettingConfig", "SeasonBgPath", "the battle-pass panel"},
    {"BaseSettingConfig", "OpenUrl", "the lobby's question button"},
    {"BaseSettingConfig", "ProvacyAgreement", "the login screen"},
    {"BaseSettingConfig", "UserAgreement", "the login screen"},
    {"BaseSettingConfig", "AutoPlayGameTime", "the dark-factor panel"},
    {"BaseSettingConfig", "AutomaticallyEnterTheGameTime", "the contract panel"},
    {"BaseSettingConfig", "FactorMaxNum", "the factor panels"},
    {"BaseSettingConfig", "ExchangeEndTime", "the exchange page"},
    {"BaseSettingConfig", "ExchangePanelA", "the exchange page"},
    {"BaseSettingConfig", "ExchangePanelB", "the exchange page"},
    {"BaseSettingConfig", "AnniversaryMap", "the anniversary attack"},
    {"BaseSettingConfig", "AnniversaryCrystalExchange", "the anniversary cake"},
    {"BaseSettingConfig", "AnniversaryLotteryNum", "the anniversary lottery"},
    {"BaseSettingConfig", "DollMachineCoinCost", "the claw machine"},
    {"BaseSettingConfig", "DollMachineDiamondCost", "the claw machine"},
    {"BaseSettingConfig", "BossperHp", "the boss health bar"},
    {"BaseSettingConfig", "ExtralHpBorderCount", "the boss health bar"},
    {"BaseSettingConfig", "TileNotChangSprite", "the loading screen"},
    {"BaseSettingConfig", "UnLockStarPlateConsume", "the astrolabe"},
    {"BaseSettingConfig", "RenameCardType", "the rename panel"},
    {"BaseSettingConfig", "DPTreasureId", "the abyss energy box"},
    {"BaseSettingConfig", "FastEditNum", "the chat shortcut phrases"},
    {"BaseSettingConfig", "PickUpGoldSoundEffect", "the coin pick-up"},
    {"BaseSettingConfig", "EditorNewCardPackageBaseCard", "a run's card package without a worn page"},
    {"BaseSettingConfig", "OpenUITreasureSoundEffect", "the reward reveal"},
    {"BaseSettingConfig", "UITreasureDiamondSoundEffect", "the reward reveal"},
    {"BaseSettingConfig", "UITreasureSkinSoundEffect", "the reward reveal"},
    {"BaseSettingConfig", "UITreasureCharacterSoundEffect", "the reward reveal"},
    {"BaseSettingConfig", "UITreasureCardPackageSoundEffect", "the reward reveal"},
    {"BaseSettingConfig", "UITreasureCardSoundEffect", "the reward reveal"},
    {"BaseSettingConfig", "UITreasureNormalGetRewardSoundEffect", "the reward reveal"},
    {"SkinConfig", "BloodMage", "the hero window's first hero (its base look)"},
    {"SkinConfig", "Bowman", "the hero window's second hero (its base look)"},
    {"CommonRuleConfig", "ActiveSideRule", "the activity hub's rule button"},
    {"BaseI2LocalizeConfig", "Role1", "the hero window's first hero"},
    {"BaseI2LocalizeConfig", "RoleName1", "the hero window's first hero"},
    {"BaseI2LocalizeConfig", "RoleIntroduction1", "the hero window's first hero"},
    {"BaseI2LocalizeConfig", "Role2", "the hero window's second hero"},
    {"BaseI2LocalizeConfig", "RoleName2", "the hero window's second hero"},
    {"BaseI2LocalizeConfig", "RoleIntroduction2", "the hero window's second hero"},
    {"BaseI2LocalizeConfig", "BloodMageBloodline", "the hero window's strengthen tab"},
    {"BaseI2LocalizeConfig", "BowmanBloodline", "the hero window's strengthen tab"},
};

// The same row type with an empty key: the entry stands for the table as a whole, not for one of
// its rows. A table may be in both lists, as SkinConfig is, when some rows are asked for by key
// and the table is also read as a whole.
constexpr RequiredRow kFilledTables[] = {
    {"HuntingActivitySortConfig", "", "the activity hub's tabs"},
    {"LogInPosterConfig", "", "the lobby's login posters"},
    {"DailySignConfig", "", "the daily sign-in page"},
    {"DailyTaskConfig", "", "the daily-task page"},
    {"PetSigilConfig", "", "the sigil collection"},
    {"TalentPageConfig", "", "the hero window's talent tab"},
    {"NewHunterConfig", "", "the hunter rank panel"},
    {"PetConfig", "", "the pet window"},
    {"SkinConfig", "", "the hero window's skins"},
    {"TalentConfig", "", "the hero window's talent tab"},
    {"FactorConfig", "", "the factor panels"},
    {"NewCardPackageConfig", "", "the card collection"},
    {"OutsideShopConfig", "", "the lobby store"},
    {"GiftpackConfig", "", "the gift-pack panel"},
};

// Cells whose list parts are whole terms, looked up as they stand: (table, row key, column).
struct TermCell {
  // CheckTerms uses the table and column to pick a column index, then compares the key with the
  // first cell of each row. The other cells of that column are not looked up through this entry.
  std::string_view table, key, column;
};
constexpr TermCell kTermCells[] = {
    {"BaseSettingConfig", "FollowViewInfo", "Value2"},  // the follow page's captions
};

// Binary mode keeps the bytes as they are on disk, with no line-ending translation. A file that
// cannot be opened gives nullopt, while an empty one gives an empty string, so callers can tell a
// missing file from a blank one.
std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Depends on the order of the enum: IntList and every enumerator after it count as lists. A scalar
// type added after IntList would have its cells split at ';' in CheckTerms.
bool IsListColumn(config::ColumnType type) { return type >= config::ColumnType::IntList; }

// Tables whose text cells read as sentences: (table, column, what the player reads there).
struct SentenceColumn {
  // The reader is only wording for the finding. Table and column must match names in the config
  // registry, or CheckPlaceholders throws.
  std::string_view table, column, reader;
};
constexpr SentenceColumn kSentenceColumns[] = {
    {"NewHunterItemConfig", "Name_I2Localize", "the hunter ladder's requirement"},
};

// Terms the code fills in: the markers each text must hold, else the amount (or name) is lost.
struct FormatTerm {
  std::string_view term;
  // An initializer_list does not own its elements. The ones in the table below live as long as
  // that namespace-scope table; a braced list assigned to this member later would leave it
  // pointing at an array that is already gone.
  std::initializer_list<std::string_view> markers;
};
// These terms are looked up as they stand, without the "Config/<table>/" prefix that column terms
// get. Those with two markers need both of them in every language that has a text.
const FormatTerm kFormatTerms[] = {
    {"钻石耗费", {"{0}"}},          {"萤石耗费", {"{0}"}},         {"星星耗费", {"{0}"}},
    {"公仔游戏币耗费", {"{0}"}},    {"魔晶耗费", {"{0}"}},         {"新春货币耗费", {"{0}"}},
    {"素材耗费", {"{0}", "{1}"}},   {"皮肤萤石耗费", {"{0}", "{1}"}}, {"皮肤钻石耗费", {"{0}", "{1}"}},
};

// "Hunter4_Play" -> "hunter 4 play": split at '_', spaces, lower-to-upper changes and between
// letters and digits, lower case, one space between.
std::string KeyWords(std::string_view key) {
  // Spaces are written only in front of a following character, so leading, trailing and repeated
  // separators leave no trace: "_Play__4_" becomes "play 4". Punctuation is kept, so a text that
  // adds a comma no longer equals its key.
  std::string out;
  char previous = 0;
  for (const char c : key) {
    // The cctype functions are undefined for negative values, which the bytes of UTF-8 text can be
    // where char is signed, hence the cast here and on the previous character.
    const auto u = static_cast<unsigned char>(c);
    if (c == '_' || c == ' ') {
      previous = ' ';
      continue;
    }
    // Only a lower-to-upper step splits letters, so a run of capitals stays joined: "HPMax" gives
    // "hpmax". In "Hunter4_Play" the 4 splits because exactly one of its pair is a digit, and the
    // P because the underscore set the previous character to a space.
    const bool split = previous == ' ' || (std::isupper(u) && std::islower(static_cast<unsigned char>(previous))) ||
                       (std::isdigit(u) != 0) != (std::isdigit(static_cast<unsigned char>(previous)) != 0);
    if (split && !out.empty() && out.back() != ' ') out += ' ';
    out += static_cast<char>(std::tolower(u));
    previous = c;
  }
  return out;
}

}  // namespace

// Both spans view constant arrays of static duration, so callers may keep them for the whole run
// without copying.
std::span<const RequiredRow> GameRequiredRows() { return kRequiredRows; }
std::span<const RequiredRow> GameFilledTables() { return kFilledTables; }

// Collects missing files first and the scene reference findings after them. A path that does not
// exist, or that is a directory, becomes a finding; another file system error, such as denied
// access, throws out of is_regular_file instead.
std::vector<Finding> CheckFiles(const fs::path& assets) {
  std::vector<Finding> findings;
  if (!fs::is_regular_file(assets / "filter.txt")) {
    // The fields in order are the table or file, the row number, the column, the cell, the message
    // and the row's key. Row 0 with empty strings marks a finding that belongs to no row.
    findings.push_back({"filter.txt", 0, "", "", "is missing: \"Assets.Resources.filter.txt\" is the chat's word list", ""});
  }
  for (std::string_view file : kCodeEffectTemplates) {
    if (!fs::is_regular_file(assets / file)) {
      findings.push_back({std::string(file), 0, "", "", "is missing: the client plays this effect", ""});
    }
  }
  for (Finding& f : CheckSceneReferences(assets)) findings.push_back(std::move(f));
  return findings;
}

// Looks in every language for two faults: a sentence that merely repeats its key, and a
// code-filled text without its markers. Unreadable input is skipped silently here, so an empty
// result means the texts passed only if CheckTerms was run on the same assets and found the source
// loadable.
std::vector<Finding> CheckPlaceholders(const fs::path& assets) {
  std::vector<Finding> findings;
  const auto text = ReadText(assets / "Languages.asset");
  if (!text) return findings;  // CheckTerms reports it
  localization::LanguageSource source;
  try {
    source = localization::LanguageSource::Parse(*text, "Languages.asset");
  } catch (const std::exception&) {
    return findings;  // so does a source that does not load
  }
  for (const SentenceColumn& sentence : kSentenceColumns) {
    const config::ConfigTableEntry* entry = nullptr;
    for (const config::ConfigTableEntry& e : config::ConfigTableRegistry()) {
      if (e.name == sentence.table) entry = &e;
    }
    // An unknown table or column is a mistake in kSentenceColumns, not in the content, so it
    // throws instead of becoming a finding. Otherwise a renamed column would quietly switch the
    // check off.
    if (entry == nullptr) throw std::logic_error("content check: no table " + std::string(sentence.table));
    const auto declared = entry->columns();
    // The column count stands for "not found", as no valid index can equal it. The index found is
    // applied directly to the CSV cells, so the registry must declare columns in the order the
    // file has them.
    size_t column = declared.size();
    for (size_t c = 0; c < declared.size(); ++c) {
      if (declared[c].name == sentence.column) column = c;
    }
    if (column == declared.size()) {
      throw std::logic_error("content check: " + std::string(sentence.table) + " has no column " + std::string(sentence.column));
    }
    const auto table = ReadText(assets / "Config" / (std::string(sentence.table) + ".txt"));
    if (!table) continue;
    config::CsvRows rows;
    try {
      rows = config::CsvParser2::Parse(*table);
    } catch (const std::exception&) {
      continue;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      const config::CsvRow& row = rows[r];
      // A row may be shorter than the declared columns; a cell that is absent is treated like an
      // empty one, with nothing to translate.
      if (column >= row.size() || row[column].empty()) continue;
      const std::string& cell = row[column];
      const std::string term = "Config/" + std::string(sentence.table) + "/" + cell;
      for (size_t language = 0; language < source.Languages().size(); ++language) {
        const auto said = source.Translation(term, static_cast<int>(language));
        // Comparing words rather than characters catches keys that were only tidied up: for the
        // cell "Hunter4_Play" the text "Hunter 4 play" reduces to the same "hunter 4 play" and is
        // reported, while "Play 4 matches" passes. A language without a text is passed over.
        if (!said || (*said != cell && KeyWords(*said) != KeyWords(cell))) continue;
        findings.push_back({std::string(sentence.table), static_cast<int>(r + 1), std::string(sentence.column), cell,
                            "is a placeholder for " + std::string(sentence.reader) + ": its " + source.Languages()[language] +
                                " text \"" + *said + "\" is the key's own words",
                            row.empty() ? std::string() : row[0]});
        // One finding per cell is enough, so the first language that repeats the key is the one
        // named.
        break;
      }
    }
  }
  for (const FormatTerm& format : kFormatTerms) {
    for (size_t language = 0; language < source.Languages().size(); ++language) {
      const auto said = source.Translation(std::string(format.term), static_cast<int>(language));
      if (!said) continue;  // CheckTerms reports a missing text
      for (const std::string_view marker : format.markers) {
        // Only the exact marker counts, at any position: "{1} of {0}" holds both, but "{0:N}" does
        // not hold "{0}". Each marker is tested by itself, so a text lacking two gives two
        // findings.
        if (said->find(marker) != std::string::npos) continue;
        findings.push_back({"Languages", 0, "", "",
                            "term \"" + std::string(format.term) + "\" lacks \"" + std::string(marker) + "\" in its " + source.Languages()[language] + " text \"" + *said +
                                "\": the code puts the amount or name there",
                            ""});
      }
    }
  }
  return findings;
}

// Checks a single language, unlike CheckPlaceholders. It gathers terms from the localized columns
// of every registered table, from the cells in kTermCells and from the caller's list, and reports
// those without a translation. A source that cannot be used gives one finding and ends the check,
// since every term would otherwise look missing.
std::vector<Finding> CheckTerms(const fs::path& assets, std::span<const std::string_view> codeTerms, int languageIndex) {
  std::vector<Finding> findings;
  const fs::path sourceFile = assets / "Languages.asset";
  const auto text = ReadText(sourceFile);
  if (!text) {
    findings.push_back({"Languages", 0, "", "", "no language source " + sourceFile.string(), ""});
    return findings;
  }
  localization::LanguageSource source;
  try {
    source = localization::LanguageSource::Parse(*text, sourceFile.string());
  } catch (const std::exception& e) {
    findings.push_back({"Languages", 0, "", "", std::string("does not load: ") + e.what(), ""});
    return findings;
  }
  // The negative test must come first: cast to size_t, -1 would turn into a huge number.
  // Everything below indexes the languages on the strength of this check.
  if (languageIndex < 0 || static_cast<size_t>(languageIndex) >= source.Languages().size()) {
    findings.push_back({"Languages", 0, "", "", "has no language " + std::to_string(languageIndex), ""});
    return findings;
  }
  const std::string language = source.Languages()[static_cast<size_t>(languageIndex)];
  // Captures the source and the index by reference, so it is only usable inside this call.
  const auto missing = [&](const std::string& term) { return !source.Translation(term, languageIndex).has_value(); };

  for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
    std::vector<size_t> columns;
    const auto declared = entry.columns();
    std::vector<std::pair<std::string_view, size_t>> plain;  // row key, column
    for (size_t c = 0; c < declared.size(); ++c) {
      // The name suffix alone decides which columns are localized, so a new table is covered as
      // soon as it is registered with such a column.
      if (std::string_view(declared[c].name).ends_with("_I2Localize")) columns.push_back(c);
      for (const TermCell& cell : kTermCells) {
        if (cell.table == entry.name && cell.column == declared[c].name) plain.emplace_back(cell.key, c);
      }
    }
    if (columns.empty() && plain.empty()) continue;
    const auto table = ReadText(assets / "Config" / (std::string(entry.name) + ".txt"));
    if (!table) continue;  // the reference check reports it
    config::CsvRows rows;
    try {
      rows = config::CsvParser2::Parse(*table);
    } catch (const std::exception&) {
      continue;  // so does a table that does not read
    }
    // Created anew for each table: a missing term used by forty rows is reported once, at the
    // first of them, but another table asking for the same whole term reports it again.
    std::set<std::string, std::less<>> reported;
    for (size_t r = 0; r < rows.size(); ++r) {
      const config::CsvRow& row = rows[r];
      std::vector<std::pair<size_t, bool>> cells;  // column, whether its parts are whole terms
      for (const size_t c : columns) cells.emplace_back(c, false);
      for (const auto& [key, c] : plain) {
        // Whole-term columns join in only for the row whose first cell is the listed key; other
        // rows of the table contribute just their localized columns.
        if (!row.empty() && row[0] == key) cells.emplace_back(c, true);
      }
      for (const auto& [c, whole] : cells) {
        if (c >= row.size() || row[c].empty()) continue;
        std::vector<std::string> parts;
        if (IsListColumn(declared[c].type)) {
          std::string_view cell = row[c];
          // Splits at ';' and keeps empty parts, which are skipped further down: "a;;b" gives "a",
          // "" and "b". With "a;" the last start equals the length, which substr accepts and
          // answers with an empty part.
          for (size_t start = 0;;) {
            const size_t end = cell.find(';', start);
            parts.emplace_back(cell.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
          }
        } else {
          // A column that is not a list is one term even if it contains ';'.
          parts.push_back(row[c]);
        }
        for (const std::string& part : parts) {
          if (part.empty()) continue;
          // In NewHunterItemConfig the part "Hunter4_Play" is looked up as
          // "Config/NewHunterItemConfig/Hunter4_Play"; a whole part is looked up unchanged.
          const std::string term = whole ? part : "Config/" + std::string(entry.name) + "/" + part;
          // The lookup runs before the insert, so the set holds only missing terms, and a failed
          // insert means this one was already reported.
          if (!missing(term) || !reported.insert(term).second) continue;
          findings.push_back({std::string(entry.name), static_cast<int>(r + 1), std::string(declared[c].name), part,
                              "has no " + language + " term \"" + term + "\"", row.empty() ? std::string() : row[0]});
        }
      }
    }
  }
  // These terms come from code, so there is no row to point at. They are not filtered for
  // duplicates: a term passed twice is reported twice.
  for (const std::string_view term : codeTerms) {
    if (!missing(std::string(term))) continue;
    findings.push_back({"code", 0, "", "", "asks the term \"" + std::string(term) + "\", which has no " + language + " text", ""});
  }
  return findings;
}

}  // namespace contentcheck
