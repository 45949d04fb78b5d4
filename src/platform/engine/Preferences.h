#pragma once
// Stored preferences: int, float and string values by key, kept in one file.
//
// Values live in memory; Save() writes the whole store to its file (a temporary file renamed over
// the old one, so a crash never leaves half a file). A new Preferences over the same file sees
// what was saved, also in another process. Reading a key with the wrong type gives the default,
// as reading a missing key does.
//
// File format (UTF-8 JSON, keys sorted):
//   {"format": "preferences", "version": 1,
//    "values": {"BGMVolume": {"float": 0.5}, "JoystickType": {"int": 2}, "LastJoinRoomName": {"string": "r1"}}}
// A file that cannot be parsed is reported as an error naming the file and the problem, and the
// store starts empty (the next Save replaces the file). One entry of a bad type or value is
// reported the same way and left out; the other entries are kept. A file of a newer version is
// reported and kept untouched: the store starts empty and Save writes nothing (with a warning).
//
// Keys and string values are UTF-8: ill-formed bytes in them are replaced with U+FFFD when they
// are set or looked up (with one error log per set), so one bad text never stops a save.
// Every save writes its own temporary file (process id and a counter in its name), so two
// processes saving at once never write into one file; the last rename wins whole.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file; throws std::runtime_error naming the file when it fails.
    // Writes nothing while the file is of a newer version.
    void Save() const;
    // Whether the file read last is of a newer version (kept untouched).
    bool KeptNewer() const { return keptNewer_; }
    // Re-reads the file, dropping unsaved changes.
    void Reload();

private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    Values::const_iterator Find(std::string_view key) const;
    std::string CheckedText(std::string_view text, std::string_view what, std::string_view key) const;
    void Put(std::string_view key, Value value);

    static constexpr int kVersion = 1;

    std::filesystem::path file_;
    Values values_;
    bool keptNewer_ = false;
};

}  // namespace engine
