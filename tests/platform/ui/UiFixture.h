#pragma once
// A World with one 800x600 canvas (scale 1) and helpers to add UI objects under it.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        canvas.pixelWidth = 800;
        canvas.pixelHeight = 600;
        EventSystem::Current().Reset();
    }
    ~UiFixture() override {
        TweenManager::Default().KillAll();
        EventSystem::Current().Reset();
    }

    RectTransform& Add(const std::string& name, GameObject* parent = nullptr) {
        GameObject& g = world.CreateObject(name);
        g.SetParent(parent ? parent : &canvasObject, false);
        return g.AddComponent<RectTransform>();
    }
    // A box of that size at a point of its parent, anchored and pivoted at the centre.
    RectTransform& Box(const std::string& name, Vector2 size, Vector2 at = {}, GameObject* parent = nullptr) {
        RectTransform& rt = Add(name, parent);
        rt.sizeDelta = size;
        rt.anchoredPosition = at;
        rt.GetGameObject().AddComponent<Image>();
        return rt;
    }
    void Layout() { canvas.RebuildLayout(); }
    void Frame(double seconds = 0.02) {
        clock.Advance(seconds);
        world.RunFrame();
    }
    void Click(Vector2 p) {
        EventSystem::Current().PointerDown(p);
        EventSystem::Current().PointerUp(p);
    }

    ManualClock clock;
    World world{clock};
    GameObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
};

}  // namespace engine::test
