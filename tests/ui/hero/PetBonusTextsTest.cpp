// The shipped pets' bonus lines, as the level-up panel previews them: each names what its level's
// addition rows add, to the owner and to the pet (its speed too), in every language, and fits one
// line of the panel's effect text.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/TreePaths.h"
#include "config/core/CsvParser.h"
#include "platform/localization/LanguageSource.h"
#include "platform/ui/Fonts.h"

namespace ui::test {
namespace {

// A file that can't be opened fails the test at once with its path but doesn't stop it: the stream
// then yields nothing, and the caller goes on with empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keys each row by its first cell. Rows without cells are skipped, and of two rows with the same
// id the later one replaces the earlier.
std::map<std::string, config::CsvRow> RowsById(const std::string& table) {
    std::map<std::string, config::CsvRow> rows;
    for (auto& row : config::CsvParser2::Parse(ReadFile(tree_paths::AssetsDir() + "/Config/" + table + ".txt"))) {
        if (!row.empty()) rows[row[0]] = row;
    }
    return rows;
}

// An empty cell between two semicolons is kept, so positions in two lists still correspond: "0;;1"
// gives three parts. An empty cell gives no parts.
std::vector<std::string> Split(const std::string& cell) {
    std::vector<std::string> parts;
    std::stringstream in(cell);
    for (std::string part; std::getline(in, part, ';');) parts.push_back(part);
    return parts;
}

// A column past the row's end and an empty cell both count as 0, which Adds takes as nothing
// added. Text that doesn't begin with a number makes std::stoi throw.
int IntAt(const config::CsvRow& row, size_t column) {
    return column < row.size() && !row[column].empty() ? std::stoi(row[column]) : 0;
}

// The object of that name below a template node, depth first.
const nlohmann::json* Find(const nlohmann::json& node, const std::string& name) {
    // The default lets nodes without a name be passed over. The result points into the given tree,
    // so the parsed prefab must outlive it.
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const auto& child : node.at("children")) {
        if (const auto* found = Find(child, name)) return found;
    }
    return nullptr;
}

// The fragments of a line: between separates one subject's additions, subjects parts the owner's
// additions from the pet's name, and afterName is the space English needs after that name and
// Chinese doesn't.
struct Words {
    std::string attack, health, speed, between, subjects, afterName;
};
// Chinese and English, in the language source's order.
const Words kWords[] = {{"攻击+", "生命+", "速度+", "、", "；", ""}, {"Attack +", "health +", "speed +", ", ", "; ", " "}};

// One subject's additions: health and speed in the hero panel's points (500 thousandths a point).
std::string Adds(const Words& w, const config::CsvRow& add, bool capital) {
    // Columns 1, 2 and 5 hold attack, health and speed. A zero is left out entirely, so attack 10
    // and speed 1500 give "Attack +10, speed +3".
    std::vector<std::string> parts;
    if (const int a = IntAt(add, 1)) parts.push_back(w.attack + std::to_string(a));
    if (const int h = IntAt(add, 2)) parts.push_back(w.health + std::to_string(h));
    if (const int s = IntAt(add, 5)) parts.push_back(w.speed + std::to_string(s / 500));
    std::string line;
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? w.between : "") + parts[i];
    // Only an ASCII small letter is raised: an owner's line with no attack turns from "health +20"
    // to "Health +20", while the lead byte of a Chinese character lies outside a to z and stays
    // untouched.
    if (capital && !line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

TEST(PetBonusTexts, EachLevelsLineNamesWhatItsRowsAddAndFitsTheLevelUpPanelsEffectLine) {
    // The line's width is measured with the real font, so without it the test is skipped rather
    // than failed.
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    // Width and font size come from the shipped prefab, so a change to the panel's layout is
    // checked against the texts too.
    const auto prefab = nlohmann::json::parse(ReadFile(tree_paths::AssetsDir() + "/Prefab/UI/Notification/NewPetsLevelUpNotification.prefab"));
    const auto* effect = Find(prefab, "EffectText");
    ASSERT_NE(effect, nullptr);
    int width = 0, fontSize = 0;
    for (const auto& c : effect->at("components")) {
        if (c["type"] == "RectTransform") width = c["fields"]["sizeDelta"][0].get<int>();
        if (c["type"] == "Text") fontSize = c["fields"]["fontSize"].get<int>();
    }
    // Zero still standing here means the component or its value wasn't found.
    ASSERT_GT(width, 0);
    ASSERT_GT(fontSize, 0);
    const auto source = localization::LanguageSource::Parse(ReadFile(tree_paths::AssetsDir() + "/Languages.asset"), "Languages.asset");
    // The language index also picks the entry of kWords, so the source must hold exactly as many
    // languages as that array.
    ASSERT_EQ(source.Languages().size(), 2u);
    const auto pets = RowsById("PetConfig");
    const auto additions = RowsById("PropertyAdditionConfig");
    int lines = 0;
    for (const auto& [key, row] : RowsById("PetAdditionConfig")) {
        // A row's key is the pet's id followed by the level, so dropping the trailing digits of
        // "Cat12" leaves "Cat". A pet id can't itself end in a digit.
        std::string pet = key;
        while (!pet.empty() && std::isdigit(static_cast<unsigned char>(pet.back()))) pet.pop_back();
        ASSERT_TRUE(pets.contains(pet)) << key;
        // Column 1 names the addition row for the owner, column 2 the one for the pet itself.
        const auto owner = additions.find(row.at(1));
        const auto self = additions.find(row.at(2));
        ASSERT_NE(owner, additions.end()) << key;
        ASSERT_NE(self, additions.end()) << key;
        const auto types = Split(row.at(3));
        const auto effects = Split(row.at(6));
        // Types and effect terms are parallel lists, so index i means the same skill in both; the
        // loop ends with the shorter.
        for (size_t i = 0; i < types.size() && i < effects.size(); ++i) {
            if (types[i] != "0") continue;  // the pet's own skills describe themselves
            for (int language = 0; language < 2; ++language) {
                const Words& w = kWords[language];
                const auto name = source.Translation("Config/PetConfig/" + pets.at(pet).at(15), language);
                ASSERT_TRUE(name) << pet;
                const std::string wanted = Adds(w, owner->second, true) + w.subjects + *name + w.afterName + Adds(w, self->second, false);
                const auto said = source.Translation("Config/PetAdditionConfig/" + effects[i], language);
                ASSERT_TRUE(said) << effects[i];
                EXPECT_EQ(*said, wanted) << key << " in " << source.Languages()[language];
                const auto layout = engine::FontLibrary::Default().Layout("Default", fontSize, *said, width);
                EXPECT_EQ(layout.lines.size(), 1u) << key << ": \"" << *said << "\" is " << layout.width << " wide, "
                                                   << engine::FontLibrary::Default().Width("Default", fontSize, *said) << " unwrapped";
                ++lines;
            }
        }
    }
    // Guards against passing on too few rows: 2 pets x 50 levels x 2 languages is 200, with one
    // line of type 0 per level.
    EXPECT_EQ(lines, 200) << "two pets of fifty levels, in two languages";
}

}  // namespace
}  // namespace ui::test
