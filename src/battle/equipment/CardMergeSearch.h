#pragma once
// The choice a set recipe merges: among the pool's cards, the first choice of n positions
// (increasing, in lexicographic order, the last varying fastest) whose set of ids equals the
// recipe's. Found position by position, each the smallest one that still leaves a match to
// complete, so the work grows with the pool times n, not with every choice of n cards.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace battle::equipment {

// Positions into ids; none when no choice of n matches (also for n <= 0 or an empty set).
std::optional<std::vector<int>> FirstSetChoice(std::span<const std::string> ids, const std::set<std::string>& wanted,
                                               int n);

}  // namespace battle::equipment
