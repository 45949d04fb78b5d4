/*
 * Keeps one process-wide set of SHA-256 hashes and accepts a bundle when the digest of its bytes
 * is in that set; the paths that come with the hashes are not kept.
 */
#include "startup/bundles/TrustedBundles.h"

#include "startup/bundles/HashUtil.h"

namespace BundleWorks {

TrustedBundles& TrustedBundles::Instance() {
    static TrustedBundles trusted;
    return trusted;
}

void TrustedBundles::Trust(const std::map<std::string, std::string>& sha256ByPath) {
    hashes_.clear();
    for (const auto& [path, hash] : sha256ByPath) {
        // Sha256 returns lower-case hex, so a hash listed in upper case must be lowered here or it
        // would never match.
        std::string lower = hash;
        for (char& c : lower) {
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        }
        hashes_.insert(std::move(lower));
    }
}

bool TrustedBundles::IsTrusted(std::span<const std::uint8_t> bundleFile) const {
    return !hashes_.empty() && hashes_.contains(HashUtil::Sha256(bundleFile));
}

}  // namespace BundleWorks
