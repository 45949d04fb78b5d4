/*
 * Turns the text of a content server's version file into sizes and hashes, plans from them which
 * update packages to download, and signs or verifies the text with libsodium. Parse fills a
 * ServerVersionFile, whose size lists PlanPackages then walks build by build. Parse does not look
 * at the signature, so checking the raw text with VerifyVersionSignature is a separate step for
 * the caller. The key and signature functions each start libsodium themselves and pass binary data
 * in and out as hex.
 */
#include "startup/boot/VersionFile.h"

#include <sodium.h>

#include <charconv>
#include <chrono>
#include <limits>

#include "startup/bundles/HashUtil.h"

namespace boot {

namespace {

// The whole of s must be one number: from_chars takes no leading space or plus sign and reports
// overflow through ec, and the end check refuses "12x". line is there for the error text.
template <class T>
T ParseNumber(std::string_view s, const std::string& line) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        throw VersionFileError("version file: bad size line \"" + line + "\"");
    }
    return v;
}

// A package size: a byte count, so never negative.
std::int64_t ParseSize(std::string_view s, const std::string& line) {
    const auto v = ParseNumber<std::int64_t>(s, line);
    if (v < 0) throw VersionFileError("version file: bad size line \"" + line + "\"");
    return v;
}

// A line end at the very end of the text adds no empty last line, while one in the middle is kept,
// since Parse needs it as a separator: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(at, end - at));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        at = end + 1;
    }
    return out;
}

// The length is checked first, so out is always the exact size asked for; len is compared as well,
// so decoding that stops early cannot pass for a full key.
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex, std::size_t bytes) {
    if (hex.size() != bytes * 2) return std::nullopt;
    std::vector<unsigned char> out(bytes);
    std::size_t len = 0;
    if (sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &len, nullptr) != 0 || len != bytes) {
        return std::nullopt;
    }
    return out;
}

std::string ToHex(const unsigned char* p, std::size_t n) {
    return BundleWorks::HashUtil::ToHexString(std::span<const std::uint8_t>(p, n));
}

}  // namespace

ServerVersionFile ServerVersionFile::Parse(std::string_view text) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty()) throw VersionFileError("version file: empty");
    ServerVersionFile f;
    f.versionText = lines[0];
    const auto v = BundleWorks::AssetBundleVersion::Parse(lines[0]);
    if (!v) throw VersionFileError("version file: bad version \"" + lines[0] + "\"");
    f.version = *v;
    std::size_t i = 1;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        // "5F1234" is a full package of 1234 bytes for build 5. Such a line takes no place in
        // incrementalSizes, so it can stand between incremental lines without shifting their build
        // numbers.
        if (const auto fAt = line.find('F'); fAt != std::string::npos) {
            const int build = ParseNumber<int>(std::string_view(line).substr(0, fAt), line);
            f.fullSizes[build] = ParseSize(std::string_view(line).substr(fAt + 1), line);
        } else {
            f.incrementalSizes.push_back(ParseSize(line, line));
        }
    }
    // i still points at the empty line here; it is skipped like every line without the "sha256 "
    // prefix.
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!line.starts_with("sha256 ")) continue;
        // The last space splits path from hash, so a path may contain spaces. The prefix's own
        // space is at index 6: a last space at 6 means there is no hash field, and one at 7 means
        // an empty path.
        const auto space = line.rfind(' ');
        if (space <= 7) throw VersionFileError("version file: bad hash line \"" + line + "\"");
        f.sha256ByPath[line.substr(7, space - 7)] = line.substr(space + 1);
    }
    return f;
}

// Example: local build 4, server build 7, incremental sizes 100, 200 and 50 for builds 5 to 7, and
// a full package of 250 for build 6. After build 6 the total is 300, so the full package replaces
// both entries and the total becomes 250; build 7 then brings it to 300 in two downloads. A local
// build at or past the server's gives an empty plan.
PackagePlan PlanPackages(const BundleWorks::AssetBundleVersion& local, const ServerVersionFile& server,
                         std::string_view cdn, std::string_view platform) {
    const std::string folder = std::to_string(local.major) + ".0.0/" + std::to_string(local.major) + "." +
                               std::to_string(local.minor) + ".0/";
    const std::string stem = std::to_string(local.major) + "." + std::to_string(local.minor) + ".";
    const std::string base = std::string(cdn) + "/" + std::string(platform) + "/";
    PackagePlan plan;
    for (int b = local.build + 1; b <= server.version.build; ++b) {
        if (b < 1 || static_cast<std::size_t>(b) > server.incrementalSizes.size()) {
            throw VersionFileError("version file: no size line for build " + std::to_string(b));
        }
        const std::int64_t size = server.incrementalSizes[static_cast<std::size_t>(b - 1)];
        // Tested by subtraction before adding, because signed overflow is undefined. It relies on
        // ParseSize having refused negative sizes.
        if (size > std::numeric_limits<std::int64_t>::max() - plan.totalBytes) {
            throw VersionFileError("version file: package sizes add up past any download");
        }
        plan.totalBytes += size;
        const std::string rel = folder + stem + std::to_string(b) + ".zip";
        plan.relativePaths.push_back(rel);
        plan.sizes.push_back(size);
        plan.urls.push_back(base + rel);
        // totalBytes already counts an earlier full package if one was taken, so this compares
        // real download costs. On a tie the full package wins.
        if (const auto full = server.fullSizes.find(b); full != server.fullSizes.end() && full->second <= plan.totalBytes) {
            const std::string fullRel = folder + stem + std::to_string(b) + "Full.zip";
            plan.relativePaths = {fullRel};
            plan.urls = {base + fullRel};
            plan.sizes = {full->second};
            plan.totalBytes = full->second;
        }
    }
    return plan;
}

bool VerifyVersionSignature(std::string_view versionFile, std::string_view signatureHex, std::string_view publicKeyHex) {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) return false;
    // Line ends and spaces after the signature are dropped, but versionFile is left untouched
    // because the signature covers its exact bytes.
    std::string_view sig = signatureHex;
    while (!sig.empty() && (sig.back() == '\n' || sig.back() == '\r' || sig.back() == ' ')) sig.remove_suffix(1);
    const auto key = FromHex(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
    const auto s = FromHex(sig, crypto_sign_BYTES);
    if (!key || !s) return false;
    return crypto_sign_verify_detached(s->data(), reinterpret_cast<const unsigned char*>(versionFile.data()),
                                       versionFile.size(), key->data()) == 0;
}

// The secret key is 64 bytes, hence 128 hex digits. Unlike the verifying side, a malformed key
// throws here.
std::string SignVersionFile(std::string_view versionFile, std::string_view secretKeyHex) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    const auto key = FromHex(secretKeyHex, crypto_sign_SECRETKEYBYTES);
    if (!key) throw std::invalid_argument("signing key: expected 128 hex digits");
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(versionFile.data()), versionFile.size(),
                         key->data());
    return ToHex(sig, sizeof sig);
}

std::pair<std::string, std::string> NewSigningKeyPair() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    std::pair<std::string, std::string> out{ToHex(pk, sizeof pk), ToHex(sk, sizeof sk)};
    // Wipes the raw secret from the stack; the hex copy lives on in the returned pair.
    sodium_memzero(sk, sizeof sk);
    return out;
}

std::string AppendUrl(std::string_view url) {
    // Ticks of the local time since 0001-01-01: Unix ticks plus the ticks of 1969 years.
    constexpr std::int64_t kEpochTicks = 621355968000000000LL;
    const auto now = std::chrono::system_clock::now();
    const auto sinceUnix = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds and a second has 10,000,000 ticks, so one hour east of UTC adds
    // 36,000,000,000.
    const std::int64_t ticks = kEpochTicks + sinceUnix + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
    // Going through unsigned types keeps exactly the low 32 bits, which may come out negative.
    // They wrap about every 429 seconds.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks)));
    return std::string(url) + "?t=" + std::to_string(low);
}

}  // namespace boot
