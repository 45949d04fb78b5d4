#pragma once
// The daily sign-in popup: the day cards on a horizontal strip (a blank spacer first, then one
// card per DailySignConfig row), the days signed so far and one sign-in button; a second button
// opens the hunter info popup on its bounty page and carries a red dot while a finished daily
// task waits to be claimed. The sign-in is the game server's to grant: the account store counts
// the day from its answer and the popup redraws from the store.

#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
class ScrollRect;
}  // namespace engine

#include "ui/activity/SignPages.h"

namespace ui {

class DoubleText;
class UIRedImageHelper;

class DailySignNotification : public BaseUIPanel {
public:
    static constexpr const char* kSignSound = "UI/CommonBtn03";
    static constexpr const char* kUnavailableSound = "UI/buttonUnavailable";

    // Where the strip was last moved: the list item at the given offset from the strip's start.
    struct StripPosition {
        int item = 0;
        float offset = 0.0f;
    };

    void Show() override;
    void UpdateView();
    void OnSignBtnClick();
    void OnDailySignCallBack(const net::S2C_DailySign& protocol);
    void OnDailyTaskBtnClick();
    void OnCloseBtnClick();

    [[nodiscard]] engine::Text& signDayText() const { return *signDayText_; }
    [[nodiscard]] DoubleText& signBtnText() const { return *signBtnText_; }
    [[nodiscard]] engine::Button& signBtn() const { return *signBtn_; }
    [[nodiscard]] engine::Button& dailyTaskBtn() const { return *dailyTaskBtn_; }
    [[nodiscard]] const std::string& pressedSprite() const { return pressedSprite_; }
    [[nodiscard]] const std::string& clickSound() const { return clickSound_; }
    [[nodiscard]] const std::vector<std::unique_ptr<DailySignItem>>& items() const { return items_; }
    [[nodiscard]] StripPosition stripPosition() const { return strip_; }
    [[nodiscard]] float itemWidth() const { return itemWidth_; }
    [[nodiscard]] float itemDeltaWidth() const { return itemDeltaWidth_; }

protected:
    void Awake() override;

private:
    void MoveToItem(int item, float offset);

    engine::Ref<engine::Button> closeBtn_, signBtn_, dailyTaskBtn_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::Text> signDayText_;
    engine::Ref<DoubleText> signBtnText_;
    engine::Ref<UIRedImageHelper> redHelper_;
    engine::Ref<engine::Popup> notification_;
    engine::Ref<engine::GameObject> spacer_;
    std::vector<std::unique_ptr<DailySignItem>> items_;
    float itemWidth_ = 0.0f, itemDeltaWidth_ = 0.0f;
    StripPosition strip_;
    std::string pressedSprite_, clickSound_;
};


}  // namespace ui
