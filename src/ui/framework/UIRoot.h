#pragma once
// The popup package's root canvas, the package's master canvas "MasterCanvas": kept across scene
// loads (the kept popups and the loading bar live under it) and scaled from the design size
// (DesignSize.h), matching the screen's height unless the start-up's screen fit chose the width;
// and
// the runner of the shared tween manager (popups animate with tweens), and the framework's hooks
// on the World's scene loads: before a single load the popup caches sweep
// the scene popups, after every load the registered panels hear OnLevelChange. Made on first use
// in each World.

#include <cstdint>

#include "platform/engine/Component.h"

namespace ui {

class UIRoot : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "MasterCanvas";
    static constexpr int kSortingOrder = 100;
    // The scaler's stored match: the height, so a wider screen shows more at the sides.
    static constexpr float kStoredMatch = 1.0f;

    // The current World's root, made when there is none.
    static UIRoot& Get();
    // The current World's root, or null (nothing is made).
    static UIRoot* Find();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::uint64_t before_ = 0;
    std::uint64_t after_ = 0;
};

}  // namespace ui
