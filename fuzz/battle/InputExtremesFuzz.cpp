// Input records with extreme values: the fuzzer's bytes become the raw fixed-point values of a
// record's move, pointer, aim, predicted position and predicted speed state, drawn mostly from
// the edges (0, ±1, the bounds and just past them, FP minimum and maximum, the absence marks),
// written as the owner's peer writes them and read as every peer reads them (InputRecordCheck.h).

#include <cstdint>
#include <cstring>
#include <vector>

#include "InputRecordCheck.h"
#include "platform/engine/Logger.h"

namespace {

class Values {
public:
    Values(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // One byte picks an edge value or, for 255, the next eight bytes raw.
    sim::FP Next() {
        static const std::int64_t kOne = std::int64_t{1} << 32;
        static const std::int64_t kEdges[] = {
            0, kOne, -kOne, 2 * kOne, 2 * kOne + 1, -(2 * kOne) - 1, (std::int64_t{1} << 14) * kOne,
            (std::int64_t{1} << 14) * kOne + 1, (std::int64_t{1} << 12) * kOne + 1, 3600 * kOne + 1,
            (std::int64_t{1} << 46), -(std::int64_t{1} << 46), std::int64_t{1} << 62, INT64_MIN, INT64_MAX,
            sim::FP::MaxValue.RawValue(), sim::FP::MinValue.RawValue(), 1, -1};
        const std::uint8_t pick = Byte();
        if (pick != 255) return sim::FP::FromRaw(kEdges[pick % (sizeof kEdges / sizeof kEdges[0])]);
        std::int64_t raw = 0;
        for (int i = 0; i < 8; ++i) raw = static_cast<std::int64_t>((static_cast<std::uint64_t>(raw) << 8) | Byte());
        return sim::FP::FromRaw(raw);
    }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void PutBig(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::SetConsoleOutput(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Values v(data, size);
    battle::PlayerInputRecord r;
    r.buttonIndex.fill(battle::kNoPressIndex);
    r.move = sim::TDVector2(v.Next(), v.Next());
    r.direction1 = sim::TDVector2(v.Next(), v.Next());
    r.rotateAngle = v.Next();
    r.targetIndex = 1;
    r.predictionPos = sim::TDVector2(v.Next(), v.Next());
    r.predictionTick = static_cast<std::int32_t>(v.Byte());
    // A predicted speed state of up to three sources (the prediction form, big endian).
    const int sources = v.Byte() % 4;
    PutBig(r.predictionVelocity, static_cast<std::uint64_t>(v.Next().RawValue()), 8);  // writer's clock
    PutBig(r.predictionVelocity, static_cast<std::uint64_t>(sources), 4);
    for (int i = 0; i < sources; ++i) {
        PutBig(r.predictionVelocity, static_cast<std::uint64_t>(i), 4);
        for (int k = 0; k < 4; ++k) PutBig(r.predictionVelocity, static_cast<std::uint64_t>(v.Next().RawValue()), 8);
    }
    PutBig(r.predictionVelocity, 6, 4);

    sim::InputData record;
    sim::TandemInput::SetCurrentInputData(&record);
    battle::WriteInputRecord(r);
    sim::TandemInput::SetCurrentInputData(nullptr);
    fuzzcheck::CheckRecord(record);
    return 0;
}
