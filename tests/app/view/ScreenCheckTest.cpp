// The screen check of a person's run on a small popup of its own: a clean popup has nothing to
// report, and each fault a person would see is named with the element it is on: a sprite
// looked up by a name no atlas holds (the white box), a localization key drawn as it stands, a
// button off the window and two labels over each other.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/view/ScreenCheck.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/widgets/SpriteManager.h"

namespace app {
namespace {

struct Screen {
    engine::ManualClock clock;
    engine::World world{clock};
    engine::GameObject& canvasObject = world.CreateObject("Canvas");
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    engine::GameObject* popup = nullptr;

    Screen() {
        engine::Camera::SetScreenSize(960, 540);
        canvas.pixelWidth = 960;
        canvas.pixelHeight = 540;
        engine::EventSystem::Current().Reset();
        auto& rt = Add("MailPopup", canvasObject, {600, 400}, {0, 0});
        popup = &rt.GetGameObject();
        popup->AddComponent<engine::Popup>().Show(true);
        Button("Close", {280, 180});
        Label("Title", "Mail", {0, 170});
        Label("Count", "3", {0, -170});
    }
    ~Screen() { engine::EventSystem::Current().Reset(); }
    engine::RectTransform& Add(const std::string& name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 at) {
        engine::GameObject& g = world.CreateObject(name);
        g.SetParent(&parent, false);
        auto& rt = g.AddComponent<engine::RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition = at;
        return rt;
    }
    engine::GameObject& Button(const std::string& name, engine::Vector2 at) {
        engine::GameObject& g = Add(name, *popup, {40, 40}, at).GetGameObject();
        g.AddComponent<engine::Image>();
        g.AddComponent<engine::Button>();
        return g;
    }
    engine::Text& Label(const std::string& name, const std::string& text, engine::Vector2 at) {
        auto& label = Add(name, *popup, {200, 30}, at).GetGameObject().AddComponent<engine::Text>();
        label.text = text;
        label.fontSize = 20;
        return label;
    }
    std::vector<ScreenFinding> Check() {
        canvas.RebuildLayout();
        return ScreenCheck::Check(world, ui::SpriteManager::TakeMisses());
    }
};

TEST(ScreenCheck, NamesEachFaultAPersonWouldSeeAndNothingOnACleanPopup) {
    localization::LanguageSource words("Languages", {"English"});
    words.SetTerm("MailTitle", 0, "Mail");
    localization::LocalizationManager::AddSource(words);
    struct Case {
        const char* name;
        std::function<void(Screen&)> spoil;
        const char* element;  // "" for none
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"clean", [](Screen&) {}, "", ""},
        {"a sprite no atlas holds",
         [](Screen& s) {
             auto& icon = s.Add("Icon", *s.popup, {64, 64}, {0, 0}).GetGameObject().AddComponent<engine::Image>();
             icon.sprite = ui::SpriteManager::LoadSpriteForce("NoSuchAtlas/MailIcon");
         },
         "NoSuchAtlas/MailIcon", "is a sprite no atlas holds"},
        {"a raw key", [](Screen& s) { s.Label("Subject", "MailTitle", {0, 60}); }, "Canvas/MailPopup/Subject", "draws the localization key \"MailTitle\""},
        {"a button off the window", [](Screen& s) { s.Button("Delete", {520, 0}); }, "MailPopup/Delete", "lies outside the canvas"},
        {"labels over each other", [](Screen& s) { s.Label("Sender", "From the guide", {0, 165}); }, "MailPopup/", "draws over the label"},
    };
    for (const Case& c : cases) {
        ui::SpriteManager::TakeMisses();
        Screen screen;
        c.spoil(screen);
        const std::vector<ScreenFinding> findings = screen.Check();
        std::string all;
        for (const ScreenFinding& f : findings) all += ScreenCheck::Describe(c.name, f) + "\n";
        if (std::string(c.element).empty()) {
            EXPECT_TRUE(findings.empty()) << all;
            continue;
        }
        ASSERT_EQ(findings.size(), 1U) << c.name << ":\n" << all;
        EXPECT_EQ(findings[0].element.rfind(c.element, 0), 0U) << all;
        EXPECT_NE(findings[0].problem.find(c.problem), std::string::npos) << all;
        EXPECT_EQ(ScreenCheck::Describe("mail", findings[0]).rfind("mail: " + findings[0].element + " ", 0), 0U);
    }
    localization::LocalizationManager::ResetForTesting();
}

}  // namespace
}  // namespace app
