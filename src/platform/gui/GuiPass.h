#pragma once
// The engine's GUI callback: components that draw immediate-mode GUI implement IOnGUI, and the
// frame's GUI pass calls them inside one ImGui frame, in hierarchy order, skipping inactive
// objects and disabled behaviours.

namespace engine {
class World;
}

namespace gui {

class IOnGUI {
public:
    virtual ~IOnGUI() = default;
    virtual void OnGUI() = 0;
};

// Calls OnGUI of every active drawer of the world. Call between ImGui::NewFrame and Render.
void RunGuiPass(engine::World& world);

}  // namespace gui
