#pragma once
// The New Year event popup and its daily task tab: four tabs (only shown and hidden here), the
// New Year currency line, and the list of the account's daily tasks with their claim buttons.
// Claims are decided by the game server; the list re-reads the account's tasks on every
// refresh, so a reconnection login with another task list shows exactly the new one.

#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
}

namespace ui {

// One row of the daily task list: the widgets of the row template's element list.
class DailyTaskItem {
public:
    static constexpr const char* kClaimSound = "UI/CommonBtn03";
    static constexpr const char* kUnavailableSound = "UI/buttonUnavailable";

    // Binds the row's widgets (std::runtime_error naming the widget the row lacks).
    explicit DailyTaskItem(engine::GameObject& row);
    // Draws the entry; a task without a DailyTaskConfig row throws.
    void UpdateView(const net::S2C_DailyTaskData& entry);

    [[nodiscard]] engine::GameObject& row() const { return *row_; }
    [[nodiscard]] engine::Button& btn() const { return *btn_; }
    // The sound the claim button plays on a click, as the row's state says.
    [[nodiscard]] const std::string& clickSound() const { return clickSound_; }

private:
    engine::Ref<engine::GameObject> row_;
    engine::Ref<engine::Text> contentText_, numText_, rewardNumText_;
    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::GameObject> undoneObj_, doneObj_, finishObj_;
    engine::Ref<engine::Image> rewardImage_;
    std::string clickSound_;
};

// The daily task tab's list. It follows the tab: shown while the tab's object is active.
class DailyTaskSubPanel : public BaseUIPanel {
public:
    // Rows for every entry of the account's daily task list, each drawn anew.
    void RefreshRows();
    void OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol);
    void OnLoginCallBack(const net::S2C_Login& protocol);

    // The rows shown, in list order.
    [[nodiscard]] std::vector<DailyTaskItem*> Rows();

protected:
    void Awake() override;
    void OnShow() override;

private:
    engine::Ref<engine::GameObject> itemTemplate_;
    std::vector<engine::Ref<engine::GameObject>> cells_;
    std::vector<DailyTaskItem> items_;
};

// The popup's own component (not a panel: no show or hide hooks of its own).
class DailyTaskNotification : public engine::Behaviour {
public:
    static constexpr int kTabs = 4;

    // Shows the popup; -1 keeps the current tab (the daily tasks on the first opening).
    void Show(int panelIndex);
    void UpdateView();
    void UpdateNewYearMoney();
    void UpdateTapView();
    void OnTapBtnClick(int index);
    void OnCloseBtnClick();

    [[nodiscard]] int curTapBtnIndex() const { return curTapBtnIndex_; }
    [[nodiscard]] DailyTaskSubPanel* subPanel() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::Text> newYearMoneyText_;
    engine::Ref<engine::GameObject> tapBtnTra_, newYearActivityObj_, dailyTaskObj_, rewardChangeObj_, QandAObj_;
    std::vector<engine::Ref<engine::Button>> tapBtnArray_;
    std::vector<engine::Ref<engine::Image>> tapBtnImageArray_;
    std::vector<engine::Ref<engine::GameObject>> tapObjArray_;
    engine::Ref<engine::Popup> notification_;
    int curTapBtnIndex_ = 1;
    core::EventHandle moneyListener_{};
    bool moneyListening_ = false;
};

// Opens the New Year popup from the scene's popup cache on a tab (-1: the current one).
void ShowDailyTaskNotification(int panelIndex);

}  // namespace ui
