#pragma once
// The protocol codec's plain stream as the map's files use it: Int32 four bytes big-endian,
// String an Int16 big-endian UTF-8 byte count and the bytes (-1: null), no tags. The reader never
// reads past the end and bounds every count by the bytes left, so a cut or damaged stream is
// refused instead of read as half a map.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace battle::bigmap {

class CodecReader {
public:
    explicit CodecReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Int32(int32_t& v);
    // A count of entries of at least minEntryBytes each: false when negative or beyond the bytes left.
    bool Count(int32_t& v, std::size_t minEntryBytes);
    bool String(std::optional<std::string>& v);
    [[nodiscard]] std::size_t Left() const { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

class CodecWriter {
public:
    void Int32(int32_t v);
    // A count, then each path's cell count and cells (x, y).
    template <class Paths>
    void PathList(const Paths& paths) {
        Int32(static_cast<int32_t>(paths.size()));
        for (const auto& p : paths) {
            Int32(static_cast<int32_t>(p.size()));
            for (const auto& c : p) {
                Int32(c.x);
                Int32(c.y);
            }
        }
    }
    // Texts longer than an Int16 count can hold are refused (std::length_error).
    void String(const std::optional<std::string>& v);
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace battle::bigmap
