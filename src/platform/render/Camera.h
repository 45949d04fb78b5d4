#pragma once
// Orthographic cameras. The camera looks along +z at the xy plane from its transform's
// position; orthographicSize is half the view's height in world units. Screen space is pixels
// with (0,0) at the bottom left of the target (the window or a render texture); a screen
// point's z is its distance in front of the camera.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

namespace engine {

// An offscreen target the window backend renders into; its pixels are what was drawn last.
struct RenderTexture {
    int width = 0;
    int height = 0;
    std::shared_ptr<Texture> pixels;  // filled by the renderer
};

class Camera : public Behaviour {
public:
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float depth = 0.0f;        // cameras draw in ascending depth
    std::uint32_t cullingMask = 0xFFFFFFFFu;  // object layers drawn
    std::shared_ptr<RenderTexture> targetTexture;

    // The size of what the camera draws into: the target texture, else the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    bool Draws(int objectLayer) const { return (cullingMask >> objectLayer) & 1u; }

    // The first enabled camera tagged "MainCamera" in the loaded scenes, else null. Asked by
    // every follow widget every frame: it looks through the enabled cameras only, not the world.
    static Camera* Main();
    // The screen (window) size in pixels, set by the backend; 1280x720 headless.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    ~Camera() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
