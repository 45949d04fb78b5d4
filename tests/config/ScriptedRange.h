#pragma once
// A draw function for the table rules that returns scripted values and records every draw
// (bounds and stream), so tests check both the outcome and the draws a peer would make.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "config/items/WeightedPick.h"

namespace config::test {

struct Draw {
  int min = 0;
  int max = 0;
  sim::RandomSeedType stream = sim::RandomSeedType::Normal;
  bool operator==(const Draw&) const = default;
};

class ScriptedRange {
 public:
  explicit ScriptedRange(std::vector<int> values) : values_(values.begin(), values.end()) {}

  StreamRange Function() {
    return [this](int min, int max, sim::RandomSeedType stream) {
      draws.push_back({min, max, stream});
      if (values_.empty()) {
        ADD_FAILURE() << "unscripted draw in [" << min << ", " << max << ")";
        return min;
      }
      const int value = values_.front();
      values_.pop_front();
      EXPECT_GE(value, min);
      EXPECT_LT(value, max);
      return value;
    };
  }

  bool Exhausted() const { return values_.empty(); }

  std::vector<Draw> draws;

 private:
  std::deque<int> values_;
};

}  // namespace config::test
