#pragma once
// The layout check: whether a panel can be used on every screen the game ships for. On a laid-out
// panel, every control that is active and interactable (a button, toggle, slider, dropdown or text
// entry) must lie wholly inside its canvas and be the first thing a press at its centre reaches
// among the panel's own graphics; no two active labels of the panel may draw over each other; and
// no label may wrap a text of one Latin word (a code, a number) onto more lines than one.
// Controls inside a scroll view are left to the view (they scroll into sight); objects on stacked
// pages, which a panel shows one at a time, are not compared (docs/content.md, "The layout mode").
//
// CheckPanel works on live objects (a popup the client opened); CheckTemplates lays out the UI
// templates of an assets folder as authored (without their panels' code), under a canvas of the
// design size scaled as the client's master canvas is, at each of the screens below.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Text;
struct Rect;
}

namespace layoutcheck {

// A desktop window, the design itself, a full-HD screen, a long phone and a tablet.
inline constexpr std::array<std::pair<int, int>, 5> kScreens{{{960, 540}, {1280, 720}, {1920, 1080}, {2340, 1080}, {2048, 1536}}};

struct LayoutFinding {
    std::string element;  // the object's path below the panel's root, the root's name first
    std::string problem;
};

// How the master canvas matches a screen: the width (0) up to 3:2 and on tablets, else the
// height (1).
float MatchFor(int screenWidth, int screenHeight);

// What a panel's check leaves to the panel's own motion.
struct PanelCheckOptions {
    // What carries a label along on its own (the emitter a number flies up from), or nothing for
    // a label that stays put. Labels carried by different movers cross only for the moment they
    // pass, not by the layout: only labels of the same mover, and labels that stay put, are
    // compared. None: every label stays put.
    std::function<const engine::GameObject*(const engine::GameObject& label)> mover;
    // What a scroll view shows now is checked as the rest of the panel (a list laid out with its
    // cells as its code draws them), and each control of a list's cell must lie inside its cell
    // (the list scrolls as far as its cells reach); off: everything in a scroll view is left to it.
    bool scrolledInView = false;
};

// Where a text's lines are drawn in its rectangle (rect: the text's, in canvas units).
engine::Rect DrawnBounds(const engine::Text& text, const engine::Rect& rect);

// The findings of a panel as it is laid out now (its canvas laid out for the current screen).
std::vector<LayoutFinding> CheckPanel(engine::GameObject& panel, const PanelCheckOptions& options = {});

struct TemplateFinding {
    std::string templateFile;  // relative to the assets folder, "Prefab/UI/..."
    int screenWidth = 0;
    int screenHeight = 0;
    LayoutFinding finding;
};

// Every template under assets/Prefab/UI (or the one file given), at every screen of kScreens.
std::vector<TemplateFinding> CheckTemplates(const std::filesystem::path& assets, const std::filesystem::path& only = {});

// "<file> at <w>x<h>: <element> <problem>"
std::string Describe(const TemplateFinding& finding);

}  // namespace layoutcheck
