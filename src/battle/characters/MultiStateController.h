#pragma once
// Stacked timed states of one kind (a character's warning states): every record lasts until
// its end time on the simulation clock; the current state is the largest active one, or the
// default when none is active.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/collections/StateTracker.h"
#include "sim/collections/TrackableList.h"
#include "sim/math/FP.h"

namespace battle {

struct StateData {
    int index = 0;
    int state = 0;
    sim::FP timeToNormal;
    // "{number}_{state}_{end time}"
    [[nodiscard]] std::string ToString() const;
};

class MultiStateController final : public sim::IAddTrackingObj {
public:
    MultiStateController(sim::IAddTrackingObj* parent_, std::string inParentValueName_);

    sim::TrackableList<StateData> stateDataList;
    int defaultState = 0;
    int index = 0;
    int curState = 0;

    void Init(int defaultState_);
    void AddTracking();
    // Returns the record's number.
    int AddState(int state, sim::FP lastTime);
    // Removes the records whose end time has come, last to first.
    void Update();
    void RemoveData(std::size_t position);
    // -1 or a number no longer present: nothing.
    void RemoveStateIndex(int number);
    void RefreshState();
    void ResetObj();
};

}  // namespace battle
