#pragma once
// The layout check's findings on a live panel at every screen the game ships for, the master
// canvas matched to each screen as the client matches it; the window's own size comes back after.

#include <string>

#include "LayoutCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UIRoot.h"

namespace ui::test {

// "ELEMENT PROBLEM" lines of the findings whose element path holds `below` (all when empty).
inline std::string LayoutFindingsAtEveryScreen(engine::GameObject& panel, const std::string& below = "") {
    auto& scaler = *ui::UIRoot::Get().GetGameObject().GetComponent<engine::CanvasScaler>();
    const float match = scaler.matchWidthOrHeight;
    std::string findings;
    for (const auto& [w, h] : layoutcheck::kScreens) {
        engine::Camera::SetScreenSize(w, h);
        scaler.matchWidthOrHeight = layoutcheck::MatchFor(w, h);
        engine::Canvas::ForceUpdateCanvases();
        for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(panel)) {
            if (f.element.find(below) != std::string::npos) findings += f.element + " " + f.problem + "\n";
        }
    }
    engine::Camera::SetScreenSize(ui::kWindowWidth, ui::kWindowHeight);
    scaler.matchWidthOrHeight = match;
    engine::Canvas::ForceUpdateCanvases();
    return findings;
}

}  // namespace ui::test
