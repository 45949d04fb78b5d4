#pragma once
// File-backed assets addressed by dotted paths.
//
// The asset "Assets.Resources.Config.Skill.txt" is the file <root>/Assets/Resources/Config/Skill.txt:
// every dot but the last separates folders, the last one starts the extension. A path with an
// empty part, a part "." or "..", a slash or backslash, or no extension names no asset: it throws
// AssetPathError, so that no asset path read from content can reach outside the root.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetPathError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The file of a dotted path; throws AssetPathError for a malformed path.
    std::filesystem::path FileOf(std::string_view dottedPath) const;
    bool Exists(std::string_view dottedPath) const;
    // Whole file content; nothing when the file does not exist or cannot be read.
    std::optional<std::string> LoadText(std::string_view dottedPath) const;
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view dottedPath) const;

private:
    std::filesystem::path root_;
};

// Read a whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);
std::optional<std::vector<std::uint8_t>> ReadWholeFileBytes(const std::filesystem::path& file);

}  // namespace engine
