// The client's first scene with the demo content: signed version file from the content server,
// every table, template and the login scene from the built bundles.
#include "app/boot/BootClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "ContentSign.h"
#include "app/account/ClientStartupHooks.h"
#include "battle/ai/BaseAIController.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/UIRoot.h"
#include "sim/lockstep/TandemConfig.h"
#include "sim/lockstep/TandemManager.h"
#include "platform/engine/Logger.h"
#include "common/TempFolder.h"
#include "server/devserver/content/ContentServer.h"
#include "startup/boot/VersionFile.h"
#include "startup/bundles/AssetBundleManager.h"
#include "common/TreePaths.h"

namespace app {
namespace {

std::string RunCaptured(const BootOptions& options, int& rc) {
    std::FILE* out = std::tmpfile();
    rc = RunBootClient(options, out);
    std::rewind(out);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    std::fclose(out);
    return text;
}

TEST(BootClientTest, DemoContentReachesTheLoginScene) {
    engine::Logger::SetConsoleOutput(false);
    testcommon::TempFolder srv("bootclient_srv");
    testcommon::TempFolder data("bootclient_data");
    srv.Write("Android/Version.txt", "3.16.0\n");
    const auto [pub, secret] = boot::NewSigningKeyPair();
    contentsign::SignPlatformFolder(srv.Path() / "Android", secret);
    devserver::ContentServer server;
    ASSERT_TRUE(server.Start(srv.Path()));

    BootOptions options;
    options.cdnUrl = server.BaseUrl() + "/cdn.txt";
    options.contentPublicKey = pub;
    options.dataDir = data.Path();
    options.packageDir = tree_paths::ContentDir();
    options.timeoutSeconds = 20;
    int rc = -1;
    engine::UnfilledHook::Reset();
    const std::string out = RunCaptured(options, rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("login scene reached, content 3.16.0"), std::string::npos) << out;
    // Every step of the sequence ran the client's own hook: none was left to the empty default.
    EXPECT_EQ(engine::UnfilledHook::Reported(), std::vector<std::string>{});
    BundleWorks::AssetBundleManager::version = {3, 1, 0};

    // The same client with another key refuses the file.
    options.contentPublicKey = boot::NewSigningKeyPair().first;
    EXPECT_NE(RunCaptured(options, rc).find("boot stopped"), std::string::npos);
    EXPECT_EQ(rc, 1);
}

// Part of what the client's own hooks do: the canvas of a screen up to 3:2 matches its width, a
// wider one keeps its stored blend; the lockstep's settings ignore layer 10 against itself.
TEST(ClientStartupHooksTest, ScreensUpTo3By2FitTheCanvasByWidth) {
    const struct {
        int width, height;
        float match;
    } cases[] = {{960, 640, 0.0f}, {1510, 1000, 0.5f}, {800, 600, 0.0f}, {960, 540, 0.5f}};
    for (const auto& c : cases) {
        engine::ManualClock clock;
        engine::World world(clock);
        engine::GameObject& canvas = world.CreateObject("MasterCanvas");
        canvas.AddComponent<engine::CanvasScaler>().matchWidthOrHeight = 0.5f;
        ClientServices services;
        services.screenWidth = c.width;
        services.screenHeight = c.height;
        ClientStartupHooks(services).FitScreen(canvas);
        EXPECT_EQ(canvas.GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    }
}

// The popup package's root is the master canvas the start-up fits: a phone wider than 3:2 keeps
// the design's height and shows more at the sides, a tablet or a 3:2 screen keeps its width.
TEST(ClientStartupHooksTest, TheFittedMasterCanvasKeepsTheDesignOnEveryScreen) {
    const struct {
        int width, height;
        float canvasWidth, canvasHeight;
    } cases[] = {{960, 540, 1280, 720}, {1920, 1080, 1280, 720}, {2340, 1080, 1560, 720}, {2048, 1536, 1280, 960}, {1500, 1000, 1280, 853.3f}};
    const std::pair<int, int> saved{engine::Camera::ScreenWidth(), engine::Camera::ScreenHeight()};
    for (const auto& c : cases) {
        engine::ManualClock clock;
        engine::World world(clock);
        engine::Camera::SetScreenSize(c.width, c.height);
        engine::GameObject* master = world.Find("MasterCanvas");
        ASSERT_EQ(master, nullptr);
        master = &ui::UIRoot::Get().GetGameObject();
        EXPECT_EQ(world.Find("MasterCanvas"), master);
        ClientServices services;
        services.screenWidth = c.width;
        services.screenHeight = c.height;
        ClientStartupHooks(services).FitScreen(*master);
        auto& canvas = *master->GetComponent<engine::Canvas>();
        canvas.RebuildLayout();
        EXPECT_NEAR(canvas.RootRect().width, c.canvasWidth, 0.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.RootRect().height, c.canvasHeight, 0.5f) << c.width << "x" << c.height;
    }
    engine::Camera::SetScreenSize(saved.first, saved.second);
}

TEST(ClientStartupHooksTest, GameLogicIgnoresLayer10AgainstItselfAndSetsTheAiInterval) {
    auto before = sim::TandemManager::ActiveConfig;
    sim::TandemManager::ActiveConfig = std::make_shared<sim::TandemConfig>();
    battle::ai::BaseAIController::RunAIDeltaTime = sim::FP(1) / sim::FP(10);
    ClientStartupHooks().GameLogicInit();
    EXPECT_TRUE(sim::TandemManager::ActiveConfig->GetIgnoreLayerCollision(10, 10));
    EXPECT_FALSE(sim::TandemManager::ActiveConfig->GetIgnoreLayerCollision(10, 11));
    EXPECT_EQ(battle::ai::BaseAIController::AITickDeltaTime.RawValue(),
              (sim::TandemManager::DeltaTime() + battle::ai::BaseAIController::RunAIDeltaTime).RawValue());
    battle::ai::BaseAIController::RunAIDeltaTime = sim::FP::Zero;
    sim::TandemManager::ActiveConfig = before;
}

// The utilities' step connects the tables' texts to the localization: a combo's name term reads
// as its translation, not as the key.
TEST(ClientStartupHooksTest, UtilsInitTranslatesTheTablesTerms) {
    localization::LanguageSource words("Languages", {"English"});
    words.SetTerm("Config/CardComboConfig/Combo_Guard_Name", 0, "Combo Guard");
    localization::LocalizationManager::AddSource(words);
    config::ConfigHelper::SetTranslator(nullptr);
    config::BaseSettingConfig::LoadInstance("");
    ClientStartupHooks().UtilsInit();
    EXPECT_EQ(config::ConfigHelper::ToI2Localize("Config/CardComboConfig/Combo_Guard_Name"), "Combo Guard");
    config::ConfigHelper::SetTranslator(nullptr);
    localization::LocalizationManager::ResetForTesting();
}

}  // namespace
}  // namespace app
