#pragma once
// Pictures of the run's screens as it passes them (client --screens DIR): each screen once, the
// first time it shows, rendered offscreen at the screen's size (the panels are laid out for it)
// and kept at a modest size (kWidth x kHeight, each pixel the mean of the pixels it covers) in
// DIR/NAME.png, and at the end one
// contact sheet of them all (DIR/contact-sheet.png), in the order they were taken, each labelled
// with its name. The same world state gives the same bytes.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace engine {
class World;
}

namespace app {

class ScreenAlbum {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;
    static constexpr const char* kContactSheet = "contact-sheet.png";
    // The adventure map between levels, taken once its HUD shows.
    static constexpr const char* kMapScreen = "map";
    // The map the party comes back to after its first level.
    static constexpr const char* kMapAgainScreen = "map-again";

    // The folder is made on the first picture; the screen's size in pixels.
    ScreenAlbum(std::string folder, int screenWidth, int screenHeight);
    // The window was resized: later pictures are drawn at its new size.
    void Resize(int screenWidth, int screenHeight) {
        screenWidth_ = screenWidth;
        screenHeight_ = screenHeight;
    }

    // Renders the world and writes the screen's picture; a screen already taken is kept as it
    // was. False when the picture could not be written (logged).
    bool Take(engine::World& world, const std::string& screen);
    bool Has(const std::string& screen) const;
    const std::vector<std::string>& Screens() const { return names_; }
    // How long the screen's one offscreen draw at the screen's size took (0 when not taken).
    [[nodiscard]] std::chrono::nanoseconds DrawTime(const std::string& screen) const;
    // The pictures side by side, four to a row at half size, each over its name; false when
    // there is none or it could not be written (logged).
    bool WriteContactSheet(engine::World& world);

private:
    std::string folder_;
    int screenWidth_;
    int screenHeight_;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<engine::Texture>> pictures_;
    std::vector<std::chrono::nanoseconds> drawTimes_;
};

}  // namespace app
