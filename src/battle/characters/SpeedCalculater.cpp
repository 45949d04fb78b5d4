/*
 * Sums a set of fading velocities into one, on the clock that the virtual time() supplies.
 * AddSpeed arms a source, Update evaluates the sources through Calculate and drops the finished
 * unreserved ones, and the removal calls delete a slot or, if it is reserved, zero its times. The
 * state can be written, read back or copied to another calculator; the prediction form and
 * SetValueBy also shift the start times, so that a fade keeps its progress on a different clock.
 */
#include "battle/characters/SpeedCalculater.h"

#include "net/core/Protocol16.h"
#include "net/core/ProtocolErrors.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

using net::Protocol16;
using sim::FP;
using sim::TDVector2;

std::string SpeedData::ToString() const {
    return std::to_string(id) + "_" + speed.ToString() + "_" + startDecayTime.ToString() + "_" + decayTime.ToString();
}

// Automatic slots begin just past the reserved range: with a reserve index of 5, the first is 6.
SpeedCalculater::SpeedCalculater(int reserveIndex, sim::IAddTrackingObj* parent_, std::string inParentValueName_)
    : indexNum(reserveIndex + 1), reserveIndex_(reserveIndex) {
    parent = parent_;
    inParentValueName = std::move(inParentValueName_);
}

SpeedCalculater::SpeedCalculater(sim::IAddTrackingObj* parent_, std::string inParentValueName_)
    : SpeedCalculater(kDefaultReserveIndex, parent_, std::move(inParentValueName_)) {}

FP SpeedCalculater::time() const { return sim::TandemManager::Time(); }

void SpeedCalculater::AddTracking() { sim::StateTracker::AddTracking(this); }

int SpeedCalculater::AddSpeed(const TDVector2& speed, int index, FP decayTime) {
    SpeedData& data = speedDataDic[index];  // overwriting a slot reuses its record
    data.id = index;
    data.speed = speed;
    // The fade starts one lockstep step ahead, which makes Calculate return the full speed until
    // then. The step length comes from the lockstep manager even where time() is overridden.
    data.startDecayTime = time() + sim::TandemManager::DeltaTime();
    data.decayTime = decayTime;
    return index;
}

int SpeedCalculater::AddSpeed(const TDVector2& speed, FP decayTime) { return AddSpeed(speed, indexNum++, decayTime); }

TDVector2 SpeedCalculater::Calculate(const SpeedData& data, FP& amount) const {
    const FP t = time();
    if (t < data.startDecayTime) {
        amount = FP::Zero;
        return data.speed;
    }
    // Must come before the division below. It is also the state in which a stopped reserved slot
    // rests.
    if (data.decayTime == FP::Zero) {
        amount = FP::One;
        return TDVector2::zero;
    }
    // For a speed of 8 with start 10 and decay time 4, at time 11 the amount is 0.25 and the
    // result 6. The amount can pass 1, hence the >= test in Update.
    amount = (t - data.startDecayTime) / data.decayTime;
    return TDVector2::Lerp(data.speed, TDVector2::zero, amount);
}

TDVector2 SpeedCalculater::Update() {
    // Faded sources go in the walk that sums them: RemoveIf frees the slots in the same order as
    // removing the faded ones after the sum would.
    TDVector2 total = TDVector2::zero;
    speedDataDic.RemoveIf([&](int slot, const SpeedData& data) {
        FP amount;
        total += Calculate(data, amount);
        return amount >= FP::One && !IsReserved(slot);
    });
    return total;
}

void SpeedCalculater::RemoveSpeed(int index) {
    SpeedData* data = speedDataDic.Find(index);
    if (!data) return;
    // Both times are zeroed: a source armed in this step still has its start in the future, and
    // Calculate would go on returning its full speed if only the decay time were cleared.
    if (IsReserved(index)) {
        data->decayTime = FP::Zero;
        data->startDecayTime = FP::Zero;
    } else {
        speedDataDic.Remove(index);
    }
}

void SpeedCalculater::RemoveOtherSpeed() {
    // Negative slots survive this, unlike in ClearAllSpeed: with a reserve index of 5, slot 6 goes
    // while -1 and 0 to 5 stay.
    speedDataDic.RemoveIf([this](int slot, const SpeedData&) { return slot > reserveIndex_; });
}

void SpeedCalculater::ClearAllSpeed() {
    speedDataDic.RemoveIf([this](int slot, SpeedData& data) {
        if (!IsReserved(slot)) return true;
        data.decayTime = FP::Zero;
        data.startDecayTime = FP::Zero;
        return false;
    });
}

void SpeedCalculater::Serialize(net::StreamBuffer& buffer) const {
    Protocol16::SerializeInteger(buffer, static_cast<std::int32_t>(speedDataDic.size()));
    for (const auto& [slot, data] : speedDataDic) {
        // The slot itself is not written; the id stands for it on reading, and AddSpeed keeps the
        // two equal.
        Protocol16::SerializeInteger(buffer, data.id);
        Protocol16::SerializeLong(buffer, data.speed.x.RawValue());
        Protocol16::SerializeLong(buffer, data.speed.y.RawValue());
        Protocol16::SerializeLong(buffer, data.startDecayTime.RawValue());
        Protocol16::SerializeLong(buffer, data.decayTime.RawValue());
    }
    Protocol16::SerializeInteger(buffer, indexNum);
}

void SpeedCalculater::Deserialize(net::StreamBuffer& buffer) {
    const std::int32_t n = Protocol16::DeserializeInteger(buffer);
    speedDataDic.clear();
    const std::int64_t left = buffer.Length() - buffer.Position();
    // Two sources need 2 * 36 + 4 = 76 bytes, the 4 being the trailing indexNum. The product is
    // taken in 64 bits because a large count would overflow 32.
    if (buffer.ReadPastEnd() || n < 0 || static_cast<std::int64_t>(n) * kSourceBytes + 4 > left) {
        throw net::ProtocolFormatError("speed state: " + std::to_string(n) + " sources in " + std::to_string(left) +
                                       " bytes");
    }
    for (std::int32_t i = 0; i < n; ++i) {
        SpeedData data;
        data.id = Protocol16::DeserializeInteger(buffer);
        data.speed.x = FP::FromRaw(Protocol16::DeserializeLong(buffer));
        data.speed.y = FP::FromRaw(Protocol16::DeserializeLong(buffer));
        data.startDecayTime = FP::FromRaw(Protocol16::DeserializeLong(buffer));
        data.decayTime = FP::FromRaw(Protocol16::DeserializeLong(buffer));
        speedDataDic[data.id] = data;  // a repeated id overwrites the earlier one
    }
    indexNum = Protocol16::DeserializeInteger(buffer);
}

void SpeedCalculater::SerializeForPrediction(net::StreamBuffer& buffer) const {
    Protocol16::SerializeLong(buffer, time().RawValue());
    Serialize(buffer);
}

void SpeedCalculater::DeserializeForPrediction(net::StreamBuffer& buffer) {
    const FP writerTime = FP::FromRaw(Protocol16::DeserializeLong(buffer));
    Deserialize(buffer);
    const FP now = time();
    // Keeps the time elapsed since the start: written at 50 with start 48 and read at 10, the
    // start becomes 10 + 48 - 50 = 8, still 2 behind the clock. The decay time is a duration and
    // needs no shift.
    for (auto& [slot, data] : speedDataDic) data.startDecayTime = (now + data.startDecayTime) - writerTime;
}

void SpeedCalculater::SetValueBy(const SpeedCalculater& other) {
    // The same shift as a difference of clocks: 50 - 10 = 40 turns a start of 48 into 8. The
    // source must be another object, as this map is emptied before the other is read; the reserve
    // index is not copied.
    const FP d = other.time() - time();
    indexNum = other.indexNum;
    speedDataDic.clear();
    for (const auto& [slot, data] : other.speedDataDic) {
        SpeedData copy = data;
        copy.startDecayTime = data.startDecayTime - d;
        speedDataDic[slot] = copy;
    }
}

}  // namespace battle
