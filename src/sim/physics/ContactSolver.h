#pragma once
// Sequential-impulse solver of the touching contacts of one step (Box2D's scheme): friction then
// normal impulses per contact, a block solve for two-point manifolds when well conditioned, and
// a Baumgarte position correction afterwards.
//
// Layout: the velocity iterations walk a compact array holding only what every contact reads in
// each iteration (normal, tangent, masses and the first point's impulses); the lever arms,
// inertias, the second point and the block matrices sit in a parallel array that only rotating
// or two-point contacts read. Crowds of round bodies that do not rotate then stream through
// about a third of the memory.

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
  FP normalImpulse, tangentImpulse;
  FP normalMass, tangentMass;
  FP velocityBias;
};

// Read by every velocity iteration.
struct ContactVelocityConstraint {
  TDVector2 normal;
  TDVector2 tangent;  // Cross(normal, 1), kept rather than made again in every iteration
  FP invMassA, invMassB;
  FP friction;
  int indexA, indexB;
  int pointCount;
  // Neither body rotates nor spins: every rotation term is an exact zero and is left out.
  bool linear;
  VelocityConstraintPoint point0;
};

// Read only by contacts that rotate or keep two points.
struct ContactVelocityArms {
  TDVector2 rA[2], rB[2];
  VelocityConstraintPoint point1;
  Mat22 normalMass;
  Mat22 K;
  FP invIA, invIB;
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
  // Two circles about their bodies' centres: the contact points follow the centres alone, so no
  // rotation is needed to place them.
  bool centred;
};

class ContactSolver {
 public:
  // Room for a crowd's touching contacts from the start: a new peak mid-battle took blocks.
  static constexpr std::size_t kContactRoom = 512;
  ContactSolver() {
    velocityConstraints_.reserve(kContactRoom);
    arms_.reserve(kContactRoom);
    positionConstraints_.reserve(kContactRoom);
  }

  // Builds the constraints of the contacts from the bodies' solver positions and velocities.
  // dtRatio scales last step's impulses when the step length changed.
  void Initialize(FP dtRatio, const std::vector<Contact*>& contacts, std::vector<SolverPosition>& positions,
                  std::vector<SolverVelocity>& velocities);
  void WarmStart();
  void SolveVelocityConstraints();
  void StoreImpulses();
  // True when no contact is deeper than three times the linear slop.
  bool SolvePositionConstraints();

 private:
  std::vector<ContactVelocityConstraint> velocityConstraints_;
  std::vector<ContactVelocityArms> arms_;
  std::vector<ContactPositionConstraint> positionConstraints_;
  const std::vector<Contact*>* contacts_ = nullptr;
  std::vector<SolverPosition>* positions_ = nullptr;
  std::vector<SolverVelocity>* velocities_ = nullptr;
};

}  // namespace sim
