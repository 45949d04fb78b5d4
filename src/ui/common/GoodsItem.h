#pragma once
// The common reward cell of gift packs, first-recharge pushes and reward lists: icon with count,
// rarity frame and background, overlays for got, locked and dark, a border, an animated
// highlight and a blink, and a button that shows the item's tips while held. A UIGoodsItem is
// made around an authored slot object and lives as long as its panel.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Animator;
struct AnimatorController;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Sequence;
class Text;
}  // namespace engine

namespace ui {

// What one slot shows.
struct UIGoodsItemData {
    engine::Ref<engine::GameObject> item;  // the slot it belongs to (not read by the slot)
    int index = 0;
    int type = 0;  // item type code
    std::optional<std::string> config;
    int num = 0;
    std::string bgPath, borderPath, darkPath, getPath, lockPath, effectPath, animPath;
    std::string tipsTxt;  // not read by the slot
};

class UIGoodsItem {
public:
    static constexpr std::size_t kWidgets = 14;
    // Loads the highlight's animator controller by asset path; none when it is not one. The
    // client installs it. Optional: highlights get no controller without it.
    static std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> controllerLoader;

    // Binds the fourteen widgets of the slot's element list by id (the effect's three by place)
    // and destroys the list (std::runtime_error for a slot without one or with a widget of the
    // wrong kind).
    explicit UIGoodsItem(engine::GameObject& slot);
    virtual ~UIGoodsItem();
    UIGoodsItem(const UIGoodsItem&) = delete;
    UIGoodsItem& operator=(const UIGoodsItem&) = delete;

    // Fills the slot; iconType is SetItemIcon's slot kind. Empty sprite paths keep the authored
    // sprites.
    void InitGoodsItem(const UIGoodsItemData& data, int iconType);

    virtual void SetGoodsItemBgImg(bool isShow);
    virtual void SetGoodsItemGetImg(bool isShow);
    virtual void SetGoodsItemEffect(bool isShow);
    virtual void SetGoodsItemLockImg(bool isShow);
    // false blinks the slot (one blink at a time), true shows it steadily at full alpha.
    virtual void SetCanClickRewardAnimation(bool isShow);
    virtual void SetTipsTextShowOrHide(bool isShow);
    virtual void SetEffectScale(engine::Vector2 size);
    virtual void SetGetImgScale(engine::Vector2 size);
    virtual void OnGoodsBtnClick() {}
    void SetGoodsItemDarkImg(bool isShow);
    void SetCanGainEffect(bool iseffect, engine::CanvasGroup& group, std::shared_ptr<engine::Sequence>& tween);
    static std::shared_ptr<engine::Sequence> ImageClolorAnimation(engine::CanvasGroup& cgroup);

    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] engine::GameObject& slot() const { return *slot_; }
    [[nodiscard]] engine::Button& goodsBtn() const { return *goodsBtn_; }
    [[nodiscard]] engine::Image& iconImg() const { return *iconImg_; }
    [[nodiscard]] engine::Text& numTxt() const { return *numTxt_; }
    [[nodiscard]] engine::Image& bgImg() const { return *bgImg_; }
    [[nodiscard]] engine::Image& getImg() const { return *getImg_; }
    [[nodiscard]] engine::Image& effect() const { return *effect_; }
    [[nodiscard]] engine::Animator& effectAnim() const { return *effectAnim_; }
    [[nodiscard]] engine::CanvasGroup& effectGroup() const { return *effectGroup_; }
    [[nodiscard]] bool Blinking() const;

private:
    engine::Ref<engine::GameObject> slot_;
    engine::Ref<engine::Button> goodsBtn_;
    engine::Ref<engine::Image> iconImg_;
    engine::Ref<engine::Text> numTxt_;
    engine::Ref<engine::Image> frameBgImg_, cardRarity_, bgImg_, getImg_;
    engine::Ref<engine::Text> tipsTxt_;
    engine::Ref<engine::Image> lockImg_, darkImg_, borderImg_, effect_;
    engine::Ref<engine::Animator> effectAnim_;
    engine::Ref<engine::CanvasGroup> effectGroup_;
    int index_ = 0;
    std::shared_ptr<engine::Sequence> tween_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
