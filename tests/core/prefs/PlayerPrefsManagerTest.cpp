#include "core/prefs/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/save/SaveFile.h"
#include "platform/save/TempFolder.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using K = PlayerPrefsKey;

class PlayerPrefsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        store = std::make_unique<engine::Preferences>(root / "prefs.json");
        PlayerPrefsManager::SetStore(store.get());
        save::EncryptionSettings quick = PlayerPrefsManager::EncryptionSettings();
        quick.kdfIterations = 1000;  // keeps the tests quick; the count travels with the file
        PlayerPrefsManager::SetEncryptionSettings(quick);
    }
    void TearDown() override {
        PlayerPrefsManager::SetStore(nullptr);
        PlayerPrefsManager::ResetEncryptionSettings();
        PlayerPrefsManager::ClearCache();
        store.reset();
    }

    save::test::TempFolder saveFolder;
    const fs::path& root = saveFolder.Path();
    std::unique_ptr<engine::Preferences> store;
};

TEST_F(PlayerPrefsManagerTest, KeysAreTheNamesInOrderAndTakeTheSuffix) {
    EXPECT_EQ(static_cast<int>(K::LastJoinRoomName), 0);
    EXPECT_EQ(static_cast<int>(K::LastLoginUid), 7);
    EXPECT_EQ(static_cast<int>(K::EnterActivitySpecia), 31);
    EXPECT_EQ(PlayerPrefsKeyName(K::LastSpecialJoinServerRoomName), "LastSpecialJoinServerRoomName");
    EXPECT_EQ(PlayerPrefsManager::StoredKey(K::UserChooseHero, "u42"), "UserChooseHerou42");
    EXPECT_EQ(PlayerPrefsManager::StoredKey(K::BGMVolume, ""), "BGMVolume");
}

TEST_F(PlayerPrefsManagerTest, ValuesOfOneAccountAreNotSeenByAnotherOrWithoutSuffix) {
    PlayerPrefsManager::SavePlayerPrefs<std::string>(K::UserChooseHero, "Hero_3", "u1");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(K::UserChooseHero, "none", false, "u1"), "Hero_3");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(K::UserChooseHero, "none", false, "u2"), "none");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(K::UserChooseHero, "none"), "none");
    EXPECT_EQ(store->GetString("UserChooseHerou1"), "Hero_3");

    // The in-memory copy is per stored key too, and follows later writes.
    PlayerPrefsManager::SavePlayerPrefs<int>(K::ServerAnnouncement, 5, "u1");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::ServerAnnouncement, 0, true, "u1"), 5);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::ServerAnnouncement, 0, true, "u2"), 0);
    PlayerPrefsManager::SavePlayerPrefs<int>(K::ServerAnnouncement, 6, "u1");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::ServerAnnouncement, 0, true, "u1"), 6);
}

TEST_F(PlayerPrefsManagerTest, KeysNeverSavedGiveTheReadersDefaults) {
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::JoystickType, 2), 2);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<float>(K::BGMVolume, 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::EffectNumLevel, 1), 1);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::MiniMapShowType, 1), 1);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(K::LastAppraiseTime, "0"), "0");
    // Without a default: the type's own.
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<int>(K::ShowFPS), 0);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<float>(K::StaticJoystickOffset), 0.0f);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(K::LastJoinRoomName), "");
}

TEST_F(PlayerPrefsManagerTest, EverySaveIsOnDiskAtOnce) {
    PlayerPrefsManager::SavePlayerPrefs<float>(K::BGMVolume, 0.25f);
    PlayerPrefsManager::SavePlayerPrefs<int>(K::JoystickType, 1);
    PlayerPrefsManager::SavePlayerPrefs<std::string>(K::LastJoinRoomName, "room-7");
    engine::Preferences reopened(root / "prefs.json");  // what a restart would read
    EXPECT_EQ(reopened.GetFloat("BGMVolume"), 0.25f);
    EXPECT_EQ(reopened.GetInt("JoystickType"), 1);
    EXPECT_EQ(reopened.GetString("LastJoinRoomName"), "room-7");
}

TEST_F(PlayerPrefsManagerTest, OtherValueTypesFailWithTheGamesText) {
    try {
        PlayerPrefsManager::GetPlayerPrefs<double>(K::BGMVolume, 1.0);
        FAIL() << "expected a read of double to fail";
    } catch (const std::invalid_argument& e) {
        std::string text = e.what();
        EXPECT_EQ(text.rfind("没有", 0), 0u) << text;
        EXPECT_NE(text.find("类型的GetPlayerPrefs"), std::string::npos) << text;
    }
    EXPECT_THROW(PlayerPrefsManager::SavePlayerPrefs<bool>(K::IsShake, true), std::invalid_argument);
    EXPECT_FALSE(store->HasKey("IsShake"));
}

TEST_F(PlayerPrefsManagerTest, EncryptedValueRoundTripsAndStaysOutOfThePlainStore) {
    EXPECT_FALSE(PlayerPrefsManager::ExistEncryptionKey(K::LastLoginUid));
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(K::LastLoginUid, "none"), "none");

    PlayerPrefsManager::SavePlayerPrefsEncryption<std::string>(K::LastLoginUid, "10086");
    EXPECT_TRUE(PlayerPrefsManager::ExistEncryptionKey(K::LastLoginUid));
    EXPECT_FALSE(PlayerPrefsManager::ExistEncryptionKey(K::LastLoginUid, "u1"));
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(K::LastLoginUid, ""), "10086");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(K::LastLoginUid, "plain default"), "plain default");
    EXPECT_FALSE(store->HasKey("LastLoginUid"));
    EXPECT_TRUE(save::SaveFile::FileExists("SaveFile.dat"));
}

// A damaged encrypted store used to refuse every later save, so the last login was never
// written again, and ExistEncryptionKey threw.
TEST_F(PlayerPrefsManagerTest, DamagedEncryptedStoreIsSetAsideAndANewOneStarted) {
    std::vector<std::string> errors;
    const auto hook = engine::Logger::AddHook([&](const std::string& m, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(m);
    });
    const struct {
        const char* what;
        int firstCall;  // 0 exists, 1 get, 2 save
    } cases[] = {{"exists first", 0}, {"get first", 1}, {"save first", 2}};
    for (const auto& c : cases) {
        errors.clear();
        save::SaveFile::DeleteFile("SaveFile.dat.damaged-1");
        save::SaveFile::SaveRaw("SaveFile.dat", std::string("GSE1 not a sealed store at all, only text"));
        if (c.firstCall == 0) {
            EXPECT_FALSE(PlayerPrefsManager::ExistEncryptionKey(K::LastLoginUid)) << c.what;
        }
        if (c.firstCall == 1) {
            EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(K::LastLoginUid, "none"), "none") << c.what;
        }
        PlayerPrefsManager::SavePlayerPrefsEncryption<std::string>(K::LastLoginUid, "10086");
        EXPECT_TRUE(PlayerPrefsManager::ExistEncryptionKey(K::LastLoginUid)) << c.what;
        EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(K::LastLoginUid, ""), "10086") << c.what;
        EXPECT_EQ(save::SaveFile::LoadRawString("SaveFile.dat.damaged-1"), "GSE1 not a sealed store at all, only text")
            << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find("SaveFile.dat.damaged-1"), std::string::npos) << errors[0];
    }
    engine::Logger::RemoveHook(hook);
}

TEST_F(PlayerPrefsManagerTest, StoreUnderAnotherPasswordIsKeptAsideAndStillOpensWithIt) {
    PlayerPrefsManager::SavePlayerPrefsEncryption<std::string>(K::LastLoginUid, "10086");
    const save::EncryptionSettings original = PlayerPrefsManager::EncryptionSettings();
    save::EncryptionSettings other = original;
    other.password = "another-password-1";
    PlayerPrefsManager::SetEncryptionSettings(other);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(K::LastLoginUid, "none"), "none");
    PlayerPrefsManager::SavePlayerPrefsEncryption<std::string>(K::LastLoginUid, "x");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(K::LastLoginUid, ""), "x");

    save::EncryptionSettings aside = original;
    aside.path = "SaveFile.dat.damaged-1";
    EXPECT_EQ(save::EncryptedStore::Load<std::string>("LastLoginUid", "", aside), "10086");
    // A second store that cannot be opened takes the next free name.
    PlayerPrefsManager::SetEncryptionSettings(original);
    EXPECT_FALSE(PlayerPrefsManager::ExistEncryptionKey(K::LastLoginUid));
    EXPECT_TRUE(save::SaveFile::FileExists("SaveFile.dat.damaged-2"));
}

TEST_F(PlayerPrefsManagerTest, PasswordComesFromConfigurationWithTheDefaultOtherwise) {
    PlayerPrefsManager::ResetEncryptionSettings();
    ::unsetenv("GAME_PREFS_PASSWORD");
    const std::string builtIn = PlayerPrefsManager::EncryptionSettings().password;
    EXPECT_EQ(builtIn.size(), 18u);
    for (char c : builtIn) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << builtIn;
    EXPECT_EQ(PlayerPrefsManager::EncryptionSettings().path, "SaveFile.dat");

    ::setenv("GAME_PREFS_PASSWORD", "configured-password", 1);
    PlayerPrefsManager::ResetEncryptionSettings();
    EXPECT_EQ(PlayerPrefsManager::EncryptionSettings().password, "configured-password");
    ::unsetenv("GAME_PREFS_PASSWORD");
    PlayerPrefsManager::ResetEncryptionSettings();
    EXPECT_EQ(PlayerPrefsManager::EncryptionSettings().password, builtIn);
}

}  // namespace
}  // namespace core
