#pragma once
// The window at any size, resized while the game runs. The screens the client opens at the
// window's size (the login, the lobby HUD, the battle HUD, the loading screen, the start strip)
// pin their canvases to it; when the window changes they follow it, and so do screens opened
// later at the size the window first had. The master canvas takes the start-up's screen fit
// again for the new shape, and the safe area is the whole window.

namespace engine {
class World;
}

namespace app {

class WindowFit {
public:
    WindowFit(int width, int height);
    // Once a frame, with the window's size now; true when it differs from the last frame's.
    bool Follow(engine::World& world, int width, int height);

    // The start-up's fit for a screen: the width on screens of at most 3:2 and on tablets,
    // otherwise the master canvas's stored match.
    static float MasterMatchFor(int width, int height);

private:
    int openedWidth_;
    int openedHeight_;
    int width_;
    int height_;
};

}  // namespace app
