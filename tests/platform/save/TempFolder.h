#pragma once
// A fresh temp folder, set as the save files' default folder while it lives.

#include <filesystem>

#include "common/TempFolder.h"
#include "platform/save/SaveFile.h"

namespace save::test {

class TempFolder : public testcommon::TempFolder {
public:
    TempFolder() : testcommon::TempFolder("save_test"), previous_(SaveFile::DefaultFolder()) {
        SaveFile::SetDefaultFolder(Path());
    }
    ~TempFolder() { SaveFile::SetDefaultFolder(previous_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace save::test
