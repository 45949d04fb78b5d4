#include "ui/daily/RegisterDaily.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/daily/DailyTask.h"
#include "ui/daily/HunterRank.h"
#include "ui/daily/HuntingInfo.h"

namespace ui {

void RegisterDailyPanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<DailyTaskNotification>();
    r.TypeOf<DailyTaskSubPanel>();
    r.TypeOf<HuntingNotification>();
    r.TypeOf<PromotionNotification>();
    r.TypeOf<HuntingInfoNotification>();
}

}  // namespace ui
