#pragma once
// Fixed settings of the 2D physics world. Fractional values are stored as raw Q32.32 values:
// they were produced once from single-precision literals and must stay bit-exact on every peer.

#include <cstdint>

#include "sim/physics/PhysicsMath.h"

namespace sim {

struct Settings {
  static constexpr int VelocityIterations = 8;
  static constexpr int PositionIterations = 3;
  static constexpr bool EnableWarmstarting = true;
  static constexpr bool AllowSleep = false;
  static constexpr bool AutoClearForces = true;
  static constexpr int MaxPolygonVertices = 64;
  static constexpr int MaxManifoldPoints = 2;
  static constexpr int MaxGJKIterations = 20;
  static constexpr std::uint32_t DefaultFixtureCollisionCategories = 1;
  static constexpr std::uint32_t DefaultFixtureCollidesWith = 0x7FFFFFFF;

  static constexpr std::int64_t EpsilonRaw = 0x200;
  static constexpr std::int64_t AABBExtensionRaw = 0x199999A0;
  static constexpr int AABBMultiplier = 2;
  static constexpr std::int64_t LinearSlopRaw = 0x147AE14;
  static constexpr std::int64_t AngularSlopRaw = 0x8EFA354;
  static constexpr std::int64_t PolygonRadiusRaw = 0x28F5C28;
  static constexpr int VelocityThreshold = 1000;
  static constexpr std::int64_t MaxLinearCorrectionRaw = 0x33333340;
  static constexpr std::int64_t MaxAngularCorrectionRaw = 0x23BE8D53;
  static constexpr std::int64_t BaumgarteRaw = 0x33333340;
  static constexpr int MaxTranslation = 2;
  static constexpr int MaxTranslationSquared = 4;
  static constexpr std::int64_t MaxRotationRaw = 0x1921FB544;
  static constexpr std::int64_t MaxRotationSquaredRaw = 0x277A79936;
  static constexpr std::int64_t DefaultFrictionRaw = 0x33333340;

  // Set from the configuration when the world is made. Time of impact stepping is not built, so
  // the world steps the same way whatever this says (see Physics2DWorldManager::Init).
  static inline bool ContinuousPhysics = false;

  static constexpr FP Epsilon() { return pm::FromRaw(EpsilonRaw); }
  // Epsilon * Epsilon underflows to raw 0.
  static FP EpsilonSqr() { return Epsilon() * Epsilon(); }
  static FP AABBExtension() { return pm::FromRaw(AABBExtensionRaw); }
  static FP LinearSlop() { return pm::FromRaw(LinearSlopRaw); }
  static FP AngularSlop() { return pm::FromRaw(AngularSlopRaw); }
  static FP PolygonRadius() { return pm::FromRaw(PolygonRadiusRaw); }
  static FP MaxLinearCorrection() { return pm::FromRaw(MaxLinearCorrectionRaw); }
  static FP MaxAngularCorrection() { return pm::FromRaw(MaxAngularCorrectionRaw); }
  static FP Baumgarte() { return pm::FromRaw(BaumgarteRaw); }
  static FP MaxRotation() { return pm::FromRaw(MaxRotationRaw); }
  static FP MaxRotationSquared() { return pm::FromRaw(MaxRotationSquaredRaw); }
  static FP DefaultFriction() { return pm::FromRaw(DefaultFrictionRaw); }
  // Shapes closer than this (radii included) overlap.
  static FP OverlapTolerance() { return pm::FromRaw(EpsilonRaw * 10); }
};

}  // namespace sim
