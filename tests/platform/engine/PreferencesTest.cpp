#include "platform/engine/Preferences.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "common/TempFolder.h"
#include "platform/engine/Logger.h"

namespace engine {
namespace {

constexpr const char* kChildFileEnv = "ENGINE_PREFS_CHILD_FILE";

TEST(Preferences, TypedValuesSurviveSaveAndReopen) {
    const testcommon::TempFolder dir("engine_test");
    const auto file = dir.Path() / "sub" / "prefs.json";
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("JoystickType"));
        EXPECT_EQ(prefs.GetInt("JoystickType", 2), 2);
        prefs.SetInt("JoystickType", 3);
        prefs.SetFloat("BGMVolume", 0.1f);
        prefs.SetString("LastJoinRoomName", "房间-1");
        prefs.SetFloat("Odd", std::numeric_limits<float>::infinity());
        prefs.SetString("Gone", "x");
        prefs.DeleteKey("Gone");
        prefs.Save();
    }
    Preferences again(file);
    EXPECT_EQ(again.GetInt("JoystickType"), 3);
    EXPECT_EQ(again.GetFloat("BGMVolume"), 0.1f);
    EXPECT_EQ(again.GetString("LastJoinRoomName"), "房间-1");
    EXPECT_TRUE(std::isinf(again.GetFloat("Odd")));
    EXPECT_FALSE(again.HasKey("Gone"));
}

TEST(Preferences, WrongTypeReadsTheDefaultAndUnsavedChangesAreLostOnReload) {
    const testcommon::TempFolder dir("engine_test");
    Preferences prefs(dir.Path() / "p.json");
    prefs.SetInt("n", 5);
    EXPECT_EQ(prefs.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("n", "d"), "d");
    prefs.SetString("n", "now text");
    EXPECT_EQ(prefs.GetInt("n", -1), -1);
    prefs.Save();
    prefs.SetInt("m", 1);
    prefs.Reload();
    EXPECT_FALSE(prefs.HasKey("m"));
    EXPECT_EQ(prefs.GetString("n"), "now text");
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("n"));
}

TEST(Preferences, CorruptFileIsReportedWithItsNameAndStartsEmpty) {
    const testcommon::TempFolder dir("engine_test");
    Logger::SetConsoleOutput(false);
    for (const char* text : {"{not json", R"({"format":"other"})",
                             R"({"format":"preferences","version":1,"values":{"a":{"int":"x"}}})",
                             R"({"format":"preferences","version":1,"values":{"a":{"int":99999999999}}})"}) {
        dir.Write("bad.json", text);
        std::string error;
        const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType) { error = m; });
        Preferences prefs(dir.Path() / "bad.json");
        Logger::RemoveHook(hook);
        EXPECT_FALSE(prefs.HasKey("a")) << text;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << text;
    }
    Logger::SetConsoleOutput(true);
}

// Runs only as the child of SurvivesASecondProcess.
TEST(PreferencesProcess, ChildWritesValues) {
    const char* file = std::getenv(kChildFileEnv);
    if (!file) GTEST_SKIP() << "child half of Preferences.SurvivesASecondProcess";
    Preferences prefs(file);
    prefs.SetInt("Announcement", prefs.GetInt("Announcement") + 42);
    prefs.SetString("Child", "was here");
    prefs.Save();
}

TEST(Preferences, SurvivesASecondProcess) {
    const testcommon::TempFolder dir("engine_test");
    const auto file = dir.Path() / "prefs.json";
    {
        Preferences prefs(file);
        prefs.SetInt("Announcement", 1);
        prefs.Save();
    }
    ::setenv(kChildFileEnv, file.c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' --gtest_filter=PreferencesProcess.ChildWritesValues >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    ::unsetenv(kChildFileEnv);
    ASSERT_EQ(rc, 0);
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("Announcement"), 43);
    EXPECT_EQ(prefs.GetString("Child"), "was here");
}

}  // namespace
}  // namespace engine
