/*
 * Exercises the Preferences store against real files in a temporary folder. Values are usually
 * set, saved and read back through a second store on the same path, so the file is checked and not
 * just memory. Damaged files are written as raw text first, and a Logger hook collects the errors
 * they cause; it has to be in place before the store is constructed, because loading happens
 * there. The closing pair of tests runs this binary again as a child process, with the file path
 * handed over in an environment variable.
 */
#include "platform/engine/Preferences.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "platform/engine/Logger.h"

namespace engine {
namespace {

// Links the two halves of the process test. The parent sets it just before starting the child,
// which inherits it; in an ordinary run it is unset and the child half skips itself.
constexpr const char* kChildFileEnv = "ENGINE_PREFS_CHILD_FILE";

TEST(Preferences, TypedValuesSurviveSaveAndReopen) {
    const testcommon::TempFolder dir("engine_test");
    // The test does not create "sub" itself, so Save has to cope with a parent folder that may not
    // exist yet.
    const auto file = dir.Path() / "sub" / "prefs.json";
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("JoystickType"));
        EXPECT_EQ(prefs.GetInt("JoystickType", 2), 2);
        prefs.SetInt("JoystickType", 3);
        prefs.SetFloat("BGMVolume", 0.1f);
        prefs.SetString("LastJoinRoomName", "房间-1");
        // JSON has no number for infinity, so this value cannot be stored as a plain numeric
        // literal and needs its own handling on both save and load.
        prefs.SetFloat("Odd", std::numeric_limits<float>::infinity());
        prefs.SetString("Gone", "x");
        prefs.DeleteKey("Gone");
        prefs.Save();
    }
    Preferences again(file);
    EXPECT_EQ(again.GetInt("JoystickType"), 3);
    // Exact equality is intended: 0.1f has no finite binary form, so the file must carry enough
    // digits to give back the same float.
    EXPECT_EQ(again.GetFloat("BGMVolume"), 0.1f);
    EXPECT_EQ(again.GetString("LastJoinRoomName"), "房间-1");
    EXPECT_TRUE(std::isinf(again.GetFloat("Odd")));
    EXPECT_FALSE(again.HasKey("Gone"));
}

TEST(Preferences, WrongTypeReadsTheDefaultAndUnsavedChangesAreLostOnReload) {
    const testcommon::TempFolder dir("engine_test");
    Preferences prefs(dir.Path() / "p.json");
    prefs.SetInt("n", 5);
    // Getters do not convert between types. The stored int 5 is not read as 5.0; the caller's
    // default 1.5 comes back.
    EXPECT_EQ(prefs.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("n", "d"), "d");
    // Setting a key again replaces its type as well as its value, so the int getter now falls back
    // to -1.
    prefs.SetString("n", "now text");
    EXPECT_EQ(prefs.GetInt("n", -1), -1);
    prefs.Save();
    // Set after the save, so it exists only in memory and Reload must drop it.
    prefs.SetInt("m", 1);
    prefs.Reload();
    EXPECT_FALSE(prefs.HasKey("m"));
    EXPECT_EQ(prefs.GetString("n"), "now text");
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("n"));
}

TEST(Preferences, CorruptFileIsReportedWithItsNameAndStartsEmpty) {
    const testcommon::TempFolder dir("engine_test");
    // Silenced because every case logs an expected error. The loop uses only EXPECT, which
    // continues after a failure; an ASSERT would return before the console is switched back on.
    Logger::SetConsoleOutput(false);
    for (const char* text : {"{not json", R"({"format":"other"})",
                             R"({"format":"preferences","version":1,"values":{"a":{"int":"x"}}})",
                             R"({"format":"preferences","version":1,"values":{"a":{"int":99999999999}}})"}) {
        dir.Write("bad.json", text);
        std::string error;
        // Keeps just the latest message. The lambda refers to the local string, so the hook must
        // be removed before the iteration ends.
        const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType) { error = m; });
        Preferences prefs(dir.Path() / "bad.json");
        Logger::RemoveHook(hook);
        EXPECT_FALSE(prefs.HasKey("a")) << text;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << text;
    }
    Logger::SetConsoleOutput(true);
}

// Counts error lines while alive; the console stays quiet meanwhile.
class ErrorLog {
public:
    ErrorLog() {
        Logger::SetConsoleOutput(false);
        // The hook captures this, so the object must stay where it was built until the destructor
        // removes the hook.
        hook_ = Logger::AddHook([this](const std::string& m, const std::string&, LogType type) {
            // Other log types are ignored, so tests can check exact line counts without being
            // upset by warnings or notices.
            if (type == LogType::Error) lines.push_back(m);
        });
    }
    ~ErrorLog() {
        Logger::RemoveHook(hook_);
        Logger::SetConsoleOutput(true);
    }
    std::vector<std::string> lines;

private:
    std::uint64_t hook_ = 0;
};

// Regression: a newer client's file was discarded and then overwritten by the next save.
TEST(Preferences, NewerVersionFileIsKeptUntouchedAndSaid) {
    const testcommon::TempFolder dir("engine_test");
    // Entry "a" would be readable in version 1, yet the test expects it to be absent: nothing is
    // taken from a newer file, not even the parts that look familiar.
    const std::string newer = R"({"format":"preferences","version":2,"values":{"a":{"int":1},"b":{"colour":"x"}}})";
    dir.Write("newer.json", newer);
    ErrorLog log;
    Preferences prefs(dir.Path() / "newer.json");
    EXPECT_TRUE(prefs.KeptNewer());
    EXPECT_FALSE(prefs.HasKey("a"));
    // ASSERT, because the next line indexes the first element.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("version 2 is newer than this client's; the file is kept as it is"), std::string::npos);
    prefs.SetInt("c", 3);
    // Save must neither throw nor write here; the byte comparison below proves the file was left
    // alone.
    EXPECT_NO_THROW(prefs.Save());
    std::ifstream in(dir.Path() / "newer.json", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), newer);
    // The current version and an older, unknown one are read or replaced as before.
    dir.Write("newer.json", R"({"format":"preferences","version":0,"values":{}})");
    // Reload judges the file afresh. With version 0 on disk the keep-as-is state is cleared, and
    // the next Save writes again.
    prefs.Reload();
    EXPECT_FALSE(prefs.KeptNewer());
    prefs.SetInt("c", 3);
    prefs.Save();
    EXPECT_EQ(Preferences(dir.Path() / "newer.json").GetInt("c"), 3);
}

TEST(Preferences, OneBadEntryIsLeftOutWithAnErrorAndTheOthersAreKept) {
    const testcommon::TempFolder dir("engine_test");
    const struct {
        const char* entry;
        const char* why;
    } cases[] = {
        {R"({"int": "x"})", "text under int"},
        {R"({"int": 99999999999})", "int out of range"},
        {R"({"int": 18446744073709551615})", "unsigned beyond int64"},
        {R"({"float": 1e300})", "number beyond float"},
        {R"({"float": "huge"})", "text under float"},
        {R"({"bool": true})", "unknown type"},
        {R"(7)", "not {type: value}"},
        {R"({"int": 1, "float": 2})", "two types"},
    };
    for (const auto& c : cases) {
        // The bad entry sits between two good ones. A loader that stopped at the first error would
        // still have "a" but lose "z".
        dir.Write("p.json", std::string(R"({"format":"preferences","version":1,"values":{"a":{"int":4},"bad":)") +
                                c.entry + R"(,"z":{"string":"kept"}}})");
        // A new log for each case starts the count at zero, so exactly one error belongs to this
        // entry.
        ErrorLog log;
        Preferences prefs(dir.Path() / "p.json");
        EXPECT_EQ(prefs.GetInt("a"), 4) << c.why;
        EXPECT_EQ(prefs.GetString("z"), "kept") << c.why;
        EXPECT_FALSE(prefs.HasKey("bad")) << c.why;
        ASSERT_EQ(log.lines.size(), 1u) << c.why;
        EXPECT_NE(log.lines[0].find("\"bad\""), std::string::npos) << log.lines[0];
    }
}

TEST(Preferences, IllFormedUtf8IsStoredAsReplacementCharactersAndTheStoreStillSaves) {
    const testcommon::TempFolder dir("engine_test");
    const auto file = dir.Path() / "p.json";
    ErrorLog log;
    {
        Preferences prefs(file);
        prefs.SetInt("Good", 1);
        // Neither 0xFF nor 0xFE can occur in UTF-8, so each byte becomes its own U+FFFD and the
        // text ends in two of them.
        prefs.SetString("Name", "ab\xff\xfe");
        // 0xC3 opens a two-byte sequence that never finishes, so the key is stored with one U+FFFD
        // at its end.
        prefs.SetInt("Key\xc3", 2);
        EXPECT_EQ(log.lines.size(), 2u);
        // What is in memory is what the file will hold, and the bad key finds its value.
        EXPECT_EQ(prefs.GetString("Name"), "ab\uFFFD\uFFFD");
        // Lookups must repair a key the same way as writes do, so the raw and the repaired
        // spelling reach one entry.
        EXPECT_EQ(prefs.GetInt("Key\xc3"), 2);
        EXPECT_EQ(prefs.GetInt("Key\uFFFD"), 2);
        EXPECT_NO_THROW(prefs.Save());
    }
    Preferences again(file);
    EXPECT_EQ(again.GetInt("Good"), 1);
    EXPECT_EQ(again.GetString("Name"), "ab\uFFFD\uFFFD");
    EXPECT_EQ(again.GetInt("Key\uFFFD"), 2);
}

TEST(Preferences, FileWithIllFormedUtf8KeepsEveryEntry) {
    const testcommon::TempFolder dir("engine_test");
    // A hex escape swallows all hex digits that follow; y is not one, so the value is x, the byte
    // 0xC0, then y.
    dir.Write("p.json", "{\"format\":\"preferences\",\"version\":1,\"values\":{\"a\":{\"int\":4},"
                        "\"n\":{\"string\":\"x\xc0y\"}}}");
    ErrorLog log;
    Preferences prefs(dir.Path() / "p.json");
    EXPECT_EQ(prefs.GetInt("a"), 4);
    EXPECT_EQ(prefs.GetString("n"), "x\uFFFDy");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(Preferences, StoresSavingOneFileAtOnceNeverShareATemporaryFile) {
    const testcommon::TempFolder dir("engine_test");
    const auto file = dir.Path() / "p.json";
    // Sized before the threads start. Each writer touches only its own slot, so no lock is needed.
    std::vector<std::string> failures(2);
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        // The index is captured by value because the loop goes on changing it.
        writers.emplace_back([&, w] {
            Preferences prefs(file);
            prefs.SetString("Writer", std::string(2000, static_cast<char>('a' + w)));
            try {
                // The catch must be inside the thread, since an exception leaving a thread
                // function ends the whole process.
                for (int i = 0; i < 200; ++i) prefs.Save();
            } catch (const std::exception& e) {
                failures[static_cast<std::size_t>(w)] = e.what();
            }
        });
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures, (std::vector<std::string>{"", ""}));
    ErrorLog log;
    Preferences result(file);
    const std::string text = result.GetString("Writer");
    // Either writer may finish last, but the text must be wholly one letter; a mixture would mean
    // the two saves ran into each other.
    EXPECT_TRUE(text == std::string(2000, 'a') || text == std::string(2000, 'b'));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(dir.EntryCount(), 1u);  // no temporary file left behind
}

// Runs only as the child of SurvivesASecondProcess.
TEST(PreferencesProcess, ChildWritesValues) {
    const char* file = std::getenv(kChildFileEnv);
    if (!file) GTEST_SKIP() << "child half of Preferences.SurvivesASecondProcess";
    Preferences prefs(file);
    // Adding to the stored value proves the child read the parent's file: 1 + 42 gives 43, while
    // an unread file would give 42.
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
    // The filter limits the child to the one test, which keeps it from starting further children.
    const std::string command = "'" + self + "' --gtest_filter=PreferencesProcess.ChildWritesValues >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    ::unsetenv(kChildFileEnv);
    // A skipped test also exits with 0, so the values read below are what show that the child did
    // its work.
    ASSERT_EQ(rc, 0);
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("Announcement"), 43);
    EXPECT_EQ(prefs.GetString("Child"), "was here");
}

}  // namespace
}  // namespace engine
