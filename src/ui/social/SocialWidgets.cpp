#include "ui/social/SocialWidgets.h"

#include "platform/engine/World.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::social {
namespace {

// Where SetSprite keeps the path it was given.
class SpritePathMark : public engine::Component {
public:
    std::string path;
};

}  // namespace

engine::Popup& PopupOf(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

void SetSprite(engine::Image& image, const std::string& path) {
    image.sprite = SpriteManager::LoadSpriteForce(path);
    engine::GameObject& go = image.GetGameObject();
    auto* mark = go.GetComponent<SpritePathMark>();
    if (mark == nullptr) mark = &go.AddComponent<SpritePathMark>();
    mark->path = path;
}

std::string SpritePathOf(const engine::GameObject& go) {
    const auto* mark = go.GetComponent<SpritePathMark>();
    return mark ? mark->path : std::string();
}

std::size_t Utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char ch : utf8) {
        if ((ch & 0xC0) != 0x80) units += ch >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace ui::social
