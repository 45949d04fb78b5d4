// The screen check of a person's run on a small popup of its own: a clean popup has nothing to
// report, and each fault a person would see is named with the element it is on: a sprite
// looked up by a name no atlas holds, a picture left the blank white box, a localization key
// drawn as it stands, a button off the window and two labels over each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/view/ScreenCheck.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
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
        g.AddComponent<engine::Image>().color = {0.3f, 0.5f, 0.8f, 1.0f};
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
    struct Expected {
        const char* element;  // the start of its path
        const char* problem;  // a piece of it
    };
    struct Case {
        const char* name;
        std::function<void(Screen&)> spoil;
        std::vector<Expected> expected;
    };
    auto white = [](Screen& s, const char* name, engine::Vector2 size) -> engine::Image& {
        return s.Add(name, *s.popup, size, {0, 0}).GetGameObject().AddComponent<engine::Image>();
    };
    const std::vector<Case> cases = {
        {"clean", [](Screen&) {}, {}},
        // The image of a missed lookup is left the white box too: both are named.
        {"a sprite no atlas holds",
         [&](Screen& s) { white(s, "Icon", {64, 64}).sprite = ui::SpriteManager::LoadSpriteForce("NoSuchAtlas/MailIcon"); },
         {{"NoSuchAtlas/MailIcon", "is a sprite no atlas holds"}, {"Canvas/MailPopup/Icon", ScreenCheck::kBlankPicture}}},
        {"a white box", [&](Screen& s) { white(s, "Picture", {200, 160}); }, {{"Canvas/MailPopup/Picture", ScreenCheck::kBlankPicture}}},
        {"a raw picture without its texture",
         [](Screen& s) { s.Add("Portrait", *s.popup, {200, 300}, {0, 0}).GetGameObject().AddComponent<engine::RawImage>(); },
         {{"Canvas/MailPopup/Portrait", ScreenCheck::kBlankPicture}}},
        // A tinted plate, a thin white rule, a hidden or see-through white image are no pictures.
        {"white that is no picture",
         [&](Screen& s) {
             white(s, "Plate", {200, 160}).color = {0.2f, 0.2f, 0.25f, 1.0f};
             white(s, "Rule", {400, 2});
             white(s, "Glass", {200, 160}).color = {1.0f, 1.0f, 1.0f, 0.5f};
             white(s, "Off", {200, 160}).SetEnabled(false);
         },
         {}},
        {"a raw key", [](Screen& s) { s.Label("Subject", "MailTitle", {0, 60}); }, {{"Canvas/MailPopup/Subject", "draws the localization key \"MailTitle\""}}},
        // A key asked for in vain is shown as it stands; a name or a sentence that went through
        // the lookup untranslated, or a key-shaped name never looked up, is no key.
        {"a key the localization lacks",
         [](Screen& s) { s.Label("Hero", localization::LocalizationManager::GetTranslationOrTerm("RoleName1"), {0, 60}); },
         {{"Canvas/MailPopup/Hero", "draws the localization key \"RoleName1\", which has no text"}}},
        {"untranslated texts that are no keys",
         [](Screen& s) {
             s.Label("Sender", localization::LocalizationManager::GetTranslationOrTerm("From the guide"), {0, 60});
             s.Label("Player", "Hunter7", {0, -60});
         },
         {}},
        {"a button off the window", [](Screen& s) { s.Button("Delete", {520, 0}); }, {{"MailPopup/Delete", "lies outside the canvas"}}},
        {"labels over each other", [](Screen& s) { s.Label("Sender", "From the guide", {0, 165}); }, {{"MailPopup/", "draws over the label"}}},
    };
    for (const Case& c : cases) {
        ui::SpriteManager::TakeMisses();
        Screen screen;
        c.spoil(screen);
        const std::vector<ScreenFinding> findings = screen.Check();
        std::string all;
        for (const ScreenFinding& f : findings) all += ScreenCheck::Describe(c.name, f) + "\n";
        ASSERT_EQ(findings.size(), c.expected.size()) << c.name << ":\n" << all;
        for (const Expected& e : c.expected) {
            const bool found = std::any_of(findings.begin(), findings.end(), [&](const ScreenFinding& f) {
                return f.element.rfind(e.element, 0) == 0 && f.problem.find(e.problem) != std::string::npos;
            });
            EXPECT_TRUE(found) << c.name << ": no " << e.element << " " << e.problem << " in\n" << all;
        }
        for (const ScreenFinding& f : findings) EXPECT_EQ(ScreenCheck::Describe("mail", f).rfind("mail: " + f.element + " ", 0), 0U);
    }
    localization::LocalizationManager::ResetForTesting();
}

// A window filling the screen, its close button 2 units in from the top right corner, measured
// while it still opens: its opening zoom overshoots the window's size for a moment (a rectangle
// takes its own scale, not its parents', so the frame grows and the close, on its corner, moves
// out past the window's edge), and the check (like the album's picture) takes it as it stands
// once open, so the close lies inside; the pose is put back after the check.
TEST(ScreenCheck, MeasuresAPopupStillOpeningAsItStandsOnceOpen) {
    Screen screen;
    engine::GameObject& window = screen.world.CreateObject("SummonWindow");
    window.SetParent(&screen.canvasObject, false);
    auto& frame = window.AddComponent<engine::RectTransform>();
    frame.anchorMin = {0, 0};
    frame.anchorMax = {1, 1};
    frame.sizeDelta = {0, 0};
    engine::GameObject& close = screen.Add("Close", window, {40, 40}, {-22, -22}).GetGameObject();
    auto& corner = *close.GetComponent<engine::RectTransform>();
    corner.anchorMin = {1, 1};
    corner.anchorMax = {1, 1};
    close.AddComponent<engine::Image>().color = {0.3f, 0.5f, 0.8f, 1.0f};
    close.AddComponent<engine::Button>();
    screen.world.CreateObject("tweens").AddComponent<engine::TweenRunner>();
    auto& popup = window.AddComponent<engine::Popup>();
    popup.Show();
    // 0.14 s into the 0.25 s opening: about the top of its zoom.
    for (int i = 0; i < 7; ++i) {
        screen.clock.Advance(0.02);
        screen.world.RunFrame();
    }
    const float zoom = window.GetTransform().LocalScale().x;
    ASSERT_GT(zoom, 1.01f) << "the opening zoom overshoots";
    ASSERT_TRUE(popup.IsAnimating());
    std::string all;
    for (const ScreenFinding& f : screen.Check()) all += ScreenCheck::Describe("opening", f) + "\n";
    EXPECT_EQ(all, "");
    const std::vector<std::string> controls = ScreenCheck::Controls(screen.world);
    EXPECT_NE(std::find(controls.begin(), controls.end(), "938 22 Canvas/SummonWindow/Close"), controls.end())
        << ::testing::PrintToString(controls);
    EXPECT_EQ(window.GetTransform().LocalScale().x, zoom) << "the opening goes on as it was";
}

}  // namespace
}  // namespace app
