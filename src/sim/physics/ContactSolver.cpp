/*
 * Finds the impulses that stop bodies approaching at their contact points and resist sliding, then
 * shifts the bodies to reduce overlap. Initialize has to run first: it builds three arrays with
 * one entry per contact, in the same order, and keeps pointers to the caller's contacts, positions
 * and velocities, which must stay alive and keep their size for the later passes. WarmStart
 * applies the starting impulses, each SolveVelocityConstraints call refines the running totals in
 * place, and StoreImpulses writes them back to the manifolds. SolvePositionConstraints changes
 * positions only and leaves velocities alone.
 */
#include "sim/physics/ContactSolver.h"

#include "sim/physics/Body.h"
#include "sim/physics/Fixture.h"
#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

namespace {

TDVector2 MatTimesVector(const Mat22& A, const TDVector2& v) { return V(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y); }

// A singular matrix gives the zero matrix: det stays zero and multiplies every entry, so nothing
// is divided by it. For columns (2, 0) and (0, 4) det is 8, its reciprocal 0.125, and the result
// has columns (0.5, 0) and (0, 0.25).
Mat22 Inverse(const Mat22& m) {
  FP a = m.ex.x, b = m.ey.x, c = m.ex.y, d = m.ey.y;
  FP det = a * d - b * c;
  if (det != Zero()) det = One() / det;
  Mat22 B;
  B.ex = V(det * d, -(det * c));
  B.ey = V(-(det * b), det * a);
  return B;
}

// Rotation of an angle, recomputed only when the angle changed.
struct RotCache {
  FP angle;
  Rot q;
  bool valid = false;
  const Rot& Get(FP a) {
    if (!valid || a != angle) {
      angle = a;
      q = Rot::FromAngle(a);
      valid = true;
    }
    return q;
  }
};

bool IsZero(const TDVector2& v) { return v.x == Zero() && v.y == Zero(); }

struct PositionSolverManifold {
  TDVector2 normal;
  TDVector2 point;
  FP separation;

  // Places the manifold at the bodies' current transforms. The normal ends up pointing from A
  // towards B in each case, and a negative separation means overlap: circle centres 3 apart with
  // radii 2 and 2 give -1. index picks the clip point of a face manifold; the circle case does not
  // use it.
  void Initialize(const ContactPositionConstraint& pc, const Transform& xfA, const Transform& xfB, int index) {
    switch (pc.type) {
      case Manifold::Circles: {
        TDVector2 pointA = pm::Mul(xfA, pc.localPoint);
        TDVector2 pointB = pm::Mul(xfB, pc.localPoints[0]);
        normal = Sub(pointB, pointA);
        Normalize(normal);
        point = Scale(Half(), Add(pointA, pointB));
        separation = Dot(Sub(pointB, pointA), normal) - pc.radiusA - pc.radiusB;
        break;
      }
      case Manifold::FaceA: {
        normal = pm::Mul(xfA.q, pc.localNormal);
        TDVector2 planePoint = pm::Mul(xfA, pc.localPoint);
        TDVector2 clipPoint = pm::Mul(xfB, pc.localPoints[index]);
        separation = Dot(Sub(clipPoint, planePoint), normal) - pc.radiusA - pc.radiusB;
        point = clipPoint;
        break;
      }
      case Manifold::FaceB: {
        normal = pm::Mul(xfB.q, pc.localNormal);
        TDVector2 planePoint = pm::Mul(xfB, pc.localPoint);
        TDVector2 clipPoint = pm::Mul(xfA, pc.localPoints[index]);
        separation = Dot(Sub(clipPoint, planePoint), normal) - pc.radiusA - pc.radiusB;
        point = clipPoint;
        // Flipped only after the separation is taken, since that is measured along B's own face
        // normal; flipping earlier would reverse its sign.
        normal = Neg(normal);
        break;
      }
    }
  }
};

// The world normal and first point of two circles about their bodies' centres. A rotation about
// the centre moves neither: each product with the zero local offsets is an exact zero, so the
// world manifold's circle case reduces to these steps on the centres, bit for bit.
void CentredCircles(const TDVector2& cA, FP radiusA, const TDVector2& cB, FP radiusB, bool wantPoint,
                    TDVector2& normal, TDVector2& point) {
  // Centres that nearly coincide give no usable direction, so the x axis stands in as the normal.
  normal = V(One(), Zero());
  if (DistanceSquared(cA, cB) > Settings::EpsilonSqr()) {
    normal = Sub(cB, cA);
    Normalize(normal);
  }
  if (!wantPoint) return;
  TDVector2 surfaceA = Add(cA, Scale(radiusA, normal));
  TDVector2 surfaceB = Sub(cB, Scale(radiusB, normal));
  point = Scale(Half(), Add(surfaceA, surfaceB));
}

}  // namespace

// Each body's islandIndex_ must be set beforehand and be a valid index into both positions and
// velocities.
void ContactSolver::Initialize(FP dtRatio, const std::vector<Contact*>& contacts,
                               std::vector<SolverPosition>& positions, std::vector<SolverVelocity>& velocities) {
  positions_ = &positions;
  velocities_ = &velocities;
  contacts_ = &contacts;
  // The solver is kept between steps: the capacity is reused and every field a later pass reads
  // is written below.
  velocityConstraints_.resize(contacts.size());
  arms_.resize(contacts.size());
  positionConstraints_.resize(contacts.size());
  const FP threshold = Int(Settings::VelocityThreshold);
  // Beyond this condition number the two points are solved one by one.
  const FP maxConditionNumber = Int(1000);
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    Contact* contact = contacts[i];
    const Fixture* fixtureA = contact->GetFixtureA();
    const Fixture* fixtureB = contact->GetFixtureB();
    const Body* bodyA = fixtureA->GetBody();
    const Body* bodyB = fixtureB->GetBody();
    const Manifold& manifold = contact->GetManifold();
    const int pointCount = manifold.pointCount;
    const int indexA = bodyA->islandIndex_;
    const int indexB = bodyB->islandIndex_;
    const FP mA = bodyA->invMass_, mB = bodyB->invMass_, iA = bodyA->invI_, iB = bodyB->invI_;
    const FP restitution = contact->Restitution();

    ContactPositionConstraint& pc = positionConstraints_[i];
    pc.indexA = indexA;
    pc.indexB = indexB;
    pc.invMassA = mA;
    pc.invMassB = mB;
    pc.localCenterA = bodyA->sweep_.localCenter;
    pc.localCenterB = bodyB->sweep_.localCenter;
    pc.invIA = iA;
    pc.invIB = iB;
    pc.localNormal = manifold.localNormal;
    pc.localPoint = manifold.localPoint;
    // The position pass keeps both points of a two-point manifold, even when the velocity pass
    // drops to one below.
    pc.pointCount = pointCount;
    pc.radiusA = fixtureA->GetShape().Radius();
    pc.radiusB = fixtureB->GetShape().Radius();
    pc.type = manifold.type;
    for (int j = 0; j < pointCount; ++j) pc.localPoints[j] = manifold.points[j].localPoint;
    pc.centred = manifold.type == Manifold::Circles && pointCount == 1 && IsZero(manifold.localPoint) &&
                 IsZero(manifold.points[0].localPoint) && IsZero(pc.localCenterA) && IsZero(pc.localCenterB);

    const TDVector2 cA = positions[static_cast<std::size_t>(indexA)].c;
    const FP aA = positions[static_cast<std::size_t>(indexA)].a;
    const TDVector2 vA = velocities[static_cast<std::size_t>(indexA)].v;
    const FP wA = velocities[static_cast<std::size_t>(indexA)].w;
    const TDVector2 cB = positions[static_cast<std::size_t>(indexB)].c;
    const FP aB = positions[static_cast<std::size_t>(indexB)].a;
    const TDVector2 vB = velocities[static_cast<std::size_t>(indexB)].v;
    const FP wB = velocities[static_cast<std::size_t>(indexB)].w;

    // Without rotation every inertia term below is an exact zero: both masses are the same sum
    // of the inverse masses, divided once. A body whose inverse inertia is zero keeps its
    // angular velocity through the whole solve, so this holds for every iteration.
    const bool rotates = !(iA == Zero() && iB == Zero());
    // A body with zero inverse inertia may still be turning. Its angular velocity stays constant,
    // but it moves the contact point, so the lever arms are needed all the same.
    const bool spins = rotates || !(wA == Zero() && wB == Zero());

    ContactVelocityConstraint& vc = velocityConstraints_[i];
    ContactVelocityArms& arms = arms_[i];
    vc.indexA = indexA;
    vc.indexB = indexB;
    vc.invMassA = mA;
    vc.invMassB = mB;
    vc.friction = contact->Friction();
    vc.pointCount = pointCount;
    vc.linear = !spins;
    arms.invIA = iA;
    arms.invIB = iB;
    arms.K = Mat22{VZero(), VZero()};
    arms.normalMass = Mat22{VZero(), VZero()};

    // The arms are read only when something rotates or two points are block solved.
    const bool wantArms = spins || pointCount == 2;
    TDVector2 worldPoints[2];
    if (pc.centred) {
      CentredCircles(cA, pc.radiusA, cB, pc.radiusB, wantArms, vc.normal, worldPoints[0]);
    } else {
      Transform xfA, xfB;
      xfA.q = Rot::FromAngle(aA);
      xfB.q = Rot::FromAngle(aB);
      xfA.p = Sub(cA, pm::Mul(xfA.q, pc.localCenterA));
      xfB.p = Sub(cB, pm::Mul(xfB.q, pc.localCenterB));
      WorldManifold worldManifold;
      worldManifold.Initialize(manifold, xfA, pc.radiusA, xfB, pc.radiusB);
      vc.normal = worldManifold.normal;
      worldPoints[0] = worldManifold.points[0];
      worldPoints[1] = worldManifold.points[1];
    }
    vc.tangent = Cross(vc.normal, One());

    FP linearMass;
    if (!rotates) {
      const FP k = mA + mB;
      linearMass = k > Zero() ? One() / k : Zero();
    }
    for (int j = 0; j < pointCount; ++j) {
      const ManifoldPoint& cp = manifold.points[j];
      VelocityConstraintPoint& vcp = j == 0 ? vc.point0 : arms.point1;
      if (Settings::EnableWarmstarting) {
        vcp.normalImpulse = dtRatio * cp.normalImpulse;
        vcp.tangentImpulse = dtRatio * cp.tangentImpulse;
      } else {
        vcp.normalImpulse = Zero();
        vcp.tangentImpulse = Zero();
      }
      TDVector2& rA = arms.rA[j];
      TDVector2& rB = arms.rB[j];
      if (wantArms) {
        rA = Sub(worldPoints[j], cA);
        rB = Sub(worldPoints[j], cB);
      }
      if (rotates) {
        FP rnA = Cross(rA, vc.normal);
        FP rnB = Cross(rB, vc.normal);
        // The change in normal velocity per unit of impulse, from the linear and angular response
        // of both bodies. With mA = mB = 1, iA = 2, rnA = 1 and iB = 0 it is 4, so normalMass is
        // 0.25.
        FP kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
        vcp.normalMass = kNormal > Zero() ? One() / kNormal : Zero();
        FP rtA = Cross(rA, vc.tangent);
        FP rtB = Cross(rB, vc.tangent);
        FP kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
        vcp.tangentMass = kTangent > Zero() ? One() / kTangent : Zero();
      } else {
        vcp.normalMass = linearMass;
        vcp.tangentMass = linearMass;
      }
      vcp.velocityBias = Zero();
      FP vRel = spins ? Dot(vc.normal, Sub(Sub(Add(vB, Cross(wB, rB)), vA), Cross(wA, rA)))
                      : Dot(vc.normal, Sub(vB, vA));
      // Bounce is asked for only above the threshold of approach speed, so slow resting contacts
      // do not jitter. The solve drives the normal velocity to this bias: with a threshold of 1
      // and restitution 0.5, vRel = -4 gives a bias of 2, and vRel = -0.8 leaves it at zero.
      if (vRel < -threshold) vcp.velocityBias = -(restitution * vRel);
    }

    if (pointCount == 2) {
      FP rn1A = Cross(arms.rA[0], vc.normal);
      FP rn1B = Cross(arms.rB[0], vc.normal);
      FP rn2A = Cross(arms.rA[1], vc.normal);
      FP rn2B = Cross(arms.rB[1], vc.normal);
      FP k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
      FP k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
      FP k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
      // k11 * k22 - k12 * k12 is the determinant of K; close to zero, the two points act almost as
      // one and the inverse would be unusable. With mA + mB = 2 and no rotation all three terms
      // are 2, so 4 < 0 fails and only the first point is solved. With k11 = k22 = 4 and k12 = 2,
      // 16 < 12000 holds.
      if (k11 * k11 < maxConditionNumber * (k11 * k22 - k12 * k12)) {
        arms.K.ex = V(k11, k12);
        arms.K.ey = V(k12, k22);
        arms.normalMass = Inverse(arms.K);
      } else {
        vc.pointCount = 1;
      }
    }
  }
}

// Has to run once between Initialize and the first velocity pass. The passes apply only the change
// in each running total, so the velocities must already contain the totals they start from.
void ContactSolver::WarmStart() {
  auto& velocities = *velocities_;
  for (std::size_t i = 0; i < velocityConstraints_.size(); ++i) {
    const ContactVelocityConstraint& vc = velocityConstraints_[i];
    const ContactVelocityArms& arms = arms_[i];
    auto& velA = velocities[static_cast<std::size_t>(vc.indexA)];
    auto& velB = velocities[static_cast<std::size_t>(vc.indexB)];
    TDVector2 vA = velA.v, vB = velB.v;
    FP wA = velA.w, wB = velB.w;
    for (int j = 0; j < vc.pointCount; ++j) {
      const VelocityConstraintPoint& vcp = j == 0 ? vc.point0 : arms.point1;
      TDVector2 P = Add(Scale(vcp.normalImpulse, vc.normal), Scale(vcp.tangentImpulse, vc.tangent));
      // A zero inverse inertia leaves the angular velocity exactly as it is.
      if (!vc.linear) wA = wA - arms.invIA * Cross(arms.rA[j], P);
      vA = Sub(vA, Scale(vc.invMassA, P));
      if (!vc.linear) wB = wB + arms.invIB * Cross(arms.rB[j], P);
      vB = Add(vB, Scale(vc.invMassB, P));
    }
    // Written back before the next contact, which may share one of these bodies and must see the
    // change.
    velA.v = vA;
    velA.w = wA;
    velB.v = vB;
    velB.w = wB;
  }
}

namespace {

// The crowd's case: one point, no rotation. The same steps as the general solve below with its
// rotation terms (exact zeros) left out.
inline void SolveLinearPoint(ContactVelocityConstraint& vc, SolverVelocity& velA, SolverVelocity& velB) {
  const FP mA = vc.invMassA, mB = vc.invMassB;
  TDVector2 vA = velA.v, vB = velB.v;
  const TDVector2 normal = vc.normal;
  const TDVector2 tangent = vc.tangent;
  VelocityConstraintPoint& vcp = vc.point0;
  {
    FP vt = Dot(Sub(vB, vA), tangent);
    FP lambda = vcp.tangentMass * (-vt);
    // Friction is limited by the normal impulse gathered so far, since the normal step runs
    // afterwards; with none yet there is no friction. At friction 0.5 and normal impulse 4 the
    // limit is 2: a total of 1.5 plus a lambda of 1 is cut to 2, and only 0.5 is applied.
    FP maxFriction = vc.friction * vcp.normalImpulse;
    FP newImpulse = Clamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
    lambda = newImpulse - vcp.tangentImpulse;
    vcp.tangentImpulse = newImpulse;
    TDVector2 P = Scale(lambda, tangent);
    vA = Sub(vA, Scale(mA, P));
    vB = Add(vB, Scale(mB, P));
  }
  {
    FP vn = Dot(Sub(vB, vA), normal);
    FP lambda = -(vcp.normalMass * (vn - vcp.velocityBias));
    // The total is clamped, not the change, so a later pass may take back part of an earlier push
    // without the contact ever pulling the bodies together. A total of 3 with a lambda of -5
    // becomes 0, and -3 is applied.
    FP newImpulse = Max(vcp.normalImpulse + lambda, Zero());
    lambda = newImpulse - vcp.normalImpulse;
    vcp.normalImpulse = newImpulse;
    TDVector2 P = Scale(lambda, normal);
    vA = Sub(vA, Scale(mA, P));
    vB = Add(vB, Scale(mB, P));
  }
  velA.v = vA;
  velB.v = vB;
}

// One contact's velocity constraint. Without rotation (both inverse inertias and both angular
// velocities zero, as for every body with a frozen rotation) each rotation term is an exact zero
// (a product with zero, added or subtracted), so leaving them out gives the same raw values.
template <bool kRotates>
void SolveVelocityConstraint(ContactVelocityConstraint& vc, ContactVelocityArms& arms, SolverVelocity& velA,
                             SolverVelocity& velB) {
  FP mA = vc.invMassA, iA = arms.invIA, mB = vc.invMassB, iB = arms.invIB;
  TDVector2 vA = velA.v, vB = velB.v;
  FP wA = velA.w, wB = velB.w;
  TDVector2 normal = vc.normal;
  TDVector2 tangent = vc.tangent;
  VelocityConstraintPoint* const points[2] = {&vc.point0, &arms.point1};

  // Captures the velocities by reference, so each call sees the impulses applied so far: the
  // second point's friction already includes the first point's effect.
  auto relativeVelocity = [&](int j) {
    if constexpr (!kRotates) {
      (void)j;
      return Sub(vB, vA);
    } else {
      return Sub(Sub(Add(vB, Cross(wB, arms.rB[j])), vA), Cross(wA, arms.rA[j]));
    }
  };

  // Friction first: the normal impulse is then the last word on penetration.
  for (int j = 0; j < vc.pointCount; ++j) {
    VelocityConstraintPoint& vcp = *points[j];
    FP vt = Dot(relativeVelocity(j), tangent);
    FP lambda = vcp.tangentMass * (-vt);
    FP maxFriction = vc.friction * vcp.normalImpulse;
    FP newImpulse = Clamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
    lambda = newImpulse - vcp.tangentImpulse;
    vcp.tangentImpulse = newImpulse;
    TDVector2 P = Scale(lambda, tangent);
    vA = Sub(vA, Scale(mA, P));
    vB = Add(vB, Scale(mB, P));
    if constexpr (kRotates) {
      wA = wA - iA * Cross(arms.rA[j], P);
      wB = wB + iB * Cross(arms.rB[j], P);
    }
  }

  if (vc.pointCount == 1) {
    VelocityConstraintPoint& vcp = vc.point0;
    FP vn = Dot(relativeVelocity(0), normal);
    FP lambda = -(vcp.normalMass * (vn - vcp.velocityBias));
    FP newImpulse = Max(vcp.normalImpulse + lambda, Zero());
    lambda = newImpulse - vcp.normalImpulse;
    vcp.normalImpulse = newImpulse;
    TDVector2 P = Scale(lambda, normal);
    vA = Sub(vA, Scale(mA, P));
    vB = Add(vB, Scale(mB, P));
    if constexpr (kRotates) {
      wA = wA - iA * Cross(arms.rA[0], P);
      wB = wB + iB * Cross(arms.rB[0], P);
    }
  } else if (vc.pointCount == 2) {
    // Block solve of the linear complementarity problem vn = K x + b, x >= 0, vn >= 0, x.vn = 0,
    // trying the four cases in turn.
    VelocityConstraintPoint& cp1 = vc.point0;
    VelocityConstraintPoint& cp2 = arms.point1;
    TDVector2 a = V(cp1.normalImpulse, cp2.normalImpulse);
    FP vn1 = Dot(relativeVelocity(0), normal);
    FP vn2 = Dot(relativeVelocity(1), normal);
    TDVector2 b = V(vn1 - cp1.velocityBias, vn2 - cp2.velocityBias);
    // Removing the effect of the old totals a leaves the normal velocities that the points would
    // have with no normal impulse, less their biases. The cases below therefore find new totals,
    // not increments.
    b = Sub(b, MatTimesVector(arms.K, a));

    // Moves the velocities by the difference between the new totals x and the old ones, then
    // stores x. At most one case below calls it.
    auto apply = [&](const TDVector2& x) {
      TDVector2 d = Sub(x, a);
      TDVector2 P1 = Scale(d.x, normal);
      TDVector2 P2 = Scale(d.y, normal);
      vA = Sub(vA, Scale(mA, Add(P1, P2)));
      vB = Add(vB, Scale(mB, Add(P1, P2)));
      if constexpr (kRotates) {
        wA = wA - iA * (Cross(arms.rA[0], P1) + Cross(arms.rA[1], P2));
        wB = wB + iB * (Cross(arms.rB[0], P1) + Cross(arms.rB[1], P2));
      }
      cp1.normalImpulse = x.x;
      cp2.normalImpulse = x.y;
    };

    // First case: both points push and both end with vn = 0. It stands only if neither total is
    // negative.
    TDVector2 x = Neg(MatTimesVector(arms.normalMass, b));
    if (x.x >= Zero() && x.y >= Zero()) {
      apply(x);
    } else {
      // Second case: only the first point pushes, and the second must not be approaching. With K
      // columns (4, 2) and (2, 4) and b = (-4, 1), the first case gives x = (1.5, -1) and fails;
      // here x.x = 1 and vn2 = 2 * 1 + 1 = 3, so (1, 0) is taken.
      x = V(-(cp1.normalMass * b.x), Zero());
      vn2 = arms.K.ex.y * x.x + b.y;
      if (x.x >= Zero() && vn2 >= Zero()) {
        apply(x);
      } else {
        x = V(Zero(), -(cp2.normalMass * b.y));
        vn1 = arms.K.ey.x * x.y + b.x;
        if (x.y >= Zero() && vn1 >= Zero()) {
          apply(x);
        } else {
          x = VZero();
          vn1 = b.x;
          vn2 = b.y;
          // Fourth case: both points let go, which fits only if neither approaches without an
          // impulse. If this fails too, the old normal totals stay and no normal impulse is
          // applied.
          if (vn1 >= Zero() && vn2 >= Zero()) apply(x);
        }
      }
    }
  }

  velA.v = vA;
  velA.w = wA;
  velB.v = vB;
  velB.w = wB;
}

}  // namespace

// One pass over the contacts. Each solve writes straight into the shared velocities, so the next
// contact sees them and the order of the contacts affects the result.
void ContactSolver::SolveVelocityConstraints() {
  SolverVelocity* const velocities = velocities_->data();
  ContactVelocityConstraint* const constraints = velocityConstraints_.data();
  const std::size_t count = velocityConstraints_.size();
  for (std::size_t i = 0; i < count; ++i) {
    ContactVelocityConstraint& vc = constraints[i];
    SolverVelocity& velA = velocities[vc.indexA];
    SolverVelocity& velB = velocities[vc.indexB];
    if (vc.linear) {
      if (vc.pointCount == 1) {
        SolveLinearPoint(vc, velA, velB);
      } else {
        SolveVelocityConstraint<false>(vc, arms_[i], velA, velB);
      }
    } else {
      SolveVelocityConstraint<true>(vc, arms_[i], velA, velB);
    }
  }
}

// Pairs entry i with contact i, so the contact list must still be in the order that Initialize
// saw. The stored totals become the starting impulses when a later Initialize reads the manifold.
void ContactSolver::StoreImpulses() {
  const std::vector<Contact*>& contacts = *contacts_;
  for (std::size_t i = 0; i < velocityConstraints_.size(); ++i) {
    const ContactVelocityConstraint& vc = velocityConstraints_[i];
    Manifold& manifold = contacts[i]->manifold_;
    // A two-point manifold solved as one point keeps the second point's old impulse.
    for (int j = 0; j < vc.pointCount; ++j) {
      const VelocityConstraintPoint& vcp = j == 0 ? vc.point0 : arms_[i].point1;
      manifold.points[j].normalImpulse = vcp.normalImpulse;
      manifold.points[j].tangentImpulse = vcp.tangentImpulse;
    }
  }
}

// One pass of position correction. Separations are recorded before each correction, so the result
// tells how deep the contacts were when visited, not after the shift. With a slop of 0.01, a
// deepest separation of -0.02 returns true and -0.04 returns false.
bool ContactSolver::SolvePositionConstraints() {
  SolverPosition* const positions = positions_->data();
  FP minSeparation = Zero();
  const FP baumgarte = Settings::Baumgarte();
  const FP slop = Settings::LinearSlop();
  const FP maxCorrection = Settings::MaxLinearCorrection();
  for (const ContactPositionConstraint& pc : positionConstraints_) {
    SolverPosition& posA = positions[pc.indexA];
    SolverPosition& posB = positions[pc.indexB];
    FP mA = pc.invMassA, iA = pc.invIA, mB = pc.invMassB, iB = pc.invIB;
    TDVector2 cA = posA.c, cB = posB.c;
    FP aA = posA.a, aB = posB.a;
    if (pc.centred && iA == Zero() && iB == Zero()) {
      // Two round bodies that do not rotate: the circle case of the manifold on the centres,
      // without the rotation terms (exact zeros; the mass is the sum of the inverse masses).
      TDVector2 d = Sub(cB, cA);
      TDVector2 normal = d;
      Normalize(normal);
      FP separation = Dot(d, normal) - pc.radiusA - pc.radiusB;
      minSeparation = Min(minSeparation, separation);
      // Only overlap beyond the slop is corrected, and only a part of it; the upper bound of zero
      // keeps separated bodies from being pulled together. With baumgarte 0.2, slop 0.01,
      // separation -0.11 and inverse masses of 1, C is -0.02, the impulse 0.01, and each body
      // moves 0.01, provided maxCorrection is at least 0.02.
      FP C = Clamp(baumgarte * (separation + slop), -maxCorrection, Zero());
      FP K = mA + mB;
      FP impulse = K > Zero() ? -(C / K) : Zero();
      TDVector2 P = Scale(impulse, normal);
      posA.c = Sub(cA, Scale(mA, P));
      posB.c = Add(cB, Scale(mB, P));
      continue;
    }
    // Shared by both points of a contact: an angle that the first point left unchanged is not
    // converted again for the second.
    RotCache rotA, rotB;
    for (int j = 0; j < pc.pointCount; ++j) {
      PositionSolverManifold psm;
      if (pc.centred) {
        // The manifold follows the centres: no rotation places it.
        psm.normal = Sub(cB, cA);
        Normalize(psm.normal);
        psm.point = Scale(Half(), Add(cA, cB));
        psm.separation = Dot(Sub(cB, cA), psm.normal) - pc.radiusA - pc.radiusB;
      } else {
        Transform xfA, xfB;
        xfA.q = rotA.Get(aA);
        xfB.q = rotB.Get(aB);
        xfA.p = Sub(cA, pm::Mul(xfA.q, pc.localCenterA));
        xfB.p = Sub(cB, pm::Mul(xfB.q, pc.localCenterB));
        psm.Initialize(pc, xfA, xfB, j);
      }
      TDVector2 rA = Sub(psm.point, cA);
      TDVector2 rB = Sub(psm.point, cB);
      minSeparation = Min(minSeparation, psm.separation);
      FP C = Clamp(baumgarte * (psm.separation + slop), -maxCorrection, Zero());
      FP rnA = Cross(rA, psm.normal);
      FP rnB = Cross(rB, psm.normal);
      FP K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
      FP impulse = K > Zero() ? -(C / K) : Zero();
      TDVector2 P = Scale(impulse, psm.normal);
      cA = Sub(cA, Scale(mA, P));
      aA = aA - iA * Cross(rA, P);
      cB = Add(cB, Scale(mB, P));
      aB = aB + iB * Cross(rB, P);
    }
    posA.c = cA;
    posA.a = aA;
    posB.c = cB;
    posB.a = aB;
  }
  return minSeparation >= -(Int(3) * slop);
}

}  // namespace sim
