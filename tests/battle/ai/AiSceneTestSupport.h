#pragma once
// A headless AI scene for task tests: trees given to units by root task JSON, ticks that return
// the observer's "name:status" log of the tick.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/ai/HeadlessAiScene.h"
#include "battle/ai/TreeTestSupport.h"

namespace aitest {

class AiSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTasks();
        scene.manager.observer = &recorder;
    }
    // Loads root (a task object) as a tree for unit.
    BaseAIController& Give(HeadlessAiUnit& unit, const std::string& root) {
        const std::string path = "Assets.Resources.AITree.Test." + unit.name + ".asset";
        scene.AddTreeAsset(path, TreeAsset::FromJson(path, "{\"RootTask\":" + root + "}"));
        return scene.AddController(unit, path);
    }
    std::vector<std::string> Tick() {
        scene.Tick();
        return recorder.Take();
    }

    HeadlessAiScene scene{7};
    Recorder recorder;
};

}  // namespace aitest
