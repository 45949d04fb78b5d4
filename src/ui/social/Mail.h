#pragma once
// The mail popup: the account's own mail list (shared with the account data), the selected
// mail's text and rewards, reading (at first selection), claiming (through the account data,
// which grants what the server's bundle holds) and deleting. The reveal opens only for the
// bundle that answers this popup's own claim.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class MailNotification : public BaseUIPanel {
public:
    using Mail = std::shared_ptr<net::S2C_MailData>;
    static constexpr const char* kMailEvent = "RedImageEventMail";

    void Show() override;
    void UpdateView();
    void OnMailItemClick(const Mail& mailData);
    void UpdateContentView();
    void OnReceiveBtnClick();
    void OnDeleteBtnClick();
    void OnCloseBtnClick();
    void OnOpenMailTreasureCallBack(const net::S2C_OpenMailTreasure& protocol);
    void OnOpenBoxCallBack(const net::S2C_OpenBox& protocol);

    [[nodiscard]] const Mail& currentSelectMailData() const { return currentSelectMailData_; }
    // The mail cells shown, in list order (the spacer not counted), and the reward cells.
    [[nodiscard]] std::vector<engine::GameObject*> MailCells() const;
    [[nodiscard]] std::vector<engine::GameObject*> RewardCells() const;
    // The reward line of one entry, as the body shows it.
    [[nodiscard]] static std::string RewardLine(int type, const std::string& config, int num);

protected:
    void Awake() override;

private:
    void DrawMailCell(engine::GameObject& cell, const Mail& mail);
    void DrawRewardCell(engine::GameObject& cell, int type, const std::string& config, int num);
    void RedrawMailCells();

    engine::Ref<engine::GameObject> mailObj_, noMailTextObj_, itemMessageObj_, textMessageObj_;
    engine::Ref<engine::GameObject> mailList_, rewardList_;  // the two lists' content objects
    engine::Ref<engine::ScrollRect> mailScrollRect_, rewardScrollRect_, itemMessageScrollRect_, textMessageScrollRect_;
    engine::Ref<engine::Text> mailTitleText_, authorText_, itemMessageText_, textMessageText_;
    engine::Ref<engine::Button> receiveBtn_, deleteBtn_, closeBtn_;
    engine::Ref<engine::GameObject> upEmptyTemplate_, mailItemTemplate_, rewardItemTemplate_;
    std::vector<engine::Ref<engine::GameObject>> mailCells_, rewardCells_;
    engine::Ref<engine::GameObject> upEmpty_;
    Mail currentSelectMailData_;
    // The claim this popup sent (mail id) and whether its reply said 2001: only then is the
    // next successful bundle this claim's.
    std::optional<int> claimMailId_;
    bool claimAnswered_ = false;
};

}  // namespace ui
