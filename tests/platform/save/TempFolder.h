#pragma once
// A fresh folder per test, set as the save files' default folder and removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/save/SaveFile.h"

namespace save::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "save_test_XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
        previous_ = SaveFile::DefaultFolder();
        SaveFile::SetDefaultFolder(path_);
    }
    ~TempFolder() {
        SaveFile::SetDefaultFolder(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // Names of everything directly or deeper in the folder.
    std::size_t EntryCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(path_)) ++n;
        return n;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace save::test
