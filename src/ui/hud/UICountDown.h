#pragma once
// The portal countdown: when the first character steps into a scene-change portal the level gives
// the others ten seconds; this panel shows them, 10 down to 1, one a second of scaled game time.
// The scene change itself is timed by the simulation. It hears "GameEventOnCountDown" from
// creation to destruction, also while hidden.

#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class UICountDown : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UICountDown.prefab";
    static constexpr int kCount = 10;

    void OnCountDown(bool isShow);
    [[nodiscard]] engine::Text* countDownText() const { return countDownText_.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Routine {
        int i = 0;
        float waited = 0.0f;
    };
    engine::Ref<engine::Text> countDownText_;
    std::vector<Routine> routines_;  // each true starts one; a running one goes on
    core::EventHandle countDownHandle_{};
};

}  // namespace ui
