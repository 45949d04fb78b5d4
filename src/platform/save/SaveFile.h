#pragma once
// Raw files of the save-file stand-in, under the application's persistent data folder.
//
// A relative path is taken inside the default folder; an absolute path is used as it is (the game
// builds some of its save paths from the persistent folder itself). Every write goes to a
// temporary file beside the target, is flushed to disk, and then renamed over the target, so a
// crash leaves either the old file or the new one, never half of one. Appends are writes too:
// the old bytes and the new ones go to the temporary file together.
//
// Failures throw SaveError with the path and the system's reason; nothing is left behind.
// Safe to call from several threads at once (distinct files); two writers of one file race as
// two renames do: the last one wins whole.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace save {

class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveFile {
public:
    // The default folder for relative paths. Starts as the folder named by the environment
    // variable GAME_PERSISTENT_DATA_PATH, or "PersistentData" under the working directory.
    static void SetDefaultFolder(const std::filesystem::path& folder);
    static std::filesystem::path DefaultFolder();

    // The full path a relative or absolute save path stands for.
    static std::filesystem::path Resolve(std::string_view path);

    static bool FileExists(std::string_view path);
    static bool DirectoryExists(std::string_view path);

    // Whole-file reads; a missing or unreadable file throws.
    static std::vector<std::uint8_t> LoadRawBytes(std::string_view path);
    static std::string LoadRawString(std::string_view path);

    // Whole-file writes, atomic; missing parent folders are created.
    static void SaveRaw(std::string_view path, std::span<const std::uint8_t> bytes);
    static void SaveRaw(std::string_view path, std::string_view text);

    // Adds bytes at the end in place (the file is made when missing): only the new bytes are
    // written and flushed; a failed append leaves the file as it was.
    static void AppendRaw(std::string_view path, std::span<const std::uint8_t> bytes);
    static void AppendRaw(std::string_view path, std::string_view text);

    // Deleting what is not there is no failure.
    static void DeleteFile(std::string_view path);
    static void DeleteDirectory(std::string_view path);

    // Atomic write of a full path (no resolution); shared with the encrypted store.
    static void WriteAtomic(const std::filesystem::path& full, std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> ReadAll(const std::filesystem::path& full);
};

}  // namespace save
