#pragma once
// A world on a manual clock, the tables the view reads, and frames run in steps of scene time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ConfigHelper.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/log/Logger.h"
#include "battle/characters/PropertyHolder.h"
#include "view/render/RenderControllers.h"
#include "view/sorting/SpriteSorting.h"
#include "common/TreePaths.h"

namespace view::test {

using Cells = std::map<std::string, std::string, std::less<>>;

inline std::string TableRows(std::string_view table, const std::vector<std::pair<std::string, Cells>>& rows) {
    const config::ConfigTableEntry& entry = *config::FindConfigTable(table);
    std::string text;
    for (const auto& [key, cells] : rows) text += (text.empty() ? "" : "\n") + config::test::RowWith(entry, key, cells);
    return text;
}

inline std::string ReadSourceFile(const std::filesystem::path& relative) {
    std::ifstream in(std::filesystem::path(tree_paths::SourceDir()) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ViewWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        RegisterSortingClasses();
        SpriteSortingLayerUtil::DefineEngineLayers();
    }
    void TearDown() override { engine::SortingLayers::Define({}); }
    // Frames of `step` seconds until `seconds` have passed.
    void Run(float seconds, float step = 0.02f) {
        for (float t = 0; t < seconds - 1e-6f; t += step) {
            clock.Advance(step);
            world.RunFrame();
        }
    }
    engine::ManualClock clock;
    engine::World world{clock};
};

// A world whose characters are dressed: the render classes, the hub's class, and every table
// (the minimal rows) with `texts` in place of the tables they name.
class CharacterWorld : public ViewWorld {
protected:
    void SetUpCharacters(const std::map<std::string, std::string, std::less<>>& texts = {}) {
        ViewWorld::SetUp();
        RegisterRenderClasses();
        engine::ComponentRegistry::Global().TypeOf<battle::PropertyHolder>();
        config::ConfigManager::ResetForTesting();
        config::test::MapConfigSource source = config::test::MinimalSourceForAllTables();
        for (const auto& [table, text] : texts) source.texts[table] = text;
        config::ConfigManager::Init(source, false);
    }
};

}  // namespace view::test
