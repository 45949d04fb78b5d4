#pragma once
// The hunter info popup: a row of tabs, one page per tab, the daily activeness state and the
// transfer event's state for the players the server marks as transfer players. Tabs from index 3
// on are the transfer pages. The transfer event's time left counts down once a second while the
// popup is shown: one countdown per popup, replaced when a new view reply starts it again and
// stopped when the popup hides.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
}

namespace ui {
namespace shop {
class TransferRewardViews;
struct TransferState;
}

class NightPatrolBounty;

class HuntingInfoNotification : public BaseUIPanel {
public:
    static constexpr int kBountyTab = 2;
    static constexpr int kFirstTransferTab = 3;
    static constexpr int kSkinTab = 4;

    using BaseUIPanel::Show;
    // Opens on a page; a negative page reopens the page shown last.
    void Show(int page);
    void OnClickBtn(int index);
    void OpenView();
    void ShowTaskRedImg();

    void OnOpenTaskViewCallBack(const net::S2C_OpenTaskView& protocol);
    void OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& protocol);
    void OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol);
    void OnOpenActiveBoxCallBack(const net::S2C_OpenActiveBox& protocol);
    void OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& protocol);
    void OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& protocol);
    void UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                            const std::vector<int>& purpleCounts, int type);

    HuntingInfoNotification();
    ~HuntingInfoNotification() override;
    [[nodiscard]] NightPatrolBounty* nightPatrolBounty() const { return nightPatrolBounty_.get(); }

    [[nodiscard]] int curpageindex() const { return curpageindex_; }
    [[nodiscard]] int activevalue() const { return activevalue_; }
    [[nodiscard]] const std::vector<int32_t>& activeboxstate() const { return activeboxstate_; }
    [[nodiscard]] int day() const;
    [[nodiscard]] int64_t remainTime() const;
    [[nodiscard]] const std::vector<int32_t>& isGetBoxArray() const;
    [[nodiscard]] const std::map<int, std::vector<int32_t>>& transferRewardDic() const;
    [[nodiscard]] int skinNum() const;
    [[nodiscard]] const std::vector<std::string>& skinIdArray() const;
    [[nodiscard]] int orangeCardExchangeNum() const;
    [[nodiscard]] int purpleCardExchangeNum() const;
    [[nodiscard]] const std::vector<std::string>& orangeCardList() const;
    [[nodiscard]] const std::vector<std::string>& purpleCardList() const;
    // The transfer pages (none without their page objects).
    [[nodiscard]] shop::TransferRewardViews* transferViews() const { return transferViews_.get(); }
    [[nodiscard]] std::size_t TabCount() const { return tabs_.size(); }
    [[nodiscard]] engine::GameObject& Tab(std::size_t i) const { return tabs_[i]->GetGameObject(); }
    [[nodiscard]] engine::GameObject& Page(std::size_t i) const { return *pages_[i]; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void Update() override;

private:
    [[nodiscard]] const shop::TransferState& transfer() const;
    void SetTabVisibility();
    void StartCountdown();
    void StopCountdown();
    engine::Routine Countdown();

    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> tabContainer_, pageContainer_;
    std::vector<engine::Ref<engine::Button>> tabs_;
    std::vector<engine::Ref<engine::Image>> tabImages_;
    std::vector<engine::Ref<engine::Text>> tabTexts_;
    std::vector<engine::Ref<engine::GameObject>> pages_;
    engine::Ref<engine::Popup> notification_;
    std::unique_ptr<NightPatrolBounty> nightPatrolBounty_;

    int curpageindex_ = 0;
    int activevalue_ = 0;
    std::vector<int32_t> activeboxstate_ = std::vector<int32_t>(5, 0);
    std::unique_ptr<shop::TransferRewardViews> transferViews_;
    engine::RoutineHandle countdown_{};
    bool counting_ = false;
};

// Opens the hunter info popup from the scene's popup cache on a page.
void ShowHuntingInfoNotification(int page);

}  // namespace ui
