#pragma once
// Circle geometry for characters that move along arcs. Angles of a sweep are in degrees,
// positive counter-clockwise; the searches measure in radians.

#include <vector>

#include "sim/physics/PhysicsMath.h"

namespace sim {

struct CollideUtil {
  // Adds 0, 1 (tangent circles) or 2 points to pointList and returns how many.
  static int FindCircleCircleIntersections(const TDVector2& center0, FP radius0, const TDVector2& center1, FP radius1,
                                           std::vector<TDVector2>& pointList);
  // Of the points on a circle about center, the one first met when sweeping from start by angle
  // degrees; deltaAngle is the signed swept angle in degrees. False (and zeros) when none lies
  // within the sweep.
  static bool FindCircleNearestStartPoint(const TDVector2& center, const TDVector2& start, FP angle,
                                          const std::vector<TDVector2>& pointList, TDVector2& point, FP& deltaAngle);
  // The same, keeping the point met last within the sweep.
  static bool FindCircleFurthestStartPoint(const TDVector2& center, const TDVector2& start, FP angle,
                                           const std::vector<TDVector2>& pointList, TDVector2& point, FP& deltaAngle);
  // Adds the points where segment a-b meets the circle, nearer to a first, and returns how many.
  static int CircleLineIntersectionPoint(const TDVector2& pointA, const TDVector2& pointB, const TDVector2& center,
                                         FP radius, std::vector<TDVector2>& intersectionPointList);
  // Angle in radians from dir to p - center measured in the sweep direction s (-1, 0 or 1):
  // within 0.01 rad of dir counts as 0.
  static FP SweptRadian(const TDVector2& dir, const TDVector2& offset, int s);
};

}  // namespace sim
