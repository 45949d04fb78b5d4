#pragma once
// A card package's cards cut down to grades. GradeOfCard entry g is where grade g ends
// (exclusive): grade 0 is positions 0 to entry 0, grade g positions entry g-1 to entry g.

#include <span>
#include <string>
#include <vector>

#include "config/tables/CardPackageConfig.h"

namespace config {

struct GradedCards {
  std::vector<std::string> cards;
  std::vector<int> weights;
};

// The cards and weights of the named grades, grade by grade in the order given; without grades
// (none or an empty list) the whole package. A grade the row has no boundary for, or a boundary
// past the end of CardConfig or Probability, is a data error (std::out_of_range naming the row).
GradedCards CutToGrades(const CardPackageConfigRow& row, const ConfigList<int32_t>& grades);

}  // namespace config
