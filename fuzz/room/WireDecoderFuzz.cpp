// Decodes arbitrary bytes as one room-connection message (the content of a plain frame, or of a
// sealed frame once decrypted).
//
// Besides "never crashes, never allocates without bound" it checks what the wire format
// promises: the reader accepts exactly what the writer writes, so a message that decodes
// encodes to the very bytes it came from.
//
// Seeds: with FUZZ_SEED_DIR set, one message of each type, with a value of each type, is written
// there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"

namespace {

std::vector<std::uint8_t> Encode(const room::Message& m) {
    switch (m.type) {
        case room::MessageType::OperationRequest: return room::EncodeRequest(m.request);
        case room::MessageType::OperationResponse: return room::EncodeResponse(m.response);
        case room::MessageType::Event: return room::EncodeEvent(m.event);
        case room::MessageType::Ping: return room::EncodePing(m.pingToken);
        case room::MessageType::Pong: return room::EncodePong(m.pingToken, m.serverTimeMs);
        default: break;
    }
    std::fprintf(stderr, "decoded a message of unknown type %d\n", m.type);
    std::abort();
}

void Write(const char* dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    room::Parameters p;
    p.Set(0, room::Value());
    p.Set(1, room::Value(true));
    p.Set(2, room::Value(std::uint8_t{7}));
    p.Set(3, room::Value(std::int16_t{-3}));
    p.Set(4, room::Value(std::int32_t{123456}));
    p.Set(5, room::Value(std::int64_t{-1}));
    p.Set(6, room::Value(std::string("房间")));
    p.Set(7, room::Value(std::vector<std::uint8_t>{1, 2, 3}));
    p.Set(8, room::Value(std::vector<std::int32_t>{4, 5}));
    p.Set(9, room::Value(std::vector<std::string>{"a", ""}));
    room::Hashtable table;
    table.Set(room::Value(std::string("k")), room::Value(std::int32_t{1}));
    p.Set(10, room::Value(table));
    room::OperationRequest request{227, p};
    room::OperationResponse response{226, -2, "debug", p};
    room::EventData event{199, p};
    Write(dir, "request", room::EncodeRequest(request));
    Write(dir, "response", room::EncodeResponse(response));
    Write(dir, "event", room::EncodeEvent(event));
    Write(dir, "ping", room::EncodePing(42));
    Write(dir, "pong", room::EncodePong(42, 1700000000000));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    room::Message message;
    std::string error;
    if (!room::DecodeMessage(std::span<const std::uint8_t>(data, size), message, error)) return 0;
    if (Encode(message) != std::vector<std::uint8_t>(data, data + size)) {
        std::fprintf(stderr, "a decoded message encodes to other bytes\n");
        std::abort();
    }
    return 0;
}
