/*
 * Converts a content version between dotted text and its integer components. Malformed text is
 * refused as a whole, never returned as a partly filled version.
 */
#include "startup/bundles/AssetBundleVersion.h"

#include <charconv>
#include <vector>

namespace BundleWorks {

std::optional<AssetBundleVersion> AssetBundleVersion::Parse(std::string_view text) {
    std::vector<int> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t dot = text.find('.', at);
        const std::string_view part = text.substr(at, dot == std::string_view::npos ? text.size() - at : dot - at);
        int v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // from_chars stops at the first character it cannot use, so end must reach the end of the
        // part: "1.2a" fails on its second part, "1." on an empty one.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v < 0) return std::nullopt;
        parts.push_back(v);
        if (dot == std::string_view::npos) break;
        at = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    // A fourth component is checked above but not kept. With -1 for a missing build, 1.2 sorts
    // before 1.2.0.
    return AssetBundleVersion{parts[0], parts[1], parts.size() > 2 ? parts[2] : -1};
}

std::string AssetBundleVersion::ToString() const {
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "literal" + string&&.
    std::string s = std::to_string(major);
    s += '.';
    s += std::to_string(minor);
    if (build >= 0) {
        s += '.';
        s += std::to_string(build);
    }
    return s;
}

}  // namespace BundleWorks
