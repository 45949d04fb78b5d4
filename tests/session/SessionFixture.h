/*
 * Replaces process-wide state (save folder, preference store, encryption settings, LogManager)
 * before each test and restores or clears it afterwards, so tests in one process do not see each
 * other's data. A derived fixture that overrides SetUp has to call this one before it touches any
 * of them.
 */
#pragma once
// Stored preferences, the encrypted store and the save files of one test, all in a temp folder.

#include <gtest/gtest.h>

#include <memory>

#include "common/TempFolder.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "platform/save/SaveFile.h"
#include "session/LogManager.h"

namespace session::test {

// Keeps the requests in call order instead of sending them.
class RecordingSender final : public IBeaconSender {
 public:
  void Get(const std::string& url) override { gets.push_back(url); }
  void Post(const std::string& url, const std::string& body) override { posts.emplace_back(url, body); }
  std::vector<std::string> gets;
  std::vector<std::pair<std::string, std::string>> posts;
};

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = save::SaveFile::DefaultFolder();
    save::SaveFile::SetDefaultFolder(folder.Path());
    prefs = std::make_unique<engine::Preferences>(folder.Path() / "PlayerPrefs.json");
    core::PlayerPrefsManager::SetStore(prefs.get());
    core::PlayerPrefsManager::ClearCache();
    core::PlayerPrefsManager::SetEncryptionSettings({(folder.Path() / "SaveFile.dat").string(), "test-password", 1000});
    LogManager::Instance().ResetForTesting();
  }
  void TearDown() override {
    // The manager was given a raw pointer to prefs, so it is detached here, before prefs is
    // destroyed.
    core::PlayerPrefsManager::SetStore(nullptr);
    core::PlayerPrefsManager::ResetEncryptionSettings();
    core::PlayerPrefsManager::ClearCache();
    save::SaveFile::SetDefaultFolder(previousFolder_);
    LogManager::Instance().ResetForTesting();
  }

  // Declared before prefs and so destroyed after it, because the preferences file lies in this
  // folder.
  testcommon::TempFolder folder{"session"};
  std::unique_ptr<engine::Preferences> prefs;

 private:
  std::filesystem::path previousFolder_;
};

}  // namespace session::test
