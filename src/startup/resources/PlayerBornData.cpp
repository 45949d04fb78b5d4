#include "startup/resources/PlayerBornData.h"

#include "core/utils/UtilsRandom.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TandemStateFrame.h"

namespace resources {

void PlayerBornData::Start() {
    sim::TandemManager* tm = sim::TandemManager::Instance();
    // A restored room state already carries the birth points.
    if (!tm || sim::TandemStateFrame::isStateFrame.load()) return;
    // The event holds one handler: chain after whatever is there. A destroyed component reads
    // null through its Ref and does nothing.
    engine::Ref<PlayerBornData> self(this);
    tm->onGameStarted = [previous = tm->onGameStarted, self] {
        if (previous) previous();
        if (PlayerBornData* p = self.Get()) p->OnGameStart();
    };
}

void PlayerBornData::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void PlayerBornData::OnGameStart() {
    engine::GameObject* group = &GetGameObject();
    if (!probabilityList.empty()) {
        const int index = core::Utils::CalculateProbability(probabilityList, 1000);
        if (index >= 0 && static_cast<std::size_t>(index) < group->ChildCount()) group = &group->Child(static_cast<std::size_t>(index));
    }
    posDataArray.clear();
    std::vector<sim::TDVector2> positions;
    for (engine::GameObject* point : group->Children()) {
        if (auto* follow = point->GetComponent<sim::TDFollowTransform2D>()) {
            posDataArray.emplace_back(follow);
            positions.push_back(follow->position());
        }
    }
    sim::TDTransform2D::RightPostion = positions;
}

}  // namespace resources
