/*
 * Copies slices of a package's parallel card and weight lists into one result, where entry i of
 * both lists belongs together. CutToGrades finds each slice, AppendCardRange checks and copies it,
 * and both report bad data through Fail. A grade named twice contributes its cards twice.
 */
#include "config/cards/CardPackageGrades.h"

#include <stdexcept>

namespace config {

namespace {

[[noreturn]] void Fail(const CardPackageConfigRow& row, const std::string& what) {
  throw std::out_of_range("CardPackageConfig " + row.ID + ": " + what);
}

void AppendCardRange(const CardPackageConfigRow& row, size_t from, size_t to, GradedCards& out) {
  const size_t cards = row.CardConfig ? row.CardConfig->size() : 0;
  const size_t weights = row.Probability ? row.Probability->size() : 0;
  // An absent list counts as length 0, so only an empty range passes.
  if (to > cards || to > weights) {
    Fail(row, "grade ends at " + std::to_string(to) + " past the cards or weights");
  }
  for (size_t i = from; i < to; ++i) {
    out.cards.push_back((*row.CardConfig)[i]);
    out.weights.push_back((*row.Probability)[i]);
  }
}

}  // namespace

GradedCards CutToGrades(const CardPackageConfigRow& row, const ConfigList<int32_t>& grades) {
  GradedCards out;
  if (!grades || grades->empty()) {
    const size_t cards = row.CardConfig ? row.CardConfig->size() : 0;
    AppendCardRange(row, 0, cards, out);
    return out;
  }
  const size_t bounds = row.GradeOfCard ? row.GradeOfCard->size() : 0;
  for (const int32_t grade : *grades) {
    if (grade < 0 || static_cast<size_t>(grade) >= bounds) {
      Fail(row, "no boundary for grade " + std::to_string(grade));
    }
    // With boundaries {3, 5, 9}, grade 1 covers positions 3 and 4.
    const int32_t end = (*row.GradeOfCard)[static_cast<size_t>(grade)];
    const int32_t begin = grade == 0 ? 0 : (*row.GradeOfCard)[static_cast<size_t>(grade) - 1];
    // Must run before the casts to size_t, which would turn a negative bound into a huge position.
    if (begin < 0 || end < begin) Fail(row, "grade " + std::to_string(grade) + " has falling bounds");
    AppendCardRange(row, static_cast<size_t>(begin), static_cast<size_t>(end), out);
  }
  return out;
}

}  // namespace config
