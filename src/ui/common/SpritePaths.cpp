/*
 * Loads a sprite by path into an image and records that path in a small component on the image's
 * object, from which it is read back.
 */
#include "ui/common/SpritePaths.h"

#include "platform/engine/World.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::sprites {
namespace {

// Where SetSprite keeps the path it was given.
class SpritePathMark : public engine::Component {
public:
    std::string path;
};

}  // namespace

void SetSprite(engine::Image& image, const std::string& path) {
    image.sprite = SpriteManager::LoadSpriteForce(path);
    engine::GameObject& go = image.GetGameObject();
    auto* mark = go.GetComponent<SpritePathMark>();
    if (mark == nullptr) mark = &go.AddComponent<SpritePathMark>();
    // The one mark is reused and overwritten, so the latest path wins, even when no sprite was
    // loaded.
    mark->path = path;
}

std::string SpritePathOf(const engine::GameObject& go) {
    const auto* mark = go.GetComponent<SpritePathMark>();
    return mark ? mark->path : std::string();
}

}  // namespace ui::sprites
