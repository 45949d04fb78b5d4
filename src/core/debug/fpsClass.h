#pragma once
// The frames-per-second label (the player's show-FPS setting turns the object on): every half
// second of game time it shows the mean of the per-frame rates time scale / frame time since
// the last renewal, as "fps: " with two decimals, at (screen width - 110, 200).

#include <string>

#include "platform/engine/Component.h"
#include "platform/gui/GuiPass.h"

namespace core {

class fpsClass : public engine::Behaviour, public gui::IOnGUI {
public:
    // The counter in the scene: set when one is made, cleared when it is destroyed.
    static fpsClass* Instance() { return instance_; }

    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    std::string fpsInfo;
    int labelFontSize = 20;

    void OnGUI() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline fpsClass* instance_ = nullptr;
};

}  // namespace core
