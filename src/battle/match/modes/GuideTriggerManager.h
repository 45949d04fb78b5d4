#pragma once
// The beginner guide's trigger manager: tells the guide overlay about its triggers, logs two
// analytics events and ends the guide levels its own way (back to the lobby, or on to the
// guide's second stage with the player's state carried).

#include "battle/level/TriggerManager.h"

namespace match {

class GuideTriggerManager : public battle::level::TriggerManager {
public:
    static constexpr const char* kStage1 = "BeginnerGuideStage1";
    static constexpr const char* kStage2 = "BeginnerGuideStage2";
    static constexpr const char* kPrologue = "prologueMap_001";
    static constexpr int kGuideProcessEvent = 40005;
    static constexpr int kPrologueEvent = 40007;
    static constexpr int kChangeSceneDelayMs = 1200;

    void RegisterTrigger(battle::level::BaseTrigger& trigger) override;
    void Trigger(battle::level::BaseTrigger& trigger, battle::PropertyHolder& holder) override;
    void ChangeScene(battle::level::BaseTrigger* trigger, battle::level::ChangeSceneType type) override;
    void MasterClientChangeToNextScene(bool isCheckShowNotification) override;

private:
    void EndLevel();
};

}  // namespace match
