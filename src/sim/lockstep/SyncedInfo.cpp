/*
 * Writes and reads the two messages field by field in one fixed order, and computes MD5 text
 * through OpenSSL. The deepState flag is not part of the message, so sender and receiver must pass
 * the same value or the fields after the scene name are misread.
 */
#include "sim/lockstep/SyncedInfo.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "sim/input/ByteReader.h"

namespace sim {

void SyncedInfo::EncodeStart(std::vector<std::uint8_t>& out) const {
    out.clear();
    WriteU8(out, playerId);
    WriteString(out, sceneName);
}

void SyncedInfo::EncodeChecksum(std::vector<std::uint8_t>& out, bool deepState) const {
    out.clear();
    WriteU8(out, playerId);
    WriteString(out, sceneName);
    if (deepState) {
        WriteU8(out, roomByte);
        WriteString(out, device);
    }
    WriteI32(out, tick);
    WriteString(out, checksum);
}

bool SyncedInfo::DecodeStart(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    return r.ReadU8(playerId) && r.ReadString(sceneName);
}

bool SyncedInfo::DecodeChecksum(std::span<const std::uint8_t> data, bool deepState) {
    ByteReader r(data);
    // Reading stops at the first field that fails; those read before it are already overwritten,
    // so use the object only after true.
    if (!r.ReadU8(playerId) || !r.ReadString(sceneName)) return false;
    if (deepState && (!r.ReadU8(roomByte) || !r.ReadString(device))) return false;
    return r.ReadI32(tick) && r.ReadString(checksum);
}

std::string Md5Hex(std::string_view text) {
    std::string hex;
    Md5Hex(text, hex);
    return hex;
}

void Md5Hex(std::string_view text, std::string& hex) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    hex.resize(static_cast<std::size_t>(length) * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: byte 0xAF gives 10 and 15, so 'a' then 'f'; 16 digest bytes
        // fill 32 characters.
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0xF];
    }
}

}  // namespace sim
