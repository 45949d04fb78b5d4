/*
 * Turns integers and nullable texts into big-endian bytes and back. The reader checks the bytes
 * left before it takes any, and answers false when they do not suffice. After a refused count or
 * text the position may already be past its length, so a caller should give up the stream at the
 * first false.
 */
#include "battle/bigmap/BigMapCodec.h"

#include <stdexcept>

namespace battle::bigmap {

bool CodecReader::Int32(int32_t& v) {
    if (Left() < 4) return false;
    std::uint32_t u = 0;
    // Built up unsigned, so the shifts never touch a sign bit. The bytes 0, 0, 1, 2 give 258.
    for (int i = 0; i < 4; ++i) u = (u << 8) | bytes_[pos_++];
    v = static_cast<int32_t>(u);
    return true;
}

bool CodecReader::Count(int32_t& v, std::size_t minEntryBytes) {
    if (!Int32(v) || v < 0) return false;
    // Dividing avoids the overflow a product could have: with 100 bytes left and entries of 20, a
    // count of 5 passes and 6 fails. A minimum of 0 drops the upper bound.
    return minEntryBytes == 0 || static_cast<std::size_t>(v) <= Left() / minEntryBytes;
}

bool CodecReader::String(std::optional<std::string>& v) {
    if (Left() < 2) return false;
    const auto n = static_cast<int16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
    pos_ += 2;
    // Null and empty text stay distinct: -1 resets the value, while 0 yields an empty string.
    if (n == -1) {
        v.reset();
        return true;
    }
    if (n < 0 || static_cast<std::size_t>(n) > Left()) return false;
    v.emplace(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return true;
}

void CodecWriter::Int32(int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int s = 24; s >= 0; s -= 8) bytes_.push_back(static_cast<std::uint8_t>(u >> s));
}

void CodecWriter::String(const std::optional<std::string>& v) {
    if (!v) {
        bytes_.push_back(0xFF);
        bytes_.push_back(0xFF);
        return;
    }
    // A longer size would read back as a negative count. The check comes before the first byte is
    // written, so a refusal leaves the stream unchanged.
    if (v->size() > 32767) throw std::length_error("text of " + std::to_string(v->size()) + " bytes is too long for the map file");
    const auto n = static_cast<std::uint16_t>(v->size());
    bytes_.push_back(static_cast<std::uint8_t>(n >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(n & 0xFF));
    bytes_.insert(bytes_.end(), v->begin(), v->end());
}

}  // namespace battle::bigmap
