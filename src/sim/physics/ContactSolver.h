#pragma once
// Sequential-impulse solver of the touching contacts of one step (Box2D's scheme): friction then
// normal impulses per contact, a block solve for two-point manifolds when well conditioned, and
// a Baumgarte position correction afterwards.

#include <vector>

#include "sim/physics/Contact.h"
#include "sim/physics/PhysicsMath.h"

namespace sim {

struct SolverPosition {
  TDVector2 c;
  FP a;
};

struct SolverVelocity {
  TDVector2 v;
  FP w;
};

struct Mat22 {
  TDVector2 ex;
  TDVector2 ey;
};

struct VelocityConstraintPoint {
  TDVector2 rA, rB;
  FP normalImpulse, tangentImpulse;
  FP normalMass, tangentMass;
  FP velocityBias;
};

struct ContactVelocityConstraint {
  VelocityConstraintPoint points[2];
  TDVector2 normal;
  Mat22 normalMass;
  Mat22 K;
  int indexA, indexB;
  FP invMassA, invMassB, invIA, invIB;
  FP friction, restitution;
  int pointCount;
  Contact* contact;
};

struct ContactPositionConstraint {
  TDVector2 localPoints[2];
  TDVector2 localNormal;
  TDVector2 localPoint;
  int indexA, indexB;
  FP invMassA, invMassB;
  TDVector2 localCenterA, localCenterB;
  FP invIA, invIB;
  Manifold::Type type;
  FP radiusA, radiusB;
  int pointCount;
};

class ContactSolver {
 public:
  // dtRatio scales last step's impulses when the step length changed.
  void Initialize(FP dtRatio, const std::vector<Contact*>& contacts, std::vector<SolverPosition>& positions,
                  std::vector<SolverVelocity>& velocities);
  void InitializeVelocityConstraints();
  void WarmStart();
  void SolveVelocityConstraints();
  void StoreImpulses();
  // True when no contact is deeper than three times the linear slop.
  bool SolvePositionConstraints();

 private:
  std::vector<ContactVelocityConstraint> velocityConstraints_;
  std::vector<ContactPositionConstraint> positionConstraints_;
  std::vector<SolverPosition>* positions_ = nullptr;
  std::vector<SolverVelocity>* velocities_ = nullptr;
};

}  // namespace sim
