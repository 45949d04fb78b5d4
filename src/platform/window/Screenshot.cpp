/*
 * Renders a world or a single canvas into a newly made texture with a temporary FrameRenderer, so
 * no renderer state carries over between shots. Saving a screenshot is the world render followed
 * by the PNG writer.
 */
#include "platform/window/Screenshot.h"

#include "platform/render/Camera.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/Png.h"
#include "platform/window/Raster.h"

namespace engine {

std::shared_ptr<Texture> RenderOffscreen(World& world, int width, int height) {
    // Rendering makes the target's size the global screen size, so the old one is kept here and
    // put back afterwards.
    const int w = Camera::ScreenWidth();
    const int h = Camera::ScreenHeight();
    auto target = Texture::Solid("screenshot", width, height, Color::Black());
    FrameRenderer().Render(world, *target);
    Camera::SetScreenSize(w, h);
    return target;
}

std::shared_ptr<Texture> RenderPanel(Canvas& canvas, int width, int height, Color background) {
    auto target = Texture::Solid("panel", width, height, background);
    FrameRenderer().RenderCanvas(canvas, *target);
    return target;
}

bool SaveScreenshot(World& world, int width, int height, const std::string& path) {
    return SavePng(*RenderOffscreen(world, width, height), path);
}

}  // namespace engine
