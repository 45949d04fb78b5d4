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
#include "ui/common/BuilderWidgets.h"
#include "ui/common/Popups.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::run {

namespace {

constexpr float kGrowSeconds = 0.3f;
constexpr const char* kNoSprite = "CommonUI/hone";

bool LocalCanPickUpCard() {
    const auto local = sim::TandemManager::LocalPlayer();
    battle::PropertyHolder* holder = local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
    auto* equipment = holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    return equipment != nullptr && equipment->CanPickUpCard();
}

// The size a text needs: its preferred size, at least its rectangle's.
engine::Vector2 ReferenceSize(const engine::Text& text) {
    const auto* rect = text.GetGameObject().GetComponent<engine::RectTransform>();
    const engine::Vector2 own = rect ? rect->sizeDelta : engine::Vector2{};
    return {std::max(own.x, static_cast<float>(text.PreferredWidth())), std::max(own.y, static_cast<float>(text.PreferredHeight()))};
}

}  // namespace

void CardConfirmNotification::Awake() {
    auto* builder = GetComponent<UIElementBuilder>();
    if (builder == nullptr) throw std::runtime_error("CardConfirmNotification: no widget list on " + GetGameObject().Name());
    cardImage_ = engine::Ref<engine::Image>(&common::BuilderWidget<engine::Image>(*builder, 0));
    introduceBgRect_ = engine::Ref<engine::RectTransform>(&common::BuilderWidget<engine::RectTransform>(*builder, 1));
    introduceText_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 2));
    titleBgRect_ = engine::Ref<engine::RectTransform>(&common::BuilderWidget<engine::RectTransform>(*builder, 3));
    titleText_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 4));
    confirmBtn_ = engine::Ref<engine::Button>(&common::BuilderWidget<engine::Button>(*builder, 5));
    cancelBtn_ = engine::Ref<engine::Button>(&common::BuilderWidget<engine::Button>(*builder, 6));
    maskBtn_ = engine::Ref<engine::Button>(&common::BuilderWidget<engine::Button>(*builder, 7));
    GetGameObject().GetWorld().Destroy(*builder);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    engine::Ref<CardConfirmNotification> self(this);
    confirmBtn_->onClick.Connect([self] {
        if (self) self->OnConfirmBtnClick();
    });
    cancelBtn_->onClick.Connect([self] {
        if (self) self->OnCancelBtnClick();
    });
    maskBtn_->onClick.Connect([self] {
        if (self) self->OnMaskBtnClick();
    });
}

void CardConfirmNotification::Grow(engine::RectTransform& rect, engine::Vector2 size, std::shared_ptr<engine::Tween>& tween) {
    if (tween) tween->Kill(false);
    rect.sizeDelta = {0.0f, 0.0f};
    engine::Ref<engine::RectTransform> target(&rect);
    tween = engine::Tweens::To<engine::Vector2>([target] { return target ? target->sizeDelta : engine::Vector2{}; },
                                                [target](engine::Vector2 v) {
                                                    if (target) target->sizeDelta = v;
                                                },
                                                size, kGrowSeconds, [target] { return static_cast<bool>(target); });
}

void CardConfirmNotification::Show(const config::CardConfig::RowPtr& row) {
    if (!row) throw std::invalid_argument("CardConfirmNotification: no card");
    titleText_->text = config::ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    introduceText_->text = config::ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    Grow(*titleBgRect_, ReferenceSize(*titleText_), titleTween_);
    introduceBgTarget_ = {kIntroduceWidth, std::max(kIntroduceMinHeight, ReferenceSize(*introduceText_).y)};
    Grow(*introduceBgRect_, introduceBgTarget_, introduceTween_);
    cardImage_->sprite = SpriteManager::LoadSpriteForce(row->Sprite.empty() ? kNoSprite : row->Sprite);
    // The mask skips the opening; it goes when the backgrounds have grown.
    maskBtn_->GetGameObject().SetActive(true);
    engine::Ref<engine::Button> mask(maskBtn_.Get());
    introduceTween_->OnComplete([mask] {
        if (mask) mask->GetGameObject().SetActive(false);
    });
    isClick_ = false;
}

void CardConfirmNotification::OnMaskBtnClick() {
    for (auto* tween : {&titleTween_, &introduceTween_}) {
        if (*tween && !(*tween)->IsComplete()) (*tween)->Complete(true);
    }
    maskBtn_->GetGameObject().SetActive(false);
}

void CardConfirmNotification::OnConfirmBtnClick() {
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

void ShowPickCardConfirmNotification(const config::CardConfig::RowPtr& row, battle::IInputDevice* device) {
    RegisterRunPanels();
    engine::Popup& popup = UINotificationUtil::GetPopup(CardConfirmNotification::kPath);
    auto* panel = popup.DataAs<CardConfirmNotification>();
    if (panel == nullptr) throw PopupOpenError(std::string(CardConfirmNotification::kPath) + ": no CardConfirmNotification");
    panel->device = device;
    popup.Show();
    panel->Show(row);
}

}  // namespace ui::run
