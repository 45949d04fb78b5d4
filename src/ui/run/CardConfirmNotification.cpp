/*
 * Asks the local player to take or decline one card and sends the answer as a UI selection key
 * stamped with a lockstep tick. Awake gathers the widgets and the size animations and must have
 * run before Show, which fills in the card, sizes the two backgrounds to the measured text and
 * replays the tweens under a mask. A click on the mask jumps to the end of that opening. Both
 * answer buttons share isClick_, so one answer goes out per showing until Show rearms it.
 */
#include "ui/run/CardConfirmNotification.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/ConfigHelper.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/CardConfirmNotification.h"
#include "ui/common/Popups.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/WhileAlive.h"

namespace ui::run {

namespace {

// Shown when a card's row names no sprite.
constexpr const char* kNoSprite = "CommonUI/hone";

// A missing player, holder or equipment counts as no room, so the confirm button then warns
// instead of sending a key.
bool LocalCanPickUpCard() {
    const auto local = sim::TandemManager::LocalPlayer();
    battle::PropertyHolder* holder = local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
    auto* equipment = holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    return equipment != nullptr && equipment->CanPickUpCard();
}

// The size a text needs: its preferred size, at least its rectangle's.
engine::Vector2 ReferenceSize(const engine::Text& text) {
    // Without a rectangle the own size is zero and the preferred size decides. A 200 by 40
    // rectangle whose text prefers 260 by 30 gives 260 by 40.
    const auto* rect = text.GetGameObject().GetComponent<engine::RectTransform>();
    const engine::Vector2 own = rect ? rect->sizeDelta : engine::Vector2{};
    return {std::max(own.x, static_cast<float>(text.PreferredWidth())), std::max(own.y, static_cast<float>(text.PreferredHeight()))};
}

}  // namespace

void CardConfirmNotification::Awake() {
    bind::CardConfirmNotification w;
    w.Bind(*this);
    cardImage_ = w.ccImage;
    // Every object of a UI template has its rectangle.
    introduceBgRect_ = w.ccIntroBg->GetGameObject().GetComponent<engine::RectTransform>();
    introduceText_ = w.ccIntro;
    titleBgRect_ = w.ccTitleBg->GetGameObject().GetComponent<engine::RectTransform>();
    titleText_ = w.ccTitle;
    confirmBtn_ = w.ccConfirm;
    cancelBtn_ = w.ccCancel;
    maskBtn_ = w.ccMask;
    auto animationOf = [](engine::RectTransform& rect) {
        // Show dereferences both background animations, so a template without one has to fail
        // here, with the object's name.
        auto* animation = rect.GetComponent<engine::TweenAnimation>();
        if (animation == nullptr) throw std::runtime_error("CardConfirmNotification: " + rect.GetGameObject().Name() + " has no size animation");
        return engine::Ref<engine::TweenAnimation>(animation);
    };
    titleBgTweenAnimation_ = animationOf(*titleBgRect_);
    introduceBgTweenAnimation_ = animationOf(*introduceBgRect_);
    for (auto* animation : GetGameObject().GetComponentsInChildren<engine::TweenAnimation>(true)) {
        tweenAnimationArray_.emplace_back(animation);
        // The greatest delay wins and a tie keeps the first one found: delays 0.1, 0.3, 0.3 pick
        // the second animation.
        if (!lastAnimation_ || animation->delay > lastAnimation_->delay) lastAnimation_ = engine::Ref<engine::TweenAnimation>(animation);
    }
    // Needs its own loop: CreateTween compares against lastAnimation_, which is settled only after
    // the search above has seen every animation.
    for (auto& animation : tweenAnimationArray_) CreateTween(*animation);
    // ShowPickCardConfirmNotification gets the panel back from the popup through this data.
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*confirmBtn_, *this, [this] {
        OnConfirmBtnClick();
    });
    OnClick(*cancelBtn_, *this, [this] {
        OnCancelBtnClick();
    });
    OnClick(*maskBtn_, *this, [this] {
        OnMaskBtnClick();
    });
}

void CardConfirmNotification::CreateTween(engine::TweenAnimation& animation) {
    animation.CreateTween();
    // A remade tween needs the mask's hook again when it is the last to end.
    if (lastAnimation_.Get() != &animation) return;
    // The callback holds a Ref instead of this and tests it when the tween ends, since the button
    // may be gone by then.
    engine::Ref<engine::Button> mask(maskBtn_.Get());
    animation.tween->OnComplete([mask] {
        if (mask) mask->GetGameObject().SetActive(false);
    });
}

void CardConfirmNotification::InitBgTweenAnimation(engine::TweenAnimation& animation, float sizeDeltaX, float sizeDeltaY) {
    // The old tween has to go first, or it would drive the same rectangle as the new one.
    if (animation.tween) animation.tween->Kill(false);
    animation.endValueV2 = {sizeDeltaX, sizeDeltaY};
    if (auto* rect = animation.GetComponent<engine::RectTransform>()) rect->sizeDelta = {0.0f, 0.0f};
    CreateTween(animation);
}

void CardConfirmNotification::Show(const config::CardConfig::RowPtr& row) {
    if (!row) throw std::invalid_argument("CardConfirmNotification: no card");
    // Both texts are set before ReferenceSize measures them; measuring first would size the
    // backgrounds for the previous card.
    titleText_->text = config::ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    introduceText_->text = config::ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    const engine::Vector2 title = ReferenceSize(*titleText_);
    InitBgTweenAnimation(*titleBgTweenAnimation_, title.x, title.y);
    // The width is fixed and only the height follows the text: a needed height of 120 gives 340 by
    // 154.715, one of 210 gives 340 by 210.
    introduceBgTarget_ = {kIntroduceWidth, std::max(kIntroduceMinHeight, ReferenceSize(*introduceText_).y)};
    InitBgTweenAnimation(*introduceBgTweenAnimation_, introduceBgTarget_.x, introduceBgTarget_.y);
    cardImage_->sprite = SpriteManager::LoadSpriteForce(row->Sprite.empty() ? kNoSprite : row->Sprite);
    // Runs after both backgrounds got new tweens. The array refers to the animations, not their
    // tweens, so it picks up the new ones.
    for (auto& animation : tweenAnimationArray_) {
        if (!animation || !animation->tween) continue;
        animation->tween->Rewind();
        animation->tween->Play();
    }
    // The mask skips the opening; the last animation's end takes it away.
    maskBtn_->GetGameObject().SetActive(true);
    isClick_ = false;
}

// Hides the mask itself as well, so the buttons under it become reachable without relying on the
// last tween's callback.
void CardConfirmNotification::OnMaskBtnClick() {
    for (auto& animation : tweenAnimationArray_) {
        if (animation && animation->tween && !animation->tween->IsComplete()) animation->tween->Complete(true);
    }
    maskBtn_->GetGameObject().SetActive(false);
}

void CardConfirmNotification::OnConfirmBtnClick() {
    // The room check comes before isClick_ is touched, so a refused confirm does not use up the
    // answer and the player can still decline.
    if (!(canPickUpCard ? canPickUpCard() : LocalCanPickUpCard())) {
        Popups::ShowWarningNotification("", core::Utils::GetTranslationSafely("卡牌已满"));
        return;
    }
    if (isClick_) return;
    isClick_ = true;
    if (device) device->SetUISelectKey(std::max(1, sim::TandemManager::Ticks()), kTakeKey);
    else engine::Logger::Error("card confirmation: no local input device for the answer");
}

void CardConfirmNotification::OnCancelBtnClick() {
    if (isClick_) return;
    isClick_ = true;
    if (device) device->SetUISelectKey(std::max(1, sim::TandemManager::Ticks()), kDeclineKey);
    else engine::Logger::Error("card confirmation: no local input device for the answer");
}

// The device is stored before the popup opens, so that a click goes to the device of this showing.
void ShowPickCardConfirmNotification(const config::CardConfig::RowPtr& row, battle::IInputDevice* device) {
    engine::Popup& popup = UINotificationUtil::GetPopup(CardConfirmNotification::kPath);
    auto* panel = popup.DataAs<CardConfirmNotification>();
    if (panel == nullptr) throw PopupOpenError(std::string(CardConfirmNotification::kPath) + ": no CardConfirmNotification");
    panel->device = device;
    popup.Show();
    panel->Show(row);
}

}  // namespace ui::run
