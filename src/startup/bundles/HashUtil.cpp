/*
 * Computes SHA-1, MD5 and SHA-256 digests through OpenSSL and returns them as lower-case hex. All
 * of them run through MdCtx: construct it with an algorithm, feed it any number of times, finish
 * it once. Data already in memory takes the Digest shortcut, while streams and folders feed the
 * context piece by piece.
 */
#include "startup/bundles/HashUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/engine/AssetStore.h"

namespace BundleWorks {

namespace {

// Owns one OpenSSL context for the length of a scope. Keep it a local and do not copy it, since
// each copy would free the same pointer. No Update may follow Final.
struct MdCtx {
    EVP_MD_CTX* ctx;
    explicit MdCtx(const EVP_MD* md) : ctx(EVP_MD_CTX_new()) {
        if (!ctx || EVP_DigestInit_ex(ctx, md, nullptr) != 1) throw std::runtime_error("digest init failed");
    }
    ~MdCtx() { EVP_MD_CTX_free(ctx); }
    void Update(const void* p, std::size_t n) { EVP_DigestUpdate(ctx, p, n); }
    std::string Final() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx, out, &len);
        return HashUtil::ToHexString(std::span<const std::uint8_t>(out, len));
    }
};

std::string Digest(const EVP_MD* md, const void* data, std::size_t size) {
    MdCtx c(md);
    c.Update(data, size);
    return c.Final();
}

}  // namespace

// The plain range test gives the same result under every locale, which matters because the result
// is hashed into file names.
std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

std::string HashUtil::Get(std::string_view s, bool isTestVersion) {
    if (isTestVersion) return std::string(s);
    return Digest(EVP_sha1(), s.data(), s.size());
}

std::string HashUtil::Get(std::span<const std::uint8_t> bytes) { return Digest(EVP_sha1(), bytes.data(), bytes.size()); }

// The last read usually comes up short and fails, yet gcount still reports its bytes, so both are
// tested. A stream of 10000 bytes gives updates of 8192 and 1808.
std::string HashUtil::Get(std::istream& stream) {
    MdCtx c(EVP_sha1());
    char buf[8192];
    while (stream.read(buf, sizeof buf) || stream.gcount() > 0) c.Update(buf, static_cast<std::size_t>(stream.gcount()));
    return c.Final();
}

std::string HashUtil::ToHexString(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xAF becomes "af".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string HashUtil::CreateMd5ForFolder(const std::filesystem::path& path) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    // Directory iteration has no specified order; without the sort the same folder could give
    // different digests.
    std::sort(files.begin(), files.end());
    const std::string root = path.string();
    MdCtx c(EVP_md5());
    for (const std::string& file : files) {
        // The extra 1 skips the separator after the root: below "a/b", the file "a/b/C.txt" adds
        // "c.txt". The min keeps substr from throwing on a start past the end.
        const std::string relative = ToLowerAscii(std::string_view(file).substr(std::min(file.size(), root.size() + 1)));
        c.Update(relative.data(), relative.size());
        // A file whose content cannot be had still counts by its path.
        const std::string bytes = engine::ReadWholeFile(file).value_or(std::string());
        c.Update(bytes.data(), bytes.size());
    }
    return c.Final();
}

std::string HashUtil::Sha256(std::span<const std::uint8_t> bytes) { return Digest(EVP_sha256(), bytes.data(), bytes.size()); }
std::string HashUtil::Sha256(std::string_view bytes) { return Digest(EVP_sha256(), bytes.data(), bytes.size()); }

// With isTestVersion, "UI.Main" gives "ui.main.ab".
std::string BundleFileName(std::string_view dottedPath, bool isTestVersion) {
    return HashUtil::Get(ToLowerAscii(dottedPath), isTestVersion) + ".ab";
}

}  // namespace BundleWorks
