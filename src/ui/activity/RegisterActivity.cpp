#include "ui/activity/RegisterActivity.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/framework/PageOpeners.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/shop/ActivityExchange.h"
#include "ui/shop/ExchangeSubPanel.h"
#include "ui/shop/GiftPack.h"

namespace ui {

void RegisterActivityPanels() {
    // The HUD's hub buttons open it by path (the HUD sits below this library).
    PageOpeners::Install(UINotificationUtil::HuntingActivityNotification, [](int page, int subPage) { ShowHuntingActivityNotification(page, subPage); });
    engine::ComponentRegistry::Global().TypeOf<HuntingActivityNotification>();
    // The hub's anniversary pages are components of its template.
    RegisterAnniversaryPanels();
    // The activity shop and the exchange plan are shop panels made inside the hub's pages.
    RegisterShopPanels();
    ActivityInfoNotification::refreshHubMoney = [] {
        if (HuntingActivityNotification::Instance) HuntingActivityNotification::Instance->SetMoneyObjShowOrHide(1);
    };
    ActiveExchangeSubPanel::refreshHubMoney = [] {
        if (HuntingActivityNotification::Instance) HuntingActivityNotification::Instance->SetMoneyObjShowOrHide(1);
    };
    AnniversaryHub::refreshMoney = [] {
        if (HuntingActivityNotification::Instance) HuntingActivityNotification::Instance->SetMoneyObjShowOrHide(0);
    };
}

}  // namespace ui
