#pragma once
// Hex digests that name bundle files and local save files.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace BundleWorks {

class HashUtil {
public:
    // `s` itself when isTestVersion, else the lower-case hex SHA-1 of its UTF-8 bytes.
    static std::string Get(std::string_view s, bool isTestVersion);
    static std::string Get(std::span<const std::uint8_t> bytes);
    // SHA-1 of the rest of the stream.
    static std::string Get(std::istream& stream);
    // Two hex digits per byte, lower case; empty for an empty (or absent) array.
    static std::string ToHexString(std::span<const std::uint8_t> bytes);
    // MD5 over every file below `path`, ordered by full path: each file's lower-cased relative
    // path, then its bytes. An empty folder gives the digest of nothing.
    static std::string CreateMd5ForFolder(const std::filesystem::path& path);
    // Lower-case hex SHA-256 (downloaded packages and bundle checks).
    static std::string Sha256(std::span<const std::uint8_t> bytes);
    static std::string Sha256(std::string_view bytes);
};

// The file name of the bundle of a dotted asset path: lower-cased, hashed unless
// isTestVersion, ".ab" appended.
std::string BundleFileName(std::string_view dottedPath, bool isTestVersion);

// ASCII lower case (asset paths are ASCII; other bytes pass unchanged).
std::string ToLowerAscii(std::string_view s);

}  // namespace BundleWorks
