/*
 * Names the anniversary panels, notifications and their helper types to the global component
 * registry through TypeOf; including the headers does nothing by itself, the work happens when
 * RegisterAnniversaryPanels is called.
 */
#include "platform/engine/ComponentRegistry.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/common/GoodsItem.h"

namespace ui {

void RegisterAnniversaryPanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<NewAnniversaryNotification>();
    r.TypeOf<AnniversaryMemoirsNotification>();
    r.TypeOf<AnniversarySignNotification>();
    r.TypeOf<AnniversaryMovePath>();
    r.TypeOf<AnniversaryCelebrationSubPanel>();
    r.TypeOf<AnniversaryRewardAnimNotification>();
    r.TypeOf<AnniversaryLotteryNotification>();
    r.TypeOf<AnniversaryRewardNotification>();
}

}  // namespace ui
