#pragma once
// Password-encrypted key-value file of the save-file stand-in.
//
// One file holds any number of keys, each with an int, a float or a string. The whole content is
// sealed with AES-256-GCM under a key that PBKDF2-HMAC-SHA256 derives from the password and a
// random salt, so a wrong password or a changed byte fails the tag check and nothing is read.
// Every save rewrites the file atomically (SaveFile::WriteAtomic) with a fresh nonce.
//
// File bytes (little-endian):
//   0   4   magic "GSE1"
//   4   4   uint32 PBKDF2 iteration count (1 .. kMaxIterations)
//   8   16  salt
//   24  12  GCM nonce
//   36  n   ciphertext of the content below
//   36+n 16 GCM tag; bytes 0..35 are the additional authenticated data
// Content (before encryption):
//   uint32 entry count, then per entry in key order:
//   uint32 key byte count, key bytes (UTF-8), uint8 type (0 int32, 1 float32, 2 string),
//   value: int32 | float32 bits | uint32 byte count and the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/save/SaveFile.h"

namespace save {

struct EncryptionSettings {
    std::string path;      // save path of the file, relative to the default folder or absolute
    std::string password;  // must not be empty
    std::uint32_t kdfIterations = 200000;
};

using StoredValue = std::variant<std::int32_t, float, std::string>;

// The file is there but cannot be opened: damaged, or sealed with another password (the tag
// check cannot tell the two apart).
class DamagedSaveError : public SaveError {
public:
    using SaveError::SaveError;
};

class EncryptedStore {
public:
    // A file read from disk cannot make a load take longer than this many rounds (about 0.3 s).
    static constexpr std::uint32_t kMaxIterations = 1'000'000;

    // Stores the value under the key, replacing what was there. Throws DamagedSaveError when the
    // file exists but cannot be opened with this password (it is then left untouched).
    static void Save(std::string_view key, const StoredValue& value, const EncryptionSettings& settings);

    // The value under the key, or nothing when the file or the key is absent. Throws
    // DamagedSaveError for a wrong password or a damaged file.
    static std::optional<StoredValue> Load(std::string_view key, const EncryptionSettings& settings);

    static bool KeyExists(std::string_view key, const EncryptionSettings& settings);

    // Renames the file to "<file>.damaged-<n>" (the first free n from 1), so that a store that
    // cannot be opened is kept for inspection and the next Save starts a new one. Returns the new
    // path; throws SaveError when the file cannot be renamed.
    static std::filesystem::path SetAside(const EncryptionSettings& settings);

    // Typed read: defaultValue when absent; a value stored with another type throws SaveError.
    template <typename T>
    static T Load(std::string_view key, const T& defaultValue, const EncryptionSettings& settings) {
        static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                      "the encrypted store keeps int, float and string values");
        std::optional<StoredValue> v = Load(key, settings);
        if (!v) return defaultValue;
        if (const T* typed = std::get_if<T>(&*v)) return *typed;
        throw SaveError("stored value of \"" + std::string(key) + "\" has another type");
    }
};

}  // namespace save
