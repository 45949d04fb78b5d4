#pragma once
// The weighted picks of the loot and reward tables, and the draw function they take.
//
// Every simulated draw names its random stream: the rules take a StreamRange, which is
// sim::TDRandom::Range in the game and a scripted source in tests, so the number and order of
// draws (part of the lockstep contract) can be checked.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "sim/math/TDRandom.h"

namespace config {

// (min, max, stream) -> a value in [min, max) drawn from that stream.
using StreamRange = std::function<int(int min, int max, sim::RandomSeedType stream)>;

// sim::TDRandom::Range: the game's draw function.
int SimulatedRange(int min, int max, sim::RandomSeedType stream);

// The entry where value falls in the running sum of the weights: walking in order, the first
// entry whose weight exceeds what is left of value. None when value is at or past the total.
std::optional<size_t> WalkWeights(std::span<const int> weights, int value);

// A pick by thousandths: one draw in 0 to 999 on the stream; past the weights, entry 0 (weights
// that add up to less than 1000 leave the rest to the first entry). No weights: entry 0.
size_t PickThousandths(std::span<const int> weights, sim::RandomSeedType stream, const StreamRange& range);

// How many distinct entries PickThousandths can give for these weights (at most 1000, at least
// 1): an entry counts when some draw in 0 to 999 reaches it, entry 0 also when a draw falls past
// the weights.
size_t ThousandthsReach(std::span<const int> weights);

// What a draw that falls past the weights not drawn yet does.
enum class DrawMiss { EndsThePicks, PicksNothing };

// Up to count distinct entries in draw order. Each draw is in [0, remaining), remaining starting
// at total and losing the weight of every entry drawn; it walks the entries not drawn yet. An
// empty range ends the picks early; a draw that falls past the entries ends them too, or with
// PicksNothing only that draw gives nothing and the next one follows (nothing is invented).
std::vector<size_t> DrawDistinct(std::span<const int> weights, int count, int total,
                                 sim::RandomSeedType stream, const StreamRange& range,
                                 DrawMiss miss = DrawMiss::EndsThePicks);
// The same into `drawn` (emptied first), its storage kept by the caller.
void DrawDistinctInto(std::vector<size_t>& drawn, std::span<const int> weights, int count, int total,
                      sim::RandomSeedType stream, const StreamRange& range, DrawMiss miss = DrawMiss::EndsThePicks);

// The sum of the weights, in 32-bit wrap-around like the game's int arithmetic.
int SumWeights(std::span<const int> weights);

}  // namespace config
