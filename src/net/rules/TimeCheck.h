#pragma once
// Arithmetic of the round-trip time check (C2S_TimeCheck / S2C_TimeCheck).
//
//   request:  cTime = round(now)                                  now: local wall clock, ms since 1970
//   answer:   server time = round((now - cTime) * 0.5 + sTime)    the answer advanced by half the round trip
//   reading:  curServerTime = server time + ms elapsed since the answer (0 before the first one)
//
// round is to the nearest integer with ties to the even neighbour, in double precision as the
// clock reads it: a 300 ms round trip with sTime 1,000,000 gives 1,000,150, and 301 ms gives
// 1,000,150 too (150.5 goes to the even 150).

#include <cstdint>

namespace net {

// Nearest integer, ties to even, whatever the floating-point environment's rounding mode.
// NaN gives 0; values beyond the 64-bit range give its ends.
int64_t RoundHalfToEven(double value);

// Milliseconds from 1970-01-01 00:00 to now, both on the device's local wall clock (the UTC
// offset of now added to the UTC time), unrounded.
double LocalWallClockMilliseconds();

int64_t TimeCheckRequestTime(double nowLocalMilliseconds);
int64_t TimeCheckServerTime(double nowLocalMilliseconds, int64_t cTime, int64_t sTime);

}  // namespace net
