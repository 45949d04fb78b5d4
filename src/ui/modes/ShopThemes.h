#pragma once
// The in-run shop's select and confirm popups take the art of the level they are opened in
// (snow, blood or sea, by the active scene's name), once, when the popup object is created.
// Widgets, in the template list's order: select 0 box, 1 name box, 2 price box, 3 name, 4 picture, 5 coin, 6
// price; confirm 0 box. The select popup shows a talk shop's goods, one box each.

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace ui {

// One good of a talk shop: its in-run item type and id, and its price in gold.
struct ShopGood {
    int type = 0;
    std::string itemId;
    int price = 0;
};

class ShopSelectNotification : public engine::Behaviour {
public:
    // One box per good, side by side in the goods' order, the last where the template's box
    // stands: the good's picture, its name in its rarity's colour, its price. A good whose row is
    // missing keeps its price and shows no picture (logged). Boxes of an earlier, longer shop go.
    void ShowGoods(const std::vector<ShopGood>& goods);
    [[nodiscard]] std::size_t boxCount() const { return boxes_.size(); }
    // The box of good i, or null.
    [[nodiscard]] engine::GameObject* Box(std::size_t i) const { return i < boxes_.size() ? boxes_[i].Get() : nullptr; }

    // The three sprite paths of a scene's theme; empty when the template's images stay.
    [[nodiscard]] static std::vector<std::string> ThemeSprites(const std::string& sceneName);
    [[nodiscard]] const std::vector<std::string>& themeSprites() const { return themeSprites_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Image> bgImage_, titleBgImage_, priceBoxImage_;
    std::vector<std::string> themeSprites_;
    std::vector<engine::Ref<engine::GameObject>> boxes_;  // [0] the template's own
    engine::Vector2 home_{};                               // where the template's box stands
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
