#pragma once
// Bounded little-endian reading of bytes that came from outside (peers, files).
//
// Every read checks the bytes that remain first; a failed read leaves the reader failed and
// every later read fails too, so a decoder can read a whole structure and test Ok() once.
// Lengths read from the data are compared with what remains before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> data, std::size_t offset = 0) : data_(data), offset_(offset) {
        if (offset_ > data_.size()) failed_ = true;
    }

    bool Ok() const { return !failed_; }
    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return failed_ ? 0 : data_.size() - offset_; }
    bool AtEnd() const { return failed_ || offset_ == data_.size(); }

    bool ReadU8(std::uint8_t& out);
    bool ReadI32(std::int32_t& out);
    bool ReadI64(std::int64_t& out);
    // An int32 byte count, then that many bytes. A negative count or one beyond the remaining
    // bytes fails before the string is touched.
    bool ReadString(std::string& out);
    // The same for a byte array. An array that must grow takes at least `room` bytes, so that
    // kept storage reaches its peak at once rather than step by step.
    bool ReadBytes(std::vector<std::uint8_t>& out, std::size_t room = 0);

private:
    bool Need(std::size_t n);
    template <class U>
    bool ReadLittleEndian(U& out);

    std::span<const std::uint8_t> data_;
    std::size_t offset_;
    bool failed_ = false;
};

// Little-endian appends.
void WriteU8(std::vector<std::uint8_t>& out, std::uint8_t v);
void WriteI32(std::vector<std::uint8_t>& out, std::int32_t v);
void WriteI64(std::vector<std::uint8_t>& out, std::int64_t v);
// int32 byte count, then the bytes (UTF-8 for text).
void WriteString(std::vector<std::uint8_t>& out, std::string_view s);
void WriteBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

}  // namespace sim
