// Price reductions: fixed rows one by one, then the shares summed, never below 1.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "config/combat/CheapPrice.h"

namespace config {
namespace {

// One reduction in a test case. Whether it is a fixed amount or a share in thousandths depends on
// the PriceCase list that holds it.
struct Cut {
  std::optional<std::vector<int32_t>> kinds;  // none: every kind
  int32_t reduceNum;
};

// Type stays null when the cut names no kinds, which is the form that applies to every kind. The
// rows go straight to ReduceNum without a table, so their repeated IDs do no harm.
CheapConfig::RowPtr MakeRow(const Cut& cut, bool share) {
  auto row = std::make_shared<CheapConfigRow>();
  row->ID = share ? "share" : "fixed";
  if (cut.kinds) row->Type = MakeConfigList(*cut.kinds);
  row->ReduceType = share ? 1 : 0;
  row->ReduceNum = cut.reduceNum;
  return row;
}

struct PriceCase {
  // Doubles as the generated test name, so it must be unique and may hold only letters, digits and
  // underscores.
  const char* name;
  int32_t type;
  int32_t baseNum;
  std::vector<Cut> fixed;
  std::vector<Cut> shares;
  // Kept apart from shares because an empty list with this flag set still runs the share
  // multiplication, as the 32-bit wrap case needs.
  bool hasShareList;
  CheapPrice expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class ReduceNumCases : public ::testing::TestWithParam<PriceCase> {};

TEST_P(ReduceNumCases, PriceAndTotals) {
  const PriceCase& c = GetParam();
  std::vector<CheapConfig::RowPtr> fixed, shares;
  for (const Cut& cut : c.fixed) fixed.push_back(MakeRow(cut, false));
  for (const Cut& cut : c.shares) shares.push_back(MakeRow(cut, true));
  // Fixed and share rows go in as separate lists, since the fixed amounts must come off before the
  // summed share is applied.
  const CheapPrice result = ReduceNum(c.type, c.baseNum, fixed, shares, c.hasShareList);
  // The totals are checked beside the price because a price clamped to 1 hides how much was taken
  // off: a fixed cut of 15 from 10 gives price 1 but a total of 15.
  EXPECT_EQ(result.price, c.expected.price);
  EXPECT_EQ(result.cheap0Total, c.expected.cheap0Total);
  EXPECT_EQ(result.cheap1Total, c.expected.cheap1Total);
}

const auto kAll = std::nullopt;

// Expected values read price, fixed total, share total. FixedThenShare: 50 - 5 - 5 = 40, then 40 *
// 800 / 1000 = 32; taking the share first would give 30. ShareTruncates: 15 * 700 / 1000 = 10.5,
// cut to 10. Shares of 100 and 200 sum to 300, so 100 becomes 70, where compounding would give 72.
// Once the fixed cuts reach 1 the shares are skipped and their total stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cheap, ReduceNumCases,
    ::testing::Values(
        PriceCase{"FixedThenShare", 0, 50, {{kAll, 5}, {kAll, 5}}, {{kAll, 200}}, true, {32, 10, 200}},
        PriceCase{"ShareTruncates", 1, 15, {}, {{kAll, 300}}, true, {10, 0, 300}},
        PriceCase{"SharesAddUpInsteadOfCompounding", 0, 100, {}, {{kAll, 100}, {kAll, 200}}, true, {70, 0, 300}},
        PriceCase{"FixedToOneSkipsShares", 0, 10, {{kAll, 9}}, {{kAll, 500}}, true, {1, 9, 0}},
        PriceCase{"FixedBelowOneGivesOne", 0, 10, {{kAll, 15}}, {}, true, {1, 15, 0}},
        PriceCase{"ZeroBaseGivesOne", 0, 0, {}, {}, false, {1, 0, 0}},
        PriceCase{"NegativeBaseGivesOne", 0, -5, {}, {}, false, {1, 0, 0}},
        PriceCase{"SharesOfAThousandGiveOne", 0, 40, {}, {{kAll, 600}, {kAll, 400}}, true, {1, 0, 1000}},
        PriceCase{"SharesAboveAThousandGiveOne", 0, 40, {}, {{kAll, 1200}}, true, {1, 0, 1200}},
        PriceCase{"NegativeFixedRaises", 0, 50, {{kAll, -10}}, {}, false, {60, -10, 0}},
        PriceCase{"NegativeShareRaises", 0, 50, {}, {{kAll, -200}}, true, {60, 0, -200}},
        PriceCase{"KindNotListedContributesNothing", 1, 50, {{std::vector{0}, 5}}, {{std::vector{0}, 200}}, true,
                  {50, 0, 0}},
        PriceCase{"ListWithBothShopKinds", 1, 50, {{std::vector{0, 1}, 5}}, {{std::vector{0, 1}, 200}}, true,
                  {36, 5, 200}},
        PriceCase{"NoListAppliesToAnyKind", 17, 50, {{kAll, 5}}, {}, false, {45, 5, 0}},
        PriceCase{"NoShareListSkipsShares", 0, 50, {}, {}, false, {50, 0, 0}},
        // The share product is a 32-bit one: 1000 * 3000000 wraps around to a negative price.
        PriceCase{"ShareProductWrapsAt32Bits", 0, 3000000, {}, {}, true, {1, 0, 0}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CheapRows, KindsAndReductionTypes) {
  auto row = std::make_shared<CheapConfigRow>();
  // A row without a Type list accepts any kind, even a negative one. Once a list is set, only its
  // members match.
  EXPECT_TRUE(CheapAppliesTo(*row, 0));
  EXPECT_TRUE(CheapAppliesTo(*row, -3));
  row->Type = MakeConfigList<int32_t>({0, 1});
  EXPECT_TRUE(CheapAppliesTo(*row, 1));
  EXPECT_FALSE(CheapAppliesTo(*row, 2));
  EXPECT_TRUE(IsFixedReduction(*row));
  // Only ReduceType 0 counts as fixed. Testing 2 and -1 shows that the rule is equality with 0,
  // not a comparison with 1 or a sign test.
  row->ReduceType = 2;
  EXPECT_FALSE(IsFixedReduction(*row));
  row->ReduceType = -1;
  EXPECT_FALSE(IsFixedReduction(*row));
}

}  // namespace
}  // namespace config
