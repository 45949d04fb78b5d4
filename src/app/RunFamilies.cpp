/*
 * Sums the run's counters and turns them into the summary's text lines.
 */
#include "app/RunFamilies.h"

namespace app {

// Fields are added one by one, so a counter added to the struct but not here would keep only the
// left side's value in a sum.
RunFamilies& RunFamilies::operator+=(const RunFamilies& o) {
    rewards += o.rewards;
    rewardsChosen += o.rewardsChosen;
    drops += o.drops;
    bottles += o.bottles;
    switches += o.switches;
    trapsMoved += o.trapsMoved;
    setPieces += o.setPieces;
    plates += o.plates;
    spawned += o.spawned;
    bigSpawned += o.bigSpawned;
    spawnsTurned += o.spawnsTurned;
    spawnCamps += o.spawnCamps;
    preloaded += o.preloaded;
    talks += o.talks;
    purchases += o.purchases;
    deadMarkers += o.deadMarkers;
    markersReturned += o.markersReturned;
    rescues += o.rescues;
    templateRows += o.templateRows;
    return *this;
}

// Zeros are printed too, so the five lines appear even when nothing happened: 2 talks and 1
// purchase give "family talk talks 2 purchases 1", and an idle run gives the same line with 0 and
// 0.
std::vector<std::string> RunFamilies::Lines() const {
    const auto n = [](int v) { return std::to_string(v); };
    return {
        "family level rewards " + n(rewards) + " drops " + n(drops) + " chosen " + n(rewardsChosen) + " bottles " + n(bottles),
        "family objects switches " + n(switches) + " traps " + n(trapsMoved) + " setpieces " + n(setPieces) + " plates " + n(plates),
        "family spawns made " + n(spawned) + " big " + n(bigSpawned) + " turned " + n(spawnsTurned) + " camps " + n(spawnCamps) +
            " preloaded " + n(preloaded),
        "family talk talks " + n(talks) + " purchases " + n(purchases),
        "family characters markers " + n(deadMarkers) + " returned " + n(markersReturned) + " rescues " + n(rescues) + " rows " + n(templateRows),
    };
}

}  // namespace app
