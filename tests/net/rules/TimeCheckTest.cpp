// Server time from the round-trip time check, and the rounding it uses.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "net/rules/TimeCheck.h"

namespace net {
namespace {

TEST(TimeCheck, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    double value;
    int64_t rounded;
  };
  const Case cases[] = {
      {0.5, 0},          {1.5, 2},          {2.5, 2},         {-0.5, 0},      {-1.5, -2},
      {-2.5, -2},        {2.4999, 2},       {2.5001, 3},      {-2.5001, -3},  {1e15 + 0.5, 1000000000000000},
      {1e15 + 1.5, 1000000000000002},       {4503599627370497.0, 4503599627370497},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
  EXPECT_EQ(RoundHalfToEven(std::nan("")), 0);
  EXPECT_EQ(RoundHalfToEven(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundHalfToEven(-1e300), std::numeric_limits<int64_t>::min());
}

TEST(TimeCheck, ServerTimeIsTheAnswerAdvancedByHalfTheRoundTrip) {
  const double sent = 1712345678901.25;
  const int64_t cTime = TimeCheckRequestTime(sent);
  EXPECT_EQ(cTime, 1712345678901);
  EXPECT_EQ(TimeCheckServerTime(static_cast<double>(cTime) + 300.0, cTime, 1000000), 1000150);
  // Half a millisecond rounds to the even neighbour.
  EXPECT_EQ(TimeCheckServerTime(static_cast<double>(cTime) + 301.0, cTime, 1000000), 1000150);
  EXPECT_EQ(TimeCheckServerTime(static_cast<double>(cTime) + 303.0, cTime, 1000000), 1000152);
  EXPECT_EQ(TimeCheckServerTime(static_cast<double>(cTime) + 300.6, cTime, 1000000), 1000150);
  // The answer comes back on the unrounded clock: a request at .25 answered 300 ms later.
  EXPECT_EQ(TimeCheckServerTime(sent + 300.0, cTime, 1000000), 1000150);
}

TEST(TimeCheck, LocalWallClockIsUtcPlusTheLocalOffset) {
  using namespace std::chrono;
  const double utc = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
  const double local = LocalWallClockMilliseconds();
  // Within a day of UTC (offsets are at most 14 hours) and whole minutes apart, give or take
  // the time between the two readings.
  EXPECT_LT(std::abs(local - utc), 15.0 * 3600 * 1000);
  const double offsetMinutes = (local - utc) / 60000.0;
  EXPECT_LT(std::abs(offsetMinutes - std::round(offsetMinutes)), 0.01);
}

}  // namespace
}  // namespace net
