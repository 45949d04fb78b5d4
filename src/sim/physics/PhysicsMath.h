#pragma once
// Small fixed-point helpers of the physics world: rotations, transforms and sweeps. Every value
// is an FP; the helpers spell out the evaluation order so that each peer computes the same bits.

#include <cstdint>

#include "sim/math/FP.h"
#include "sim/math/TDMath.h"
#include "sim/math/TDVector2.h"

namespace sim::pm {

constexpr FP FromRaw(std::int64_t raw) { return FP::FromRaw(raw); }
constexpr FP Zero() { return FP::Zero; }
constexpr FP One() { return FP::One; }
constexpr FP Half() { return FP::Half; }
constexpr FP Quarter() { return FP::Quarter; }
constexpr FP Pi() { return FP::Pi; }
constexpr FP EN2() { return FP::EN2; }
constexpr FP PiTimes2() { return FP::PiTimes2; }
constexpr FP Deg2Rad() { return FP::Deg2Rad; }
constexpr FP Rad2Deg() { return FP::Rad2Deg; }
constexpr FP MaxValue() { return FP::MaxValue; }
constexpr FP Int(int v) { return FP(v); }
constexpr std::int64_t RawOf(FP v) { return v.RawValue(); }

constexpr FP Abs(FP v) { return FP::Abs(v); }
constexpr FP Min(FP a, FP b) { return a < b ? a : b; }
constexpr FP Max(FP a, FP b) { return a > b ? a : b; }
constexpr FP Clamp(FP v, FP lo, FP hi) { return Max(lo, Min(v, hi)); }
inline FP Sqrt(FP v) { return TDMath::Sqrt(v); }

constexpr TDVector2 V(FP x, FP y) { return TDVector2(x, y); }
constexpr TDVector2 VZero() { return TDVector2(Zero(), Zero()); }
inline TDVector2 Add(const TDVector2& a, const TDVector2& b) { return V(a.x + b.x, a.y + b.y); }
inline TDVector2 Sub(const TDVector2& a, const TDVector2& b) { return V(a.x - b.x, a.y - b.y); }
inline TDVector2 Neg(const TDVector2& a) { return V(-a.x, -a.y); }
inline TDVector2 Scale(FP s, const TDVector2& a) { return V(s * a.x, s * a.y); }
inline FP Dot(const TDVector2& a, const TDVector2& b) { return a.x * b.x + a.y * b.y; }
inline FP Cross(const TDVector2& a, const TDVector2& b) { return a.x * b.y - a.y * b.x; }
// v x s and s x v of the 2D cross product.
inline TDVector2 Cross(const TDVector2& a, FP s) { return V(s * a.y, -(s * a.x)); }
inline TDVector2 Cross(FP s, const TDVector2& a) { return V(-(s * a.y), s * a.x); }
inline FP LengthSquared(const TDVector2& a) { return a.x * a.x + a.y * a.y; }
inline FP Length(const TDVector2& a) { return Sqrt(LengthSquared(a)); }
inline FP DistanceSquared(const TDVector2& a, const TDVector2& b) { return LengthSquared(Sub(a, b)); }
inline TDVector2 VMin(const TDVector2& a, const TDVector2& b) { return V(Min(a.x, b.x), Min(a.y, b.y)); }
inline TDVector2 VMax(const TDVector2& a, const TDVector2& b) { return V(Max(a.x, b.x), Max(a.y, b.y)); }
inline TDVector2 VAbs(const TDVector2& a) { return V(Abs(a.x), Abs(a.y)); }
inline bool VEq(const TDVector2& a, const TDVector2& b) { return a.x == b.x && a.y == b.y; }
// (a + b) * Half bit for bit, without the wide product: multiplying by Half is an arithmetic
// shift right by one.
inline FP HalfSum(FP a, FP b) { return FP::FromRaw((a + b).RawValue() >> 1); }

// Normalises in place and returns the old length; vectors shorter than the settings' epsilon
// (raw 0x200) are left alone and give zero.
inline FP Normalize(TDVector2& v) {
  FP length = Length(v);
  if (length < FromRaw(0x200)) return Zero();  // the settings' epsilon
  FP inv = One() / length;
  v.x = v.x * inv;
  v.y = v.y * inv;
  return length;
}

// Angle from a to b in radians, negative when b lies clockwise of a.
inline FP SignedRadian(const TDVector2& a, const TDVector2& b) { return TDVector2::SignedRadian(a, b); }

struct Rot {
  FP s;
  FP c;
  static Rot Identity() { return Rot{Zero(), One()}; }
  static Rot FromAngle(FP angle) { return Rot{TDMath::Sin(angle), TDMath::Cos(angle)}; }
  TDVector2 XAxis() const { return V(c, s); }
  TDVector2 YAxis() const { return V(-s, c); }
};

inline TDVector2 Mul(const Rot& q, const TDVector2& v) { return V(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y); }
inline TDVector2 MulT(const Rot& q, const TDVector2& v) { return V(q.c * v.x + q.s * v.y, -(q.s * v.x) + q.c * v.y); }
inline Rot Mul(const Rot& q, const Rot& r) { return Rot{q.s * r.c + q.c * r.s, q.c * r.c - q.s * r.s}; }
inline Rot MulT(const Rot& q, const Rot& r) { return Rot{q.c * r.s - q.s * r.c, q.c * r.c + q.s * r.s}; }

struct Transform {
  TDVector2 p;
  Rot q;
  static Transform Identity() { return Transform{VZero(), Rot::Identity()}; }
  static Transform Make(const TDVector2& position, FP angle) { return Transform{position, Rot::FromAngle(angle)}; }
};

inline TDVector2 Mul(const Transform& t, const TDVector2& v) {
  return V(t.q.c * v.x - t.q.s * v.y + t.p.x, t.q.s * v.x + t.q.c * v.y + t.p.y);
}
inline TDVector2 MulT(const Transform& t, const TDVector2& v) {
  FP px = v.x - t.p.x;
  FP py = v.y - t.p.y;
  return V(t.q.c * px + t.q.s * py, -(t.q.s * px) + t.q.c * py);
}
// Transform of B in the frame of A.
inline Transform MulT(const Transform& a, const Transform& b) {
  return Transform{MulT(a.q, Sub(b.p, a.p)), MulT(a.q, b.q)};
}

// Motion of a body over one step: centre of mass and angle at the start (c0, a0) and end (c, a).
struct Sweep {
  TDVector2 localCenter;
  TDVector2 c0, c;
  FP a0, a;
  FP alpha0;

  // Transform at the start of the step (beta 0).
  Transform StartTransform() const {
    Transform xf{c0, Rot::FromAngle(a0)};
    xf.p = Sub(xf.p, Mul(xf.q, localCenter));
    return xf;
  }
};

}  // namespace sim::pm
