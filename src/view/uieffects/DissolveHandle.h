#pragma once
// The dissolve of a UI graphic: the graphic takes the resource manager's shared dissolve
// material, whose shader burns it away between two moments of real time. Main thread only.
// Its own small library so that the panels (the loading page, the long map's route) use it
// without linking the battle view.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

namespace view {

// A UI vertex as the dissolve's mesh step sees it.
struct UIVertex {
    engine::Vector3 position{};
    engine::Vector2 uv0{};
    engine::Vector4 uv1{};
};

// Feeds a dissolve shader on a UI graphic: the global "_MyTime" every frame, and on DoDissolve
// the graphic takes the shared dissolve material with the times the dissolve runs between.
// Every graphic on the shared material follows the latest DoDissolve.
class DissolveHandle : public engine::Behaviour {
public:
    static inline engine::Vector4 _MyTimeV4{};
    engine::Vector4 s_uv1{0, 0, 1, 1};

    // Dissolves from `delay` seconds of real time from now over `duration` seconds; nothing
    // without a graphic on this object or without the resource manager's dissolve material.
    void DoDissolve(float duration, float delay);
    // The quad's corners get second coordinates; later vertices are left as they are.
    void ModifyMesh(std::vector<UIVertex>& vertices) const;
    [[nodiscard]] engine::Vector4 tempV4() const { return tempV4_; }

protected:
    void Update() override;

private:
    bool IsValid();
    engine::Ref<engine::Graphic> graphic_;
    engine::Vector4 tempV4_{};
};

// Gives the graphic's object a dissolve (adding one when it has none) and starts it.
DissolveHandle& StartDissolve(engine::Graphic& graphic, float duration, float delay);

void RegisterDissolveClasses();

}  // namespace view
