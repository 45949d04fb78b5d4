/*
 * Answers from the account data it is given, testing finished tasks first and the activeness boxes
 * only when no task qualifies.
 */
#include "player/rules/TaskRules.h"

#include "config/tables/TaskConfig.h"
#include "player/store/UserDataManager.h"

namespace player {

bool DailyTaskRedDot(const UserData& data) {
    for (const auto& task : data.dailyTaskDataArray) {
        if (task && task->isFinish && !task->isReceive) return true;
    }
    if (const auto row = config::TaskConfig::Current().TryGet(1); row && row->ActiveValue) {
        // Stops at the shorter list, so a box without a threshold cannot light the dot.
        for (std::size_t i = 0; i < data.activeBoxState.size() && i < row->ActiveValue->size(); ++i) {
            if (data.activeBoxState[i] == 1 && data.activeValue >= (*row->ActiveValue)[i]) return true;
        }
    }
    return false;
}

}  // namespace player
