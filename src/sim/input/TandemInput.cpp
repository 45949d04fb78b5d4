/*
 * Gives game code static, key-based access to player input. Setters write to the calling thread's
 * current record and do nothing when there is none; getters read the record marked as simulated
 * and warn when there is none. The tick's records are held as plain pointers that this code does
 * not own, so they have to be replaced or cleared before the records are reused.
 */
#include "sim/input/TandemInput.h"

#include "platform/engine/Logger.h"

namespace sim {
namespace {

// Starts as null on every thread, so SetCurrentInputData has to run on the same thread as the
// setters that follow it.
thread_local InputData* currentInputData = nullptr;

struct TickInputs {
    std::vector<InputData*> all;
    std::vector<std::uint8_t> owners;  // the keys set in byOwner (the records may be gone)
    std::array<InputData*, 256> byOwner{};
    InputData* simulated = nullptr;
};

// There is no lock around this shared state, so its users must stay on one thread.
TickInputs& Tick() {
    static TickInputs inputs;
    return inputs;
}

const FP kFpMax = FP::MaxValue;
const TDVector2 kVecMax{FP::MaxValue, FP::MaxValue};

}  // namespace

void TandemInput::SetString(std::uint8_t key, std::string_view value) {
    if (auto* r = currentInputData) r->AddString(key, value);
}
void TandemInput::SetByte(std::uint8_t key, std::uint8_t value) {
    if (auto* r = currentInputData) r->AddByte(key, value == 0 ? 255 : value);
}
void TandemInput::SetByteArray(std::uint8_t key, std::span<const std::uint8_t> value) {
    if (auto* r = currentInputData) r->AddByteArray(key, value);
}
void TandemInput::SetBool(std::uint8_t key, bool value) {
    if (auto* r = currentInputData) r->AddByte(key, value ? 2 : 1);
}
void TandemInput::SetInt(std::uint8_t key, std::int32_t value) {
    if (auto* r = currentInputData) r->AddInt(key, value == 0 ? kIntMaxValue : value);
}
void TandemInput::SetFP(std::uint8_t key, FP value) {
    if (auto* r = currentInputData) r->AddFP(key, value == FP::Zero ? kFpMax : value);
}
void TandemInput::SetTDVector2(std::uint8_t key, const TDVector2& value) {
    if (auto* r = currentInputData) r->AddTDVector2(key, value == TDVector2::zero ? kVecMax : value);
}

// The getters all come through here, so the warning is logged again for each read without a
// record; the fallback value is each getter's own choice.
InputData* TandemInput::Simulated() {
    InputData* r = Tick().simulated;
    if (!r) engine::Logger::Warning(kNoOwnerWarning);
    return r;
}

const std::string& TandemInput::GetString(std::uint8_t key) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    const InputData* r = Simulated();
    return r ? r->GetString(key) : empty;
}
std::uint8_t TandemInput::GetByte(std::uint8_t key) {
    const InputData* r = Simulated();
    if (!r) return 0;
    // The record itself gives 0 for an absent byte, so without this test "not set" would look the
    // same as "set to 0".
    if (!r->HasByte(key)) return 255;
    const std::uint8_t v = r->GetByte(key);
    return v == 255 ? 0 : v;
}
const std::vector<std::uint8_t>* TandemInput::GetByteArray(std::uint8_t key) {
    const InputData* r = Simulated();
    return r ? r->GetByteArray(key) : nullptr;
}
std::uint8_t TandemInput::GetBool(std::uint8_t key) {
    const InputData* r = Simulated();
    if (!r) return 1;
    return r->GetByte(key);  // 0 when absent
}
std::int32_t TandemInput::GetInt(std::uint8_t key) {
    const InputData* r = Simulated();
    if (!r) return 0;
    if (!r->HasInt(key)) return kIntMaxValue;
    const std::int32_t v = r->GetInt(key);
    return v == kIntMaxValue ? 0 : v;
}
FP TandemInput::GetFP(std::uint8_t key) {
    const InputData* r = Simulated();
    if (!r) return FP::Zero;
    if (!r->HasFP(key)) return kFpMax;
    const FP v = r->GetFP(key);
    return v == kFpMax ? FP::Zero : v;
}
TDVector2 TandemInput::GetTDVector2(std::uint8_t key) {
    const InputData* r = Simulated();
    if (!r) return kVecMax;
    if (!r->HasTDVector2(key)) return kVecMax;
    const TDVector2 v = r->GetTDVector2(key);
    return v == kVecMax ? TDVector2::zero : v;
}

void TandemInput::SetAllInputs(std::span<InputDataBase* const> inputs) {
    TickInputs& t = Tick();
    // Uses the saved keys and never the old pointers, whose records may be gone. This also avoids
    // wiping all 256 slots each tick.
    for (std::uint8_t owner : t.owners) t.byOwner[owner] = nullptr;
    t.owners.clear();
    t.all.clear();
    for (InputDataBase* base : inputs) {
        // A null entry or a record of another type gives null here and is skipped.
        auto* r = dynamic_cast<InputData*>(base);
        if (!r) continue;
        t.all.push_back(r);
        // If two records have the same owner, the later one wins here, while the full list keeps
        // both.
        t.byOwner[r->ownerID] = r;
        t.owners.push_back(r->ownerID);
    }
}

const std::vector<InputData*>& TandemInput::GetAllInputs() { return Tick().all; }
// The table has 256 slots, so any id is in range; an owner without a record gives null.
InputData* TandemInput::GetPlayerInput(std::uint8_t ownerId) { return Tick().byOwner[ownerId]; }

void TandemInput::SetCurrentInputData(InputData* record) { currentInputData = record; }
InputData* TandemInput::CurrentInputData() { return currentInputData; }
void TandemInput::SetCurrentSimulationData(InputData* record) { Tick().simulated = record; }
InputData* TandemInput::CurrentSimulationData() { return Tick().simulated; }

// Also drops the simulated record, which SetAllInputs leaves alone. The record being filled is per
// thread and is not touched.
void TandemInput::Clear() {
    TickInputs& t = Tick();
    t.byOwner.fill(nullptr);
    t.owners.clear();
    t.all.clear();
    t.simulated = nullptr;
}

}  // namespace sim
