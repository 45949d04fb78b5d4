#pragma once
// The two factory tables: task id -> a new counter of the id's class. DailyTaskUtil holds the 20
// daily ids, AchievemenetTaskUtil the 100 achievement ids.

#include <functional>
#include <map>
#include <memory>

#include "battle/tasks/BaseDailyTask.h"

namespace battle::tasks {

using TaskMaker = std::function<std::unique_ptr<BaseDailyTask>()>;

struct DailyTaskUtil {
  static const std::map<int, TaskMaker>& dic();
  // A new counter with its id set; none for an id without a class.
  static std::unique_ptr<BaseDailyTask> GetTask(int id);
  // Reads the id from the stream; an id without a class is a damaged blob (TaskStateError).
  static std::unique_ptr<BaseDailyTask> GetTask(net::StreamBuffer& buffer);
};

struct AchievemenetTaskUtil {
  static const std::map<int, TaskMaker>& dic();
  static std::unique_ptr<BaseDailyTask> GetTask(int id);
  static std::unique_ptr<BaseDailyTask> GetTask(net::StreamBuffer& buffer);
};

}  // namespace battle::tasks
