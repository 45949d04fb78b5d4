#pragma once
// A World on a manual clock with two empty scene files, "SceneA" (loaded first) and "SceneB",
// and a stand-in for the start-up's scene loader: BeginSceneChange raises its before-load and
// stop-effect-audio events, FinishSceneChange loads the scene and raises after-load, so a test
// can run frames while a change is under way. Headless, one per test.

#include <memory>
#include <string>

#include "common/TempFolder.h"
#include "core/appstate/SceneLoaderEvents.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace core::test {

class TestWorld {
public:
    TestWorld() {
        for (const char* name : {"SceneA", "SceneB"}) {
            root_.Write(std::string("Assets/Scenes/") + name + ".scene", R"({"objects": []})");
        }
        engine::Logger::SetConsoleOutput(false);
        store_ = std::make_unique<engine::AssetStore>(root_.Path());
        engine::World::Options options;
        options.firstSceneName = "SceneA";
        world_ = std::make_unique<engine::World>(clock_, options);
        world_->SetAssetStore(store_.get());
        world_->LoadScene("SceneA");
        SceneLoaderEvents::SetInstance(&loader_);
    }
    ~TestWorld() {
        world_.reset();  // destroy callbacks still find the loader
        SceneLoaderEvents::SetInstance(nullptr);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::World& World() { return *world_; }
    engine::ManualClock& Clock() { return clock_; }
    SceneLoaderEvents& Loader() { return loader_; }

    // One frame, `seconds` after the previous one.
    void Frame(double seconds = 0.1) {
        clock_.Advance(seconds);
        world_->RunFrame();
    }

    void BeginSceneChange() {
        loader_.beforeSceneLoad.Emit();
        loader_.StopEffectAudio.Emit();
    }
    void FinishSceneChange(const std::string& name) {
        world_->LoadScene(name);
        loader_.afterSceneLoaded.Emit();
    }
    void ChangeScene(const std::string& name) {
        BeginSceneChange();
        FinishSceneChange(name);
    }

private:
    testcommon::TempFolder root_{"core_world"};
    engine::ManualClock clock_;
    std::unique_ptr<engine::AssetStore> store_;
    std::unique_ptr<engine::World> world_;
    SceneLoaderEvents loader_;
};

}  // namespace core::test
