// The screen check of a person's run on a small popup of its own: a clean popup has nothing to
// report, and each fault a person would see is named with the element it is on: a sprite
// looked up by a name no atlas holds, a picture left the blank white box, a localization key
// drawn as it stands, a button off the window, two labels over each other, a picture sized to
// its pixels on a stretched rect, a red dot showing through a list that covers its button and
// a list's cells spilling past a view that no mask clips, a caption in hardly the colour of its
// plate, two HUD buttons over each other;
// over the characters' head-up markers, a number flying over a line or another character's
// number is its flight, two lines over each other are still found.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "app/view/ScreenCheck.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/match/MatchTalk.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/hud/HudCharacters.h"
#include "ui/hud/HudFixture.h"
#include "ui/hud/HudPlayers.h"
#include "ui/hud/UIFlyObj.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UIRedImageHelper.h"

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
    // A lit red dot marking a button (or, overFigure, a figure of the scene) and a list drawn
    // after the button over it; inPlace: the dot drawn on its button (the badge before the panels).
    void RedDotOverList(bool inPlace, bool overFigure) {
        engine::GameObject* owner = nullptr;
        if (overFigure) {
            engine::GameObject& mailbox = world.CreateObject("Mailbox");
            owner = &Add("Badge", canvasObject, {14, 14}, {-185, 15}).GetGameObject();
            owner->AddComponent<ui::UIFollow>().target = engine::Ref<engine::GameObject>(&mailbox);
            if (inPlace) owner->SetAsFirstSibling();
        } else {
            // The button's picture alone: the layout check names a covered button by itself.
            owner = &Add("Inbox", *popup, {40, 40}, {-200, 0}).GetGameObject();
            owner->AddComponent<engine::Image>().color = {0.3f, 0.5f, 0.8f, 1.0f};
        }
        auto& list = Add("List", *popup, {120, 120}, {-200, 0}).GetGameObject().AddComponent<engine::Image>();
        list.color = {0.2f, 0.2f, 0.25f, 1.0f};
        engine::GameObject& dotParent = overFigure || inPlace ? *owner : *popup;
        engine::GameObject& dot = Add("RedDot", dotParent, {14, 14}, overFigure ? engine::Vector2{0, 0} : engine::Vector2{-185, 15}).GetGameObject();
        if (inPlace && !overFigure) dot.GetComponent<engine::RectTransform>()->anchoredPosition = {15, 15};
        dot.AddComponent<engine::Image>().color = {0.9f, 0.1f, 0.1f, 1.0f};
        owner->AddComponent<ui::UIRedImageHelper>().redImageObj = engine::Ref<engine::GameObject>(&dot);
    }
    // A row of four 140-wide cells from the left edge of a 400-wide view: the last two reach
    // past it; masked, they are clipped to it.
    void ListOfCells(bool masked) {
        engine::RectTransform& view = Add("Track", *popup, {400, 200}, {0, 0});
        engine::RectTransform& content = Add("Content", view.GetGameObject(), {560, 200}, {0, 0});
        content.anchorMin = content.anchorMax = content.pivot = {0, 0.5f};
        auto& scroll = view.GetGameObject().AddComponent<engine::ScrollRect>();
        scroll.content = engine::Ref<engine::RectTransform>(&content);
        scroll.horizontal = true;
        scroll.vertical = false;
        if (masked) view.GetGameObject().AddComponent<engine::RectMask>();
        for (int i = 0; i < 4; ++i) {
            engine::RectTransform& cell = Add("Item" + std::to_string(i), content.GetGameObject(), {140, 200}, {140.0f * i, 0});
            cell.anchorMin = cell.anchorMax = cell.pivot = {0, 0.5f};
            cell.GetGameObject().AddComponent<engine::Image>().color = {0.3f, 0.3f, 0.35f, 1.0f};
        }
    }
    // A button of a plain plate in the colour given, its caption white over it; pictured: the
    // plate has a sprite, whose colours the check does not know.
    void CaptionOn(engine::Color plate, bool pictured) {
        engine::GameObject& button = Button("End", {0, 60});
        auto& image = *button.GetComponent<engine::Image>();
        image.color = plate;
        if (pictured) image.sprite = engine::Sprite::Create(engine::Texture::Solid("Plate", 8, 8, engine::Color::White()), engine::RectInt{0, 0, 8, 8});
        auto& caption = Add("Label", button, {40, 40}, {0, 0}).GetGameObject().AddComponent<engine::Text>();
        caption.text = "End";
        caption.fontSize = 16;
    }
    // A button of the HUD (a panel beside the popup, no popup's) at the screen's bottom right.
    void HudButton(const std::string& name, engine::Vector2 at, engine::Vector2 size) {
        engine::GameObject* hud = canvasObject.Find("Hud");
        if (hud == nullptr) hud = &Add("Hud", canvasObject, {960, 540}, {0, 0}).GetGameObject();
        engine::GameObject& g = Add(name, *hud, size, at).GetGameObject();
        g.AddComponent<engine::Image>().color = {0.3f, 0.5f, 0.8f, 1.0f};
        g.AddComponent<engine::Button>();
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
        // A room code is one word: broken between its characters it cannot be read off or typed in.
        {"a room code broken onto two lines", [](Screen& s) { s.Label("Code", "2d76f900-8db8-4155-b321-3dad8f893691", {0, 60}); },
         {{"MailPopup/Code", "breaks its one word onto 2 lines"}}},
        {"a sentence wrapped between its words", [](Screen& s) { s.Label("Body", "The guide sent you a reward for the first run", {0, 60}); }, {}},
        {"a line without spaces in a script that breaks anywhere",
         [](Screen& s) { s.Label("Body", "向导给你寄来了第一次冒险的奖励请查收", {0, 60}); },
         {}},
        // Sized to its own 48 pixels: on a rect stretched over its slot that adds to the slot's
        // size; on anchors meeting in a point it is the picture's size.
        {"a picture sized to its pixels on a stretched rect",
         [](Screen& s) {
             for (const bool stretched : {true, false}) {
                 engine::RectTransform& slot = s.Add(stretched ? "Slot" : "PointSlot", *s.popup, {120, 100}, {0, stretched ? 60.0f : -60.0f});
                 engine::RectTransform& icon = s.Add("Icon", slot.GetGameObject(), {0, 0}, {0, 0});
                 if (stretched) icon.anchorMin = {0, 0}, icon.anchorMax = {0.3f, 1};
                 auto& image = icon.GetGameObject().AddComponent<engine::Image>();
                 image.sprite = engine::Sprite::Create(engine::Texture::Solid("Pistol", 48, 48, engine::Color::White()), engine::RectInt{0, 0, 48, 48});
                 image.SetNativeSize();
             }
         },
         {{"MailPopup/Slot/Icon", "is sized to its picture's 48x48 on a stretched rect"}}},
        // A red dot shows through a list drawn over its button: the dot placed off its button
        // and drawn last, or a badge over a figure of the scene (drawn under every picture) put
        // after the panels. On its button, or before the panels, the list covers it too.
        {"a red dot over a list that covers its button", [&](Screen& s) { s.RedDotOverList(false, false); },
         {{"Canvas/MailPopup/RedDot", "is a red dot drawn over Canvas/MailPopup/List"}}},
        {"a red dot on its button under a list", [&](Screen& s) { s.RedDotOverList(true, false); }, {}},
        {"a scene figure's badge over a list", [&](Screen& s) { s.RedDotOverList(false, true); },
         {{"Canvas/Badge/RedDot", "is a red dot drawn over Canvas/MailPopup/List"}}},
        {"a scene figure's badge under the panels", [&](Screen& s) { s.RedDotOverList(true, true); }, {}},
        // White on a light grey plate cannot be read; on a dark blue one it can, and on a
        // picture the check cannot tell.
        {"a caption hardly apart from its plate", [](Screen& s) { s.CaptionOn({0.88f, 0.88f, 0.88f, 1.0f}, false); },
         {{"Canvas/MailPopup/End/Label", "is drawn in a colour hardly apart from the plate Canvas/MailPopup/End under it"}}},
        {"a caption that stands out from its plate", [](Screen& s) { s.CaptionOn({0.25f, 0.44f, 0.62f, 1.0f}, false); }, {}},
        {"a caption on a picture", [](Screen& s) { s.CaptionOn({0.88f, 0.88f, 0.88f, 1.0f}, true); }, {}},
        {"a flying number over a light plate",
         [](Screen& s) {
             auto& plate = s.Add("Ping", *s.popup, {80, 40}, {0, -60}).GetGameObject().AddComponent<engine::Image>();
             plate.color = {0.88f, 0.88f, 0.88f, 1.0f};
             engine::GameObject& emitter = s.Add("GoldFlyText", *s.popup, {0, 0}, {0, -60}).GetGameObject();
             emitter.AddComponent<ui::UIFlyText>();
             auto& number = s.Add("FlyText", emitter, {60, 30}, {0, 0}).GetGameObject().AddComponent<engine::Text>();
             number.text = "+5";
             number.color = engine::Color::White();
             number.fontSize = 16;
         },
         {}},
        // One finding a list, at its first cell past the view.
        {"a list's cells past a view nothing clips", [](Screen& s) { s.ListOfCells(false); },
         {{"Canvas/MailPopup/Track/Content/Item2", "outside its list's view Canvas/MailPopup/Track (280, 170, 400 x 200), which nothing clips"}}},
        {"a list's cells clipped by its view's mask", [](Screen& s) { s.ListOfCells(true); }, {}},
        // The pad's skill button and the chat's card box in one corner: drawn over its edge, or
        // over all of it (a press there never reaches the skill); side by side is fine.
        {"a HUD button over another's edge",
         [](Screen& s) {
             s.HudButton("Skill", {400, -230}, {40, 40});
             s.HudButton("CardBox", {430, -230}, {40, 40});
         },
         {{"Canvas/Hud/CardBox", "is a HUD control drawn over the HUD control Canvas/Hud/Skill"}}},
        {"a HUD button hiding another",
         [](Screen& s) {
             s.HudButton("Skill", {400, -230}, {40, 40});
             s.HudButton("CardBox", {400, -230}, {54, 54});
         },
         {{"Canvas/Hud/CardBox", "is a HUD control drawn over the HUD control Canvas/Hud/Skill"}}},
        {"HUD buttons edge to edge",
         [](Screen& s) {
             s.HudButton("Skill", {400, -230}, {40, 40});
             s.HudButton("CardBox", {440, -230}, {40, 40});
         },
         {}},
        // A list's cell scrolled past its view's masked edge is drawn only inside the view.
        {"a HUD button's cell cut by its view's mask before the next button",
         [](Screen& s) {
             s.HudButton("Skill", {400, -230}, {40, 40});
             engine::GameObject& view = s.Add("View", *s.canvasObject.Find("Hud"), {40, 40}, {340, -230}).GetGameObject();
             view.AddComponent<engine::RectMask>();
             engine::GameObject& cell = s.Add("Cell", view, {40, 40}, {30, 0}).GetGameObject();
             cell.AddComponent<engine::Image>().color = {0.3f, 0.5f, 0.8f, 1.0f};
             cell.AddComponent<engine::Button>();
         },
         {}},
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

// The hall as a person arrives: a camera of 36 pixels a unit over the window's middle, the HUD's
// mail button at the top (pixels 610..682 across, 15..75 down from the top) and an open popup's
// close at the bottom. A talker is named when its figure (16x18 pixels at 16 a unit, its feet a
// fifth up) reaches under the HUD's control or past the window's edge; a popup's control, a
// figure that does not talk and a talker clear of the HUD are not.
TEST(ScreenCheck, NamesEachHallTalkerDrawnUnderAHudControlOrOffTheWindow) {
    const struct Case {
        const char* name;
        engine::Vector2 at;  // the NPC's place in the hall
        bool talks;
        std::vector<std::string> problems;
    } cases[] = {
        {"clear of the HUD", {0, 2.5f}, true, {}},
        {"under the mail button", {5, 5}, true, {"is a talker drawn under the HUD's Canvas/Hud/MailBtn"}},
        // Its head stands 0.9 units over its feet; the button's foot is 5.42 units up.
        {"its head under the button", {5, 4.55f}, true, {"is a talker drawn under the HUD's Canvas/Hud/MailBtn"}},
        {"just below the button", {5, 4.45f}, true, {}},
        {"past the window's left edge", {-13.2f, 0}, true, {"is a talker drawn outside the window"}},
        {"under an open popup's close", {0, -6}, true, {}},
        {"a figure that does not talk", {5, 5}, false, {}},
    };
    // Under the name the hall's scenes give it, as the client registers it.
    match::MatchTalk::RegisterClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        engine::World& world = screen.world;
        engine::GameObject& eye = world.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>().orthographicSize = 7.5f;
        eye.GetTransform().SetPosition({0, 0, -10});
        // The HUD: a canvas without a popup; the popup's close stands at its bottom edge.
        engine::GameObject& hud = screen.Add("Hud", screen.canvasObject, {960, 540}, {0, 0}).GetGameObject();
        engine::GameObject& mail = screen.Add("MailBtn", hud, {72, 60}, {166, 225}).GetGameObject();
        mail.AddComponent<engine::Image>();
        mail.AddComponent<engine::Button>();
        screen.Button("Close", {0, -180});
        engine::GameObject& npc = world.CreateObject("NPCKate");
        npc.GetTransform().SetPosition({c.at.x, c.at.y, 0});
        if (c.talks) npc.AddComponent<match::NpcTalkerBehaviour>();
        engine::GameObject& body = world.CreateObject("Sprite");
        body.SetParent(&npc, false);
        body.AddComponent<engine::SpriteRenderer>().sprite =
            engine::Sprite::Create(engine::Texture::Solid("Kate", 16, 18, engine::Color::White()), engine::RectInt{0, 0, 16, 18}, {0.5f, 0.2f}, 16.0f);
        screen.canvas.RebuildLayout();
        std::vector<std::string> problems;
        for (const ScreenFinding& f : ScreenCheck::HiddenTalkers(world)) {
            EXPECT_EQ(f.element, "NPCKate");
            problems.push_back(f.problem);
        }
        EXPECT_EQ(problems, c.problems);
    }
}


// Two characters' head-up markers in a battle's HUD. A character hit, then speaking a moment later
// under its number's flight: the layout check on its own sees the number's digits crossing the
// line, the screen check does not count it. Two lines over each other, or a number flying into
// another's, are still found.
class MarkerScreenCheck : public ui::test::HudWorld {
protected:
    using GE = core::EventName::GameEvent;
    void SetUp() override {
        HudWorld::SetUp();
        ui::HudPlayers::source = [] { return std::vector<ui::HudPlayer>{{11, 1, "Ann", 0}, {12, 2, "Bob", 1}}; };
        ui::UIFollowObj::simulationTime = [] { return 0.0f; };
        MakeHud();
        // The local player shows no name: only the other's, standing below the lines and numbers.
        ui::test::MakeHudCharacter(world.World(), 1, 8, 0, true);
        ui::test::MakeHudCharacter(world.World(), 2, 8, 0);
    }
    void TearDown() override {
        ui::HudPlayers::Reset();
        ui::UIFollowObj::simulationTime = nullptr;
        HudWorld::TearDown();
    }
    static std::string Name(std::string_view event, int index) { return std::string(event) + std::to_string(index); }
    engine::GameObject& Marker(int index) { return hud->Followers().Marker(index)->GetGameObject(); }
    void Place(int index, engine::Vector2 at) { Marker(index).GetComponent<engine::RectTransform>()->anchoredPosition = at; }
    // Where the number flying at a character is, over its emitter.
    engine::Vector2 Number(int index) {
        engine::GameObject& emitter = *Marker(index).Find("BeHurtNormalText");
        return emitter.Child(0).GetComponent<engine::RectTransform>()->anchoredPosition;
    }
    static void Hit(int index) {
        core::EventDispatcher::Instance().Dispatcher(Name(GE::OnBeHurt, index), 5, false, static_cast<battle::PropertyHolder*>(nullptr));
    }
    static void Speak(int index, const std::string& line) {
        core::EventDispatcher::Instance().Dispatcher(Name(GE::OnSpeak, index), std::string(line), true);
    }
    // The markers' labels over each other on any frame of the next second.
    struct Overlaps {
        std::set<std::string> screen;  // by the screen check
        std::set<std::string> layout;  // by the layout check on the markers
    };
    // "A and B" (in name order) from the markers down, or nothing for the rest of the HUD.
    static std::string Short(const std::string& element, const std::string& problem) {
        const std::string label = "draws over the label ";
        if (problem.rfind(label, 0) != 0) return "";
        const std::string other = problem.substr(label.size());
        const std::size_t a = element.find("PlayerFollow"), b = other.find("PlayerFollow");
        if (a == std::string::npos || b == std::string::npos) return "";
        const std::string x = element.substr(a), y = other.substr(b);
        return std::min(x, y) + " and " + std::max(x, y);
    }
    Overlaps Watch() {
        Overlaps seen;
        for (int frame = 0; frame < 30; ++frame) {
            world.Frame(1.0 / 30.0);
            engine::Canvas::ForceUpdateCanvases();
            for (const ScreenFinding& f : ScreenCheck::Check(world.World(), {})) {
                if (const std::string o = Short(f.element, f.problem); !o.empty()) seen.screen.insert(o);
            }
            for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(hud->Followers().GetGameObject())) {
                if (const std::string o = Short(f.element, f.problem); !o.empty()) seen.layout.insert(o);
            }
        }
        return seen;
    }
};

TEST_F(MarkerScreenCheck, ANumberFlyingOverALineOrAnotherCharactersNumberIsItsFlightButTwoLinesOverEachOtherAreFound) {
    const std::string line = "PlayerFollowPlayer(Clone)/Speak/Text";
    const std::string number = "PlayerFollowPlayer(Clone)/BeHurtNormalText/FlyDamageNormal(Clone)/Num";
    struct Case {
        const char* what;
        std::function<void()> play;
        std::set<std::string> screen;  // the screen check's findings
        std::set<std::string> layout;  // the layout check's on the markers
    };
    const Case cases[] = {
        {"a line spoken just after a hit, under its number",
         [this] {
             Place(2, {800, 450});
             Hit(1);
             Speak(1, "Over here!");
         },
         {},
         {number + " and " + line}},
        {"two characters speaking side by side",
         [this] {
             Place(2, {490, 200});
             Speak(1, "Over here!");
             Speak(2, "Coming");
         },
         {line + " and " + line},
         {line + " and " + line}},
        {"a character walking under another's flying number with its own",
         [this] {
             Place(2, {800, 450});
             Hit(1);
             Hit(2);
             for (int i = 0; i < 3; ++i) world.Frame(1.0 / 30.0);
             // Where the other's number comes onto this one's: their drifts differ.
             const engine::Vector2 mine = Number(1), its = Number(2);
             Place(2, {480 + mine.x - its.x, 200 + mine.y - its.y});
         },
         {},
         {number + " and " + number}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's numbers and lines are gone.
        for (const int i : {1, 2}) core::EventDispatcher::Instance().Dispatcher(Name(GE::OnForceHideSpeak, i), true);
        for (int i = 0; i < 8; ++i) world.Frame(0.5);
        for (const int i : {1, 2}) core::EventDispatcher::Instance().Dispatcher(Name(GE::OnForceHideSpeak, i), false);
        Place(1, {480, 200});
        c.play();
        const Overlaps seen = Watch();
        EXPECT_EQ(seen.screen, c.screen) << ::testing::PrintToString(seen.screen);
        EXPECT_EQ(seen.layout, c.layout) << ::testing::PrintToString(seen.layout);
    }
}

}  // namespace
}  // namespace app
