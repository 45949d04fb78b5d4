// Launcher lists read as written (ArrayType 0) or as value and count (ArrayType 1).
#include <gtest/gtest.h>

#include "config/combat/LauncherArrays.h"
#include "config/core/ConfigError.h"
#include "config/tables/LauncherConfig.h"

namespace config {
namespace {

using V = std::vector<int32_t>;

// Turns the thrown message into a return value so that tests can compare it directly. A call that
// does not throw gives "no error", which then shows up as a mismatch. Exceptions of other types
// pass through and fail the test.
std::string ExpandError(uint8_t arrayType, const ConfigList<int32_t>& list) {
  try {
    ExpandLauncherList(arrayType, list);
  } catch (const ConfigError& e) {
    return e.what();
  }
  return "no error";
}

TEST(LauncherArrays, RowListsExpandByArrayType) {
  // 500 ms and 15 degrees three times, against two steps of 15 and 0.3 degrees as written.
  LauncherConfig::LoadInstance(
      "Counted$1$Path$$0$0$0$1$0$500;3$150;3$0$Bullet$0$0$0$0$1000;2$100;1$0$0$0\n"
      "Written$0$Path$$0$0$0$1$0$500;3$150;3$0$Bullet$0$0$0$0$1000;2$100;1$0$0$0");
  // The second number is a count: 500;3 becomes three times 500. The start lengths expand to two
  // values and the delays to one, which is the single gap between them.
  const auto& counted = *LauncherConfig::Current().Get("Counted");
  EXPECT_EQ(ExpandLauncherList(counted.ArrayType, counted.RotateTime), (V{500, 500, 500}));
  EXPECT_EQ(ExpandLauncherList(counted.ArrayType, counted.RotateDegree), (V{150, 150, 150}));
  EXPECT_EQ(ExpandLauncherList(counted.ArrayType, counted.StartLength), (V{1000, 1000}));
  EXPECT_EQ(ExpandLauncherList(counted.ArrayType, counted.DelayTime), (V{100}));
  // The same cells under ArrayType 0 keep the second number as a value of its own, so the 3 stays
  // in the list.
  const auto& written = *LauncherConfig::Current().Get("Written");
  EXPECT_EQ(ExpandLauncherList(written.ArrayType, written.RotateTime), (V{500, 3}));
  EXPECT_EQ(ExpandLauncherList(written.ArrayType, written.RotateDegree), (V{150, 3}));
}

TEST(LauncherArrays, CountsAndEmptyLists) {
  EXPECT_EQ(ExpandLauncherList(1, MakeConfigList<int32_t>({7, 2, 99, 4})), (V{7, 7}));  // rest ignored
  // A count of 0 is valid and gives an empty list; only negative counts are errors.
  EXPECT_EQ(ExpandLauncherList(1, MakeConfigList<int32_t>({7, 0})), V{});
  // With ArrayType 0 a single value needs no count, and negative values pass through unchanged.
  EXPECT_EQ(ExpandLauncherList(0, MakeConfigList<int32_t>({-5})), (V{-5}));
  // A null or empty list gives an empty result even for types 2 and 255, which fail on filled
  // lists. A launcher without lists is therefore not rejected for its ArrayType.
  for (const uint8_t type : {0, 1, 2, 255}) {
    EXPECT_EQ(ExpandLauncherList(type, nullptr), V{}) << int{type};
    EXPECT_EQ(ExpandLauncherList(type, MakeConfigList<int32_t>({})), V{}) << int{type};
  }
}

TEST(LauncherArrays, BadArrayTypeOrCountFails) {
  EXPECT_EQ(ExpandError(2, MakeConfigList<int32_t>({500, 3})), "没有此arrayType 2");
  // 255 is a valid byte and loads into the table, so an unknown type is reported only when a
  // filled list is expanded.
  EXPECT_EQ(ExpandError(255, MakeConfigList<int32_t>({1})), "没有此arrayType 255");
  // A lone value under ArrayType 1 is an error rather than an implied count of 1.
  EXPECT_EQ(ExpandError(1, MakeConfigList<int32_t>({500})), "LauncherConfig ArrayType 1 list 500 has no count");
  EXPECT_EQ(ExpandError(1, MakeConfigList<int32_t>({500, -1})),
            "LauncherConfig ArrayType 1 list has a negative count -1");
}

// Regression: "100;2000000000" asked for 8 GB of one value.
TEST(LauncherArrays, CountAboveTheBoundFailsWithoutExpanding) {
  // The bound itself is allowed: a count of 10000 still expands in full.
  EXPECT_EQ(ExpandLauncherList(1, MakeConfigList<int32_t>({100, kMaxLauncherListLength})).size(),
            static_cast<size_t>(kMaxLauncherListLength));
  // Runs from one past the bound up to the largest int32_t. The count has to be checked before any
  // memory is reserved, since 2000000000 values of four bytes each would need 8 GB.
  for (const int32_t count : {kMaxLauncherListLength + 1, 2000000000, 2147483647}) {
    EXPECT_EQ(ExpandError(1, MakeConfigList<int32_t>({100, count})),
              "LauncherConfig ArrayType 1 list count " + std::to_string(count) + " is above 10000")
        << count;
  }
}

}  // namespace
}  // namespace config
