/*
 * Starts a counter for a new use, with limit 0 stored as the largest int so CanInstantiate needs
 * no special case.
 */
#include "battle/characters/CheckNumLimitHelper.h"

namespace battle {

void CheckNumLimitHelper::Init(int limit, sim::IAddTrackingObj* owner, std::string memberName, int useIndex) {
    curLimitNum = 0;
    limitNum = limit == 0 ? std::numeric_limits<int>::max() : limit;
    index = useIndex;
    parent = owner;
    inParentValueName = std::move(memberName);
}

}  // namespace battle
