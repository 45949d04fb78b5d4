/*
 * Keeps the timed records and the largest state among them. AddState can only raise curState,
 * while lowering it needs the full rescan in RefreshState, which RemoveData triggers when the
 * removed state equals curState. Update and RemoveStateIndex both remove through RemoveData.
 */
#include "battle/characters/MultiStateController.h"

#include <algorithm>

#include "sim/lockstep/TandemManager.h"

namespace battle {

std::string StateData::ToString() const {
    return std::to_string(index) + "_" + std::to_string(state) + "_" + timeToNormal.ToString();
}

MultiStateController::MultiStateController(sim::IAddTrackingObj* parent_, std::string inParentValueName_) {
    parent = parent_;
    inParentValueName = std::move(inParentValueName_);
}

void MultiStateController::Init(int defaultState_) {
    defaultState = defaultState_;
    curState = defaultState_;
}

void MultiStateController::AddTracking() { sim::StateTracker::AddTracking(this); }

// With default 0, adding state 2 and then 1 leaves curState at 2; when the 2 ends, the rescan
// gives 1. Numbers count up from 0, which leaves -1 free to mean no record.
int MultiStateController::AddState(int state, sim::FP lastTime) {
    curState = std::max(curState, state);
    StateData data;
    data.index = index++;
    data.state = state;
    data.timeToNormal = sim::TandemManager::Time() + lastTime;
    stateDataList.push_back(data);
    return data.index;
}

void MultiStateController::Update() {
    const sim::FP now = sim::TandemManager::Time();
    // Going backwards matters: erasing position i shifts just the later records, which have
    // already been checked.
    for (std::size_t i = stateDataList.size(); i-- > 0;) {
        if (now >= stateDataList[i].timeToNormal) RemoveData(i);
    }
}

void MultiStateController::RemoveData(std::size_t position) {
    const int state = stateDataList[position].state;
    stateDataList.erase(stateDataList.begin() + static_cast<std::ptrdiff_t>(position));
    if (curState == state) RefreshState();
}

void MultiStateController::RemoveStateIndex(int number) {
    if (number == -1) return;
    for (std::size_t i = 0; i < stateDataList.size(); ++i) {
        if (stateDataList[i].index == number) {
            RemoveData(i);
            return;
        }
    }
}

void MultiStateController::RefreshState() {
    curState = defaultState;
    for (const StateData& d : stateDataList) curState = std::max(curState, d.state);
}

void MultiStateController::ResetObj() { stateDataList.clear(); }

}  // namespace battle
