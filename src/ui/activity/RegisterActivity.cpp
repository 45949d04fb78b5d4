#include "ui/activity/RegisterActivity.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/anniversary/Anniversary.h"

namespace ui {

void RegisterActivityPanels() {
    engine::ComponentRegistry::Global().TypeOf<HuntingActivityNotification>();
    // The hub's anniversary pages are components of its template.
    RegisterAnniversaryPanels();
    AnniversaryHub::refreshMoney = [] {
        if (HuntingActivityNotification::Instance) HuntingActivityNotification::Instance->SetMoneyObjShowOrHide(0);
    };
}

}  // namespace ui
