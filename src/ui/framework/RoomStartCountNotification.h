#pragma once
// The room start countdown's popup: a panel holder whose behaviour is one panel part. The part
// writes 3 at once, then 2, 1 and 0 a second apart from each show; 5.5 s after the show, when
// the level scene has not come (the timers end with the scene), it hides the popup and tells
// the player the network failed.

#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "startup/scripts/PanelHolders.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class RoomStartCountNotificationPart final : public scripts::IFixUIPanel {
public:
    static constexpr float kFailSeconds = 5.5f;

    void Awake(engine::GameObject& panelObject) override;
    void OnShow() override;
    void OnHide() override {}
    void Show() override;
    void Update() override {}
    void OnDestroy() override {}

private:
    engine::Ref<engine::Text> countText_;
};

class RoomStartCountNotificationHolder : public BaseUIPanel {
public:
    scripts::IFixUIPanelArray fixUIPanelArray;

    void Show() override;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
};

}  // namespace ui
