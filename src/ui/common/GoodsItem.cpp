/*
 * Turns an authored slot object into a reward cell. The constructor gathers the widgets through
 * the generated binding and connects the button, so it has to succeed before anything is filled.
 * InitGoodsItem then puts one data record on those widgets, leaving icon, frame, count and tips to
 * UIUtils, while the show and scale setters each touch a single widget. The blink is a looping
 * sequence kept in tween_, which SetCanGainEffect replaces or ends and the destructor kills.
 */
#include "ui/common/GoodsItem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/GoodsSlot.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> UIGoodsItem::controllerLoader;

namespace {

// An empty path leaves the sprite that is there now; on a cell filled a second time that is the
// one from the earlier fill.
void Sprite(engine::Image& image, const std::string& path) {
    if (!path.empty()) image.sprite = SpriteManager::LoadSpriteForce(path);
}

}  // namespace

UIGoodsItem::UIGoodsItem(engine::GameObject& slot) : slot_(&slot) {
    // The slot's ids differ per template; the generated shared slot finds them by their stems.
    bind::GoodsSlot w;
    w.Bind(slot, "UIGoodsItem");
    goodsBtn_ = w.gItemBtn;
    iconImg_ = w.gItemIcon;
    numTxt_ = w.gItemNum;
    frameBgImg_ = w.gItemFrame;
    cardRarity_ = w.gItemRarity;
    bgImg_ = w.gItemBg;
    getImg_ = w.gItemGet;
    tipsTxt_ = w.gItemTips;
    lockImg_ = w.gItemLock;
    darkImg_ = w.gItemDark;
    borderImg_ = w.gItemBorder;
    effect_ = w.gItemEffect;
    // The effect's three objects share one id, so only their places in the list tell them
    // apart. Templates cannot author an animator: the highlight's object gets one here.
    engine::GameObject& animated = *w.objects[12];
    // Reuses an animator the object already has, so a second one is not added beside it.
    auto* animator = animated.GetComponent<engine::Animator>();
    effectAnim_ = engine::Ref<engine::Animator>(animator ? animator : &animated.AddComponent<engine::Animator>());
    effectGroup_ = w.objects[13]->GetComponent<engine::CanvasGroup>();
    if (!effectGroup_) throw std::runtime_error("UIGoodsItem: slot \"" + slot.Name() + "\": the effect has no CanvasGroup");
    // Virtual: a derived slot's own click runs.
    std::weak_ptr<bool> alive = alive_;
    // The button belongs to the slot object and can outlive this cell. The handler therefore holds
    // a weak pointer to alive_, which expires with the cell, and a later click does nothing
    // instead of calling through a dangling this.
    goodsBtn_->onClick.Connect([this, alive] {
        if (!alive.expired()) OnGoodsBtnClick();
    });
}

UIGoodsItem::~UIGoodsItem() {
    // The blink loops without end and would not finish by itself.
    if (tween_) tween_->Kill(true);
}

void UIGoodsItem::InitGoodsItem(const UIGoodsItemData& data, int iconType) {
    index_ = data.index;
    const std::string config = data.config.value_or("");
    Sprite(*bgImg_, data.bgPath);
    Sprite(*borderImg_, data.borderPath);
    Sprite(*darkImg_, data.darkPath);
    Sprite(*getImg_, data.getPath);
    Sprite(*lockImg_, data.lockPath);
    // Highlight sprite and controller change together: with just one of the two paths given, both
    // stay as they are.
    if (!data.effectPath.empty() && !data.animPath.empty()) {
        effect_->sprite = SpriteManager::LoadSpriteForce(data.effectPath);
        effectAnim_->SetController(controllerLoader ? controllerLoader(data.animPath) : nullptr);
    }
    UIUtils::SetItemIcon(config, data.type, *frameBgImg_, *iconImg_, data.num, *cardRarity_, *numTxt_, iconType);
    // config is a present string here even when the data had none, so the tips are chosen by type
    // and not by the branch for a missing config.
    UIUtils::SetItemTipsBtn(*goodsBtn_, data.type, config);
}

void UIGoodsItem::SetGoodsItemBgImg(bool isShow) { bgImg_->GetGameObject().SetActive(isShow); }
void UIGoodsItem::SetGoodsItemGetImg(bool isShow) { getImg_->GetGameObject().SetActive(isShow); }
void UIGoodsItem::SetGoodsItemDarkImg(bool isShow) { darkImg_->GetGameObject().SetActive(isShow); }
void UIGoodsItem::SetGoodsItemEffect(bool isShow) { effect_->GetGameObject().SetActive(isShow); }
void UIGoodsItem::SetGoodsItemLockImg(bool isShow) { lockImg_->GetGameObject().SetActive(isShow); }
void UIGoodsItem::SetTipsTextShowOrHide(bool isShow) { tipsTxt_->GetGameObject().SetActive(isShow); }

void UIGoodsItem::SetEffectScale(engine::Vector2 size) { effect_->GetGameObject().GetTransform().SetLocalScale({size.x, size.y, 0.0f}); }
void UIGoodsItem::SetGetImgScale(engine::Vector2 size) { getImg_->GetGameObject().GetTransform().SetLocalScale({size.x, size.y, 0.0f}); }

void UIGoodsItem::SetCanClickRewardAnimation(bool isShow) { SetCanGainEffect(isShow, *effectGroup_, tween_); }

// The caller's tween handle is taken by reference and holds the running blink. Both branches kill
// the old sequence first, so two never drive the same alpha; when stopping, alpha is set after the
// kill so that 1 is the value that stays.
void UIGoodsItem::SetCanGainEffect(bool iseffect, engine::CanvasGroup& group, std::shared_ptr<engine::Sequence>& tween) {
    if (iseffect) {
        if (tween) tween->Kill(true);
        tween.reset();
        group.alpha = 1.0f;
        group.SetEnabled(false);
        return;
    }
    group.SetEnabled(true);
    if (tween) tween->Kill(true);
    tween = ImageClolorAnimation(group);
}

// One round lasts 1.6 s: alpha goes to 0.3 in 0.8 s and back to 1 in another 0.8 s. The accessors
// go through a Ref, so a destroyed group is noticed instead of being written to.
std::shared_ptr<engine::Sequence> UIGoodsItem::ImageClolorAnimation(engine::CanvasGroup& cgroup) {
    engine::Ref<engine::CanvasGroup> g(&cgroup);
    auto get = [g] { return g ? g->alpha : 1.0f; };
    auto set = [g](float a) {
        if (g) g.Get()->alpha = a;
    };
    auto alive = [g] { return static_cast<bool>(g); };
    std::shared_ptr<engine::Sequence> s = engine::Tweens::MakeSequence();
    s->Append(engine::Tweens::To<float>(get, set, 0.3f, 0.8f, alive));
    s->Append(engine::Tweens::To<float>(get, set, 1.0f, 0.8f, alive));
    s->SetLoops(-1);
    return s;
}

bool UIGoodsItem::Blinking() const { return tween_ && tween_->IsActive(); }

}  // namespace ui
