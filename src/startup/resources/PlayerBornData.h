#pragma once
// The players' birth points of a scene. At game start one group of points is picked by the
// per-mille weights of probabilityList (a draw on the simulation's Normal stream), or the
// component's own children serve when the list is empty; the points' simulated positions, in
// child order, become the birth positions of the simulated transforms.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"

namespace sim {
class TDFollowTransform2D;
}

namespace resources {

class PlayerBornData : public engine::Behaviour {
public:
    static PlayerBornData* Instance() { return instance_; }

    std::vector<int> probabilityList;
    std::vector<engine::Ref<sim::TDFollowTransform2D>> posDataArray;

    // Run by the lockstep's game-started event (subscribed when the scene starts).
    void OnGameStart();

    static void DescribeFields(engine::FieldList<PlayerBornData>& f) { f.Add("probabilityList", &PlayerBornData::probabilityList); }

protected:
    void Awake() override { instance_ = this; }
    void Start() override;
    void OnDestroy() override;

private:
    static inline PlayerBornData* instance_ = nullptr;
};

}  // namespace resources
