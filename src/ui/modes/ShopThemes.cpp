#include "ui/modes/ShopThemes.h"

#include <array>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "ui/bind/ShopConfirmNotification.h"
#include "ui/bind/ShopSelectNotification.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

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
    bind::ShopSelectNotification w;
    w.Bind(*this);
    bgImage_ = w.sBg;
    titleBgImage_ = w.sTitleBg;
    priceBoxImage_ = w.sPriceBox;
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
    bind::ShopConfirmNotification w;
    w.Bind(*this);
    bgImage_ = w.cBg;
    themeSprite_ = ThemeSprite(GetGameObject().GetWorld().ActiveScene().Name());
    if (!themeSprite_.empty()) SetSprite(*bgImage_, themeSprite_);
}

}  // namespace ui
