#pragma once
// The hub's two sign-in pages: the daily sign-in (one day per DailySignConfig row) and the
// twenty-eight-day cycle (one day per TwentyEightDaysSignConfig row), whose missed days are
// made up after a rewarded advert. The server's state arrays may be shorter or longer than the
// page's days: a day without a state draws unsigned and inert.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace config {
struct DailySignConfigRow;
}
namespace engine {
class GameObject;
}

namespace ui {

class DoubleText;
class HuntingActivityNotification;
class UIGoodsItem;

class DailySignItem {
public:
    // The activity hub's sign-in page or the daily sign-in popup.
    enum class Layout { ActivityPage, SignPopup };
    DailySignItem(engine::GameObject& go, std::shared_ptr<const config::DailySignConfigRow> row,
                  Layout layout = Layout::ActivityPage);
    void UpdateItem();
    [[nodiscard]] engine::GameObject& go() const { return *go_; }

private:
    void Take(engine::Text& day, engine::Image& headBg, engine::Image& head, engine::Image& signedMark,
              engine::Image& reward, engine::Text& name, engine::Text& type, engine::Image& highlight);
    engine::Ref<engine::GameObject> go_;
    std::shared_ptr<const config::DailySignConfigRow> row_;
    engine::Ref<DoubleText> dayText_;
    engine::Ref<engine::Image> headBg_, headIcon_, rewardImage_;
    engine::Ref<engine::GameObject> signedMark_, highlight_;
    engine::Ref<engine::Text> nameText_, typeText_;
};

class DailySign {
public:
    static constexpr const char* kSignSound = "UI/CommonBtn03";
    static constexpr const char* kUnavailableSound = "UI/buttonUnavailable";
    static constexpr const char* kButtonSprite = "CommonUI/UIremake_normalBigBtn_yellow";

    DailySign(engine::GameObject& page, HuntingActivityNotification& hub);
    void UpdateView();
    void UpdateItem();
    void OnSignBtnClick();

    [[nodiscard]] const std::string& clickSound() const { return clickSound_; }
    [[nodiscard]] const std::vector<std::unique_ptr<DailySignItem>>& items() const { return items_; }

private:
    engine::Ref<engine::Text> dayCountText_, signBtnText_;
    engine::Ref<engine::Button> signBtn_;
    engine::Ref<engine::GameObject> dayTemplate_;
    std::vector<std::unique_ptr<DailySignItem>> items_;
    std::string clickSound_;
};

class TwentyEightDaysSign;

class ShowItem {
public:
    static constexpr const char* kBarSprite = "CommonUI/CommonUI_monthItemBar_1";
    static constexpr const char* kWeekBarSprite = "CommonUI/CommonUI_monthItemBar_2";

    ShowItem(engine::GameObject& go, TwentyEightDaysSign& panel, int index);
    ~ShowItem();
    void UpdateShowItemInfo(int i);
    void SetHighlight(bool show);
    void SetTips(bool show);
    void SetReceived(bool show);
    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] int Index() const { return index_; }

private:
    TwentyEightDaysSign* panel_;
    engine::Ref<engine::GameObject> go_;
    int index_ = 0;
    engine::Ref<engine::Image> bg_, highlight_;
    engine::Ref<engine::Text> numText_;
    engine::Ref<engine::Button> dayBtn_;
    std::unique_ptr<UIGoodsItem> goods_;
};

class TwentyEightDaysSign {
public:
    TwentyEightDaysSign(engine::GameObject& page, HuntingActivityNotification& hub);
    ~TwentyEightDaysSign();
    void UpdateView(const std::vector<int>& stateArray, int day, int signDay, bool isSigned);
    // The make-up request; the server picks the day.
    void SendGetRewardMessage();
    void OnGetBtnClick(int index);

    [[nodiscard]] const std::vector<std::unique_ptr<ShowItem>>& showItems() const { return showItems_; }
    [[nodiscard]] int ClickIndex() const { return clickIndex_; }
    [[nodiscard]] int curDay() const { return curDay_; }
    [[nodiscard]] int totalSignDay() const { return totalSignDay_; }
    [[nodiscard]] bool IsSigned() const { return isSigned_; }
    // The state of day i: 0 not signed, 1 signed, 2 missed; 0 past the server's array.
    [[nodiscard]] int StateOf(int i) const;

private:
    void SendSign(int signType);

    HuntingActivityNotification* hub_;
    engine::Ref<engine::Text> topText_;
    engine::Ref<engine::GameObject> dayTemplate_;
    std::vector<std::unique_ptr<ShowItem>> showItems_;
    int clickIndex_ = 0;
    int curDay_ = 0;
    int totalSignDay_ = 0;
    bool isSigned_ = false;
    std::vector<int> signStateArray_;
};

}  // namespace ui
