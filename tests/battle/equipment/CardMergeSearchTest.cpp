// The set-recipe search against the exhaustive walk over every choice of n cards it replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "battle/equipment/CardMergeSearch.h"

namespace battle::equipment {
namespace {

// The former search: every choice of n usable positions in lexicographic order, the first whose
// id set equals the recipe's.
std::optional<std::vector<int>> ExhaustiveChoice(const std::vector<std::string>& ids, const std::set<std::string>& wanted,
                                                 int n) {
    if (n <= 0) return std::nullopt;
    std::vector<int> usable;
    for (std::size_t p = 0; p < ids.size(); ++p) {
        if (wanted.contains(ids[p])) usable.push_back(static_cast<int>(p));
    }
    if (static_cast<int>(usable.size()) < n) return std::nullopt;
    std::vector<int> choice;
    std::optional<std::vector<int>> found;
    const std::function<void(std::size_t)> walk = [&](std::size_t from) {
        if (found) return;
        if (static_cast<int>(choice.size()) == n) {
            std::set<std::string> seen;
            for (const int p : choice) seen.insert(ids[static_cast<std::size_t>(p)]);
            if (seen == wanted) found = choice;
            return;
        }
        const std::size_t need = static_cast<std::size_t>(n) - choice.size();
        for (std::size_t u = from; u + need <= usable.size() && !found; ++u) {
            choice.push_back(usable[u]);
            walk(u + 1);
            choice.pop_back();
        }
    };
    walk(0);
    return found;
}

TEST(CardMergeSearch, SameChoiceAsTheExhaustiveWalkOnEverySmallPool) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    int matches = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> ids(next(11));
        for (auto& id : ids) id = names[next(4)];
        std::set<std::string> wanted;
        for (std::uint32_t k = 1 + next(3); k > 0; --k) wanted.insert(names[next(4)]);
        const int n = static_cast<int>(next(7));
        const auto expected = ExhaustiveChoice(ids, wanted, n);
        if (expected) ++matches;
        ASSERT_EQ(FirstSetChoice(ids, wanted, n), expected) << "round " << round;
    }
    EXPECT_GT(matches, 500);  // the table exercises matches, not only refusals
}

// Regression: 24 cards with a match only at the very end made the old walk try millions of
// choices inside the tick.
TEST(CardMergeSearch, ALargePoolWithTheMatchAtItsEndIsFound) {
    std::vector<std::string> ids(23, "a");
    ids.push_back("b");
    const auto choice = FirstSetChoice(ids, {"a", "b"}, 12);
    ASSERT_TRUE(choice.has_value());
    std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 23};
    EXPECT_EQ(*choice, expected);
    EXPECT_FALSE(FirstSetChoice(std::vector<std::string>(24, "a"), {"a", "b"}, 12).has_value());
}

}  // namespace
}  // namespace battle::equipment
