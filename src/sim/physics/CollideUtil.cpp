/*
 * Intersects circles with circles and with segments, then picks from a list of points the one that
 * an arc sweep meets first or last. The two intersection functions append to the caller's list
 * without clearing it, so the results of several calls can be gathered before a search. Both
 * searches run through FindStartPoint, which ranks the points by the angle SweptRadian gives them.
 */
#include "sim/physics/CollideUtil.h"

namespace sim {

using namespace pm;

int CollideUtil::FindCircleCircleIntersections(const TDVector2& c0, FP r0, const TDVector2& c1, FP r1,
                                               std::vector<TDVector2>& pointList) {
  FP dx = c0.x - c1.x;
  FP dy = c0.y - c1.y;
  FP d = Sqrt(dx * dx + dy * dy);
  if (d > r0 + r1) return 0;
  if (d < Abs(r0 - r1)) return 0;
  // Coinciding centres with unequal radii have already left through the test above, as 0 < |r0 -
  // r1|, so d is not zero in the divisions below.
  if (d == Zero() && r0 == r1) return 0;
  FP two = Int(2);
  // Distance from c0 along the centre line to the common chord. With c0 = (0,0), c1 = (6,0) and
  // both radii 5, a = 36 / 12 = 3 and h = 4, which gives (3,-4) first and (3,4) second.
  FP a = (d * d + r0 * r0 - r1 * r1) / (two * d);
  // Tangent circles: rounding can leave the square slightly below zero.
  FP hh = r0 * r0 - a * a;
  if (hh < Zero()) hh = Zero();
  FP h = Sqrt(hh);
  FP x2 = c0.x + a * (c1.x - c0.x) / d;
  FP y2 = c0.y + a * (c1.y - c0.y) / d;
  pointList.push_back(V(x2 + h * (c1.y - c0.y) / d, y2 - h * (c1.x - c0.x) / d));
  if (d != r0 + r1) {
    pointList.push_back(V(x2 - h * (c1.y - c0.y) / d, y2 + h * (c1.x - c0.x) / d));
    return 2;
  }
  return 1;
}

FP CollideUtil::SweptRadian(const TDVector2& dir, const TDVector2& offset, int s) {
  FP a = SignedRadian(dir, offset);
  if (Abs(a) < EN2()) a = Zero();
  int sign = a < Zero() ? -1 : (a > Zero() ? 1 : 0);
  // A point lying against the sweep is reached the long way round: -0.5 rad with s = 1 becomes
  // about 5.78 rad. With s = 0 the angle would stay as it is.
  if (sign != 0 && sign != s) a = a + Int(s) * PiTimes2();
  return a;
}

namespace {

bool FindStartPoint(const TDVector2& center, const TDVector2& start, FP angle, const std::vector<TDVector2>& pointList,
                    TDVector2& point, FP& deltaAngle, bool nearest) {
  TDVector2 dir = Sub(start, center);
  int s = angle < Zero() ? -1 : (angle > Zero() ? 1 : 0);
  FP limit = Abs(angle * Deg2Rad());
  bool found = false;
  FP best = Zero();
  for (const TDVector2& p : pointList) {
    FP a = Abs(CollideUtil::SweptRadian(dir, Sub(p, center), s));
    // The comparison is strict, so a point exactly at the end of the sweep is left out and a zero
    // angle finds nothing.
    if (!(a < limit)) continue;
    if (!found || (nearest ? a < best : a > best)) {
      found = true;
      best = a;
      point = p;
    }
  }
  if (!found) {
    point = VZero();
    deltaAngle = Zero();
    return false;
  }
  deltaAngle = (best * Int(s)) * Rad2Deg();
  return true;
}

}  // namespace

bool CollideUtil::FindCircleNearestStartPoint(const TDVector2& center, const TDVector2& start, FP angle,
                                              const std::vector<TDVector2>& pointList, TDVector2& point,
                                              FP& deltaAngle) {
  return FindStartPoint(center, start, angle, pointList, point, deltaAngle, true);
}

bool CollideUtil::FindCircleFurthestStartPoint(const TDVector2& center, const TDVector2& start, FP angle,
                                               const std::vector<TDVector2>& pointList, TDVector2& point,
                                               FP& deltaAngle) {
  return FindStartPoint(center, start, angle, pointList, point, deltaAngle, false);
}

// Works along the unit direction of the segment: the foot of the perpendicular from the centre,
// then half a chord either side of it, kept where it lies on the segment.
int CollideUtil::CircleLineIntersectionPoint(const TDVector2& a, const TDVector2& b, const TDVector2& center, FP radius,
                                             std::vector<TDVector2>& intersectionPointList) {
  TDVector2 d = Sub(b, a);
  FP length = Length(d);
  if (length == Zero()) return 0;
  FP inv = One() / length;
  TDVector2 u = V(d.x * inv, d.y * inv);
  FP proj = Dot(Sub(center, a), u);
  TDVector2 foot = Add(a, Scale(proj, u));
  FP dist2 = DistanceSquared(center, foot);
  FP rr = radius * radius;
  if (dist2 > rr) return 0;
  FP half = Sqrt(rr - dist2);
  int count = 0;
  FP t1 = proj - half;
  if (Zero() <= t1 && t1 <= length) {
    intersectionPointList.push_back(Add(a, Scale(t1, u)));
    ++count;
  }
  // With half zero the line only touches the circle, and t2 would repeat the point of t1.
  if (half != Zero()) {
    FP t2 = proj + half;
    if (Zero() <= t2 && t2 <= length) {
      intersectionPointList.push_back(Add(a, Scale(t2, u)));
      ++count;
    }
  }
  return count;
}

}  // namespace sim
