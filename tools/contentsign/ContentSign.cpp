/*
 * Rewrites Version.txt as its head lines, an empty line and a sorted list of hashes, then signs
 * that text. The text is built as one string, so the signature covers the same bytes that go to
 * the file. A second run replaces the old list, since only the lines before the first empty one
 * are carried over.
 */
#include "ContentSign.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "startup/boot/VersionFile.h"
#include "platform/engine/AssetStore.h"
#include "startup/bundles/HashUtil.h"

namespace contentsign {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::optional<std::string> text = engine::ReadWholeFile(file);
    if (!text) throw std::runtime_error(file.string() + ": cannot read");
    return *text;
}

}  // namespace

void SignPlatformFolder(const fs::path& platformDir, const std::string& secretKeyHex) {
    const fs::path versionFile = platformDir / "Version.txt";
    const std::string text = ReadAll(versionFile);
    // Keep the version and size lines; an earlier hash section is replaced.
    std::string head;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first empty line ends the head: "a\r\n\r\nsha256 ..." keeps just "a\n".
        if (line.empty()) break;
        head += line + "\n";
        at = end + 1;
    }
    std::vector<std::string> packages;
    for (const auto& entry : fs::recursive_directory_iterator(platformDir)) {
        // Packages, and the bundle files of the build (only listed bundles may carry scripts).
        if (entry.is_regular_file() && (entry.path().extension() == ".zip" || entry.path().extension() == ".ab")) {
            packages.push_back(fs::relative(entry.path(), platformDir).generic_string());
        }
    }
    // Directory iteration has no defined order; sorting makes the signed text repeatable.
    std::sort(packages.begin(), packages.end());
    std::string out = head + "\n";
    for (const std::string& rel : packages) {
        out += "sha256 " + rel + " " + BundleWorks::HashUtil::Sha256(ReadAll(platformDir / rel)) + "\n";
    }
    // Binary mode stops "\n" from being converted, which would make the file differ from the
    // signed text.
    std::ofstream(versionFile, std::ios::binary | std::ios::trunc) << out;
    std::ofstream(platformDir / "Version.txt.sig", std::ios::binary | std::ios::trunc) << boot::SignVersionFile(out, secretKeyHex);
}

}  // namespace contentsign
