/*
 * Maps dotted asset names to files under a root and reads those files whole. Every lookup goes
 * through FileOf, which checks the name and throws on a malformed one, while a file that is absent
 * or unreadable gives an empty result instead. The text and byte loaders share one template and
 * differ only in the buffer they fill.
 */
#include "platform/engine/AssetStore.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

AssetStore::AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path AssetStore::FileOf(std::string_view dottedPath) const {
    const auto fail = [&](const char* why) {
        throw AssetPathError("bad asset path \"" + std::string(dottedPath) + "\": " + why);
    };
    if (dottedPath.find_first_of("/\\") != std::string_view::npos) fail("slashes are not allowed");
    // File system calls take NUL-ended names, so an embedded NUL would make them see a shorter
    // path than the one checked here.
    if (dottedPath.find('\0') != std::string_view::npos) fail("NUL is not allowed");
    const std::size_t lastDot = dottedPath.rfind('.');
    if (lastDot == std::string_view::npos || lastDot == 0 || lastDot + 1 == dottedPath.size()) {
        fail("needs a name and an extension");
    }
    std::filesystem::path file = root_;
    std::size_t begin = 0;
    for (;;) {
        // For "Config.Skill.txt" the last dot is at 12: the dot at 6 ends the folder "Config",
        // then the search from 7 meets 12 and the rest, "Skill.txt", is the file. Two dots in a
        // row leave an empty part, which is how ".." is refused.
        const std::size_t dot = dottedPath.find('.', begin);
        const bool isFolder = dot != lastDot;
        const std::string_view part = dottedPath.substr(begin, (isFolder ? dot : dottedPath.size()) - begin);
        if (isFolder) {
            if (part.empty()) fail("empty part");
            file /= std::string(part);
            begin = dot + 1;
        } else {
            // part is "name.ext"
            const std::string_view stem = part.substr(0, part.find('.'));
            if (stem.empty()) fail("empty part");
            file /= std::string(part);
            break;
        }
    }
    return file;
}

bool AssetStore::Exists(std::string_view dottedPath) const {
    std::error_code ec;
    // The error code overload makes a file system error read as false; a malformed path still
    // throws.
    return std::filesystem::is_regular_file(FileOf(dottedPath), ec);
}

namespace {

// One read of the file's size, then whatever the size did not count (a file still being
// written): a character at a time was a good part of a debug client's start.
template <class Buffer>
std::optional<Buffer> ReadWhole(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Buffer bytes;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) bytes.resize(static_cast<std::size_t>(size));
    if (!bytes.empty()) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Drops the unread tail if the file shrank after it was measured.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    char chunk[65536];
    // A file measured at 70000 bytes that has grown to 150000 takes two more reads, 65536 and
    // 14464. When the size was unknown, this loop reads everything.
    while (in) {
        in.read(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        const std::size_t at = bytes.size();
        bytes.resize(at + got);
        std::memcpy(bytes.data() + at, chunk, got);
    }
    // A short read at the end of the file sets the fail bit too, so only bad() marks a real read
    // error.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) { return ReadWhole<std::string>(file); }

std::optional<std::vector<std::uint8_t>> ReadWholeFileBytes(const std::filesystem::path& file) {
    return ReadWhole<std::vector<std::uint8_t>>(file);
}

std::optional<std::string> AssetStore::LoadText(std::string_view dottedPath) const {
    return ReadWholeFile(FileOf(dottedPath));
}

std::optional<std::vector<std::uint8_t>> AssetStore::LoadBytes(std::string_view dottedPath) const {
    return ReadWholeFileBytes(FileOf(dottedPath));
}

}  // namespace engine
