#pragma once
// The question whether the local character takes the card it is reading in the level: the
// card's picture, name and description over backgrounds that grow to fit, and two answers sent
// as synced UI selection keys (101 take, 102 decline) so that every peer applies them on the same
// tick. The popup does not close itself.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "config/tables/CardConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"

namespace battle {
class IInputDevice;
}

namespace ui::run {

class CardConfirmNotification : public engine::Behaviour {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.CardConfirmNotification.prefab";
    static constexpr int kTakeKey = 101;
    static constexpr int kDeclineKey = 102;
    static constexpr float kIntroduceWidth = 340.0f;
    static constexpr float kIntroduceMinHeight = 154.715f;

    void Show(const config::CardConfig::RowPtr& row);
    void OnConfirmBtnClick();
    void OnCancelBtnClick();
    void OnMaskBtnClick();

    // Where the answers go (not owned; the local player's input device).
    battle::IInputDevice* device = nullptr;
    // Whether the local character can take another card (its equipment's rule unless set).
    std::function<bool()> canPickUpCard;

    [[nodiscard]] bool isClick() const { return isClick_; }
    [[nodiscard]] engine::Vector2 introduceBgTarget() const { return introduceBgTarget_; }

protected:
    void Awake() override;

    // Retargets a background's size animation: it grows from nothing to (x, y).
    void InitBgTweenAnimation(engine::TweenAnimation& animation, float sizeDeltaX, float sizeDeltaY);

private:
    void CreateTween(engine::TweenAnimation& animation);

    engine::Ref<engine::Image> cardImage_;
    engine::Ref<engine::RectTransform> introduceBgRect_, titleBgRect_;
    engine::Ref<engine::Text> introduceText_, titleText_;
    engine::Ref<engine::Button> confirmBtn_, cancelBtn_, maskBtn_;
    engine::Ref<engine::TweenAnimation> introduceBgTweenAnimation_, titleBgTweenAnimation_;
    std::vector<engine::Ref<engine::TweenAnimation>> tweenAnimationArray_;
    // The animation that ends last: its end takes the mask away.
    engine::Ref<engine::TweenAnimation> lastAnimation_;
    engine::Vector2 introduceBgTarget_{};
    bool isClick_ = true;  // nothing to answer before the first showing
};

// Opens the popup for the card the local character reads.
void ShowPickCardConfirmNotification(const config::CardConfig::RowPtr& row, battle::IInputDevice* device);

}  // namespace ui::run
