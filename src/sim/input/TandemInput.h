#pragma once
// The per-tick input of game code: setters inside OnSyncedInput (the local player's record
// being filled), getters inside the synced callbacks (the component owner's record).
//
// Zero is stored as a reserved value so that "set to 0" and "not set this tick" differ:
//   type       setter stores                 getter gives
//   bool       2 true, 1 false (byte map)    the stored byte; 0 when absent (test for 2)
//   byte       255 for 0                      0 for 255; 255 when absent
//   int        int.MaxValue for 0             0 for int.MaxValue; int.MaxValue when absent
//   FP         FP.MaxValue for 0              0 for FP.MaxValue; FP.MaxValue when absent
//   TDVector2  (max, max) for (0, 0)          (0, 0) for (max, max); (max, max) when absent
//   string     as is                          "" when absent
//   byte array a copy                         null when absent
// Outside a player's callbacks every getter logs "You can't access an input in a
// TandemBehaviour that has no player owner." and gives null/"" (string, array), 1 (bool),
// 0 (byte, int, FP) or (max, max) (TDVector2).
//
// Threads: the record being filled is per thread (the send task fills it); the tick's records
// and the record being simulated are main-thread state.

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/input/InputData.h"

namespace sim {

inline constexpr std::int32_t kIntMaxValue = std::numeric_limits<std::int32_t>::max();

class TandemInput {
public:
    static constexpr std::string_view kNoOwnerWarning =
        "You can't access an input in a TandemBehaviour that has no player owner.";

    static void SetString(std::uint8_t key, std::string_view value);
    static void SetByte(std::uint8_t key, std::uint8_t value);
    static void SetByteArray(std::uint8_t key, std::span<const std::uint8_t> value);
    static void SetBool(std::uint8_t key, bool value);
    static void SetInt(std::uint8_t key, std::int32_t value);
    static void SetFP(std::uint8_t key, FP value);
    static void SetTDVector2(std::uint8_t key, const TDVector2& value);

    [[nodiscard]] static const std::string& GetString(std::uint8_t key);
    [[nodiscard]] static std::uint8_t GetByte(std::uint8_t key);
    [[nodiscard]] static const std::vector<std::uint8_t>* GetByteArray(std::uint8_t key);
    [[nodiscard]] static std::uint8_t GetBool(std::uint8_t key);
    [[nodiscard]] static std::int32_t GetInt(std::uint8_t key);
    [[nodiscard]] static FP GetFP(std::uint8_t key);
    [[nodiscard]] static TDVector2 GetTDVector2(std::uint8_t key);

    // The tick's records in tick order, and by owner.
    static void SetAllInputs(std::span<InputDataBase* const> inputs);
    [[nodiscard]] static const std::vector<InputData*>& GetAllInputs();
    [[nodiscard]] static InputData* GetPlayerInput(std::uint8_t ownerId);

    // This thread's record being filled (send task), or null.
    static void SetCurrentInputData(InputData* record);
    [[nodiscard]] static InputData* CurrentInputData();
    // The record being simulated (main thread), or null.
    static void SetCurrentSimulationData(InputData* record);
    [[nodiscard]] static InputData* CurrentSimulationData();

    // Drops the tick's records (at the end of every tick: they go back to the pool after it).
    static void Clear();

private:
    static InputData* Simulated();
};

}  // namespace sim
