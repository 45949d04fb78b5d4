// The devserver program finds the config tables of its checkout from its own path; --config and
// $GAME_SOURCE_DIR win, and without either outside a build tree it stops and says what it missed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "common/TreePaths.h"
#include "core/treepaths/TreePaths.h"

namespace devserver::tables_lookup_test {
namespace {

namespace fs = std::filesystem;

struct Started {
    bool listening = false;  // it printed "listening on ..." (and was stopped then)
    int exitCode = -1;       // else its exit code
    std::string err;
};

// Runs the program until it listens or exits; $GAME_SOURCE_DIR is `source` (null: unset).
Started StartDevServer(const fs::path& program, std::vector<std::string> args, const char* source,
                       const fs::path& folder) {
    Started started;
    const fs::path errFile = folder / "stderr.txt";
    int out[2];
    if (pipe(out) != 0) return started;
    args.insert(args.begin(), program.string());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::FILE* err = std::freopen(errFile.c_str(), "w", stderr);
        if (err == nullptr) _exit(126);
        if (source != nullptr) {
            setenv("GAME_SOURCE_DIR", source, 1);
        } else {
            unsetenv("GAME_SOURCE_DIR");
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    if (std::FILE* stream = fdopen(out[0], "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, stream)) {
            if (std::string(line).rfind("listening on ", 0) == 0) {
                started.listening = true;
                kill(pid, SIGTERM);
                break;
            }
        }
        std::fclose(stream);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!started.listening && WIFEXITED(status)) started.exitCode = WEXITSTATUS(status);
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    started.err = text.str();
    return started;
}

// A copy of the build tree's program `relative` below `dest`, beside links to everything else of
// the tree but its cache: the libraries stay where the program's $ORIGIN paths look, and no
// folder above the copy holds a CMakeCache.txt.
fs::path CopyOutsideTheTree(const fs::path& tree, const fs::path& relative, const fs::path& dest) {
    fs::path from = tree;
    fs::path to = dest;
    for (const fs::path& part : relative) {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const fs::path name = entry.path().filename();
            if (name != part && name != "CMakeCache.txt") fs::create_symlink(entry.path(), to / name);
        }
        from /= part;
        to /= part;
    }
    fs::copy_file(from, to);
    return to;
}

TEST(DevServerTablesLookup, FoundAboveTheProgramGivenOrNamedWhenMissing) {
    const testcommon::TempFolder folder("devserver_tables");
    const fs::path inTree = tree_paths::InBuild(DEVSERVER_PATH);
    const fs::path loose = CopyOutsideTheTree(tree_paths::BuildDir(), DEVSERVER_PATH, folder.Path() / "tree");
    ASSERT_EQ(core::TreeAbove(loose), fs::path{}) << "a CMakeCache.txt above " << loose;
    const std::string source = tree_paths::SourceDir();
    const std::string tables = source + "/assets/Config";
    const struct {
        const char* name;
        fs::path program;
        std::vector<std::string> options;
        const char* sourceDir;
        bool listening;
        std::string err;
    } cases[] = {
        {"in its build tree", inTree, {}, nullptr, true, ""},
        {"--config outside a build tree", loose, {"--config", tables}, nullptr, true, ""},
        {"$GAME_SOURCE_DIR outside a build tree", loose, {}, source.c_str(), true, ""},
        {"neither outside a build tree", loose, {}, nullptr, false,
         "devserver: cannot find the config tables (give --config DIR): no build tree (a folder holding "
         "CMakeCache.txt) above " + loose.string() + "\n"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = folder.Path() / ("data" + std::to_string(run++));
        std::vector<std::string> args = {"--port", "0", "--address", "127.0.0.1", "--data", data.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Started started = StartDevServer(c.program, args, c.sourceDir, folder.Path());
        EXPECT_EQ(started.listening, c.listening) << started.err;
        if (!c.listening) {
            EXPECT_EQ(started.exitCode, 1);
            EXPECT_EQ(started.err, c.err);
        }
    }
}

}  // namespace
}  // namespace devserver::tables_lookup_test
