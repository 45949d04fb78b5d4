/*
 * Keeps a map of typed values in one password-sealed file, reading and rewriting that file as a
 * whole. Save and Load both go through readStore, which checks the settings, reads the file and
 * has openStore authenticate, decrypt and decode it; Save then changes one entry, and seal encodes
 * and encrypts the map again. The salt and iteration count read from the file travel back to Save
 * in a Sealed, so a rewrite can reuse the same key. That key comes from a process-wide,
 * mutex-guarded cache holding the latest derivation.
 */
#include "platform/save/EncryptedStore.h"

#include "platform/save/EncryptedStoreContent.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace save {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'G', 'S', 'E', '1'};
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kKeySize = 32;
// 4 + 4 + 16 + 12 = 36 bytes. seal and openStore both authenticate exactly this many leading
// bytes, so a new header field must be counted here.
constexpr std::size_t kHeaderSize = 4 + 4 + kSaltSize + kNonceSize;

using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, kKeySize>;
using Entries = detail::StoredEntries;

// What key derivation needs besides the password. Both fields sit unencrypted in the header, since
// they must be known before anything can be decrypted.
struct Sealed {
    std::uint32_t iterations = 0;
    std::array<std::uint8_t, kSaltSize> salt{};
};

// ---- little-endian helpers ----

void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Forward-only cursor over borrowed bytes. Every read calls need before touching p_ and take
// afterwards, so p_ and left_ move together and left_ cannot wrap below zero. The path is held by
// reference for error texts and must outlive the reader.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, const std::string& path) : p_(data), left_(size), path_(path) {}
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        // Lowest byte first, the mirror of putU32: 01 02 00 00 gives 1 + 2 * 256 = 513. The cast
        // comes before the shift so that the top byte is not shifted into the sign bit of an int.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
        take(4);
        return v;
    }
    std::uint8_t u8() {
        need(1);
        std::uint8_t v = p_[0];
        take(1);
        return v;
    }
    std::string str() {
        std::uint32_t n = u32();
        // Checked before the string is built, so a length of four billion in a short file throws
        // instead of allocating.
        need(n);
        std::string s(reinterpret_cast<const char*>(p_), n);
        take(n);
        return s;
    }
    std::size_t left() const { return left_; }

private:
    void need(std::size_t n) const {
        if (n > left_) throw DamagedSaveError("damaged save file \"" + path_ + "\": content ends early");
    }
    void take(std::size_t n) {
        p_ += n;
        left_ -= n;
    }
    const std::uint8_t* p_;
    std::size_t left_;
    const std::string& path_;
};

}  // namespace

// The map iterates in key order, so equal maps give equal bytes. A single entry "hp" = 5 takes 15
// bytes: count 4, key length 4, key 2, type 1, value 4.
Bytes detail::EncodeContent(const Entries& entries) {
    Bytes out;
    putU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        putU32(out, static_cast<std::uint32_t>(key.size()));
        out.insert(out.end(), key.begin(), key.end());
        // The type byte is the variant index, so the order of alternatives in StoredValue is part
        // of the file format. Reordering them would make existing files decode as the wrong types.
        out.push_back(static_cast<std::uint8_t>(value.index()));
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            putU32(out, static_cast<std::uint32_t>(*i));
        } else if (const auto* f = std::get_if<float>(&value)) {
            // Stores the bit pattern rather than a converted number, so the float comes back
            // exactly.
            putU32(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            putU32(out, static_cast<std::uint32_t>(s.size()));
            out.insert(out.end(), s.begin(), s.end());
        }
    }
    return out;
}

Entries detail::DecodeContent(std::span<const std::uint8_t> plain, const std::string& path) {
    Reader r(plain.data(), plain.size(), path);
    // The smallest entry is an empty key with a 4-byte value: 4 + 1 + 4 = 9 bytes. With 20 bytes
    // left, 20 / 9 = 2, so a count of 3 is refused at once.
    std::uint32_t count = r.u32();
    // Each entry takes at least 9 bytes: a count bound that needs no allocation to check.
    if (count > r.left() / 9) throw DamagedSaveError("damaged save file \"" + path + "\": entry count too large");
    Entries entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key = r.str();
        std::uint8_t type = r.u8();
        // The case numbers must match the variant indexes written by EncodeContent. Assigning
        // through entries[key] means that a repeated key keeps its last value.
        switch (type) {
            case 0: entries[key] = static_cast<std::int32_t>(r.u32()); break;
            case 1: entries[key] = std::bit_cast<float>(r.u32()); break;
            case 2: entries[key] = r.str(); break;
            default: throw DamagedSaveError("damaged save file \"" + path + "\": unknown value type");
        }
    }
    if (r.left() != 0) throw DamagedSaveError("damaged save file \"" + path + "\": bytes after the content");
    return entries;
}

namespace {

// ---- key derivation, with the last key kept so that repeated reads do not pay PBKDF2 again ----

struct KeyCache {
    // Guards the fields below. deriveKey holds it through the derivation as well, so a second
    // thread wanting the same key waits and then finds it cached.
    std::mutex mutex;
    bool valid = false;
    std::string password;
    Sealed sealed;
    Key key{};
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

// A hit needs the same password, iteration count and salt. There is one slot, so alternating
// between two files with different salts derives the key on each switch. The key is returned by
// value; callers wipe their copy without disturbing the cached one.
Key deriveKey(const std::string& password, const Sealed& sealed) {
    KeyCache& cache = keyCache();
    std::lock_guard lock(cache.mutex);
    if (cache.valid && cache.password == password && cache.sealed.iterations == sealed.iterations &&
        cache.sealed.salt == sealed.salt) {
        return cache.key;
    }
    Key key{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), sealed.salt.data(),
                          static_cast<int>(sealed.salt.size()), static_cast<int>(sealed.iterations), EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1) {
        throw SaveError("key derivation failed");
    }
    // Reached only after a successful derivation, so a failure above leaves the previous cache
    // entry intact.
    OPENSSL_cleanse(cache.key.data(), cache.key.size());
    cache.valid = true;
    cache.password = password;
    cache.sealed = sealed;
    cache.key = key;
    return key;
}

// Frees the context on every way out, including exceptions. Creation can yield null, which seal
// and openStore test first in their ok chains. It must not be copied, or the context would be
// freed twice.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

Bytes seal(const Entries& entries, const Sealed& sealed, const std::string& password) {
    Key key = deriveKey(password, sealed);
    std::array<std::uint8_t, kNonceSize> nonce{};
    // Drawn anew for each seal because the key usually stays the same between saves, and GCM loses
    // its protection when a nonce repeats under one key.
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) throw SaveError("no random bytes for the nonce");

    Bytes out(kMagic.begin(), kMagic.end());
    putU32(out, sealed.iterations);
    out.insert(out.end(), sealed.salt.begin(), sealed.salt.end());
    out.insert(out.end(), nonce.begin(), nonce.end());

    Bytes plain = detail::EncodeContent(entries);
    CipherCtx c;
    int len = 0;
    // The order matters: cipher first, then nonce length, then key and nonce. The update with a
    // null output feeds the header in as additional data, so out must hold exactly the header at
    // this point.
    bool ok = c.ctx != nullptr && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
              EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce.data()) == 1 &&
              EVP_EncryptUpdate(c.ctx, nullptr, &len, out.data(), static_cast<int>(kHeaderSize)) == 1;
    Bytes cipher(plain.size() + kTagSize);
    int total = 0;
    ok = ok && EVP_EncryptUpdate(c.ctx, cipher.data(), &len, plain.data(), static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, cipher.data() + total, &len) == 1;
    total += len;
    // The tag exists only after the final step, and lands right behind the ciphertext in the space
    // reserved for it.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), cipher.data() + total) == 1;
    // Wiped before the result is tested, so the key and plain text are cleared on failure too.
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(plain.data(), plain.size());
    if (!ok) throw SaveError("encryption failed");
    cipher.resize(static_cast<std::size_t>(total) + kTagSize);
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

Entries openStore(const Bytes& file, const std::string& password, const std::string& path, Sealed& sealed) {
    // The shortest accepted file is 36 + 16 = 52 bytes. This check comes first because the fixed
    // offsets and the size subtraction below rely on it.
    if (file.size() < kHeaderSize + kTagSize || !std::equal(kMagic.begin(), kMagic.end(), file.begin())) {
        throw DamagedSaveError("damaged save file \"" + path + "\": not an encrypted save file");
    }
    Reader head(file.data() + 4, 4, path);
    sealed.iterations = head.u32();
    // The count is not yet authenticated here, as that takes the key. Bounding it first stops a
    // damaged header from demanding billions of rounds.
    if (sealed.iterations == 0 || sealed.iterations > EncryptedStore::kMaxIterations) {
        throw DamagedSaveError("damaged save file \"" + path + "\": bad iteration count");
    }
    std::memcpy(sealed.salt.data(), file.data() + 8, kSaltSize);
    const std::uint8_t* nonce = file.data() + 8 + kSaltSize;
    const std::uint8_t* cipher = file.data() + kHeaderSize;
    std::size_t cipherSize = file.size() - kHeaderSize - kTagSize;
    Bytes tag(file.end() - static_cast<std::ptrdiff_t>(kTagSize), file.end());

    Key key = deriveKey(password, sealed);
    CipherCtx c;
    // The spare 16 bytes keep plain.data() non-null even when the ciphertext is empty; EVP would
    // take a null output as a sign that the input is additional data.
    Bytes plain(cipherSize + 16);
    int len = 0;
    int total = 0;
    bool ok = c.ctx != nullptr && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
              EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &len, file.data(), static_cast<int>(kHeaderSize)) == 1 &&
              EVP_DecryptUpdate(c.ctx, plain.data(), &len, cipher, static_cast<int>(cipherSize)) == 1;
    total = len;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1;
    // The tag is verified here, so the bytes in plain must not be decoded before this succeeds.
    ok = ok && EVP_DecryptFinal_ex(c.ctx, plain.data() + total, &len) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        throw DamagedSaveError("cannot open save file \"" + path + "\": wrong password or damaged file");
    }
    total += len;
    plain.resize(static_cast<std::size_t>(total));
    Entries entries = detail::DecodeContent(plain, path);
    OPENSSL_cleanse(plain.data(), plain.size());
    return entries;
}

void checkSettings(const EncryptionSettings& settings) {
    if (settings.password.empty()) throw SaveError("encrypted save file needs a password");
    if (settings.kdfIterations == 0 || settings.kdfIterations > EncryptedStore::kMaxIterations) {
        throw SaveError("iteration count out of range");
    }
}

// Reads the file when present; nothing when absent.
std::optional<Entries> readStore(const EncryptionSettings& settings, Sealed& sealed) {
    // Runs before the file is looked for, so a bad setting throws even when there is no file.
    checkSettings(settings);
    std::filesystem::path full = SaveFile::Resolve(settings.path);
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) return std::nullopt;
    return openStore(SaveFile::ReadAll(full), settings.password, full.string(), sealed);
}

}  // namespace

void EncryptedStore::Save(std::string_view key, const StoredValue& value, const EncryptionSettings& settings) {
    Sealed sealed;
    std::optional<Entries> entries = readStore(settings, sealed);
    // A new salt is drawn for a new file or a changed iteration count. Otherwise the file's salt
    // stays, and seal finds the key that readStore has just cached instead of paying for PBKDF2
    // again.
    if (!entries || sealed.iterations != settings.kdfIterations) {
        sealed.iterations = settings.kdfIterations;
        if (RAND_bytes(sealed.salt.data(), static_cast<int>(sealed.salt.size())) != 1) {
            throw SaveError("no random bytes for the salt");
        }
    }
    if (!entries) entries.emplace();
    (*entries)[std::string(key)] = value;
    // Sealing finishes before WriteAtomic is called, so an encryption failure leaves the old file
    // as it was.
    SaveFile::WriteAtomic(SaveFile::Resolve(settings.path), seal(*entries, sealed, settings.password));
}

// The iteration count used is the one in the file, so a file saved with another kdfIterations
// still opens. The lookup takes a string_view directly because the map's comparator is
// transparent.
std::optional<StoredValue> EncryptedStore::Load(std::string_view key, const EncryptionSettings& settings) {
    Sealed sealed;
    std::optional<Entries> entries = readStore(settings, sealed);
    if (!entries) return std::nullopt;
    auto it = entries->find(key);
    if (it == entries->end()) return std::nullopt;
    return it->second;
}

// Costs a full Load and throws as Load does: a wrong password is an error, not a false.
bool EncryptedStore::KeyExists(std::string_view key, const EncryptionSettings& settings) {
    return Load(key, settings).has_value();
}

std::filesystem::path EncryptedStore::SetAside(const EncryptionSettings& settings) {
    const std::filesystem::path full = SaveFile::Resolve(settings.path);
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        std::filesystem::path aside = full;
        // Appends to the file name itself, extension included: "a.sav" becomes "a.sav.damaged-1",
        // or "a.sav.damaged-2" when the first is taken.
        aside += ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(full, aside, ec);
        // rename resets ec, so an error left by the exists check is not mistaken for a failed
        // rename. A missing file ends up here as well.
        if (ec) throw SaveError("cannot set \"" + full.string() + "\" aside: " + ec.message());
        return aside;
    }
    throw SaveError("cannot set \"" + full.string() + "\" aside: too many damaged copies beside it");
}

}  // namespace save
