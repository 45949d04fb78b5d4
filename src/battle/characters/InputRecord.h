#pragma once
// The per-tick input record of a player character: byte keys 0-45 of the lockstep's input
// tables, written on the owner's peer and read back on every peer.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

namespace InputKey {
inline constexpr std::uint8_t CharacterMoveKey = 0;
inline constexpr std::uint8_t Button1Key = 1;
inline constexpr std::uint8_t ClickScreenKey = 2;
inline constexpr std::uint8_t ClickPositionKey = 3;
inline constexpr std::uint8_t Direction1Key = 4;
inline constexpr std::uint8_t Button3Key = 6;
inline constexpr std::uint8_t Button4Key = 7;
inline constexpr std::uint8_t GMCommandKey = 9;
inline constexpr std::uint8_t UISelectKey = 10;
inline constexpr std::uint8_t UISelectTickKey = 11;
inline constexpr std::uint8_t OtherMessageKey = 12;
inline constexpr std::uint8_t OtherMessageTickKey = 13;
inline constexpr std::uint8_t Button5Key = 14;
inline constexpr std::uint8_t Button6Key = 15;
inline constexpr std::uint8_t Button8Key = 16;
inline constexpr std::uint8_t Button9Key = 17;
inline constexpr std::uint8_t Button7Key = 18;
inline constexpr std::uint8_t StateKey = 19;
inline constexpr std::uint8_t CheckSyncedDataScene = 20;
inline constexpr std::uint8_t Button10Key = 21;
inline constexpr std::uint8_t Button11Key = 22;
inline constexpr std::uint8_t Button12Key = 23;
inline constexpr std::uint8_t Button13Key = 24;
inline constexpr std::uint8_t Button14Key = 25;
inline constexpr std::uint8_t Button15Key = 26;
inline constexpr std::uint8_t PredictionPos = 27;
inline constexpr std::uint8_t PredictionVelocity = 28;
inline constexpr std::uint8_t RotateAngle = 29;
inline constexpr std::uint8_t TargetIndex = 30;
inline constexpr std::uint8_t ButtonIndex1 = 31;
inline constexpr std::uint8_t ButtonIndex3 = 33;
inline constexpr std::uint8_t ButtonIndex4 = 34;
inline constexpr std::uint8_t ButtonIndex5 = 35;
inline constexpr std::uint8_t ButtonIndex6 = 36;
inline constexpr std::uint8_t ButtonIndex7 = 37;
inline constexpr std::uint8_t ButtonIndex8 = 38;
inline constexpr std::uint8_t ButtonIndex9 = 39;
inline constexpr std::uint8_t TandemUISelectTick = 40;
inline constexpr std::uint8_t TandemUISelect = 41;
inline constexpr std::uint8_t PredictionTick = 42;
inline constexpr std::uint8_t ButtonIndex15 = 43;
inline constexpr std::uint8_t ButtonIndex16 = 44;
inline constexpr std::uint8_t Button16Key = 45;
}  // namespace InputKey

enum class ButtonName : int {
    Button1 = 0, Button5 = 1, Button3 = 2, Button4 = 3, Button8 = 4, Button9 = 5, Button10 = 6, Button11 = 7,
    Button12 = 8, Button13 = 9, Button14 = 10, Button6 = 11, Button7 = 12, Button15 = 13, Button16 = 14,
};
inline constexpr int kButtonCount = 15;
inline constexpr std::uint8_t kNoPressIndex = 255;

// Record keys of a button: its state and its press index (kNoPressIndex for none).
struct ButtonKeys {
    ButtonName name;
    std::uint8_t stateKey;
    std::uint8_t indexKey;
};
// Indexed by ButtonName.
[[nodiscard]] const std::array<ButtonKeys, kButtonCount>& ButtonKeyTable();

namespace UISelectKeyValue {
inline constexpr int PickUpCard = 101;
inline constexpr int DontPickUpCard = 102;
}

// One record as the simulation reads it: values after the zero swap; absent keys keep their
// absence marks (0 state for a bool, 255 for a byte, int max for an int, FP max for an FP,
// (max, max) for a vector).
//
// The device-specific keys (4 of the pointer controller, 29 and 30 of the touch controller) start
// at their absence marks and are written only when set, so a record from a device or a stored
// match that never had them reads back as before.
struct PlayerInputRecord {
    sim::TDVector2 move;
    std::array<std::uint8_t, kButtonCount> buttonState{};  // 0 absent, 1 up, 2 down
    std::array<std::uint8_t, kButtonCount> buttonIndex{};  // 255 absent
    std::string gmCommand;
    std::int32_t uiSelect = 0;
    std::int32_t uiSelectTick = 0;
    std::string otherMessage;
    std::int32_t otherMessageTick = 0;
    sim::TDVector2 predictionPos;
    std::vector<std::uint8_t> predictionVelocity;
    std::int32_t predictionTick = 0;
    sim::TDVector2 direction1{sim::FP::MaxValue, sim::FP::MaxValue};
    sim::FP rotateAngle = sim::FP::MaxValue;
    std::int32_t targetIndex = std::numeric_limits<std::int32_t>::max();

    friend bool operator==(const PlayerInputRecord&, const PlayerInputRecord&) = default;
};

// Bounds of the values a peer's record may carry. A record comes from another peer through the
// relay, unchecked: every peer reads it through these bounds alike, so that a forged value is
// dropped identically everywhere (and the peers stay in lockstep). Within them no square of a
// vector overflows the fixed-point range.
namespace InputBound {
// A move is a normalised direction; the slack covers rounding of the device's normalisation.
inline const sim::FP kMoveAxis = sim::FP(2);
// Positions and pointer offsets: far beyond any level's extent.
inline const sim::FP kWorldCoordinate = sim::FP(1 << 14);
// An aim angle in degrees.
inline const sim::FP kAngleDegrees = sim::FP(3600);
// A speed of a predicted speed state, per axis.
inline const sim::FP kSpeed = sim::FP(1 << 12);
}  // namespace InputBound

// Drops what lies outside the bounds: a move outside them reads as no move, a pointer direction
// or an aim angle as absent, a predicted position as no prediction at all (its three keys).
void BoundInputRecord(PlayerInputRecord& record);
// Whether both axes lie within ±bound (absence marks are not within).
[[nodiscard]] bool WithinBound(const sim::TDVector2& v, sim::FP bound);

// Writes the record into this thread's record being filled, in the order of the device sample.
void WriteInputRecord(const PlayerInputRecord& record);
// Reads the record being simulated, bounded (BoundInputRecord).
[[nodiscard]] PlayerInputRecord ReadInputRecord();
// The same into a kept record, every field overwritten: its strings and velocity bytes reuse
// their storage, so a tick's read allocates nothing.
void ReadInputRecord(PlayerInputRecord& into);
// Keys 4 and 29 of the record being simulated, bounded as in ReadInputRecord.
[[nodiscard]] sim::TDVector2 ReadDirection1();
[[nodiscard]] sim::FP ReadRotateAngle();
// The click test controller's record: keys 2 and 3 only.
void WriteClickRecord(bool clickScreen, const sim::TDVector2& clickPosition);

}  // namespace battle
