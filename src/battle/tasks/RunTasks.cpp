/*
 * Starts both counter managers on one world, daily before achievement, destroys them in that order
 * at most once, and lets the family choose which one reports.
 */
#include "battle/tasks/RunTasks.h"

namespace battle::tasks {

RunTasks::RunTasks(TaskWorld* world) : dailyTaskManager(world), achievementTaskManager(world) {
  dailyTaskManager.Init();
  achievementTaskManager.Init();
}

void RunTasks::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  dailyTaskManager.Destroy();
  achievementTaskManager.Destroy();
}

std::vector<std::shared_ptr<net::C2S_DailyTask>> RunTasks::Report(match::CustomSerializeName family, int playerId) {
  // Any family but AchievemenetManager falls to the daily manager, so an unexpected value is not
  // refused.
  return family == match::CustomSerializeName::AchievemenetManager ? achievementTaskManager.GetDailyTask(playerId)
                                                                   : dailyTaskManager.GetDailyTask(playerId);
}

void InstallRunTasks() {
  match::ProcessManager::runTasksFactory = [](match::ProcessManager&) { return std::make_unique<RunTasks>(); };
}

}  // namespace battle::tasks
