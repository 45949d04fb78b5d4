#include "app/account/PublishedRole.h"

#include "platform/engine/Logger.h"

namespace app {

match::RoleSetup PublishedRole(const player::UserDataManager& store, match::RolePtr hero) {
    const player::UserData& d = store.data();
    match::RoleSetup setup;
    setup.roleData = std::move(hero);
    for (const auto& task : d.dailyTaskDataArray) {
        if (!task || task->isFinish) continue;
        setup.dailyTasks.push_back(1);
        setup.dailyTasks.push_back(task->taskId);
    }
    for (const auto& achievement : d.achievementDataArray) {
        if (!achievement) continue;
        const std::vector<std::int32_t> none;
        const std::vector<std::int32_t>& extra = achievement->extraData ? *achievement->extraData : none;
        setup.achievements.push_back(static_cast<std::int32_t>(extra.size()) + 1);
        setup.achievements.push_back(achievement->achievementId);
        setup.achievements.insert(setup.achievements.end(), extra.begin(), extra.end());
    }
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
