#include "sim/physics/ContactSolver.h"

#include "sim/physics/Body.h"
#include "sim/physics/Fixture.h"
#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

namespace {

TDVector2 Mul(const Mat22& A, const TDVector2& v) { return V(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y); }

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

struct PositionSolverManifold {
  TDVector2 normal;
  TDVector2 point;
  FP separation;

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
        normal = Neg(normal);
        break;
      }
    }
  }
};

}  // namespace

void ContactSolver::Initialize(FP dtRatio, const std::vector<Contact*>& contacts,
                               std::vector<SolverPosition>& positions, std::vector<SolverVelocity>& velocities) {
  positions_ = &positions;
  velocities_ = &velocities;
  // The solver is kept between steps: clearing first makes every constraint start
  // value-initialised, as in a fresh solver, and the capacity is reused.
  velocityConstraints_.clear();
  positionConstraints_.clear();
  velocityConstraints_.resize(contacts.size());
  positionConstraints_.resize(contacts.size());
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    Contact* contact = contacts[i];
    const Fixture* fixtureA = contact->GetFixtureA();
    const Fixture* fixtureB = contact->GetFixtureB();
    const Body* bodyA = fixtureA->GetBody();
    const Body* bodyB = fixtureB->GetBody();
    const Manifold& manifold = contact->GetManifold();
    int pointCount = manifold.pointCount;

    ContactVelocityConstraint& vc = velocityConstraints_[i];
    vc.friction = contact->Friction();
    vc.restitution = contact->Restitution();
    vc.indexA = bodyA->islandIndex_;
    vc.indexB = bodyB->islandIndex_;
    vc.invMassA = bodyA->invMass_;
    vc.invMassB = bodyB->invMass_;
    vc.invIA = bodyA->invI_;
    vc.invIB = bodyB->invI_;
    vc.contact = contact;
    vc.pointCount = pointCount;
    vc.K = Mat22{VZero(), VZero()};
    vc.normalMass = Mat22{VZero(), VZero()};

    ContactPositionConstraint& pc = positionConstraints_[i];
    pc.indexA = vc.indexA;
    pc.indexB = vc.indexB;
    pc.invMassA = vc.invMassA;
    pc.invMassB = vc.invMassB;
    pc.localCenterA = bodyA->sweep_.localCenter;
    pc.localCenterB = bodyB->sweep_.localCenter;
    pc.invIA = vc.invIA;
    pc.invIB = vc.invIB;
    pc.localNormal = manifold.localNormal;
    pc.localPoint = manifold.localPoint;
    pc.pointCount = pointCount;
    pc.radiusA = fixtureA->GetShape().Radius();
    pc.radiusB = fixtureB->GetShape().Radius();
    pc.type = manifold.type;

    for (int j = 0; j < pointCount; ++j) {
      const ManifoldPoint& cp = manifold.points[j];
      VelocityConstraintPoint& vcp = vc.points[j];
      if (Settings::EnableWarmstarting) {
        vcp.normalImpulse = dtRatio * cp.normalImpulse;
        vcp.tangentImpulse = dtRatio * cp.tangentImpulse;
      } else {
        vcp.normalImpulse = Zero();
        vcp.tangentImpulse = Zero();
      }
      vcp.rA = VZero();
      vcp.rB = VZero();
      vcp.normalMass = Zero();
      vcp.tangentMass = Zero();
      vcp.velocityBias = Zero();
      pc.localPoints[j] = cp.localPoint;
    }
  }
}

void ContactSolver::InitializeVelocityConstraints() {
  auto& positions = *positions_;
  auto& velocities = *velocities_;
  const FP threshold = Int(Settings::VelocityThreshold);
  // Beyond this condition number the two points are solved one by one.
  const FP maxConditionNumber = Int(1000);
  for (std::size_t i = 0; i < velocityConstraints_.size(); ++i) {
    ContactVelocityConstraint& vc = velocityConstraints_[i];
    const ContactPositionConstraint& pc = positionConstraints_[i];
    const Manifold& manifold = vc.contact->GetManifold();
    int indexA = vc.indexA;
    int indexB = vc.indexB;
    FP mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;

    const TDVector2 cA = positions[static_cast<std::size_t>(indexA)].c;
    const FP aA = positions[static_cast<std::size_t>(indexA)].a;
    const TDVector2 vA = velocities[static_cast<std::size_t>(indexA)].v;
    const FP wA = velocities[static_cast<std::size_t>(indexA)].w;
    const TDVector2 cB = positions[static_cast<std::size_t>(indexB)].c;
    const FP aB = positions[static_cast<std::size_t>(indexB)].a;
    const TDVector2 vB = velocities[static_cast<std::size_t>(indexB)].v;
    const FP wB = velocities[static_cast<std::size_t>(indexB)].w;

    Transform xfA, xfB;
    xfA.q = Rot::FromAngle(aA);
    xfB.q = Rot::FromAngle(aB);
    xfA.p = Sub(cA, pm::Mul(xfA.q, pc.localCenterA));
    xfB.p = Sub(cB, pm::Mul(xfB.q, pc.localCenterB));

    WorldManifold worldManifold;
    worldManifold.Initialize(manifold, xfA, pc.radiusA, xfB, pc.radiusB);
    vc.normal = worldManifold.normal;
    TDVector2 tangent = Cross(vc.normal, One());

    // Without rotation every inertia term below is an exact zero: both masses are the same sum
    // of the inverse masses, divided once.
    const bool rotates = !(iA == Zero() && iB == Zero());
    const bool spins = rotates || !(wA == Zero() && wB == Zero());
    FP linearMass;
    if (!rotates) {
      const FP k = mA + mB;
      linearMass = k > Zero() ? One() / k : Zero();
    }
    for (int j = 0; j < vc.pointCount; ++j) {
      VelocityConstraintPoint& vcp = vc.points[j];
      vcp.rA = Sub(worldManifold.points[j], cA);
      vcp.rB = Sub(worldManifold.points[j], cB);
      if (rotates) {
        FP rnA = Cross(vcp.rA, vc.normal);
        FP rnB = Cross(vcp.rB, vc.normal);
        FP kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
        vcp.normalMass = kNormal > Zero() ? One() / kNormal : Zero();
        FP rtA = Cross(vcp.rA, tangent);
        FP rtB = Cross(vcp.rB, tangent);
        FP kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
        vcp.tangentMass = kTangent > Zero() ? One() / kTangent : Zero();
      } else {
        vcp.normalMass = linearMass;
        vcp.tangentMass = linearMass;
      }
      vcp.velocityBias = Zero();
      FP vRel = spins ? Dot(vc.normal, Sub(Sub(Add(vB, Cross(wB, vcp.rB)), vA), Cross(wA, vcp.rA)))
                      : Dot(vc.normal, Sub(vB, vA));
      if (vRel < -threshold) vcp.velocityBias = -(vc.restitution * vRel);
    }

    if (vc.pointCount == 2) {
      const VelocityConstraintPoint& vcp1 = vc.points[0];
      const VelocityConstraintPoint& vcp2 = vc.points[1];
      FP rn1A = Cross(vcp1.rA, vc.normal);
      FP rn1B = Cross(vcp1.rB, vc.normal);
      FP rn2A = Cross(vcp2.rA, vc.normal);
      FP rn2B = Cross(vcp2.rB, vc.normal);
      FP k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
      FP k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
      FP k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
      if (k11 * k11 < maxConditionNumber * (k11 * k22 - k12 * k12)) {
        vc.K.ex = V(k11, k12);
        vc.K.ey = V(k12, k22);
        vc.normalMass = Inverse(vc.K);
      } else {
        vc.pointCount = 1;
      }
    }
  }
}

void ContactSolver::WarmStart() {
  auto& velocities = *velocities_;
  for (ContactVelocityConstraint& vc : velocityConstraints_) {
    auto& velA = velocities[static_cast<std::size_t>(vc.indexA)];
    auto& velB = velocities[static_cast<std::size_t>(vc.indexB)];
    TDVector2 vA = velA.v, vB = velB.v;
    FP wA = velA.w, wB = velB.w;
    TDVector2 normal = vc.normal;
    TDVector2 tangent = Cross(normal, One());
    for (int j = 0; j < vc.pointCount; ++j) {
      const VelocityConstraintPoint& vcp = vc.points[j];
      TDVector2 P = Add(Scale(vcp.normalImpulse, normal), Scale(vcp.tangentImpulse, tangent));
      wA = wA - vc.invIA * Cross(vcp.rA, P);
      vA = Sub(vA, Scale(vc.invMassA, P));
      wB = wB + vc.invIB * Cross(vcp.rB, P);
      vB = Add(vB, Scale(vc.invMassB, P));
    }
    velA.v = vA;
    velA.w = wA;
    velB.v = vB;
    velB.w = wB;
  }
}

namespace {

// One contact's velocity constraint. Without rotation (both inverse inertias and both angular
// velocities zero, as for every body with a frozen rotation) each rotation term is an exact zero
// (a product with zero, added or subtracted), so leaving them out gives the same raw values.
template <bool kRotates>
void SolveVelocityConstraint(ContactVelocityConstraint& vc, SolverVelocity& velA, SolverVelocity& velB) {
  FP mA = vc.invMassA, iA = vc.invIA, mB = vc.invMassB, iB = vc.invIB;
  TDVector2 vA = velA.v, vB = velB.v;
  FP wA = velA.w, wB = velB.w;
  TDVector2 normal = vc.normal;
  TDVector2 tangent = Cross(normal, One());

  auto relativeVelocity = [&](const VelocityConstraintPoint& vcp) {
    if constexpr (!kRotates) {
      return Sub(vB, vA);
    } else {
      return Sub(Sub(Add(vB, Cross(wB, vcp.rB)), vA), Cross(wA, vcp.rA));
    }
  };

  // Friction first: the normal impulse is then the last word on penetration.
  for (int j = 0; j < vc.pointCount; ++j) {
    VelocityConstraintPoint& vcp = vc.points[j];
    FP vt = Dot(relativeVelocity(vcp), tangent);
    FP lambda = vcp.tangentMass * (-vt);
    FP maxFriction = vc.friction * vcp.normalImpulse;
    FP newImpulse = Clamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
    lambda = newImpulse - vcp.tangentImpulse;
    vcp.tangentImpulse = newImpulse;
    TDVector2 P = Scale(lambda, tangent);
    vA = Sub(vA, Scale(mA, P));
    vB = Add(vB, Scale(mB, P));
    if constexpr (kRotates) {
      wA = wA - iA * Cross(vcp.rA, P);
      wB = wB + iB * Cross(vcp.rB, P);
    }
  }

  if (vc.pointCount == 1) {
    VelocityConstraintPoint& vcp = vc.points[0];
    FP vn = Dot(relativeVelocity(vcp), normal);
    FP lambda = -(vcp.normalMass * (vn - vcp.velocityBias));
    FP newImpulse = Max(vcp.normalImpulse + lambda, Zero());
    lambda = newImpulse - vcp.normalImpulse;
    vcp.normalImpulse = newImpulse;
    TDVector2 P = Scale(lambda, normal);
    vA = Sub(vA, Scale(mA, P));
    vB = Add(vB, Scale(mB, P));
    if constexpr (kRotates) {
      wA = wA - iA * Cross(vcp.rA, P);
      wB = wB + iB * Cross(vcp.rB, P);
    }
  } else if (vc.pointCount == 2) {
    // Block solve of the linear complementarity problem vn = K x + b, x >= 0, vn >= 0, x.vn = 0,
    // trying the four cases in turn.
    VelocityConstraintPoint& cp1 = vc.points[0];
    VelocityConstraintPoint& cp2 = vc.points[1];
    TDVector2 a = V(cp1.normalImpulse, cp2.normalImpulse);
    FP vn1 = Dot(relativeVelocity(cp1), normal);
    FP vn2 = Dot(relativeVelocity(cp2), normal);
    TDVector2 b = V(vn1 - cp1.velocityBias, vn2 - cp2.velocityBias);
    b = Sub(b, Mul(vc.K, a));

    auto apply = [&](const TDVector2& x) {
      TDVector2 d = Sub(x, a);
      TDVector2 P1 = Scale(d.x, normal);
      TDVector2 P2 = Scale(d.y, normal);
      vA = Sub(vA, Scale(mA, Add(P1, P2)));
      vB = Add(vB, Scale(mB, Add(P1, P2)));
      if constexpr (kRotates) {
        wA = wA - iA * (Cross(cp1.rA, P1) + Cross(cp2.rA, P2));
        wB = wB + iB * (Cross(cp1.rB, P1) + Cross(cp2.rB, P2));
      }
      cp1.normalImpulse = x.x;
      cp2.normalImpulse = x.y;
    };

    TDVector2 x = Neg(Mul(vc.normalMass, b));
    if (x.x >= Zero() && x.y >= Zero()) {
      apply(x);
    } else {
      x = V(-(cp1.normalMass * b.x), Zero());
      vn2 = vc.K.ex.y * x.x + b.y;
      if (x.x >= Zero() && vn2 >= Zero()) {
        apply(x);
      } else {
        x = V(Zero(), -(cp2.normalMass * b.y));
        vn1 = vc.K.ey.x * x.y + b.x;
        if (x.y >= Zero() && vn1 >= Zero()) {
          apply(x);
        } else {
          x = VZero();
          vn1 = b.x;
          vn2 = b.y;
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

void ContactSolver::SolveVelocityConstraints() {
  auto& velocities = *velocities_;
  for (ContactVelocityConstraint& vc : velocityConstraints_) {
    auto& velA = velocities[static_cast<std::size_t>(vc.indexA)];
    auto& velB = velocities[static_cast<std::size_t>(vc.indexB)];
    if (vc.invIA == Zero() && vc.invIB == Zero() && velA.w == Zero() && velB.w == Zero()) {
      SolveVelocityConstraint<false>(vc, velA, velB);
    } else {
      SolveVelocityConstraint<true>(vc, velA, velB);
    }
  }
}

void ContactSolver::StoreImpulses() {
  for (ContactVelocityConstraint& vc : velocityConstraints_) {
    Manifold& manifold = vc.contact->manifold_;
    // A two-point manifold solved as one point keeps the second point's old impulse.
    for (int j = 0; j < vc.pointCount; ++j) {
      manifold.points[j].normalImpulse = vc.points[j].normalImpulse;
      manifold.points[j].tangentImpulse = vc.points[j].tangentImpulse;
    }
  }
}

bool ContactSolver::SolvePositionConstraints() {
  auto& positions = *positions_;
  FP minSeparation = Zero();
  const FP baumgarte = Settings::Baumgarte();
  const FP slop = Settings::LinearSlop();
  const FP maxCorrection = Settings::MaxLinearCorrection();
  for (const ContactPositionConstraint& pc : positionConstraints_) {
    auto& posA = positions[static_cast<std::size_t>(pc.indexA)];
    auto& posB = positions[static_cast<std::size_t>(pc.indexB)];
    FP mA = pc.invMassA, iA = pc.invIA, mB = pc.invMassB, iB = pc.invIB;
    TDVector2 cA = posA.c, cB = posB.c;
    FP aA = posA.a, aB = posB.a;
    RotCache rotA, rotB;
    for (int j = 0; j < pc.pointCount; ++j) {
      Transform xfA, xfB;
      xfA.q = rotA.Get(aA);
      xfB.q = rotB.Get(aB);
      xfA.p = Sub(cA, pm::Mul(xfA.q, pc.localCenterA));
      xfB.p = Sub(cB, pm::Mul(xfB.q, pc.localCenterB));
      PositionSolverManifold psm;
      psm.Initialize(pc, xfA, xfB, j);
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
