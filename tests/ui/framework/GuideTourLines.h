#pragma once
// The lines the guide's tours say over a button, in the order each tour says them: the line's
// term, the button it is said over, the word by which the line's Chinese text names that button
// and the heading of the panel the button sits in (below the panel's popup; empty: the button is
// on the HUD). The tours' tests check what the overlay shows at each of these steps (the term,
// the button, a talk box clear of the button and of the heading); the content test checks the
// shipped texts name the button.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/guide/GuideNotification.h"

namespace ui::test {

struct TourLine {
    const char* tour;
    const char* term;
    const char* button;
    const char* names;
    const char* heading;
};

inline constexpr TourLine kTourLines[] = {
    {"room", "hunterGuide_025", "StartBtn", "开始", ""},
    // The long map's mode, the rank's emblem and the pool's name are what those panels are read by.
    {"room", "hunterGuide_026", "EnterBtn", "进入", "Background/ModeText"},
    {"second hunter rank", "hunterGuide_027", "UpgradeBtn", "晋升", "Background/Progress"},
    {"hunter rank unlock", "hunterGuide_005", "UpgradeBtn", "晋升", "Background/Progress"},
    {"card box", "ColdGuideTalk004", "TenBtn", "十连召唤", "UIE - Notification Container/Background/AdaptObj/Right/SummonArea/PoolName"},
};

inline std::vector<TourLine> TourLines(std::string_view tour) {
    std::vector<TourLine> lines;
    for (const TourLine& line : kTourLines) {
        if (tour == line.tour) lines.push_back(line);
    }
    return lines;
}

// What the overlay shows while a line waits for its tap: the speaking talk box's text, the first
// highlight target's name, and how much of that target (a widget) and of the line's panel
// heading the box covers, in the overlay's canvas units squared.
struct GuideStep {
    std::string text;
    std::string target;
    float covered = 0.0f;
    float headingCovered = 0.0f;
};

inline engine::Rect OnCanvas(const engine::GameObject& widget, const engine::Canvas& canvas) {
    const auto* rect = widget.GetComponent<engine::RectTransform>();
    const engine::Canvas* own = engine::Canvas::Of(widget);
    if (rect == nullptr || own == nullptr) return {};
    const float k = own->scaleFactor / canvas.scaleFactor;
    const engine::Rect& r = rect->CanvasRect();
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

inline float Covered(const engine::GameObject& box, const engine::GameObject& what, const engine::Canvas& canvas) {
    const engine::Rect over = engine::Rect::Intersect(OnCanvas(box, canvas), OnCanvas(what, canvas));
    return over.width * over.height;
}

// The heading is looked up below the popup the target sits in; one that is missing or hidden
// counts as wholly covered, so a test cannot pass on a heading it never saw.
inline GuideStep CurrentStep(const GuideNotification& g, const TourLine* line = nullptr) {
    GuideStep step;
    const engine::Canvas* canvas = engine::Canvas::Of(g.GetGameObject());
    const engine::GameObject* target = g.heightLightObjList.empty() ? nullptr : g.heightLightObjList.front().Get();
    if (target != nullptr) step.target = target->Name();
    const engine::GameObject* heading = nullptr;
    if (line != nullptr && line->heading[0] != '\0' && target != nullptr) {
        if (const auto* popup = target->GetComponentInParent<engine::Popup>(true)) heading = popup->GetGameObject().Find(line->heading);
        if (heading == nullptr || !heading->ActiveInHierarchy()) step.headingCovered = std::numeric_limits<float>::infinity();
    }
    for (const GuideNotification::AliceTalkItem& box : g.talkItems()) {
        if (!box.isShow || !box.gameObject) continue;
        if (box.text) step.text = box.text->text;
        if (target != nullptr && canvas != nullptr) step.covered = Covered(*box.gameObject, *target, *canvas);
        if (heading != nullptr && heading->ActiveInHierarchy() && canvas != nullptr) {
            step.headingCovered = Covered(*box.gameObject, *heading, *canvas);
        }
    }
    return step;
}

// The player's side of a tour, for fixtures whose run(seconds, step) plays the world: frames until
// the overlay waits for a tap (false: it never did), and one tap.
template <class Run>
bool AwaitGuideTap(const GuideNotification& g, Run&& run) {
    for (int i = 0; i < 100 && !g.canClick(); ++i) run(0.1f, 0.1f);
    return g.canClick();
}

template <class Run>
void TapGuide(Run&& run) {
    engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
    run(0.05f, 0.05f);
    engine::Input::SetTouches({});
}

}  // namespace ui::test
