/*
 * Collects the hero, the task and achievement lists and the worn achievement's card into one
 * RoleSetup. The hero pointer is moved in, and the card stays at its default unless the worn row
 * names one.
 */
#include "app/account/PublishedRole.h"

#include "platform/engine/Logger.h"

namespace app {

match::RoleSetup PublishedRole(const player::UserDataManager& store, match::RolePtr hero) {
    const player::UserData& d = store.data();
    match::RoleSetup setup;
    setup.roleData = std::move(hero);
    setup.dailyTasks = player::DailyTaskRoomList(d);
    setup.achievements = player::AchievementRoomList(d);
    if (d.curWearAchievementRow) {
        if (d.curWearAchievementRow->cardConfig.empty()) {
            engine::Logger::Error(std::to_string(d.curWearAchievementRow->id) + " 该成就没有卡牌");
        } else {
            setup.wearAchievementCard = d.curWearAchievementRow->cardConfig;
        }
    }
    return setup;
}

}  // namespace app
