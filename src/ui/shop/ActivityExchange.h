#pragma once
// The exchange shop of a limited-time activity (a TaskConfig row): offers bought with an
// activity currency, each exchangeable as often as the game server still counts. One exchange
// waits at a time; the price taken is that of the offer the request named.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/TaskConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class ActivityInfoNotification : public BaseUIPanel {
public:
    // One offer view.
    struct ExchangeItem {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> headIconBg, headIcon, priceIcon;
        engine::Ref<engine::Text> skinName, characterName, count, haveText, remainText;
        engine::Ref<engine::Button> exchangeBtn;
        int Type = 0, Index = 0;
        void UpdateExchangeInfo(const config::TaskConfigRow& row);
        void UpdateBtnShow(int n);
        void UpdateRemainInfo(int n);
        void SetSkinOwner(const std::string& skinId);
    };

    // The hub's money bar after an exchange (the activity panels' registration sets it). Optional:
    // the bar keeps its count until the hub redraws it.
    static inline std::function<void()> refreshHubMoney;

    // Binds the panel to activity `id` and asks the server for its remaining counts.
    void IsShow(int id);
    // The offer's button: the money and count checks, then the cost confirmation.
    void OnClickExchangeItem(int index);

    [[nodiscard]] int currentID() const { return currentID_; }
    [[nodiscard]] int itemCount() const { return itemCount_; }
    [[nodiscard]] const std::vector<int>& remainNumArray() const { return remainNumArray_; }
    [[nodiscard]] const std::vector<std::unique_ptr<ExchangeItem>>& exchangeList() const { return exchangeList_; }
    [[nodiscard]] std::optional<int> pendingIndex() const { return pending_ ? std::optional<int>(pending_->index) : std::nullopt; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    struct Pending {
        int taskId = 0, index = 0, moneyType = 0;
    };
    void OnOpenExchangeViewCallBack(const net::S2C_OpenExchangeView& m);
    void OnActivityExchangeCallBack(const net::S2C_ActivityExchange& m);
    void UpdateViewInfo();
    void UpdateExchangeItem();
    ExchangeItem& ItemAt(std::size_t i);
    void SetWallet(int moneyType);

    engine::Ref<engine::Image> activityBg_, topIcon_;
    engine::Ref<engine::Text> topDes_, topMoneyCount_, warnText_;
    engine::Ref<engine::Button> detailBtn_;
    engine::Ref<engine::GameObject> content_, exchangeItem_;
    int currentID_ = 0;
    config::TaskConfig::RowPtr row_;
    std::vector<int> remainNumArray_;
    int itemCount_ = 0;
    std::vector<std::unique_ptr<ExchangeItem>> exchangeList_;
    std::optional<Pending> pending_;
};

}  // namespace ui
