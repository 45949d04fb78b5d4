#pragma once
// The state enumerations of a character. A stronger state is always the larger number, so
// layers of one state combine by taking the maximum. The operation, damage and warning states
// are the codes the skill rows give (config/combat).

#include "config/combat/SkillWarningState.h"

namespace battle {

using OperationMoveState = config::OperationMoveState;
using DamageState = config::DamageState;
using WarningState = config::WarningState;

enum class OperationUseEquipmentAndSkillState : int {
    CanUse = 0,
    CannotUse = 1,
    ForceCanUse = 2,
};

enum class OperationRotateState : int {
    CanRotate = 0,
    CannotRotate = 1,
    ForceCanRotate = 2,
};

enum class MiniMapShowType : int {
    AlwaysShow = 0,
    MiniMapRangeShow = 1,
    Hide = 2,
};

template <class E>
constexpr E MaxState(E a, E b) {
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

}  // namespace battle
