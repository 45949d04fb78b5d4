#pragma once
// The start announcement (event 196) and checksum (event 198) messages.
//
// Byte form, little-endian, strings as an int32 byte count and UTF-8 bytes:
//   196: u8 player id, string scene name
//   198: u8 player id, string scene name,
//        [only while a deep replay state loads: u8 room byte, string device],
//        i32 tick, string checksum (32 lowercase hex digits)

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct SyncedInfo {
    std::uint8_t playerId = 0;
    std::string sceneName;
    std::uint8_t roomByte = 0;
    std::string device;
    std::int32_t tick = 0;
    std::string checksum;

    void EncodeStart(std::vector<std::uint8_t>& out) const;
    void EncodeChecksum(std::vector<std::uint8_t>& out, bool deepState) const;
    // False for a short message or a length beyond what remains.
    bool DecodeStart(std::span<const std::uint8_t> data);
    bool DecodeChecksum(std::span<const std::uint8_t> data, bool deepState);
};

// Lowercase hexadecimal MD5 of the bytes of text.
inline constexpr std::size_t kMd5HexLength = 32;
std::string Md5Hex(std::string_view text);
// The same into `hex`, in its own storage when that holds 32 characters.
void Md5Hex(std::string_view text, std::string& hex);

}  // namespace sim
