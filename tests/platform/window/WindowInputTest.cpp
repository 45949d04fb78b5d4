// The window's keyboard text on SDL's dummy video driver: a press on a text entry selects it, the
// typed text, backspace and return go to it and its keys reach neither the game's input nor the
// window's listener; a press elsewhere lets it go.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "../ui/UiFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/window/Window.h"

namespace engine::test {
namespace {

class WindowInput : public UiFixture {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            window = std::make_unique<Window>("test", 800, 600);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
        Input::Reset();
    }
    void TearDown() override {
        window.reset();
        Input::Reset();
    }
    // Window pixels count from the top left.
    static void Click(int x, int y) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }
    static void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    static void Text(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    std::unique_ptr<Window> window;
};

TEST_F(WindowInput, TypedTextGoesToTheEntryAPressSelectedAndItsKeysStayThere) {
    // The entry above the canvas's centre, a button below it (the canvas is the window's size).
    InputField& field = Box("field", {200, 40}, {0, 100}).GetGameObject().AddComponent<InputField>();
    Button& button = Box("button", {100, 40}, {0, -100}).GetGameObject().AddComponent<Button>();
    Layout();
    std::string ended;
    field.onEndEdit.Connect([&ended](const std::string& text) { ended = text; });
    int clicks = 0;
    button.onClick.Connect([&clicks] { ++clicks; });
    int heard = 0;
    window->onEvent = [&heard](const SDL_Event& e) { heard += e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT ? 1 : 0; };

    Text("no");  // nothing selected: the text goes nowhere
    Click(400, 200);
    Text("ab");
    Key(SDLK_d);
    Text("d");
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    window->PollEvents();
    EXPECT_EQ(EventSystem::Current().SelectedField(), &field);
    EXPECT_EQ(field.GetText(), "ab");
    EXPECT_EQ(ended, "ab");
    EXPECT_FALSE(Input::GetKey("d")) << "a key typed into the entry is not the game's";
    EXPECT_EQ(heard, 0);

    // A hidden entry takes nothing; a press elsewhere lets it go and the keys are the game's again.
    field.GetGameObject().SetActive(false);
    Text("zz");
    window->PollEvents();
    EXPECT_EQ(field.GetText(), "ab");
    field.GetGameObject().SetActive(true);
    Click(400, 400);
    Text("zz");
    Key(SDLK_d);
    window->PollEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::Current().SelectedField(), nullptr);
    EXPECT_EQ(field.GetText(), "ab");
    EXPECT_TRUE(Input::GetKey("d"));
    EXPECT_EQ(heard, 1);
}

// An entry's hint shows while it is empty: not once a character is typed, again once the last is
// taken back.
TEST_F(WindowInput, AnEntrysHintShowsWhileItIsEmpty) {
    InputField& field = Box("field", {200, 40}).GetGameObject().AddComponent<InputField>();
    RectTransform& hint = Box("hint", {200, 40}, {}, &field.GetGameObject());
    field.placeholder = hint.GetGameObject().GetComponent<Image>();
    hint.GetGameObject().SetActive(false);
    Layout();
    field.SetText("");
    EXPECT_TRUE(hint.GetGameObject().ActiveSelf());
    Click(400, 300);
    Text("a");
    window->PollEvents();
    EXPECT_EQ(field.GetText(), "a");
    EXPECT_FALSE(hint.GetGameObject().ActiveSelf());
    Key(SDLK_BACKSPACE);
    window->PollEvents();
    EXPECT_EQ(field.GetText(), "");
    EXPECT_TRUE(hint.GetGameObject().ActiveSelf());
}

// A person draws the window to a new size: the window takes it, and a press is placed by the new
// height (screen space counts from the bottom). The back key (escape) quits, even while an entry
// has the keyboard.
TEST_F(WindowInput, TheWindowTakesItsNewSizeAndTheBackKeyQuits) {
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1024;
    resized.window.data2 = 768;
    SDL_PushEvent(&resized);
    window->PollEvents();
    EXPECT_EQ(window->Width(), 1024);
    EXPECT_EQ(window->Height(), 768);
    // The canvas as the client lays it out for the new size; a button 100 px above its bottom.
    canvas.pixelWidth = 1024;
    canvas.pixelHeight = 768;
    RectTransform& rt = Box("button", {100, 40}, {0, 100 - 384});
    Button& button = rt.GetGameObject().AddComponent<Button>();
    InputField& field = Box("field", {200, 40}, {0, 200}).GetGameObject().AddComponent<InputField>();
    Layout();
    int clicks = 0;
    button.onClick.Connect([&clicks] { ++clicks; });
    Click(512, 768 - 100);
    window->PollEvents();
    EXPECT_EQ(clicks, 1);
    Click(512, 384 - 200);
    window->PollEvents();
    ASSERT_EQ(EventSystem::Current().SelectedField(), &field);
    EXPECT_FALSE(window->QuitRequested());
    Key(SDLK_ESCAPE);
    window->PollEvents();
    EXPECT_TRUE(window->QuitRequested());
}

}  // namespace
}  // namespace engine::test
