#pragma once
// Makes the one channel SDK manager at start-up: on a scene object "MySDKManager" kept across
// scene loads, whose host component delivers the bridge's answers every frame. The channel's
// manager on a mobile platform, the base manager elsewhere.

#include <memory>

#include "platform/engine/Component.h"
#include "startup/sdk/BaseSDKManager.h"

namespace sdk {

class SDKController {
public:
    static std::shared_ptr<ISDK>& SDKManager();
    // Makes the manager (the world's object when a world is running), routes the bridge's answers
    // to it and runs its Init.
    static void InitSDK(std::shared_ptr<const SDKServices> services);
    // Delivers the queued answers and runs the manager's per-frame step (the host component does
    // this every frame; callers without a world call it themselves).
    static void Pump(double realTime);
    // Tests: no manager, no receiver.
    static void Reset();
};

// The component on "MySDKManager".
class SDKManagerHost : public engine::Behaviour {
protected:
    void Update() override;
};

}  // namespace sdk
