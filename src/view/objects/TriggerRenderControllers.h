#pragma once
// Views of the map triggers that show more than an on/off picture: the shop stand's goods and
// price, the card stand's lid, the material drop's picture, the special warp switch, the crystal
// and the hero statues. They hear the trigger's notifications (raised inside the tick) and only
// set sprites, objects and animator parameters; a content error met there is logged and stays in
// the view. The shop's goods are kept here for its display; the sale itself is the simulation's.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/MaterialFallConfig.h"
#include "config/tables/ShopConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Animator;
struct AnimatorController;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace battle::level {
class BaseTrigger;
class OnceTrigger;
class SwitchTrigger;
class BaseShopTriggerRenderController;
}  // namespace battle::level

namespace view {

// The shop stand's picture: table, goods, light, price digits and the two discount rows. The
// goods on sale are the simulation's (`battle::level::BaseShopTriggerRenderController` on the
// same object, which the sale reads and re-stocks); the picture follows them each frame. A stand
// without that component shows the slot its data names.
class ShopStandRenderController final : public engine::Behaviour {
public:
    static constexpr int kWidgetCount = 20;
    static constexpr const char* kRefreshEvent = "GameEventOnShopItemRefreh";
    static constexpr const char* kGoldOnSale = "商店不能售卖 ";

    // The stand's widgets by position (table, goods objects and pictures, price parent, light,
    // the two discount rows with their signs, unit sprites and bars); read once by Bind.
    std::vector<engine::Ref<engine::GameObject>> widgets;
    // Pictures by look (at least 4 each), indexed by the look drawn at the start.
    std::vector<std::string> cardTableSpriteArray, weaponTableSpriteArray, bottleTableSpriteArray, lightSpriteArray;
    float ReduceSpriteDeltaPos = 0.202375f;
    float TypeSpriteDeltaPos = -0.300375f;
    // The local player's price of goods after its discounts, with the flat and per-mille totals
    // (type 0 weapons, 1 the rest); none without a local player: the base price.
    static inline std::function<int(int type, int base, int& flat, int& percent)> localReduceNum;

    int index = 0x7fffffff;  // the stand's slot in its row; int max until started
    config::ShopConfig::RowPtr shopRow;
    // The goods shown now.
    int curType = 0, curPrice = 0;
    std::string curItemConfig;
    bool isEmpty = false;
    int randomIndex = 0;

    // Binds the widgets (std::out_of_range for fewer than 20), hears the trigger and the discount
    // event.
    void Attach(battle::level::BaseTrigger& trigger);
    // The stand's start: slot and row from the trigger's data, the look drawn by the caller (the
    // simulation's normal stream, so every peer shows the same), the first goods.
    void StartStand(int look);
    void SetItem(int type, const std::string& itemConfig, int price);
    void SetEmpty();
    void RefreshPrice();
    void SetLightActive(bool isActive);

    [[nodiscard]] engine::GameObject* widget(int i) const { return widgetObjs_[static_cast<std::size_t>(i)].Get(); }
    [[nodiscard]] const std::vector<engine::SpriteRenderer*>& priceDigits() const { return numSpriteArray_; }
    [[nodiscard]] const std::vector<engine::SpriteRenderer*>& flatDigits() const { return reduceNumSpriteArray_; }
    [[nodiscard]] const std::vector<engine::SpriteRenderer*>& percentDigits() const { return reducePercentNumSpriteArray_; }
    [[nodiscard]] float halfNumWidth() const { return halfNumWidth_; }
    // For a stand whose first digit has no picture to measure.
    void SetHalfNumWidth(float w) { halfNumWidth_ = w; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetOtherSpriteRendererPos(const std::array<engine::SpriteRenderer*, 2>& others,
                                   const std::vector<engine::SpriteRenderer*>& digits, int last) const;
    engine::SpriteRenderer* RendererAt(int i) const;
    void SetSpriteAt(int i, const std::string& path) const;
    void ShowGoods(int shown) const;  // 1 weapon, 3 card, 8 other

    engine::Ref<battle::level::BaseTrigger> trigger_;
    std::array<engine::Ref<engine::GameObject>, kWidgetCount> widgetObjs_;
    std::vector<engine::SpriteRenderer*> numSpriteArray_, reduceNumSpriteArray_, reducePercentNumSpriteArray_;
    std::array<engine::SpriteRenderer*, 2> reduceNumOtherSpriteArray_{}, reducePercentNumOtherSpriteArray_{};
    std::array<engine::Vector3, 2> reduceTraPosArray_{};
    engine::Vector2 baseNumPos_{};
    float halfNumWidth_ = 0;
    bool started_ = false;
    core::EventHandle refreshHandle_{};
};

// The card stand's lid: "Open" and "Close" both last CardAnimationTime.
class BaseCardRenderController final : public engine::Behaviour {
public:
    static constexpr float CardAnimationTimeF = 0.5f;
    void Attach(battle::level::OnceTrigger& trigger);
    [[nodiscard]] engine::Animator* animator() const { return animator_.Get(); }

private:
    engine::Ref<engine::Animator> animator_;
};

// The material drop's picture (and animator, through the view's assets) from its row, named by
// "ConfigKey".
class BaseMaterialTriggerRenderController final : public engine::Behaviour {
public:
    void Attach(battle::level::BaseTrigger& trigger);
    // Looked up on first use and kept; null when the trigger names no row.
    config::MaterialFallConfig::RowPtr row();

private:
    void OnSyncedStart();
    engine::Ref<battle::level::BaseTrigger> trigger_;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::Animator> animator_;
    config::MaterialFallConfig::RowPtr row_;
};

// The special warp switch's picture by its state.
class SpecialCreateWarpTriggerRenderController final : public engine::Behaviour {
public:
    std::string onSprite, offSprite;
    void Attach(battle::level::SwitchTrigger& trigger);

private:
    engine::Ref<battle::level::SwitchTrigger> trigger_;
};

// The crystal: lights up ("Active") when fired, or at once when already on at its start.
class SwitchTriggerRenderController final : public engine::Behaviour {
public:
    void Attach(battle::level::BaseTrigger& trigger);
    [[nodiscard]] engine::Animator* animator() const { return animator_.Get(); }

private:
    engine::Ref<battle::level::BaseTrigger> trigger_;
    engine::Ref<engine::Animator> animator_;
};

// The older statue: its hero sprite thaws or freezes through the material's "_Value2" over
// level time.
class ChooseHeroTriggerRenderController final : public engine::Behaviour {
public:
    static constexpr const char* kValueName = "_Value2";
    void Attach(battle::level::BaseTrigger& trigger);
    void Unfreeze(float length);
    void Frezee(float length);
    void SetHeroSpriteActive(bool active);
    [[nodiscard]] engine::SpriteRenderer* heroSprite() const { return hero_.Get(); }

protected:
    void Update() override;

private:
    engine::Ref<engine::SpriteRenderer> hero_;
    bool unfreezing_ = false, freezing_ = false;
    float start_ = 0, length_ = 1;
};

// The lobby statue: a blue light, then the hero wakes and closes its eyes; freezing plays it
// back. Times in seconds of real time.
class ChooseHeroTriggerRenderController2 final : public engine::Behaviour {
public:
    std::shared_ptr<const engine::AnimatorController> heroRuntimeAnimatorController;
    std::string heroSprite, playBackSpriteDefault;
    float BlueLightTime = 0.5f, UnfreezeTime = 1.0f, CloseEyesTime = 0.5f, EyeDelayOpenTime = 0.2f, OpenEyesTime = 0.3f;

    void Attach(battle::level::BaseTrigger& trigger);
    void Unfreeze();
    void Freeze();
    void OnSetHeroSpriteEnable(bool isEnable);
    [[nodiscard]] engine::SpriteRenderer* hero() const { return heroSr_.Get(); }
    [[nodiscard]] engine::GameObject* blueLight() const;

protected:
    void Update() override;

private:
    struct Timer {
        float left;
        std::function<void()> run;
    };
    void OnSyncedStart();
    void After(float seconds, std::function<void()> run);
    engine::Ref<engine::SpriteRenderer> heroSr_;
    engine::Ref<engine::Animator> heroAnimator_, blueAnimator_;
    std::vector<Timer> timers_;
};

}  // namespace view
