/*
 * Turns integer weights into indices by taking one draw and subtracting weights from it until the
 * rest falls inside an entry. The single pick walks the caller's list directly, while the
 * several-picks form and SurelyRandom share a helper that works on a copy and shrinks the range
 * after a hit. Because draws advance shared random streams, the number and order of draws are part
 * of the result: adding, dropping or swapping one changes what later callers get.
 */
#include "core/utils/UtilsRandom.h"

#include <cstdint>
#include <stdexcept>

#include "core/utils/UtilsMath.h"

namespace core::Utils {
namespace {
// Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic, which wraps,
// and is then converted back.
int WrapAdd(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
int WrapSub(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }

// Repeated distinct picks over a copy of the weights; shared by the several-picks form and
// SurelyRandom.
template <class Draw>
void DistinctPicks(std::span<const int> weights, int surelyNum, int max, std::vector<int>& out, Draw&& draw) {
    // Picked entries are overwritten with the removed mark, so the work is done on a copy and the
    // caller's list stays as it was.
    std::vector<int> copy(weights.begin(), weights.end());
    for (int round = 0; round < surelyNum; ++round) {
        // A draw that falls past every remaining weight adds no index and leaves max alone, but
        // the round is spent, so fewer than surelyNum indices may come out.
        int r = draw(max);
        for (std::size_t i = 0; i < copy.size(); ++i) {
            const int w = copy[i];
            if (w == kRemovedWeight) continue;
            // With weights 200, 300, 500 and a draw of 350, entry 0 leaves 150, which is below
            // 300, so index 1 is picked and the next round draws below 700.
            if (r < w) {
                out.push_back(static_cast<int>(i));
                copy[i] = kRemovedWeight;
                max = WrapSub(max, w);
                break;
            }
            r = WrapSub(r, w);
        }
    }
}
}  // namespace

int RangeNormal(int min, int max) { return sim::TDRandom::Range(min, max, sim::RandomSeedType::Normal); }

int CalculateProbability(std::span<const int> weights, int maxProbability, const RangeFunc& rangeFunc) {
    if (maxProbability == -1) {
        maxProbability = 0;
        for (int w : weights) {
            if (w != kRemovedWeight) maxProbability = WrapAdd(maxProbability, w);
        }
    }
    int r = rangeFunc ? rangeFunc(0, maxProbability) : RangeNormal(0, maxProbability);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const int w = weights[i];
        if (w == kRemovedWeight) continue;
        if (r < w) return static_cast<int>(i);
        r = WrapSub(r, w);
    }
    return 0;
}

void CalculateProbability(std::span<const int> weights, int surelyNum, std::vector<int>& resultList, int maxProbability,
                          const RangeFunc& rangeFunc) {
    resultList.clear();
    const RangeFunc& range = rangeFunc;
    auto draw = [&](int min, int max) { return range ? range(min, max) : RangeNormal(min, max); };
    if (maxProbability == -1) {
        maxProbability = 0;
        for (int w : weights) maxProbability = WrapAdd(maxProbability, w);
    }
    if (surelyNum != 0) {
        DistinctPicks(weights, surelyNum, maxProbability, resultList, [&](int max) { return draw(0, max); });
        return;
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // The draw comes before the comparison, so a removed or zero entry still uses up one
        // value.
        if (draw(0, maxProbability) < weights[i]) resultList.push_back(static_cast<int>(i));
    }
}

int DreamCalculateProbability(std::span<const int> weights, int maxProbability) {
    const int n = static_cast<int>(weights.size());
    if (n < 2) throw std::out_of_range("DreamCalculateProbability needs at least two weights");
    if (maxProbability == -1) {
        maxProbability = 0;
        for (int i = 1; i < n; ++i) maxProbability = WrapAdd(maxProbability, weights[static_cast<std::size_t>(i)]);
    }
    const int r = sim::TDRandom::Range(0, maxProbability, sim::RandomSeedType::BottleRandomCard);
    const int i = sim::TDRandom::Range(1, n, sim::RandomSeedType::BottleRandomCard);
    // With weights 0, 30, 70 and a max of 100, a roll of 50 accepts candidate 2 but turns
    // candidate 1 into 0.
    return r < weights[static_cast<std::size_t>(i)] ? i : 0;
}

void SurelyRandom(int surelyNum, int randomMaxNum, std::span<const int> weights, std::vector<int>& indexList,
                  sim::RandomSeedType seedType) {
    DistinctPicks(weights, surelyNum, randomMaxNum, indexList,
                  [seedType](int max) { return sim::TDRandom::Range(0, max, seedType); });
}

sim::TDVector2 GetRandomOffset(int randomRadius) {
    if (randomRadius == 0) return sim::TDVector2::zero;
    const sim::FP angle(sim::TDRandom::Range(0, 361, sim::RandomSeedType::Normal));
    // The upper bound is exclusive, so one is added to let the length reach randomRadius itself.
    const sim::FP length = ToMilliFP(sim::TDRandom::Range(0, WrapAdd(randomRadius, 1), sim::RandomSeedType::Normal));
    return sim::TDVector2::RotateByOrigin(sim::TDVector2(length, sim::FP::Zero), angle);
}

}  // namespace core::Utils
