// Splits arbitrary bytes as the input records of one event 199 from a client, the way the
// devserver's relay does, and queues them into a running session.
//
// Besides "never crashes, never allocates without bound" it checks that the records split off
// lie end to end and cover the whole content, and that each record alone splits as itself.
//
// Seeds: with FUZZ_SEED_DIR set, an empty record and one with an entry of each type are written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/room/RoomLog.h"
#include "server/devserver/InputRelay.h"

namespace {

using devserver::InputRelay;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// The relay under test: a session of actor 1 on scene "L1", started once.
InputRelay& Relay() {
    static InputRelay relay = [] {
        InputRelay r;
        r.Announce(1, "L1", {1}, 0, 33);
        return r;
    }();
    return relay;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    room::SetLogSink([](room::LogLevel, const std::string&) {});
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    std::vector<std::uint8_t> empty = InputRelay::EmptyRecord(0, 1, 0, "L1");
    std::vector<std::uint8_t> full = InputRelay::EmptyRecord(0, 1, 0, "L1");
    full.back() = 7;  // count: one entry of each value type
    const std::vector<std::pair<std::uint8_t, std::size_t>> entries = {{0, 1}, {2, 4}, {3, 8}, {4, 24}, {5, 16}, {9, 0}};
    for (const auto& [type, bytes] : entries) {
        full.push_back(static_cast<std::uint8_t>(type + 10));
        full.push_back(type);
        full.insert(full.end(), bytes, 0x5A);
    }
    full.push_back(11);
    full.push_back(1);
    PutI32(full, 3);
    full.insert(full.end(), {'a', 'b', 'c'});
    std::vector<std::uint8_t> both = empty;
    both.insert(both.end(), full.begin(), full.end());
    for (const auto& [name, bytes] : {std::pair{"empty", empty}, std::pair{"full", full}, std::pair{"both", both}}) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> content(data, size);
    std::vector<InputRelay::Record> records;
    std::string error;
    if (InputRelay::SplitRecords(content, records, error)) {
        std::size_t at = 0;
        for (const InputRelay::Record& record : records) {
            if (record.offset != at || record.size == 0) Fail("records do not lie end to end");
            std::vector<InputRelay::Record> alone;
            if (!InputRelay::SplitRecords(content.subspan(record.offset, record.size), alone, error) ||
                alone.size() != 1 || alone[0].size != record.size || alone[0].owner != record.owner ||
                alone[0].sceneName != record.sceneName) {
                Fail("a record alone does not split as itself");
            }
            at += record.size;
        }
        if (at != size) Fail("records do not cover the content");
    }
    InputRelay& relay = Relay();
    (void)relay.Submit(1, content, error);
    const std::set<int> active{1};
    for (const auto& tick : relay.Advance(static_cast<std::int64_t>(relay.nextTick() + 1) * 33, active)) {
        std::vector<InputRelay::Record> relayed;
        if (!InputRelay::SplitRecords(tick, relayed, error) || relayed.size() != 1) Fail("a relayed tick does not split");
    }
    return 0;
}
