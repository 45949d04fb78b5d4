// A replay tick's stored input records from arbitrary bytes (a mutated record file): each one that
// decodes is read as every peer reads it when the replay plays (InputRecordCheck.h). Decoding
// must neither crash nor allocate without bound; what decodes must keep the input bounds.
//
// Seeds: with FUZZ_SEED_DIR set, a stored record of an ordinary tick and one whose move axis is
// huge (the record that made the velocity step throw).

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "InputRecordCheck.h"
#include "platform/engine/Logger.h"
#include "sim/input/SyncedData.h"

namespace {

std::vector<std::uint8_t> StoredTick(sim::FP moveX) {
    battle::PlayerInputRecord r;
    r.buttonIndex.fill(battle::kNoPressIndex);
    r.move = sim::TDVector2(moveX, sim::FP(0));
    r.predictionPos = sim::TDVector2(sim::FP(3), sim::FP(4));
    r.predictionTick = 12;
    sim::SyncedData d;
    d.Init(1, 12, "L1");
    sim::TandemInput::SetCurrentInputData(&d.inputData);
    battle::WriteInputRecord(r);
    sim::TandemInput::SetCurrentInputData(nullptr);
    std::vector<std::uint8_t> bytes;
    d.EncodeStored(bytes);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::SetConsoleOutput(false);
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    const auto seeds = {std::pair{"ordinary", StoredTick(sim::FP(1))},
                        std::pair{"huge-move", StoredTick(sim::FP::FromRaw(std::int64_t{1} << 61))}};
    for (const auto& [name, bytes] : seeds) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::size_t offset = 0;
    for (int records = 0; offset < size && records < 255; ++records) {
        sim::SyncedData d;
        const std::size_t before = offset;
        if (!d.DecodeStored(bytes, offset) || offset <= before) break;
        fuzzcheck::CheckRecord(d.inputData);
    }
    return 0;
}
