// The warning state a skill puts on its user: the column swaps 0 and 3.
#include <gtest/gtest.h>

#include "config/combat/SkillWarningState.h"

namespace config {
namespace {

TEST(SkillWarningState, ColumnMapping) {
  EXPECT_EQ(WarningStateFromColumn(0), WarningState::CannotMoveAndRotate);
  EXPECT_EQ(WarningStateFromColumn(1), WarningState::CannotRotate);
  EXPECT_EQ(WarningStateFromColumn(2), WarningState::CannotMove);
  EXPECT_EQ(WarningStateFromColumn(3), WarningState::Normal);
  EXPECT_EQ(static_cast<int32_t>(WarningStateFromColumn(7)), 7);  // other codes pass through
}

TEST(SkillWarningState, OnlyWhileTheSkillWaits) {
  struct Case {
    int32_t warningTime, warningType, warningState;
    WarningState expected;
  } cases[] = {
      {300, 0, 0, WarningState::CannotMoveAndRotate},
      {300, 0, 3, WarningState::Normal},
      {300, 0, 1, WarningState::CannotRotate},
      {300, 2, 2, WarningState::CannotMove},  // other warning types wait as 0 does
      {0, 0, 0, WarningState::Normal},        // no warning time: used at once
      {300, 1, 0, WarningState::Normal},      // warning at the created objects instead
  };
  for (const Case& c : cases) {
    SkillConfigRow row;
    row.WarningTime = c.warningTime;
    row.WarningType = c.warningType;
    row.WarningState = c.warningState;
    EXPECT_EQ(SkillWarningState(row), c.expected) << c.warningTime << " " << c.warningType << " " << c.warningState;
  }
}

}  // namespace
}  // namespace config
