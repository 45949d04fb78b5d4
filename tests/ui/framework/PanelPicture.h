#pragma once
// A panel's picture against its checked-in reference (GAME_UPDATE_GOLDEN=1 writes it anew):
// the canvas rendered offscreen at the given size must match the reference byte for byte; on a
// difference this run's picture is written to the temporary folder and named.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "common/TreePaths.h"

namespace ui::test {

// `reference` is relative to the source folder ("tests/ui/<dir>/golden/<name>.png").
inline void ExpectPanelLooksAsCheckedIn(engine::Canvas& canvas, int width, int height, const std::string& reference) {
    const auto image = engine::RenderPanel(canvas, width, height);
    const std::filesystem::path golden = std::filesystem::path(tree_paths::SourceDir()) / reference;
    if (std::getenv("GAME_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(engine::SavePng(*image, golden.string()));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run with GAME_UPDATE_GOLDEN=1";
    const engine::ImageDiff diff = engine::Compare(*image, *engine::LoadPng(golden.string()));
    if (!diff.Identical()) {
        const auto actual = std::filesystem::temp_directory_path() / ("actual-" + golden.filename().string());
        engine::SavePng(*image, actual.string());
        ADD_FAILURE() << diff.differentPixels << " pixels differ; this run's image is " << actual;
    }
}

}  // namespace ui::test
