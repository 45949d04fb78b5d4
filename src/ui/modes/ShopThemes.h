#pragma once
// The in-run shop's select and confirm popups take the art of the level they are opened in
// (snow, blood or sea, by the active scene's name), once, when the popup object is created.
// Widgets by position: select 0 box, 1 name box, 2 price box; confirm 0 box.

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace ui {

class ShopSelectNotification : public engine::Behaviour {
public:
    // The three sprite paths of a scene's theme; empty when the template's images stay.
    [[nodiscard]] static std::vector<std::string> ThemeSprites(const std::string& sceneName);
    [[nodiscard]] const std::vector<std::string>& themeSprites() const { return themeSprites_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Image> bgImage_, titleBgImage_, priceBoxImage_;
    std::vector<std::string> themeSprites_;
};

class ShopConfirmNotification : public engine::Behaviour {
public:
    [[nodiscard]] static std::string ThemeSprite(const std::string& sceneName);
    [[nodiscard]] const std::string& themeSprite() const { return themeSprite_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Image> bgImage_;
    std::string themeSprite_;
};

}  // namespace ui
