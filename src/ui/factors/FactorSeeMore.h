#pragma once
// The factor details popup: one section per opening, the light factors of a list (state 0),
// the effects and rewards of the difficulty level the list leads to (1) or the dark factors of
// the list (3); closed by a click on its empty background.
//
// Widgets, in the template list's order: 0 background button, 1 light section, 2 nightmare section, 3 light rows'
// root, 4 nightmare rows' root, 5 dark section, 6 dark rows' root.

#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class FactorSeeMoreNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(const std::vector<int>& materialList, int openState);
    void OnClickBlankBG();

protected:
    void Awake() override;
    void OnShow() override;

private:
    void FillIds(engine::GameObject& content, bool light);
    void FillNightmare();

    engine::Ref<engine::Button> blank_;
    engine::Ref<engine::GameObject> brillianceBg_, nightmareBg_, brillianceContent_, nightmareContent_, darkBg_, darkContent_;
    std::vector<int> ids_;
    int openState_ = 0;
};

namespace Popups {
void ShowFactorSeeMoreNotification(const std::vector<int>& materialList, int openState);
}

}  // namespace ui
