/*
 * Turns a handful of text sources into a real bundle package on disk, then sets a test world on
 * top of it, so that boot code loads its assets through the same bundle path a client uses. Boot
 * code calls the recording view and hooks, and a test reads their vectors afterwards to see what
 * happened and in which order. The hooks, the bundle version and the log filter are process-wide:
 * the constructor installs the hooks and the destructor puts all three back. World time moves by
 * frames, which a test runs itself or through RunUntil.
 */
#pragma once
// A first scene on a manual clock with the asset-bundle manager and the scene loader, a shipped
// bundle folder built from a few demo assets, and recorders for the boot's view and the
// start-up's services.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ContentBuilder.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/World.h"
#include "startup/boot/Driver.h"
#include "startup/boot/GameStart.h"
#include "startup/boot/SceneLoader.h"
#include "startup/bundles/AssetBundleManager.h"

namespace boot::test {

class RecordingView final : public IBootView {
public:
    std::vector<std::string> statuses;
    std::vector<float> sliders;
    std::vector<std::string> confirms;
    // When true, ShowConfirm calls `ok` before it returns, so the boot goes on as if the user had
    // pressed the button. When false the prompt stays unanswered, since `ok` is not kept.
    bool autoConfirm = true;
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void HideStatus() override {}
    void ShowSlider(bool) override {}
    void SetProgress(float slider, const std::string&) override { sliders.push_back(slider); }
    void SetBytes(const std::string&) override {}
    void ShowConfirm(const std::string&, const std::string& text, const std::string&, std::function<void()> ok) override {
        // Recorded before `ok` runs, so a prompt raised from inside `ok` lands after this one.
        confirms.push_back(text);
        if (autoConfirm) ok();
    }
    void HideConfirm() override {}
    void DestroyDownloadPanel() override {}
};

class RecordingHooks final : public StartupHooks {
public:
    // One list shared by the Init hooks, so a test can compare the order across services.
    // LoadHotPatch and ShowWarningNotification leave it alone and have fields of their own.
    std::vector<std::string> steps;
    bool sdkOk = true;
    std::string warning;
    void ConfigManagerInit(config::ILoadConfig& loader) override {
        steps.push_back("ConfigManager");
        // Reads a table through the loader at the moment of the call, which shows that bundles can
        // already be read when the first service starts.
        configText = loader.LoadConfig("Sample");
    }
    void InputManagerInit() override { steps.push_back("InputManager"); }
    void NetSystemManagerInit() override { steps.push_back("NetSystemManager"); }
    void DeviceInfoManagerInit() override { steps.push_back("DeviceInfoManager"); }
    void SystemStateManagerInit() override { steps.push_back("SystemStateManager"); }
    void AudioClipManagerInit() override { steps.push_back("AudioClipManager"); }
    void AddFpsClass() override { steps.push_back("fpsClass"); }
    void UserDataManagerInit() override { steps.push_back("UserDataManager"); }
    void RoomCustomDataManagerInit() override { steps.push_back("RoomCustomDataManager"); }
    void LogManagerInit() override { steps.push_back("LogManager"); }
    void FilterSensitiveWordsInit() override { steps.push_back("FilterSensitiveWords"); }
    void UtilsInit() override { steps.push_back("Utils"); }
    void AnimatorParamNameInit() override { steps.push_back("AnimatorParamName"); }
    void PropertyLimitManagerInit() override { steps.push_back("PropertyLimitManager"); }
    void GameLogicInit() override { steps.push_back("GameLogic"); }
    void UploadRecordManagerInit() override { steps.push_back("UploadRecordManager"); }
    void ResendCountManagerInit() override { steps.push_back("ResendCountManager"); }
    bool LoadHotPatch(std::span<const std::uint8_t> patch) override {
        // The span does not own its bytes, so they are copied for the test to compare later.
        patches.emplace_back(patch.begin(), patch.end());
        return true;
    }
    std::vector<std::vector<std::uint8_t>> patches;
    void InitSDK() override { steps.push_back("SDK"); }
    bool isInitSuccess() override { return sdkOk; }
    void ShowWarningNotification(const std::string& title, const std::string& message) override {
        // Keeps the latest warning, title and message joined by a colon.
        warning = title + ":" + message;
    }
    std::optional<std::string> configText;
};

class BootFixture {
public:
    BootFixture() {
        src.Write("Config/Sample.txt", "id\n1\n");
        src.Write("Config/News.txt", "old news");
        src.Write("Prefab/Common/GlobalSerializeData.prefab", R"({"name": "GlobalSerializeData"})");
        src.Write("Prefab/UI/Common/LoadingSlider.prefab",
                  R"({"name": "LoadingSlider", "children": [{"name": "Slider"}, {"name": "Text"}]})");
        src.Write("MyScriptableObject.asset", R"({"type": "MyScriptableObject", "recordUrl": "http://records"})");
        src.Write("Scenes/Login.scene", R"({"objects": [{"name": "LoginPanel"}]})");
        src.Write("HotPatch.bytes", "patch code");
        // Reads the source folder as it stands, so every Write has to come before it.
        contentbuild::BuildContent(src.Path(), pkg.Path(), false);
        hooks = std::make_shared<RecordingHooks>();
        GameStart::SetHooks(hooks);
        engine::GameObject& keep = world.World().CreateObject("Managers");
        // The manager and the loader must outlive the load of the login scene; otherwise `manager`
        // would dangle after it.
        world.World().KeepAcrossLoads(keep);
        manager = &keep.AddComponent<BundleWorks::AssetBundleManager>();
        keep.AddComponent<SceneLoader>();
    }
    ~BootFixture() {
        // Statics outlive the fixture. Without these resets the next test would meet this one's
        // hooks, the version its boot recorded and the Error filter that GameStart sets.
        GameStart::SetHooks(nullptr);
        BundleWorks::AssetBundleManager::version = {3, 1, 0};
        engine::Logger::SetFilter(engine::LogType::Log);
    }

    // Frames until `done` or about five seconds of real time.
    template <class F>
    bool RunUntil(F done) {
        // At most 2500 rounds of 2 ms sleep, and 2500 x 0.02 = 50 seconds of world time. The sleep
        // gives downloads and unpacking on other threads real time to progress. A condition that
        // already holds costs no frame.
        for (int i = 0; i < 2500; ++i) {
            if (done()) return true;
            world.Frame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Members are destroyed in reverse order, so the world and its components go before the
    // folders they read from.
    testcommon::TempFolder src{"boot_src"};
    testcommon::TempFolder pkg{"boot_pkg"};
    testcommon::TempFolder data{"boot_data"};
    core::test::TestWorld world;
    std::shared_ptr<RecordingHooks> hooks;
    BundleWorks::AssetBundleManager* manager = nullptr;
};

}  // namespace boot::test
