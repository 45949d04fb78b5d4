/*
 * Makes the factor panels and their views known to the global component registry, after the
 * general UI components and the widgets have been registered.
 */
#include "ui/factors/RegisterFactors.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/factors/DarkFactorNotification.h"
#include "ui/factors/FactorBackpack.h"
#include "ui/factors/FactorNotification.h"
#include "ui/factors/FactorSeeMore.h"
#include "ui/framework/Registration.h"
#include "ui/widgets/RegisterWidgets.h"

namespace ui {

void RegisterFactorPanels() {
    RegisterUIComponents();
    // The contract's player ticks draw their sprite through a widget.
    RegisterWidgetComponents();
    auto& r = engine::ComponentRegistry::Global();
    // The results are dropped; these calls are made for their effect on the registry. A new panel
    // or view class of this group gets its own line here.
    r.TypeOf<FactorNotification>();
    r.TypeOf<FactorSeeMoreNotification>();
    r.TypeOf<DarkFactorNotification>();
    r.TypeOf<NightPatrolContractNotification>();
    r.TypeOf<FactorBackpackNotification>();
    r.TypeOf<BackpackView>();
    r.TypeOf<SmashEggView>();
    r.TypeOf<AstrolabeView>();
}

}  // namespace ui
