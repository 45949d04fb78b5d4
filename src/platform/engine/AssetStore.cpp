#include "platform/engine/AssetStore.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

AssetStore::AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path AssetStore::FileOf(std::string_view dottedPath) const {
    const auto fail = [&](const char* why) {
        throw AssetPathError("bad asset path \"" + std::string(dottedPath) + "\": " + why);
    };
    if (dottedPath.find_first_of("/\\") != std::string_view::npos) fail("slashes are not allowed");
    if (dottedPath.find('\0') != std::string_view::npos) fail("NUL is not allowed");
    const std::size_t lastDot = dottedPath.rfind('.');
    if (lastDot == std::string_view::npos || lastDot == 0 || lastDot + 1 == dottedPath.size()) {
        fail("needs a name and an extension");
    }
    std::filesystem::path file = root_;
    std::size_t begin = 0;
    for (;;) {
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
    return std::filesystem::is_regular_file(FileOf(dottedPath), ec);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::string> AssetStore::LoadText(std::string_view dottedPath) const {
    return ReadWholeFile(FileOf(dottedPath));
}

std::optional<std::vector<std::uint8_t>> AssetStore::LoadBytes(std::string_view dottedPath) const {
    auto text = LoadText(dottedPath);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace engine
