// The recharge panel's transfer reward pages: reward boxes opened by days since the transfer,
// skins and cards exchanged. What a box or an exchange grants is the game server's answer.

#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "player/store/UserDataManager.h"
#include "ui/common/UIUtils.h"
#include "ui/shop/Recharge.h"

namespace ui {
namespace {

// Positions in viewarray_, which must reach at least index 10 before BuildTransferPages runs.
constexpr int kBoxesTab = 8, kSkinsTab = 9, kCardsTab = 10;

}  // namespace

// Must run before any of the forwarding methods below, as they use transferViews_ unchecked. The
// callback handed over is called by the views at the end of a successful info reply whose
// transferPlayer is above 1.
void NewRechargeNotification::BuildTransferPages() {
    transferViews_ = std::make_unique<shop::TransferRewardViews>(
        viewarray_[kBoxesTab].Get(), viewarray_[kSkinsTab].Get(), viewarray_[kCardsTab].Get(), "NewRechargeNotification", WhileAlive([this] {
            // One count-down at a time: a new reply replaces the running one.
            StopTransferCountdown();
            transferCountdown_ = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
                // The countdown stops at zero and never goes negative. It changes only the shared
                // state; Update does the drawing.
                if (transferViews_->state().remainTime > 0) --transferViews_->state().remainTime;
            }), 1.0f, -1, 1.0f);
        }));
}

// The listener is registered before the request goes out, so the reply cannot arrive unheard.
void NewRechargeNotification::GetTransferInfoFromServe() {
    net::C2S_TransferRewardView m;
    m.uid = UIUtils::Account().userId();
    ListenForReply(&NewRechargeNotification::OnTransferRewardViewCallBack);
    UIUtils::Account().net().SendMessage(m, false);
}

void NewRechargeNotification::OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& m) {
    transferViews_->OnTransferRewardViewCallBack(m);
}

// An id above 0 means a running timer. Resetting it to 0 makes a repeated call do nothing.
void NewRechargeNotification::StopTransferCountdown() {
    if (transferCountdown_ > 0) core::VessaTimerManager::Instance().RemoveTimer(transferCountdown_);
    transferCountdown_ = 0;
}

// Redraws the remaining time from the state on each update, but only while the panel is active in
// the hierarchy. The check on transferViews_ covers updates that come before the pages are built.
void NewRechargeNotification::Update() {
    if (transferViews_ && GetGameObject().ActiveInHierarchy()) transferViews_->ShowRemainTime();
}

// The index counts from 0, so the first box is 0.
void NewRechargeNotification::OnClickBoxBtn(int index) { transferViews_->boxReward()->OnClickBoxBtn(index); }

void NewRechargeNotification::OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m) {
    transferViews_->OnTransferOpenBoxCallBack(m);
}

void NewRechargeNotification::OnExchangeBtnClick(int index) { transferViews_->skinExchangeView()->OnExchangeBtnClick(index); }

// Index 0 picks the orange tier, any other index the purple one.
void NewRechargeNotification::OnClickTapBtn(int index) { transferViews_->cardExchangeView()->OnClickTapBtn(index); }

std::size_t NewRechargeNotification::cardCellsShown() const { return transferViews_->cardExchangeView()->cellsShown(); }

void NewRechargeNotification::OnCardBtnClick(int cell) { transferViews_->cardExchangeView()->OnCardBtnClick(cell); }

void NewRechargeNotification::OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m) {
    transferViews_->OnTransferRewardExchangeCallBack(m);
}

// Type 1 brings the orange tab forward and any other type the purple one; the counts of both tiers
// are replaced either way.
void NewRechargeNotification::UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                                                 const std::vector<int>& purpleCounts, int type) {
    transferViews_->UpdateCardPageInfo(orangeCardNum, purpleCardNum, orangeCounts, purpleCounts, type);
}

}  // namespace ui
