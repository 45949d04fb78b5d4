/*
 * Dresses the shop popups in the art of the active scene and lays out one box per good. Both Awake
 * methods derive sprite paths from the scene's name and swap the bound images, leaving the
 * template's art when no theme matches. ShowGoods depends on the select popup's Awake, which
 * stores the template box as the first entry of boxes_ and its position in home_. Later calls
 * reuse these boxes, adding or destroying copies to fit the new list.
 */
#include "ui/modes/ShopThemes.h"

#include <array>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "ui/bind/ShopConfirmNotification.h"
#include "ui/bind/ShopSelectNotification.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

// When nothing loads, the image keeps its present sprite and is not blanked.
void SetThemeSprite(engine::Image& image, const std::string& path) {
    if (SpritePtr sprite = SpriteManager::LoadSpriteForce(path)) image.sprite = std::move(sprite);
}

constexpr float kBoxGap = 10.0f;
// Prices are in the run's gold: the small gold drop's picture.
constexpr const char* kGoldIcon = "Reward/Gold_Small";

}  // namespace

// The order is box, name box, price box, and Awake indexes it that way. A scene "Snow_01" gives
// the paths ending in storeboxSnow, storenameboxSnow and priceboxSnow.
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
    boxes_ = {&w.sBg->GetGameObject()};
    // Taken before ShowGoods moves the first box. Measuring from the box's current place on a
    // later call would make the row drift to the left.
    if (auto* rect = w.sBg->GetGameObject().GetComponent<engine::RectTransform>()) home_ = rect->anchoredPosition;
    // Set ahead of the early return below, so scenes without a theme get the coin picture too.
    SetThemeSprite(*w.sCoin, kGoldIcon);
    themeSprites_ = ThemeSprites(GetGameObject().GetWorld().ActiveScene().Name());
    if (themeSprites_.empty()) return;
    SetThemeSprite(*bgImage_, themeSprites_[0]);
    SetThemeSprite(*titleBgImage_, themeSprites_[1]);
    SetThemeSprite(*priceBoxImage_, themeSprites_[2]);
}

void ShopSelectNotification::ShowGoods(const std::vector<ShopGood>& goods) {
    engine::GameObject* first = boxes_.empty() ? nullptr : boxes_[0].Get();
    if (first == nullptr) return;
    engine::World& world = GetGameObject().GetWorld();
    // The lower bound of 1 keeps the template's box even for an empty list, because later copies
    // are made from it. It is hidden further down instead.
    while (boxes_.size() > std::max<std::size_t>(goods.size(), 1)) {
        if (engine::GameObject* extra = boxes_.back().Get()) world.DestroyImmediate(*extra);
        boxes_.pop_back();
    }
    // Copies of the template's box, themed as it is, in front of it along the row.
    while (boxes_.size() < goods.size()) {
        engine::GameObject& copy = world.Instantiate(*first, first->Parent());
        boxes_.push_back(&copy);
    }
    auto* rect = first->GetComponent<engine::RectTransform>();
    const engine::Vector2 home = home_;
    // With a box 200 wide the step is 210, so three goods stand at home.x - 420, home.x - 210 and
    // home.x.
    const float step = (rect ? rect->sizeDelta.x : 0.0f) + kBoxGap;
    first->SetActive(!goods.empty());
    for (std::size_t i = 0; i < goods.size(); ++i) {
        engine::GameObject& box = *boxes_[i].Get();
        box.SetActive(true);
        if (auto* r = box.GetComponent<engine::RectTransform>()) {
            r->anchoredPosition = {home.x - step * static_cast<float>(goods.size() - 1 - i), home.y};
        }
        const ShopGood& good = goods[i];
        // Copies of the template's box hold its parts: a lost one is a broken template.
        FindChild<engine::Text>("ShopSelectNotification", box, "PriceBox/Price").text = std::to_string(good.price);
        auto& icon = FindChild<engine::Image>("ShopSelectNotification", box, "Icon");
        auto& name = FindChild<engine::Text>("ShopSelectNotification", box, "NameBox/Name");
        // A reused or copied box may still hold another good's picture and name. Clearing them
        // first keeps those from staying if the lookup below throws.
        icon.sprite = nullptr;
        name.text.clear();
        // Caught per good, so one bad row does not stop the boxes after it from being filled.
        try {
            UIUtils::SetGameUIItem(good.type, good.itemId, nullptr, icon, nullptr, nullptr, &name, nullptr, nullptr, "", "", 0, 0);
        } catch (const std::exception& e) {
            engine::Logger::Error("shop: the good " + std::to_string(good.type) + ":" + good.itemId + " cannot be shown: " + e.what());
        }
    }
}

// Only a snow scene has its own art here; blood and sea scenes return an empty path and keep the
// template's box.
std::string ShopConfirmNotification::ThemeSprite(const std::string& sceneName) {
    return sceneName.find("Snow") != std::string::npos ? "ShopSelectNotification/sellboxSnow" : std::string();
}

void ShopConfirmNotification::Awake() {
    bind::ShopConfirmNotification w;
    w.Bind(*this);
    bgImage_ = w.cBg;
    themeSprite_ = ThemeSprite(GetGameObject().GetWorld().ActiveScene().Name());
    if (!themeSprite_.empty()) SetThemeSprite(*bgImage_, themeSprite_);
}

}  // namespace ui
