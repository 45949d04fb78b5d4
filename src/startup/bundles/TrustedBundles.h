#pragma once
// The bundle files whose code may run (scripts and hot patches): those whose SHA-256 the
// verified server version file lists. The boot hands the hash lines of the version file over
// once its signature has verified; before that, or after an unsigned one, nothing is trusted.
// Main thread.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>

namespace BundleWorks {

class TrustedBundles {
public:
    static TrustedBundles& Instance();

    // Replaces the trusted set with the hashes (lower-case hex SHA-256) of the version file's lines.
    void Trust(const std::map<std::string, std::string>& sha256ByPath);
    void Clear() { hashes_.clear(); }
    bool IsTrusted(std::span<const std::uint8_t> bundleFile) const;
    bool Empty() const { return hashes_.empty(); }

private:
    std::set<std::string> hashes_;
};

}  // namespace BundleWorks
