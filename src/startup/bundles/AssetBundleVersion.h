#pragma once
// A content version: major, minor and build, parsed from a dotted text of two to four decimal
// components (a missing build is -1; a fourth component is ignored by every comparison).

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace BundleWorks {

struct AssetBundleVersion {
    int major = 0;
    int minor = 0;
    int build = -1;

    // Nothing for a text that is not two to four decimal components.
    static std::optional<AssetBundleVersion> Parse(std::string_view text);
    std::string ToString() const;
    // The whole version is compared: major, then minor, then build.
    friend auto operator<=>(const AssetBundleVersion&, const AssetBundleVersion&) = default;
};

}  // namespace BundleWorks
