/*
 * Picks entries by weight, either one by thousandths or several distinct ones without putting any
 * back. Both walk the weights in order, taking each passed weight off the drawn value until one
 * exceeds what is left. The draw function comes from the caller, and how many times it is called
 * depends on the early exits, so moving one of them changes the stream for whatever draws next.
 */
#include "config/items/WeightedPick.h"

#include <algorithm>
#include <cstdint>

namespace config {

int SimulatedRange(int min, int max, sim::RandomSeedType stream) {
  return sim::TDRandom::Range(min, max, stream);
}

std::optional<size_t> WalkWeights(std::span<const int> weights, int value) {
  int64_t left = value;
  for (size_t i = 0; i < weights.size(); ++i) {
    // With weights 200, 300 and value 250, entry 0 leaves 50, which is below 300, so entry 1 is
    // picked. A weight of 0 is never picked by a value of 0 or more.
    if (left < weights[i]) return i;
    left -= weights[i];
  }
  return std::nullopt;
}

size_t PickThousandths(std::span<const int> weights, sim::RandomSeedType stream, const StreamRange& range) {
  // Returns before drawing, so an empty list uses nothing from the stream.
  if (weights.empty()) return 0;
  return WalkWeights(weights, range(0, 1000, stream)).value_or(0);
}

size_t ThousandthsReach(std::span<const int> weights) {
  // Entry i takes the draws in [max(0, highest end before it), min(1000, its own end)), the
  // ends being running sums; negative weights make the sums fall back, so the highest is kept.
  if (weights.empty()) return 1;
  size_t reached = 0;
  bool zeroReached = false;
  int64_t end = 0;
  int64_t highest = 0;
  for (size_t i = 0; i < weights.size() && highest < 1000; ++i) {
    end += weights[i];
    if (std::min<int64_t>(end, 1000) > highest) {
      ++reached;
      if (i == 0) zeroReached = true;
      highest = end;
    }
  }
  // Draws past the highest end fall back to entry 0, which counts once. Weights 0, 400 reach two
  // entries: entry 1 by draws 0 to 399, entry 0 by 400 to 999.
  if (highest < 1000 && !zeroReached) ++reached;
  return reached;
}

std::vector<size_t> DrawDistinct(std::span<const int> weights, int count, int total,
                                 sim::RandomSeedType stream, const StreamRange& range, DrawMiss miss) {
  std::vector<size_t> drawn;
  DrawDistinctInto(drawn, weights, count, total, stream, range, miss);
  return drawn;
}

void DrawDistinctInto(std::vector<size_t>& drawn, std::span<const int> weights, int count, int total,
                      sim::RandomSeedType stream, const StreamRange& range, DrawMiss miss) {
  drawn.clear();
  drawn.reserve(static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(weights.size()))));
  int64_t remaining = total;
  for (int n = 0; n < count; ++n) {
    // Tested before the draw, so an exhausted total uses no random number.
    if (remaining <= 0) break;
    int64_t left = range(0, static_cast<int>(remaining), stream);
    std::optional<size_t> pick;
    for (size_t i = 0; i < weights.size(); ++i) {
      if (std::find(drawn.begin(), drawn.end(), i) != drawn.end()) continue;  // a few picks: no list of its own
      if (left < weights[i]) {
        pick = i;
        break;
      }
      left -= weights[i];
    }
    if (!pick) {
      if (miss == DrawMiss::EndsThePicks) break;
      // The draw is spent and counts towards count, but remaining stays as it was.
      continue;
    }
    // Keeps the next range in step with the entries still walked. From weights 300, 500, 200 and
    // total 1000, a draw of 350 picks entry 1; the next draw is below 500 and walks entries 0 and
    // 2.
    remaining -= weights[*pick];
    drawn.push_back(*pick);
  }
}

int SumWeights(std::span<const int> weights) {
  uint32_t sum = 0;
  // Added as unsigned because signed overflow is undefined in C++.
  for (const int w : weights) sum += static_cast<uint32_t>(w);
  return static_cast<int>(sum);
}

}  // namespace config
