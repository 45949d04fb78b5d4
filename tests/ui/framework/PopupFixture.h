#pragma once
// A headless World whose popups come from the content builder's bundles of assets/, as in the
// running client: the asset-bundle manager over the build's content folder, kept across loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "common/TreePaths.h"

namespace ui::test {

// Puts the asset-bundle manager over the build's content folder into the world (kept across
// loads, its downloads in dataDir) and lets it start; false when it did not get ready.
inline bool InstallTestBundles(sim::test::TestWorld& world, const std::filesystem::path& dataDir,
                               BundleWorks::AssetBundleManager** installed = nullptr) {
    engine::GameObject& holder = world.World().CreateObject("Bundles");
    world.World().KeepAcrossLoads(holder);
    auto& bundles = holder.AddComponent<BundleWorks::AssetBundleManager>();
    bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(dataDir, tree_paths::ContentDir()));
    bool ready = false;
    bundles.Init([&ready] { ready = true; });
    for (int frame = 0; frame < 10 && !ready; ++frame) world.Frame();
    if (installed != nullptr) *installed = &bundles;
    return ready;
}

class BundlePopupWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen of the client's window, which the canvases scale the design size to.
        savedScreen = {engine::Camera::ScreenWidth(), engine::Camera::ScreenHeight()};
        engine::Camera::SetScreenSize(kWindowWidth, kWindowHeight);
        RegisterUIComponents();
        UINotificationUtil::ResetForTesting();
        world.AddScene("FirstScene");
        world.AddScene("SecondScene");
        dataDir = std::filesystem::temp_directory_path() / ("ui_popup_data_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir, &bundles)) << "no bundles in " << tree_paths::ContentDir();
    }
    void TearDown() override {
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        engine::Camera::SetScreenSize(savedScreen.first, savedScreen.second);
    }
    // Lets animations play out and deferred destroys run.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    void LoadScene(const std::string& name) {
        world.World().LoadScene(name, engine::LoadMode::Single);
        Settle();
    }

    sim::test::TestWorld world;
    std::filesystem::path dataDir;
    BundleWorks::AssetBundleManager* bundles = nullptr;
    std::pair<int, int> savedScreen;
};

}  // namespace ui::test
