#pragma once
// The speed sources of one moving character, by slot, summed into its velocity at a moment.
// Every source holds its velocity for one lockstep step from when it is (re)armed and then
// fades linearly to zero over its decay time. Slots 0 to reserveIndex are reserved (slot 0 the
// movement from input, slot s the speed of operation state s): they are stopped, never
// deleted. Higher slots are numbered from a counter (knock-backs) and negative slots are
// special speeds; both are deleted once faded.
//
// Byte form (protocol codec: big endian, no type bytes), 8 + 36 n bytes:
//   Int32 n
//   n times, in the map's iteration order:
//     Int32 id, Int64 speed.x raw, Int64 speed.y raw, Int64 startDecayTime raw (writer's clock),
//     Int64 decayTime raw
//   Int32 indexNum
// The prediction form puts the writer's clock time (Int64 raw) in front: 16 + 36 n bytes.
// reserveIndex is not written: the reader keeps its own.

#include <cstddef>
#include <string>

#include "net/core/StreamBuffer.h"
#include "sim/collections/SmallDictionary.h"
#include "sim/collections/StateTracker.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

enum class SpecialSpeedIndex : int {
    MoveSkill = -1,
};

struct SpeedData {
    int id = 0;
    sim::TDVector2 speed;
    sim::FP startDecayTime;
    sim::FP decayTime;
    // "{id}_{speed}_{startDecayTime}_{decayTime}"
    [[nodiscard]] std::string ToString() const;
};

class SpeedCalculater : public sim::IAddTrackingObj {
public:
    static constexpr int kDefaultReserveIndex = 5;
    static constexpr int kSourceBytes = 36;

    SpeedCalculater(int reserveIndex, sim::IAddTrackingObj* parent_, std::string inParentValueName_);
    SpeedCalculater(sim::IAddTrackingObj* parent_, std::string inParentValueName_);
    virtual ~SpeedCalculater() = default;

    // Sources a character holds at once: its movement and a knock-back or two. These live inside
    // the calculator, so a new character takes no storage for them; more go to the heap.
    static constexpr std::size_t kInlineSources = 4;
    // A hero in a melee holds more: up to this many without growing.
    static constexpr std::size_t kPredictedSources = 16;

    [[nodiscard]] int reserveIndex() const { return reserveIndex_; }
    sim::SmallDictionary<int, SpeedData, kInlineSources> speedDataDic;
    int indexNum = 0;

    // The calculator's clock: the lockstep's simulation time.
    [[nodiscard]] virtual sim::FP time() const;

    void AddTracking();
    int AddSpeed(const sim::TDVector2& speed, int index, sim::FP decayTime);
    int AddSpeed(const sim::TDVector2& speed, sim::FP decayTime);
    [[nodiscard]] sim::TDVector2 Calculate(const SpeedData& data, sim::FP& amount) const;
    sim::TDVector2 Update();
    void RemoveSpeed(int index);
    void RemoveOtherSpeed();
    void ClearAllSpeed();

    void Serialize(net::StreamBuffer& buffer) const;
    // Throws net::ProtocolFormatError when the count is negative or more sources than the
    // bytes left can hold; the map is emptied first either way.
    void Deserialize(net::StreamBuffer& buffer);
    void SerializeForPrediction(net::StreamBuffer& buffer) const;
    void DeserializeForPrediction(net::StreamBuffer& buffer);
    void SetValueBy(const SpeedCalculater& other);

private:
    [[nodiscard]] bool IsReserved(int slot) const { return slot >= 0 && slot <= reserveIndex_; }
    int reserveIndex_;
};

// The local predictor's calculator: the same sources on the prediction clock.
class RendererSpeedCalculater final : public SpeedCalculater {
public:
    using SpeedCalculater::SpeedCalculater;
    // Set by the prediction manager; without one the clock reads 0.
    static inline sim::FP (*predictionTime)() = nullptr;
    [[nodiscard]] sim::FP time() const override { return predictionTime ? predictionTime() : sim::FP::Zero; }
};

}  // namespace battle
