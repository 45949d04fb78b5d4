/*
 * Rounds clock values to whole milliseconds and estimates the server's time from a round trip. The
 * two TimeCheck functions take the current time as an argument, so their results depend on their
 * inputs alone.
 */
#include "net/rules/TimeCheck.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace net {

int64_t RoundHalfToEven(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact in double; anything at or beyond it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  // The range is settled before the cast, because converting a double that does not fit int64_t is
  // undefined.
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  const double floor = std::floor(value);
  const double fraction = value - floor;  // exact for doubles of this range
  double result = floor;
  if (fraction > 0.5) {
    result = floor + 1.0;
  } else if (fraction == 0.5) {
    // 2.5 stays at its even floor 2 and 3.5 goes up to 4; -2.5 has the odd floor -3 and goes up to
    // -2.
    result = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
  }
  if (result >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(result);
}

double LocalWallClockMilliseconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = duration_cast<duration<double, std::milli>>(now.time_since_epoch());
  // tm_gmtoff is in seconds east of UTC, so UTC+8 adds 28,800,000 ms.
  return sinceEpoch.count() + static_cast<double>(local.tm_gmtoff) * 1000.0;
}

int64_t TimeCheckRequestTime(double nowLocalMilliseconds) { return RoundHalfToEven(nowLocalMilliseconds); }

int64_t TimeCheckServerTime(double nowLocalMilliseconds, int64_t cTime, int64_t sTime) {
  return RoundHalfToEven((nowLocalMilliseconds - static_cast<double>(cTime)) * 0.5 + static_cast<double>(sTime));
}

}  // namespace net
