#pragma once
// The run's match log: the battle scene's usage counters, carried from level to level with the
// room's data, and the run's analytics events sent at the settlement. This is what the log reads
// of the run beyond its counters: the settlement the match process built, the room's shared
// data, the lockstep's players and the room client's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/log/SaveLogDataManager.h"
#include "platform/log/HookInstall.h"

namespace engine {
class GameObject;
}

namespace app {

class RunMatchLog final : public match::MatchLogServices {
public:
    // The room client's view (empty functions: nothing known).
    std::function<std::string()> localUserId;
    std::function<std::string()> masterUserId;
    std::function<std::vector<std::string>()> roomUserIds;  // the player list's order
    // The user id of the room player with that id ("" when unknown).
    std::function<std::string(int)> userIdOf;
    // The account's current tower and deep-dark periods.
    std::function<int()> towerPeriod;
    std::function<int()> deepDarkPeriod;
    std::string appId;
    std::string sceneName;

    [[nodiscard]] std::shared_ptr<net::C2S_Count> Settlement() override;
    [[nodiscard]] match::MatchLogFacts Facts(bool forcedQuit) override;
    [[nodiscard]] int PlayerCount() override;
};

// Puts the match log on the battle's manager object; services: what it reads (not owned; the
// defaults when null), installed for the life of the battle's hook scope.
void AddMatchLog(engine::GameObject& managerObject, match::MatchLogServices* services, engine::HookScope& scope);

// The end of the run after its settlement went out: the match log sends the run's events. A run
// lost to a game over had them sent by the match process already.
void RaiseRunFinished();

}  // namespace app
