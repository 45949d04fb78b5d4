#pragma once
// The match process's task counters: both managers of one level, made by the factory that
// InstallRunTasks puts into ProcessManager::runTasksFactory.

#include <memory>

#include "battle/match/ProcessManager.h"
#include "battle/tasks/DailyTaskManager.h"

namespace battle::tasks {

class RunTasks final : public match::IRunTasks {
 public:
  // Makes and starts the daily manager, then the achievement manager.
  explicit RunTasks(TaskWorld* world = nullptr);
  void Destroy() override;
  [[nodiscard]] std::vector<std::shared_ptr<net::C2S_DailyTask>> Report(match::CustomSerializeName family,
                                                                      int playerId) override;

  DailyTaskManager dailyTaskManager;
  AchievementTaskManager achievementTaskManager;

 private:
  bool destroyed_ = false;
};

// Every later level start of a run makes its counters through RunTasks.
void InstallRunTasks();

}  // namespace battle::tasks
