#pragma once
// Limits how many objects one skill or spawn point keeps alive at once. The synced
// instantiation asks CanInstantiate, counts the new object with AddLimitNum and remembers the
// counter's index; when the object goes, it lowers the count only while the counter still
// carries that index (a counter set up anew meanwhile belongs to a new use).

#include <limits>
#include <string>

#include "sim/collections/StateTracker.h"

namespace battle {

class CheckNumLimitHelper final : public sim::IAddTrackingObj {
public:
    int index = 0;
    int limitNum = std::numeric_limits<int>::max();
    int curLimitNum = 0;

    // limit 0 means no limit. useIndex: the match's next running number.
    void Init(int limit, sim::IAddTrackingObj* owner, std::string memberName, int useIndex);
    void AddTracking() { sim::StateTracker::AddTracking(this); }
    void ChangeStateAttackObj(sim::IAddTrackingObj* owner) {
        parent = owner;
        sim::StateTracker::ChangeStateAttackObj(this);
    }
    [[nodiscard]] bool CanInstantiate() const { return curLimitNum < limitNum; }
    void AddLimitNum() { ++curLimitNum; }
    void ReduceLimitNum() { --curLimitNum; }
    // The return of an object counted under rememberedIndex.
    void ReduceLimitNumFor(int rememberedIndex) {
        if (rememberedIndex == index) ReduceLimitNum();
    }
};

}  // namespace battle
