/*
 * Reads whole table files from disk and hands their text to the static LoadInstance of the
 * matching table type, after which tests reach the rows through Current(). LoadCharacterSamples
 * calls LoadSample per table, which gets its text from SampleTableText. The loaded tables are
 * static state shared by the tests of one process.
 */
#pragma once
// Loads the demo's character tables (assets/Config) for the character tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/tables/ConfigTables.h"
#include "common/TreePaths.h"

namespace battle::test {

inline std::string SampleTableText(const std::string& table) {
    // Binary mode keeps the bytes as stored, without newline translation. A file that can't be
    // opened raises no error here and yields an empty string.
    std::ifstream in(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / (table + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file name is passed beside the type because it can't be taken from the template argument, so
// the two must be kept in step.
template <class Table>
void LoadSample(const std::string& name) {
    Table::LoadInstance(SampleTableText(name));
}

inline void LoadCharacterSamples() {
    LoadSample<config::PropertyConfig>("PropertyConfig");
    LoadSample<config::PropertyLevelIntroduceConfig>("PropertyLevelIntroduceConfig");
    LoadSample<config::PropertyAdditionConfig>("PropertyAdditionConfig");
    LoadSample<config::PropertyStrengthenConfig>("PropertyStrengthenConfig");
    LoadSample<config::TalentConfig>("TalentConfig");
    LoadSample<config::TalentPageConfig>("TalentPageConfig");
    LoadSample<config::TalentLevelConfig>("TalentLevelConfig");
    LoadSample<config::NewTalentLevelConfig>("NewTalentLevelConfig");
    LoadSample<config::PetConfig>("PetConfig");
    LoadSample<config::PetLevelConfig>("PetLevelConfig");
    LoadSample<config::PetStarLevelConfig>("PetStarLevelConfig");
    LoadSample<config::PetAdditionConfig>("PetAdditionConfig");
    LoadSample<config::PetSigilConfig>("PetSigilConfig");
    LoadSample<config::SkinConfig>("SkinConfig");
    LoadSample<config::BirthAndEesurrectionEffectConfig>("BirthAndEesurrectionEffectConfig");
    LoadSample<config::ShipBodyEffectConfig>("ShipBodyEffectConfig");
    LoadSample<config::ShipEffectConfig>("ShipEffectConfig");
    LoadSample<config::WeaponConfig>("WeaponConfig");
    LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
    LoadSample<config::SkillConfig>("SkillConfig");
    LoadSample<config::CheapConfig>("CheapConfig");
}

}  // namespace battle::test
