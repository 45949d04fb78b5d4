#include "LayoutCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"

namespace layoutcheck {

namespace {

constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;
// Less than this much of a canvas unit is rounding, not a fault.
constexpr float kSlack = 0.5f;

std::string PathOf(const engine::GameObject& object, const engine::GameObject& root) {
    std::string path = object.Name();
    for (const engine::GameObject* g = &object; g != &root && g->Parent() != nullptr; g = g->Parent()) {
        path = g->Parent()->Name() + "/" + path;
    }
    return path;
}

bool IsUnder(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::GameObject* g = &object; g != nullptr; g = g->Parent()) {
        if (g == &ancestor) return true;
    }
    return false;
}

// Inside a scroll view (below the object that carries it): placed by its scrolling, and left to
// it; with inView, only when its centre lies outside the view at the present scroll (what a
// person sees of the list is checked as the rest).
bool LeftToScrolling(const engine::GameObject& object, const engine::GameObject& root, bool inView) {
    for (const engine::GameObject* g = object.Parent(); g != nullptr; g = g->Parent()) {
        if (const auto* scroll = g->GetComponent<engine::ScrollRect>()) {
            if (!inView) return true;
            const engine::RectTransform* view = scroll->viewport ? scroll->viewport.Get() : g->GetComponent<engine::RectTransform>();
            const auto* rt = object.GetComponent<engine::RectTransform>();
            if (view == nullptr || rt == nullptr || !view->CanvasRect().Contains(rt->CanvasRect().Center())) return true;
        }
        if (g == &root) break;
    }
    return false;
}

// The cell of a scrolled list an object belongs to: its ancestor placed by a layout group inside
// the scroll view; none outside such a list.
const engine::GameObject* ListCell(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* g = &object; g != &root && g->Parent() != nullptr; g = g->Parent()) {
        const engine::GameObject* list = g->Parent();
        if (list->GetComponent<engine::LayoutGroup>() == nullptr) continue;
        for (const engine::GameObject* a = list; a != nullptr; a = a->Parent()) {
            if (a->GetComponent<engine::ScrollRect>() != nullptr) return g;
            if (a == &root) break;
        }
    }
    return nullptr;
}

bool SameRect(const engine::GameObject& a, const engine::GameObject& b) {
    const auto* ra = a.GetComponent<engine::RectTransform>();
    const auto* rb = b.GetComponent<engine::RectTransform>();
    if (ra == nullptr || rb == nullptr) return false;
    const engine::Rect x = ra->CanvasRect();
    const engine::Rect y = rb->CanvasRect();
    return std::abs(x.x - y.x) < kSlack && std::abs(x.y - y.y) < kSlack && std::abs(x.width - y.width) < kSlack &&
           std::abs(x.height - y.height) < kSlack;
}

// Two objects on stacked pages: below two siblings that take the same rectangle (tabs, the
// views of a window's pages), which a panel shows one at a time.
bool OnOtherPages(const engine::GameObject& a, const engine::GameObject& b) {
    for (const engine::GameObject* x = &a; x->Parent() != nullptr; x = x->Parent()) {
        if (!IsUnder(b, *x->Parent())) continue;
        // x->Parent() is the lowest common ancestor: find b's branch below it.
        const engine::GameObject* y = &b;
        while (y->Parent() != x->Parent()) y = y->Parent();
        return x != y && SameRect(*x, *y);
    }
    return false;
}

// A child of the panel's root over the whole canvas: the panel's shield while it waits (the login
// before the channel is ready), which covers everything on purpose.
bool IsShield(const engine::GameObject& object, const engine::GameObject& root, const engine::Rect& screen) {
    const auto* rt = object.GetComponent<engine::RectTransform>();
    if (object.Parent() != &root || rt == nullptr) return false;
    const engine::Rect r = rt->CanvasRect();
    return r.x <= screen.x + kSlack && r.y <= screen.y + kSlack && r.xMax() >= screen.xMax() - kSlack && r.yMax() >= screen.yMax() - kSlack;
}

// One word of Latin letters, digits and signs (a room code, a number): broken between its
// characters it no longer reads as itself. Texts in scripts without spaces break anywhere, and a
// localization key's path ("Config/Row_Name") is a fault of its own, named as such.
bool OneWord(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    for (std::size_t i = first; i <= last; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7f || c == '/' || c == '_') return false;
    }
    return true;
}

bool Visible(const engine::GameObject& object) {
    return engine::CanvasGroup::EffectiveAlpha(object) > 0.0f && !engine::ScaledToNothing(object);
}

std::string Box(const engine::Rect& r) {
    std::ostringstream s;
    s << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width) << " x " << std::lround(r.height) << ")";
    return s.str();
}

void Collect(engine::GameObject& g, std::vector<engine::GameObject*>& out) {
    if (!g.ActiveInHierarchy()) return;
    out.push_back(&g);
    for (std::size_t i = 0; i < g.ChildCount(); ++i) Collect(g.Child(i), out);
}

const engine::GameObject* PressTaker(const engine::Graphic& hit) {
    for (const engine::GameObject* g = &hit.GetGameObject(); g != nullptr; g = g->Parent()) {
        if (!g->GetComponents<engine::IPointerHandler>().empty()) return g;
    }
    return nullptr;
}

// What a template's drag component is to the check: it takes presses.
class DragPiece final : public engine::Behaviour, public engine::IPointerHandler {
public:
    bool OnPointerDown(const engine::PointerEvent&) override { return true; }
};
constexpr const char* kDragPiece = "LayoutCheckDragPiece";

// Only the components that take part in the layout and in raycasts: a template's panels and
// helpers need the client's services, and none of them moves anything before the panel shows.
const std::set<std::string>& LayoutComponents() {
    static const std::set<std::string> names{
        "RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "Image", "RawImage", "Text", "Outline", "Button", "Toggle",
        "Slider", "Dropdown", "InputField", "ScrollRect", "RectMask", "VerticalLayoutGroup", "HorizontalLayoutGroup",
        "GridLayoutGroup", "IgnoreLayout", "Popup", "PopupElement"};
    return names;
}

void Register() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<engine::RectTransform>();
    r.TypeOf<engine::Canvas>();
    r.TypeOf<engine::CanvasScaler>();
    r.TypeOf<engine::CanvasGroup>();
    r.TypeOf<engine::Image>();
    r.TypeOf<engine::RawImage>();
    r.TypeOf<engine::Text>();
    r.TypeOf<engine::Outline>();
    r.TypeOf<engine::Button>();
    r.TypeOf<engine::Toggle>();
    r.TypeOf<engine::Slider>();
    r.TypeOf<engine::Dropdown>();
    r.TypeOf<engine::InputField>();
    r.TypeOf<engine::ScrollRect>();
    r.TypeOf<engine::RectMask>();
    r.TypeOf<engine::VerticalLayoutGroup>();
    r.TypeOf<engine::HorizontalLayoutGroup>();
    r.TypeOf<engine::GridLayoutGroup>();
    r.TypeOf<engine::IgnoreLayout>();
    r.TypeOf<engine::PopupElement>();
    r.TypeOf<engine::Popup>();
    r.Register<DragPiece>(kDragPiece);
}

void KeepLayoutOnly(nlohmann::json& object) {
    if (auto it = object.find("components"); it != object.end() && it->is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (nlohmann::json& c : *it) {
            if (c.is_object() && c.value("type", "") == "UIDragItem") c = {{"type", kDragPiece}};
            if (!c.is_object() || (!LayoutComponents().contains(c.value("type", "")) && c.value("type", "") != kDragPiece)) continue;
            // Sprites are looked up by name in the running client's atlases; the layout does not need them.
            if (auto f = c.find("fields"); f != c.end() && f->is_object()) f->erase("sprite");
            kept.push_back(std::move(c));
        }
        *it = std::move(kept);
    }
    if (auto it = object.find("children"); it != object.end() && it->is_array()) {
        for (nlohmann::json& child : *it) KeepLayoutOnly(child);
    }
}

// A sub-panel the HUD's code places into a slot of a HUD template, filling it: laid out in that
// slot too, with the fold that carries the slot opened (moved to its first tween's end, as a press
// on the fold's button does) and the cell template of each list shown, as the list draws its cells
// (what its scroll view shows of them is checked). The HUD template drawn over the host on the same
// canvas, with the part that makes way while the fold is open hidden, must draw nothing over it.
struct Hosted {
    const char* file;     // the sub-panel's template
    const char* host;     // the template holding the slot
    const char* slot;     // path below the host's root
    const char* fold;     // path below the host's root of what unfolds to show the slot
    const char* over;     // the template drawn over the host
    const char* madeWay;  // path below its root of what its code hides while the fold is open
};

constexpr Hosted kHosted[] = {
    // The touch pad's movement stick hides while the friend list is unfolded (UIGame).
    {"Prefab/UI/Social/FriendListSubPanel.prefab", "Prefab/UI/Hud/UIGame.prefab", "Common/FriendBtn/Background/FriendListObj",
     "Common/FriendBtn", "Prefab/UI/Hud/UIMobileControl.prefab", "Joystick"},
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const nlohmann::json* FindPath(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* at = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const nlohmann::json* next = nullptr;
        if (auto it = at->find("children"); it != at->end() && it->is_array()) {
            for (const nlohmann::json& c : *it) {
                if (c.is_object() && c.value("name", "") == name) next = &c;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// Where the fold's first anchored-position tween ends (the unfolded place), if it has one.
std::optional<engine::Vector2> UnfoldedPlace(const nlohmann::json* fold) {
    if (fold == nullptr || !fold->contains("components")) return std::nullopt;
    for (const nlohmann::json& c : fold->at("components")) {
        if (!c.is_object() || c.value("type", "") != "TweenAnimation") continue;
        const nlohmann::json fields = c.value("fields", nlohmann::json::object());
        if (fields.value("kind", -1) != static_cast<int>(engine::TweenAnimation::Kind::AnchorPos)) continue;
        const nlohmann::json end = fields.value("endValueV2", nlohmann::json::array());
        // A value that is no pair of numbers is reported as a fold that does not unfold.
        if (!end.is_array() || end.size() != 2 || !end[0].is_number() || !end[1].is_number()) return std::nullopt;
        return engine::Vector2{end[0].get<float>(), end[1].get<float>()};
    }
    return std::nullopt;
}

void UseMasterScaler(engine::GameObject& canvasObject, int w, int h) {
    auto* scaler = canvasObject.GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr) scaler = &canvasObject.AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {kDesignWidth, kDesignHeight};
    scaler->matchWidthOrHeight = MatchFor(w, h);
}

void CheckHosted(const std::filesystem::path& assets, const Hosted& hosted, engine::World& world, std::vector<TemplateFinding>& findings) {
    const std::string name = std::string(hosted.file) + " in " + hosted.host + " " + hosted.slot;
    nlohmann::json hostJson = nlohmann::json::parse(ReadFile(assets / hosted.host), nullptr, false);
    nlohmann::json panelJson = nlohmann::json::parse(ReadFile(assets / hosted.file), nullptr, false);
    if (!hostJson.is_object() || !panelJson.is_object()) {
        findings.push_back({name, 0, 0, {name, "is not a template"}});
        return;
    }
    nlohmann::json overJson = nlohmann::json::parse(ReadFile(assets / hosted.over), nullptr, false);
    if (!overJson.is_object()) {
        findings.push_back({name, 0, 0, {hosted.over, "is not a template"}});
        return;
    }
    const std::optional<engine::Vector2> unfolded = UnfoldedPlace(FindPath(hostJson, hosted.fold));
    KeepLayoutOnly(hostJson);
    KeepLayoutOnly(panelJson);
    KeepLayoutOnly(overJson);
    engine::GameObject* hostOriginal = nullptr;
    engine::GameObject* panelOriginal = nullptr;
    engine::GameObject* overOriginal = nullptr;
    try {
        hostOriginal = &engine::BuildTemplate(world, hostJson.dump(), hosted.host);
        panelOriginal = &engine::BuildTemplate(world, panelJson.dump(), hosted.file);
        overOriginal = &engine::BuildTemplate(world, overJson.dump(), hosted.over);
    } catch (const std::exception& e) {
        findings.push_back({name, 0, 0, {name, std::string("does not load: ") + e.what()}});
        return;
    }
    for (const auto& [w, h] : kScreens) {
        engine::Camera::SetScreenSize(w, h);
        engine::GameObject& canvasObject = world.CreateObject("MasterCanvas");
        canvasObject.AddComponent<engine::RectTransform>();
        canvasObject.AddComponent<engine::Canvas>();
        UseMasterScaler(canvasObject, w, h);
        engine::GameObject& host = world.Instantiate(*hostOriginal, &canvasObject);
        host.SetName(hostOriginal->Name());
        engine::GameObject* slot = host.Find(hosted.slot);
        engine::GameObject* fold = host.Find(hosted.fold);
        if (slot == nullptr || fold == nullptr || !unfolded) {
            findings.push_back({name, w, h, {name, "has no slot or no fold that unfolds by its anchored position"}});
            world.DestroyImmediate(canvasObject);
            return;
        }
        for (engine::GameObject* g = slot; g != nullptr && g != &host; g = g->Parent()) g->SetActive(true);
        fold->GetComponent<engine::RectTransform>()->anchoredPosition = *unfolded;
        engine::GameObject& panel = world.Instantiate(*panelOriginal, slot);
        panel.SetName(panelOriginal->Name());
        if (auto* rect = panel.GetComponent<engine::RectTransform>()) {
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            rect->anchoredPosition = {0, 0};
            rect->sizeDelta = {0, 0};
        }
        for (auto* group : panel.GetComponentsInChildren<engine::LayoutGroup>(true)) {
            engine::GameObject& list = group->GetGameObject();
            for (std::size_t i = 0; i < list.ChildCount(); ++i) list.Child(i).SetActive(true);
        }
        engine::GameObject& over = world.Instantiate(*overOriginal, &canvasObject);
        over.SetName(overOriginal->Name());
        engine::GameObject* madeWay = over.Find(hosted.madeWay);
        if (madeWay == nullptr) {
            findings.push_back({name, w, h, {over.Name(), std::string("has no part \"") + hosted.madeWay + "\" to make way"}});
            world.DestroyImmediate(canvasObject);
            return;
        }
        madeWay->SetActive(false);
        engine::Canvas::ForceUpdateCanvases();
        PanelCheckOptions options;
        options.scrolledInView = true;
        for (LayoutFinding& f : CheckPanel(panel, options)) findings.push_back({name, w, h, std::move(f)});
        const engine::Rect panelAt = panel.GetComponent<engine::RectTransform>()->CanvasRect();
        for (engine::Graphic* graphic : over.GetComponentsInChildren<engine::Graphic>()) {
            engine::GameObject& g = graphic->GetGameObject();
            auto* rt = g.GetComponent<engine::RectTransform>();
            if (!graphic->Enabled() || !g.ActiveInHierarchy() || !Visible(g) || rt == nullptr) continue;
            const engine::Rect o = engine::Rect::Intersect(rt->CanvasRect(), panelAt);
            if (o.width > kSlack && o.height > kSlack) {
                findings.push_back({name, w, h, {PathOf(g, over), "draws over the unfolded " + panel.Name() + " at " + Box(o)}});
            }
        }
        world.DestroyImmediate(canvasObject);
    }
}

}  // namespace

engine::Rect DrawnBounds(const engine::Text& text, const engine::Rect& rect) {
    const engine::TextLayout layout = text.Layout();
    const float w = text.wrap ? std::min<float>(static_cast<float>(layout.width), rect.width) : static_cast<float>(layout.width);
    const float h = static_cast<float>(layout.height);
    const int a = static_cast<int>(text.alignment);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - w) * 0.5f : rect.xMax() - w;
    const float y = row == 0 ? rect.yMax() - h : row == 1 ? rect.y + (rect.height - h) * 0.5f : rect.y;
    return {x, y, w, h};
}

float MatchFor(int screenWidth, int screenHeight) {
    // width / height <= 1.5, in whole numbers.
    return 2 * screenWidth <= 3 * screenHeight ? 0.0f : 1.0f;
}

std::vector<LayoutFinding> CheckPanel(engine::GameObject& panel, const PanelCheckOptions& options) {
    std::vector<LayoutFinding> findings;
    engine::Canvas* canvas = engine::Canvas::Of(panel);
    if (canvas == nullptr) return findings;
    const engine::Rect screen = canvas->RootRect();
    std::vector<engine::GameObject*> objects;
    Collect(panel, objects);
    for (engine::GameObject* g : objects) {
        auto* control = g->GetComponent<engine::Selectable>();
        if (control == nullptr || !control->Enabled() || !control->interactable || LeftToScrolling(*g, panel, options.scrolledInView) || !Visible(*g)) continue;
        auto* rt = g->GetComponent<engine::RectTransform>();
        if (rt == nullptr) continue;
        const engine::Rect r = rt->CanvasRect();
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        if (r.x < screen.x - kSlack || r.y < screen.y - kSlack || r.xMax() > screen.xMax() + kSlack || r.yMax() > screen.yMax() + kSlack) {
            findings.push_back({PathOf(*g, panel), "lies outside the canvas " + Box(screen) + " at " + Box(r)});
            continue;
        }
        // The list's layout and its scrolling know only the cell's own rectangle: what reaches
        // past it lies under the next cell, or past the view's edge where the list ends.
        if (const engine::GameObject* cell = options.scrolledInView ? ListCell(*g, panel) : nullptr; cell != nullptr && cell != g) {
            const engine::Rect c = cell->GetComponent<engine::RectTransform>()->CanvasRect();
            if (r.x < c.x - kSlack || r.y < c.y - kSlack || r.xMax() > c.xMax() + kSlack || r.yMax() > c.yMax() + kSlack) {
                findings.push_back({PathOf(*g, panel), "reaches outside its list's cell " + Box(c) + " at " + Box(r)});
                continue;
            }
        }
        const engine::Graphic* hit = engine::EventSystem::Raycast(canvas->CanvasToScreen(r.Center()));
        // Nothing drawn there, only what the control lies on (its frame) or a part of the control
        // itself: not covered.
        if (hit == nullptr || IsUnder(*g, hit->GetGameObject()) || IsUnder(hit->GetGameObject(), *g)) continue;
        if (!IsUnder(hit->GetGameObject(), panel)) continue;  // under something else on the screen
        const engine::GameObject* taker = PressTaker(*hit);
        // A cell's drag handle laid on its button (a card or sigil a person drags out of the slot).
        const bool handle = taker != nullptr && taker->Parent() == g->Parent() && taker->GetComponent<engine::Selectable>() == nullptr;
        if (taker != g && !handle && !OnOtherPages(*g, hit->GetGameObject()) && !IsShield(hit->GetGameObject(), panel, screen)) {
            findings.push_back({PathOf(*g, panel), "is covered by " + PathOf(hit->GetGameObject(), panel)});
        }
    }
    // A picture sized to its own pixels on a rect that stretches with its parent: the size adds to
    // the stretched one, so it draws larger than its place (its anchors should meet in a point).
    for (engine::GameObject* g : objects) {
        auto* image = g->GetComponent<engine::Image>();
        auto* rt = g->GetComponent<engine::RectTransform>();
        if (image == nullptr || rt == nullptr || image->sprite == nullptr || !image->Enabled() || !Visible(*g)) continue;
        const bool stretched = rt->anchorMin.x != rt->anchorMax.x || rt->anchorMin.y != rt->anchorMax.y;
        const engine::Vector2 own{static_cast<float>(image->sprite->Rect().width), static_cast<float>(image->sprite->Rect().height)};
        if (!stretched || own.x <= 0.0f || own.y <= 0.0f || rt->sizeDelta.x != own.x || rt->sizeDelta.y != own.y) continue;
        const engine::Rect r = rt->CanvasRect();
        findings.push_back({PathOf(*g, panel), "is sized to its picture's " + std::to_string(std::lround(own.x)) + "x" +
                                                   std::to_string(std::lround(own.y)) + " on a stretched rect: drawn at " + Box(r) +
                                                   ", larger than its place"});
    }
    // A bar's fill spans the bar up to its value: a size of its own along the bar shows that much
    // at no value and reaches past the bar when full.
    for (engine::GameObject* g : objects) {
        auto* slider = g->GetComponent<engine::Slider>();
        if (slider == nullptr || !Visible(*g)) continue;
        engine::RectTransform* fill = slider->fillRect.Get();
        if (fill == nullptr) continue;
        const bool vertical = slider->direction == engine::Slider::Direction::BottomToTop ||
                              slider->direction == engine::Slider::Direction::TopToBottom;
        const float own = vertical ? fill->sizeDelta.y : fill->sizeDelta.x;
        if (std::abs(own) > kSlack) {
            findings.push_back({PathOf(fill->GetGameObject(), panel),
                                "is a bar's fill " + std::to_string(std::lround(own)) + " long of its own: drawn at no value and past its bar when full"});
        }
    }
    struct Label {
        engine::GameObject* object;
        engine::Rect drawn;
        const engine::GameObject* mover;
    };
    std::vector<Label> labels;
    for (engine::GameObject* g : objects) {
        auto* text = g->GetComponent<engine::Text>();
        if (text == nullptr || !text->Enabled() || LeftToScrolling(*g, panel, options.scrolledInView) || !Visible(*g) || text->color.a <= 0.0f) continue;
        if (text->text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        auto* rt = g->GetComponent<engine::RectTransform>();
        if (rt == nullptr) continue;
        if (text->wrap && OneWord(text->text)) {
            if (const std::size_t lines = text->Layout().lines.size(); lines > 1) {
                findings.push_back({PathOf(*g, panel), "breaks its one word onto " + std::to_string(lines) + " lines"});
            }
        }
        labels.push_back({g, DrawnBounds(*text, rt->CanvasRect()), options.mover ? options.mover(*g) : nullptr});
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const engine::Rect o = engine::Rect::Intersect(labels[i].drawn, labels[j].drawn);
            const engine::GameObject& a = *labels[i].object;
            const engine::GameObject& b = *labels[j].object;
            if (IsUnder(a, b) || IsUnder(b, a)) continue;  // a label's own backing
            if (labels[i].mover != labels[j].mover) continue;
            if (o.width > 1.0f && o.height > 1.0f && !OnOtherPages(a, b)) {
                findings.push_back({PathOf(*labels[i].object, panel), "draws over the label " + PathOf(*labels[j].object, panel)});
            }
        }
    }
    return findings;
}

std::vector<TemplateFinding> CheckTemplates(const std::filesystem::path& assets, const std::filesystem::path& only) {
    Register();
    std::vector<std::filesystem::path> files;
    if (!only.empty()) {
        files.push_back(only);
    } else {
        for (const auto& e : std::filesystem::recursive_directory_iterator(assets / "Prefab" / "UI")) {
            if (e.is_regular_file() && e.path().extension() == ".prefab") files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
    }
    const int savedWidth = engine::Camera::ScreenWidth();
    const int savedHeight = engine::Camera::ScreenHeight();
    std::vector<TemplateFinding> findings;
    engine::ManualClock clock;
    engine::World world(clock);
    for (const std::filesystem::path& file : files) {
        const std::string name = std::filesystem::relative(file, assets).generic_string();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
        if (!json.is_object()) {
            findings.push_back({name, 0, 0, {name, "is not a template"}});
            continue;
        }
        KeepLayoutOnly(json);
        engine::GameObject* original = nullptr;
        try {
            original = &engine::BuildTemplate(world, json.dump(), name);
        } catch (const std::exception& e) {
            findings.push_back({name, 0, 0, {name, std::string("does not load: ") + e.what()}});
            continue;
        }
        for (const auto& [w, h] : kScreens) {
            engine::Camera::SetScreenSize(w, h);
            // Its own canvas, or the master canvas's.
            engine::GameObject* canvasObject = nullptr;
            engine::GameObject* host = nullptr;
            if (original->GetComponent<engine::Canvas>() == nullptr) {
                host = &world.CreateObject("MasterCanvas");
                host->AddComponent<engine::RectTransform>();
                host->AddComponent<engine::Canvas>();
                canvasObject = host;
            }
            engine::GameObject& panel = world.Instantiate(*original, host);
            panel.SetName(original->Name());
            if (canvasObject == nullptr) canvasObject = &panel;
            UseMasterScaler(*canvasObject, w, h);
            // A popup is checked as it stands once shown.
            if (auto* popup = panel.GetComponent<engine::PopupElement>()) popup->Show(true);
            engine::Canvas::ForceUpdateCanvases();
            for (LayoutFinding& f : CheckPanel(panel)) findings.push_back({name, w, h, std::move(f)});
            world.DestroyImmediate(host != nullptr ? *host : panel);
        }
    }
    for (const Hosted& hosted : kHosted) {
        if (only.empty() || std::filesystem::relative(only, assets).generic_string() == hosted.file) {
            CheckHosted(assets, hosted, world, findings);
        }
    }
    engine::Camera::SetScreenSize(savedWidth, savedHeight);
    return findings;
}

std::string Describe(const TemplateFinding& f) {
    std::ostringstream s;
    s << f.templateFile;
    if (f.screenWidth > 0) s << " at " << f.screenWidth << "x" << f.screenHeight;
    s << ": " << f.finding.element << " " << f.finding.problem;
    return s.str();
}

}  // namespace layoutcheck
