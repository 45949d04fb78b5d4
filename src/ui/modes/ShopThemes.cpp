#include "ui/modes/ShopThemes.h"

#include <array>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "ui/common/BuilderWidgets.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

UIElementBuilder& Builder(engine::Component& self) {
    auto* builder = self.GetGameObject().GetComponent<UIElementBuilder>();
    if (builder == nullptr) throw std::runtime_error("shop popup: no widget list on " + self.GetGameObject().Name());
    return *builder;
}

void SetSprite(engine::Image& image, const std::string& path) {
    if (SpritePtr sprite = SpriteManager::LoadSpriteForce(path)) image.sprite = std::move(sprite);
}

}  // namespace

std::vector<std::string> ShopSelectNotification::ThemeSprites(const std::string& sceneName) {
    // The first theme named in the scene's name wins.
    for (const char* theme : {"Snow", "Blood", "Sea"}) {
        if (sceneName.find(theme) == std::string::npos) continue;
        const std::string t(theme);
        return {"ShopSelectNotification/storebox" + t, "ShopSelectNotification/storenamebox" + t,
                "ShopSelectNotification/pricebox" + t};
    }
    return {};
}

void ShopSelectNotification::Awake() {
    UIElementBuilder& b = Builder(*this);
    bgImage_ = &common::BuilderWidget<engine::Image>(b, 0);
    titleBgImage_ = &common::BuilderWidget<engine::Image>(b, 1);
    priceBoxImage_ = &common::BuilderWidget<engine::Image>(b, 2);
    GetGameObject().GetWorld().Destroy(b);
    themeSprites_ = ThemeSprites(GetGameObject().GetWorld().ActiveScene().Name());
    if (themeSprites_.empty()) return;
    SetSprite(*bgImage_, themeSprites_[0]);
    SetSprite(*titleBgImage_, themeSprites_[1]);
    SetSprite(*priceBoxImage_, themeSprites_[2]);
}

std::string ShopConfirmNotification::ThemeSprite(const std::string& sceneName) {
    return sceneName.find("Snow") != std::string::npos ? "ShopSelectNotification/sellboxSnow" : std::string();
}

void ShopConfirmNotification::Awake() {
    UIElementBuilder& b = Builder(*this);
    bgImage_ = &common::BuilderWidget<engine::Image>(b, 0);
    GetGameObject().GetWorld().Destroy(b);
    themeSprite_ = ThemeSprite(GetGameObject().GetWorld().ActiveScene().Name());
    if (!themeSprite_.empty()) SetSprite(*bgImage_, themeSprite_);
}

}  // namespace ui
