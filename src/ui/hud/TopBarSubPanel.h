#pragma once
// The match HUD's top bar: the settings button and the room server's round-trip time, refreshed
// once a second, with a three-step signal icon.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui {

class TopBarSubPanel : public engine::Behaviour {
public:
    static constexpr float UpdatePintDeltaTime = 1.0f;
    // The icon of a round-trip time in milliseconds.
    [[nodiscard]] static std::string PingIcon(int ms);
    // The round-trip time source. Optional: the room client's without it (tests set their own).
    static inline std::function<int()> pingSource;

    [[nodiscard]] engine::Text* pingText() const { return pingText_.Get(); }
    [[nodiscard]] engine::Image* pingImage() const { return pingImage_.Get(); }
    [[nodiscard]] const std::string& pingIconName() const { return iconName_; }
    // The settings button is greyed for a new hunter in the waiting room.
    void SetBtnGreyByGuide();
    // Refreshes the round-trip time when its second has come (Update runs it).
    void Refresh(float timeSinceLevelLoad);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Button> settingBtn_;
    engine::Ref<engine::Image> pingImage_;
    engine::Ref<engine::Text> pingText_;
    std::string iconName_;
    float nextUpdatePingTime_ = 0.0f;
};

}  // namespace ui
