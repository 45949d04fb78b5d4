#pragma once
// The state enumerations of a character. A stronger state is always the larger number, so
// layers of one state combine by taking the maximum.

namespace battle {

enum class OperationMoveState : int {
    Normal = 0,
    HardStraight = 1,
    SuperArmorCanMove = 2,
    SuperArmor = 3,
    Dead = 4,
};

enum class OperationUseEquipmentAndSkillState : int {
    CanUse = 0,
    CannotUse = 1,
    ForceCanUse = 2,
};

enum class DamageState : int {
    Normal = 0,
    OnlyOneBloodLeft = 1,
    DontHurtAndNotCollideBullet = 2,
    DontHurtAndCollideBullet = 3,
};

enum class OperationRotateState : int {
    CanRotate = 0,
    CannotRotate = 1,
    ForceCanRotate = 2,
};

enum class WarningState : int {
    Normal = 0,
    CannotRotate = 1,
    CannotMove = 2,
    CannotMoveAndRotate = 3,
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
