/*
 * Hands the four lobby panel types to the global component registry and gives Popups a callback
 * that opens the store window for whichever store name it is passed.
 */
#include "ui/store/RegisterStore.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/common/Popups.h"
#include "ui/store/Forge.h"
#include "ui/store/StorePanel.h"

namespace ui {

void RegisterStorePanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<NewStoreNotification>();
    r.TypeOf<NewStoreItemInfoNotification>();
    r.TypeOf<NewForgingNotification>();
    r.TypeOf<NewForgingPotionNotification>();
    Popups::SetStoreOpener([](const std::string& store) { ShowNewStoreNotification(store); });
}

}  // namespace ui
