#include "app/view/ScreenCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <unordered_map>

#include "LayoutCheck.h"
#include "app/view/OpenedPopups.h"
#include "battle/match/MatchTalk.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIFlyObj.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/UIRedImageHelper.h"

namespace app {

namespace {

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* g = object.Parent(); g != nullptr; g = g->Parent()) path = g->Name() + "/" + path;
    return path;
}

bool Shown(const engine::GameObject& g) {
    return g.ActiveInHierarchy() && engine::Canvas::Of(g) != nullptr && engine::CanvasGroup::EffectiveAlpha(g) > 0.0f &&
           !engine::ScaledToNothing(g);
}

// A term that has a text of its own, drawn as it stands.
bool IsRawKey(const std::string& text) {
    if (text.empty()) return false;
    const auto& sources = localization::LocalizationManager::Sources();
    const bool term = std::any_of(sources.begin(), sources.end(), [&](const auto& s) { return s.HasTerm(text); });
    return term && localization::LocalizationManager::GetTranslationOrTerm(text) != text;
}

// A key a panel asked the localization for and got back as it stands, no source having it. Only
// key-shaped texts count (a letter, then letters, digits, '_' and '/'): a sentence or a name that
// went through the lookup untranslated is not a key.
bool IsKeyWithoutTerm(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    const bool keyShaped = std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/';
    });
    return keyShaped && localization::LocalizationManager::WasMissed(text) && !localization::LocalizationManager::TryGetTranslation(text);
}

bool Holds(const engine::GameObject& holder, const engine::GameObject& g) {
    for (const engine::GameObject* a = &g; a != nullptr; a = a->Parent()) {
        if (a == &holder) return true;
    }
    return false;
}

// Every shown picture in draw order: canvas after canvas, within one in hierarchy order.
struct DrawOrder {
    std::vector<const engine::Graphic*> drawn;
    std::unordered_map<const engine::GameObject*, std::ptrdiff_t> order;  // every object's place in it

    DrawOrder() {
        for (const engine::Canvas* canvas : engine::Canvas::AllInDrawOrder()) {
            const std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& g) {
                if (!g.ActiveSelf()) return;
                if (&g != &canvas->GetGameObject() && g.GetComponent<engine::Canvas>() != nullptr) return;  // drawn with its own canvas
                order.emplace(&g, static_cast<std::ptrdiff_t>(order.size()));
                if (const auto* picture = g.GetComponent<engine::Graphic>(); picture != nullptr && picture->Enabled() && picture->color.a > 0.0f && Shown(g)) {
                    drawn.push_back(picture);
                }
                for (std::size_t i = 0; i < g.ChildCount(); ++i) walk(g.Child(i));
            };
            walk(canvas->GetGameObject());
        }
    }
    [[nodiscard]] std::ptrdiff_t At(const engine::GameObject& g) const {
        const auto it = order.find(&g);
        return it == order.end() ? std::ptrdiff_t{-1} : it->second;
    }
};

// A canvas rectangle as the screen shows it (pixels from the bottom left).
bool ScreenRect(const engine::GameObject& g, const engine::Rect& r, engine::Rect& out) {
    const engine::Canvas* canvas = engine::Canvas::Of(g);
    if (canvas == nullptr) return false;
    const engine::Vector2 lo = canvas->CanvasToScreen({r.x, r.y});
    const engine::Vector2 hi = canvas->CanvasToScreen({r.x + r.width, r.y + r.height});
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return out.width > 0.0f && out.height > 0.0f;
}

bool ScreenRect(const engine::GameObject& g, engine::Rect& out) {
    const auto* rt = g.GetComponent<engine::RectTransform>();
    return rt != nullptr && ScreenRect(g, rt->CanvasRect(), out);
}

// The shown red dots drawn over a picture that covers what the dot marks: the dot shows through
// a list or panel that hides its button (or, for a badge over a figure of the scene, through any
// picture, the figure being drawn under all of them).
void RedDotsShowingThrough(engine::World& world, const DrawOrder& drawOrder, std::vector<ScreenFinding>& findings) {
    const std::vector<const engine::Graphic*>& drawn = drawOrder.drawn;
    const auto at = [&](const engine::GameObject& g) { return drawOrder.At(g); };
    const auto screenRect = [](const engine::GameObject& g, engine::Rect& out) { return ScreenRect(g, out); };
    for (const ui::UIRedImageHelper* helper : world.FindComponents<ui::UIRedImageHelper>()) {
        const engine::GameObject* dot = helper->redImageObj.Get();
        if (dot == nullptr || !Shown(*dot)) continue;
        engine::Rect dotRect;
        if (!screenRect(*dot, dotRect)) continue;
        const engine::Vector2 centre = dotRect.Center();
        const engine::GameObject& owner = helper->GetGameObject();
        bool overFigure = false;
        for (const engine::GameObject* a = &owner; a != nullptr && !overFigure; a = a->Parent()) {
            const auto* follow = a->GetComponent<ui::UIFollow>();
            overFigure = follow != nullptr && follow->target && engine::Canvas::Of(*follow->target) == nullptr;
        }
        const std::ptrdiff_t from = overFigure ? -1 : at(owner);
        const std::ptrdiff_t to = at(*dot);
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
            const engine::GameObject& g = (*it)->GetGameObject();
            const std::ptrdiff_t i = at(g);
            // A label beside the dot (a tab's name under its corner dot) hides nothing it marks.
            if (i >= to || i <= from || Holds(owner, g) || dynamic_cast<const engine::Text*>(*it) != nullptr) continue;
            engine::Rect r;
            if (!screenRect(g, r) || !r.Contains(centre)) continue;
            findings.push_back({PathOf(*dot), "is a red dot drawn over " + PathOf(g) + ", which covers what the dot marks"});
            break;
        }
    }
}

// The contrast of two colours as a person sees them (relative luminance, 1 to 21).
float Contrast(const engine::Color& a, const engine::Color& b) {
    const auto linear = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const auto luminance = [&](const engine::Color& c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); };
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A label on a plain plate (an opaque picture without a sprite, the last drawn under the
// label's middle) in a colour hardly apart from the plate's: its words cannot be read. A number
// flying up from a character crosses the HUD's plates for a moment only.
void LabelsLostOnTheirPlate(const DrawOrder& drawOrder, std::vector<ScreenFinding>& findings) {
    const std::vector<const engine::Graphic*>& drawn = drawOrder.drawn;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto* text = dynamic_cast<const engine::Text*>(drawn[i]);
        if (text == nullptr || text->text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        const engine::GameObject& label = text->GetGameObject();
        if (ui::UIFlyObj::EmitterOf(label) != nullptr) continue;  // a flying number passes over what lies there
        engine::Rect lines;
        if (!ScreenRect(label, layoutcheck::DrawnBounds(*text, text->Rect().CanvasRect()), lines)) continue;
        const engine::Vector2 middle = lines.Center();
        for (std::size_t j = i; j-- > 0;) {
            const engine::Graphic* under = drawn[j];
            if (dynamic_cast<const engine::Text*>(under) != nullptr) continue;  // labels over labels are the layout check's
            engine::Rect r;
            if (!ScreenRect(under->GetGameObject(), r) || !r.Contains(middle)) continue;
            // A picture's own colours, or a plate one sees through, are not known here.
            const auto* plate = dynamic_cast<const engine::Image*>(under);
            if (plate != nullptr && !plate->sprite && under->color.a >= 1.0f && Contrast(text->color, under->color) < ScreenCheck::kLeastContrast) {
                findings.push_back({PathOf(label), "is drawn in a colour hardly apart from the plate " + PathOf(under->GetGameObject()) + " under it"});
            }
            break;
        }
    }
}

// What the masks from g up let through of a rectangle of its canvas.
engine::Rect Unmasked(const engine::GameObject& g, engine::Rect r) {
    for (const engine::GameObject* a = &g; a != nullptr; a = a->Parent()) {
        const auto* mask = a->GetComponent<engine::RectTransform>();
        if (mask != nullptr && a->GetComponent<engine::RectMask>() != nullptr) r = engine::Rect::Intersect(r, mask->CanvasRect());
    }
    return r;
}

// The shown clickable controls of canvases that are no popup's: an open popup covers the HUD by
// design.
std::vector<const engine::GameObject*> HudControls(engine::World& world) {
    std::vector<const engine::GameObject*> hud;
    for (engine::Selectable* control : world.FindComponents<engine::Selectable>()) {
        const engine::GameObject& g = control->GetGameObject();
        if (!control->Enabled() || !control->interactable || !Shown(g) || g.GetComponent<engine::RectTransform>() == nullptr) continue;
        bool onPopup = false;
        for (const engine::GameObject* a = &g; a != nullptr && !onPopup; a = a->Parent()) onPopup = a->GetComponent<engine::Popup>() != nullptr;
        if (!onPopup) hud.push_back(&g);
    }
    return hud;
}

// A list's cells drawn past its view where no mask clips them: the cells a person scrolls to
// spill over the panel's frame or out of it, over whatever lies beside the list.
void ListsSpillingOutOfTheirView(engine::World& world, std::vector<ScreenFinding>& findings) {
    // Canvas units: a frame flush with the view's edge, a label's line spacing above its glyphs.
    constexpr float kSlack = 8.0f;
    for (const engine::ScrollRect* scroll : world.FindComponents<engine::ScrollRect>()) {
        const engine::GameObject& g = scroll->GetGameObject();
        const engine::RectTransform* content = scroll->content.Get();
        const engine::RectTransform* view = scroll->viewport.Get() != nullptr ? scroll->viewport.Get() : g.GetComponent<engine::RectTransform>();
        const engine::Canvas* canvas = engine::Canvas::Of(g);
        if (!scroll->Enabled() || !Shown(g) || content == nullptr || view == nullptr || canvas == nullptr) continue;
        // What the masks from the content up let through.
        const engine::Rect clip = Unmasked(content->GetGameObject(), canvas->RootRect());
        const engine::Rect v = view->CanvasRect();
        for (const engine::Graphic* picture : content->GetGameObject().GetComponentsInChildren<engine::Graphic>()) {
            const engine::GameObject& cell = picture->GetGameObject();
            if (!picture->Enabled() || picture->color.a <= 0.0f || !Shown(cell)) continue;
            // A label by its lines, not its rectangle.
            engine::Rect drawn = picture->Rect().CanvasRect();
            if (const auto* text = dynamic_cast<const engine::Text*>(picture); text != nullptr) {
                if (text->text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
                drawn = layoutcheck::DrawnBounds(*text, drawn);
            }
            const engine::Rect r = engine::Rect::Intersect(drawn, clip);
            if (r.width <= 0.0f || r.height <= 0.0f) continue;
            if (r.x < v.x - kSlack || r.y < v.y - kSlack || r.xMax() > v.xMax() + kSlack || r.yMax() > v.yMax() + kSlack) {
                const auto box = [](const engine::Rect& b) {
                    return "(" + std::to_string(std::lround(b.x)) + ", " + std::to_string(std::lround(b.y)) + ", " + std::to_string(std::lround(b.width)) +
                           " x " + std::to_string(std::lround(b.height)) + ")";
                };
                findings.push_back({PathOf(cell), "is drawn at " + box(r) + " outside its list's view " + PathOf(view->GetGameObject()) + " " + box(v) +
                                                      ", which nothing clips"});
                break;
            }
        }
    }
}

// Two clickable controls of the HUD (no popup's: an open popup covers the HUD by design) drawn
// over each other where a press reaches at least one of them: a press there is a guess between
// the two, or the one under never gets it. Each pair once, named by the one drawn on top.
void HudControlsOverEachOther(engine::World& world, const DrawOrder& drawOrder, std::vector<ScreenFinding>& findings) {
    struct Control {
        const engine::GameObject* object;
        engine::Rect box;
        bool reached;
    };
    std::vector<Control> hud;
    for (const engine::GameObject* g : HudControls(world)) {
        // Only what the masks above it let through is drawn: a list's cell scrolled under its
        // view's edge lies over nothing past it.
        engine::Rect box;
        if (!ScreenRect(*g, Unmasked(*g, g->GetComponent<engine::RectTransform>()->CanvasRect()), box)) continue;
        hud.push_back({g, box, ScreenCheck::PressPoint(*g).has_value()});
    }
    // Edges that meet within a pixel are side by side, not over each other.
    constexpr float kSlack = 1.0f;
    for (std::size_t i = 0; i < hud.size(); ++i) {
        for (std::size_t j = i + 1; j < hud.size(); ++j) {
            const Control& a = hud[i];
            const Control& b = hud[j];
            if ((!a.reached && !b.reached) || Holds(*a.object, *b.object) || Holds(*b.object, *a.object)) continue;
            const float across = std::min(a.box.x + a.box.width, b.box.x + b.box.width) - std::max(a.box.x, b.box.x);
            const float up = std::min(a.box.y + a.box.height, b.box.y + b.box.height) - std::max(a.box.y, b.box.y);
            if (across <= kSlack || up <= kSlack) continue;
            const bool aOnTop = drawOrder.At(*a.object) > drawOrder.At(*b.object);
            const Control& top = aOnTop ? a : b;
            const Control& under = aOnTop ? b : a;
            findings.push_back({PathOf(*top.object), "is a HUD control drawn over the HUD control " + PathOf(*under.object)});
        }
    }
}

}  // namespace

std::vector<ScreenFinding> ScreenCheck::Check(engine::World& world, const std::vector<std::string>& missedSprites) {
    std::vector<ScreenFinding> findings;
    std::set<std::string> missed(missedSprites.begin(), missedSprites.end());
    for (const std::string& path : missed) findings.push_back({path, "is a sprite no atlas holds (drawn as a plain box)"});
    // Measured as the picture is drawn: the popups still opening as they stand once open.
    const OpenedPopups opened(world);
    engine::Canvas::ForceUpdateCanvases();
    auto blank = [&](const engine::Graphic& picture) {
        const engine::GameObject& g = picture.GetGameObject();
        if (!picture.Enabled() || !Shown(g)) return;
        const engine::Color c = picture.color;
        if (c.r < 1.0f || c.g < 1.0f || c.b < 1.0f || c.a < 1.0f) return;
        const engine::Rect& r = picture.Rect().CanvasRect();
        if (r.width < kPictureSide || r.height < kPictureSide) return;
        findings.push_back({PathOf(g), kBlankPicture});
    };
    for (const engine::Image* image : world.FindComponents<engine::Image>()) {
        if (!image->sprite) blank(*image);
    }
    for (const engine::RawImage* image : world.FindComponents<engine::RawImage>()) {
        if (!image->texture) blank(*image);
    }
    for (engine::Text* text : world.FindComponents<engine::Text>()) {
        const engine::GameObject& g = text->GetGameObject();
        if (!text->Enabled() || text->color.a <= 0.0f || !Shown(g)) continue;
        if (IsRawKey(text->text)) findings.push_back({PathOf(g), "draws the localization key \"" + text->text + "\" instead of its text"});
        else if (IsKeyWithoutTerm(text->text)) findings.push_back({PathOf(g), "draws the localization key \"" + text->text + "\", which has no text"});
    }
    const DrawOrder drawOrder;
    RedDotsShowingThrough(world, drawOrder, findings);
    LabelsLostOnTheirPlate(drawOrder, findings);
    ListsSpillingOutOfTheirView(world, findings);
    HudControlsOverEachOther(world, drawOrder, findings);
    // Each shown popup and panel once, the outermost first: a panel inside another is checked
    // with it.
    std::vector<engine::GameObject*> panels;
    for (engine::Popup* popup : world.FindComponents<engine::Popup>()) {
        if (popup->IsVisible() && popup->GetGameObject().ActiveInHierarchy()) panels.push_back(&popup->GetGameObject());
    }
    for (ui::BaseUIPanel* panel : world.FindComponents<ui::BaseUIPanel>()) {
        if (panel->GetGameObject().ActiveInHierarchy() && panel->GetComponent<engine::Popup>() == nullptr) panels.push_back(&panel->GetGameObject());
    }
    auto inside = [&](const engine::GameObject& g) {
        return std::any_of(panels.begin(), panels.end(), [&](const engine::GameObject* p) {
            for (const engine::GameObject* a = g.Parent(); a != nullptr; a = a->Parent()) {
                if (a == p) return true;
            }
            return false;
        });
    };
    // A number flies up from a character for a moment, over whatever the character shows then
    // (a line it speaks while hit) and over another character's numbers where the two stand
    // together: not a fault of the layout, unlike two numbers of one character or two lines over
    // each other.
    layoutcheck::PanelCheckOptions options;
    options.mover = [](const engine::GameObject& label) { return ui::UIFlyObj::EmitterOf(label); };
    std::set<const engine::GameObject*> checked;
    for (engine::GameObject* panel : panels) {
        if (inside(*panel) || !checked.insert(panel).second) continue;
        if (engine::CanvasGroup::EffectiveAlpha(*panel) <= 0.0f || engine::ScaledToNothing(*panel)) continue;
        for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(*panel, options)) findings.push_back({f.element, f.problem});
    }
    return findings;
}

std::vector<ScreenFinding> ScreenCheck::HiddenTalkers(engine::World& world) {
    std::vector<ScreenFinding> findings;
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return findings;
    engine::Canvas::ForceUpdateCanvases();
    struct Box {
        float x0, y0, x1, y1;  // screen pixels from the bottom left
        [[nodiscard]] bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Control {
        Box box;
        std::string path;
    };
    std::vector<Control> hud;
    for (const engine::GameObject* g : HudControls(world)) {
        engine::Rect r;
        if (ScreenRect(*g, r)) hud.push_back({{r.x, r.y, r.x + r.width, r.y + r.height}, PathOf(*g)});
    }
    const Box window{0.0f, 0.0f, static_cast<float>(camera->PixelWidth()), static_cast<float>(camera->PixelHeight())};
    for (match::NpcTalkerBehaviour* talker : world.FindComponents<match::NpcTalkerBehaviour>()) {
        const engine::GameObject& npc = talker->GetGameObject();
        if (!npc.ActiveInHierarchy()) continue;
        // The figure: every picture the NPC's object draws, as the camera puts it on the screen.
        bool drawn = false;
        Box figure{};
        for (const engine::SpriteRenderer* r : npc.GetComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->Enabled() || !r->visible || !r->sprite || !r->GetGameObject().ActiveInHierarchy()) continue;
            engine::Vector2 lo, hi;
            r->WorldBounds(lo, hi);
            const engine::Vector3 a = camera->WorldToScreenPoint({lo.x, lo.y, 0.0f});
            const engine::Vector3 b = camera->WorldToScreenPoint({hi.x, hi.y, 0.0f});
            const Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            figure = drawn ? Box{std::min(figure.x0, box.x0), std::min(figure.y0, box.y0), std::max(figure.x1, box.x1), std::max(figure.y1, box.y1)}
                           : box;
            drawn = true;
        }
        if (!drawn) continue;
        if (figure.x0 < window.x0 || figure.y0 < window.y0 || figure.x1 > window.x1 || figure.y1 > window.y1) {
            findings.push_back({PathOf(npc), "is a talker drawn outside the window"});
            continue;
        }
        for (const Control& c : hud) {
            if (figure.Meets(c.box)) findings.push_back({PathOf(npc), "is a talker drawn under the HUD's " + c.path});
        }
    }
    return findings;
}

std::vector<std::string> ScreenCheck::Controls(engine::World& world) {
    std::vector<std::string> out;
    // Where the controls sit once their popups are open: a script's press comes later.
    const OpenedPopups opened(world);
    engine::Canvas::ForceUpdateCanvases();
    for (engine::Selectable* control : world.FindComponents<engine::Selectable>()) {
        const engine::GameObject& g = control->GetGameObject();
        const std::optional<std::pair<int, int>> at = Reached(*control, false);
        if (!at) continue;
        out.push_back(std::to_string(at->first) + " " + std::to_string(at->second) + " " + PathOf(g));
    }
    return out;
}

std::optional<std::pair<int, int>> ScreenCheck::PressPoint(const engine::GameObject& control) {
    const auto* selectable = control.GetComponent<engine::Selectable>();
    return selectable != nullptr ? Reached(*selectable, true) : std::nullopt;
}

std::optional<std::pair<int, int>> ScreenCheck::Reached(const engine::Selectable& control, bool inWindow) {
    const engine::GameObject& g = control.GetGameObject();
    if (!control.Enabled() || !control.interactable || !Shown(g)) return std::nullopt;
    const auto* rt = g.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::Of(g);
    if (rt == nullptr || canvas == nullptr || rt->CanvasRect().width <= 0.0f || rt->CanvasRect().height <= 0.0f) return std::nullopt;
    const engine::Vector2 at = canvas->CanvasToScreen(rt->CanvasRect().Center());
    const int height = engine::Camera::ScreenHeight();
    if (inWindow && (at.x < 0.0f || at.y < 0.0f || at.x >= static_cast<float>(engine::Camera::ScreenWidth()) || at.y >= static_cast<float>(height))) {
        return std::nullopt;
    }
    // Only what a press there reaches: the control itself or a part of it.
    const engine::Graphic* hit = engine::EventSystem::Raycast(at);
    bool reached = false;
    for (const engine::GameObject* h = hit ? &hit->GetGameObject() : nullptr; h != nullptr && !reached; h = h->Parent()) reached = h == &g;
    if (!reached) return std::nullopt;
    return std::pair{static_cast<int>(at.x), height - static_cast<int>(at.y)};
}

std::string ScreenCheck::Describe(const std::string& screen, const ScreenFinding& finding) {
    return screen + ": " + finding.element + " " + finding.problem;
}

}  // namespace app
