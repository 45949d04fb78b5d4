#pragma once
// Utils: weighted random picks.
//
// Weight lists are config chances (thousandths, hundredths). int.MinValue in a list marks a
// removed entry: never picked, skipped by the walks. A max of -1 stands for the sum of the
// weights (as each member states). Unless a range function is passed, every draw comes from the
// simulation's random streams, so these are simulation code: same lists, same call order, same
// result on every peer. Sums and running values wrap at 32 bits as the game's int arithmetic does.

#include <cstddef>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "sim/math/TDRandom.h"
#include "sim/math/TDVector2.h"

namespace core::Utils {

inline constexpr int kRemovedWeight = -2147483647 - 1;  // int.MinValue

// (min, max) -> an int in [min, max).
using RangeFunc = std::function<int(int min, int max)>;
// TDRandom::Range(min, max, Normal): the default range function.
int RangeNormal(int min, int max);

// One draw in [0, max): the index where the draw falls in the running sum of the weights (removed
// entries skipped; max -1 is the sum of the entries that are not removed); 0 when it falls past
// them.
int CalculateProbability(std::span<const int> weights, int maxProbability, const RangeFunc& rangeFunc = nullptr);

// surelyNum > 0: up to surelyNum distinct indices in draw order, each pick removing its entry and
// its weight from max. surelyNum 0: one independent trial per entry, chance weight / max. max -1
// is the sum of every entry, removed ones included. resultList is cleared first.
void CalculateProbability(std::span<const int> weights, int surelyNum, std::vector<int>& resultList, int maxProbability,
                          const RangeFunc& rangeFunc = nullptr);

// Entry 0 means no pick; one of entries 1 to n-1 is chosen uniformly and accepted with chance
// weight / max (max -1: the sum of entries 1 to n-1). Two draws from BottleRandomCard: the
// acceptance roll first, then the candidate. std::out_of_range with fewer than two weights.
int DreamCalculateProbability(std::span<const int> weights, int maxProbability);

// Distinct picks as in CalculateProbability(surelyNum > 0), drawn from the given stream and
// appended to indexList (not cleared).
void SurelyRandom(int surelyNum, int randomMaxNum, std::span<const int> weights, std::vector<int>& indexList,
                  sim::RandomSeedType seedType);

// Forward Fisher-Yates: for every index i, j = rangeFunc(i, count); swap when j != i.
template <class List>
void RandomIndex(List& list, const RangeFunc& rangeFunc = nullptr) {
    const int count = static_cast<int>(list.size());
    for (int index = 0; index < count; ++index) {
        const int j = rangeFunc ? rangeFunc(index, count) : RangeNormal(index, count);
        if (j != index) {
            using std::swap;
            swap(list[static_cast<std::size_t>(index)], list[static_cast<std::size_t>(j)]);
        }
    }
}

// A point within randomRadius thousandths of the origin: whole degrees 0 to 360 drawn first,
// then the length in thousandths, both from the Normal stream; radius 0 draws nothing.
sim::TDVector2 GetRandomOffset(int randomRadius);

}  // namespace core::Utils
