#include "ui/daily/RegisterDaily.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "ui/activity/FireBook.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/daily/Achievement.h"
#include "ui/daily/ChestPreview.h"
#include "ui/daily/ClawMachine.h"
#include "ui/daily/DailySignPanel.h"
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
    r.TypeOf<ViewTreasureChestNotification>();
    r.TypeOf<DailySignNotification>();
    r.TypeOf<AchievementDetailNotification>();
    r.TypeOf<AchievementNotification>();
    r.TypeOf<DollMachineNotification>();
    // The claw machine's claw, lights and rarity light (the HUD registers it too).
    if (r.Find("Animator") == nullptr) r.Register<engine::Animator>("Animator");
    // The box previews of the ladder's rank boxes, the fire book's unopened boxes and the daily
    // task page's boxes not yet reached.
    if (!HuntingNotification::openChestPreview) {
        HuntingNotification::openChestPreview = [](int boxId) { ShowViewTreasureChestNotification(boxId); };
    }
    if (!FireBook::openChestPreview) FireBook::openChestPreview = [](int chestId) { ShowViewTreasureChestNotification(chestId); };
    if (!NightPatrolBounty::openChestPreview) {
        NightPatrolBounty::openChestPreview = [](int chestId) { ShowViewTreasureChestNotification(chestId); };
    }
}

}  // namespace ui
