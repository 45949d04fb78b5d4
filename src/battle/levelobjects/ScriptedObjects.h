#pragma once
// Small scripted objects of a level, each acting in the synced callbacks:
// - SimpleMove: a platform or prop moving along the way points of its "MovePos" children;
// - DelayTrigger: activates its objects after a delay (announcing the countdown when one of
//   them is the level exit) and leaves the simulation at once;
// - ShopTriggerController: rolls at the level's start which shop the level offers, wakes the
//   matching shopkeepers and hands the goods to the shop's stands.
//
// Synced activation: the object is made active, registered as a deactivated object and joined to
// the simulation on the next pass of the simulation timers.

#include <string>
#include <vector>

#include "battle/level/WayPointMove.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace battle::level {

class BaseTrigger;

// Makes a deactivated level object join the simulation.
void SyncedActivate(engine::GameObject& object);

class SimpleMove final : public sim::TandemBehaviour {
public:
    static void DescribeFields(engine::FieldList<SimpleMove>& f);
    bool isLoop = false;
    int delayTimeMs = 0;  // wait before each leg to the first point
    WayPointMove path;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;

private:
    bool read_ = false;
};

class DelayTrigger final : public sim::TandemBehaviour {
public:
    static constexpr const char* kFindWarpGateEvent = "GameEventOnDelayTriggerFindWarpGate";
    static void DescribeFields(engine::FieldList<DelayTrigger>& f);
    std::vector<engine::Ref<engine::GameObject>> objectArray;
    int delayTimeMs = 0;

    void OnSyncedStart() override;
};

class ShopTriggerController final : public sim::TandemBehaviour {
public:
    static constexpr const char* kNotConfigured = " 没有配置";
    static void DescribeFields(engine::FieldList<ShopTriggerController>& f);
    std::vector<engine::Ref<BaseTrigger>> shopTriggerList;
    std::vector<engine::Ref<engine::GameObject>> npcList;
    std::vector<engine::Ref<engine::GameObject>> emptyActiveNPCList;
    std::string shopRandomConfig;

    void OnSyncedStart() override;
};

}  // namespace battle::level
