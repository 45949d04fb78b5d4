/*
 * Decodes little-endian integers and length-prefixed byte runs from a bounded span, and appends
 * the same forms to a vector. Each read passes through Need, which checks the remaining bytes and
 * latches a failure; offset_ moves only after that check passes.
 */
#include "sim/input/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sim {

bool ByteReader::Need(std::size_t n) {
    // failed_ must be tested first: a start offset beyond the data would make the unsigned
    // subtraction wrap to a huge size.
    if (failed_ || data_.size() - offset_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ByteReader::ReadU8(std::uint8_t& out) {
    if (!Need(1)) return false;
    out = data_[offset_++];
    return true;
}

template <class U>
bool ByteReader::ReadLittleEndian(U& out) {
    if (!Need(sizeof(U))) return false;
    U v = 0;
    // Runs from the last byte down so the first ends up lowest: 2C 01 00 00 builds 0, 0, 1, then
    // 0x12C, which is 300.
    for (std::size_t i = sizeof(U); i-- > 0;) v = static_cast<U>((v << 8) | data_[offset_ + i]);
    offset_ += sizeof(U);
    out = v;
    return true;
}

bool ByteReader::ReadI32(std::int32_t& out) {
    std::uint32_t v = 0;
    if (!ReadLittleEndian(v)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ByteReader::ReadI64(std::int64_t& out) {
    std::uint64_t v = 0;
    if (!ReadLittleEndian(v)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

bool ByteReader::ReadString(std::string& out) {
    std::int32_t count = 0;
    if (!ReadI32(count)) return false;
    // The sign is tested before the cast, which would turn a negative count into a huge size. On
    // failure the four count bytes stay consumed.
    if (count < 0 || !Need(static_cast<std::size_t>(count))) {
        failed_ = true;
        return false;
    }
    out.assign(reinterpret_cast<const char*>(data_.data() + offset_), static_cast<std::size_t>(count));
    offset_ += static_cast<std::size_t>(count);
    return true;
}

bool ByteReader::ReadBytes(std::vector<std::uint8_t>& out, std::size_t room) {
    std::int32_t count = 0;
    if (!ReadI32(count)) return false;
    if (count < 0 || !Need(static_cast<std::size_t>(count))) {
        failed_ = true;
        return false;
    }
    // With no capacity yet and a room of 256, a count of 200 reserves 256 and a count of 300
    // reserves 300.
    if (static_cast<std::size_t>(count) > out.capacity()) out.reserve(std::max(static_cast<std::size_t>(count), room));
    out.assign(data_.begin() + static_cast<std::ptrdiff_t>(offset_),
               data_.begin() + static_cast<std::ptrdiff_t>(offset_ + static_cast<std::size_t>(count)));
    offset_ += static_cast<std::size_t>(count);
    return true;
}

void WriteU8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }

void WriteI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    // Shifting the unsigned copy keeps the bit pattern: 300 becomes 2C 01 00 00 and -1 becomes
    // four FF bytes.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void WriteI64(std::vector<std::uint8_t>& out, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void WriteString(std::vector<std::uint8_t>& out, std::string_view s) {
    WriteI32(out, static_cast<std::int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void WriteBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    WriteI32(out, static_cast<std::int32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace sim
