// Every program of the build answers --help with its usage on stdout and exit code 0.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include "common/TreePaths.h"

namespace app {
namespace {

// The code starts at -1, which no normal exit yields, so a pipe that fails to open can't pass for
// exit 0.
struct Answer {
    int code = -1;
    std::string out;
};

Answer RunProgram(const std::string& command) {
    Answer a;
    // The command goes through a shell, which splits off the arguments and drops stderr, so only
    // stdout reaches the answer.
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return a;
    // Reads up to 511 characters at a time until end of file; longer lines arrive in pieces and
    // join up again in out.
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) a.out += buffer.data();
    const int status = ::pclose(pipe);
    // The wait status packs more than the exit code: an exit with 2 is unpacked to 2, an end by
    // signal becomes -1.
    a.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
}

TEST(ProgramHelp, EveryProgramPrintsItsUsageAndExitsZero) {
    const struct {
        const char* program;
        const char* usage;
    } cases[] = {
        {"src/app/client --help", "usage: client"},
        {"src/app/client boot --help", "usage: client boot"},
        {"server/devserver/devserver --help", "usage: devserver"},
        {"tools/contentsign/content_sign --help", "usage: content_sign"},
        {"tools/contentcheck/content_check --help", "usage: content_check"},
        {"tools/configgen/config_gen --help", "usage: config_gen"},
        {"tools/bundlebuild/bundle_build --help", "usage: bundle_build"},
        {"tools/fplut/fplut_gen --help", "usage: fplut_gen"},
        {"tools/netgen/netgen --help", "usage: netgen"},
    };
    for (const auto& c : cases) {
        const Answer a = RunProgram(tree_paths::BuildDir() + "/" + c.program);
        EXPECT_EQ(a.code, 0) << c.program;
        // Searching backwards from position 0 can match only at the very start, so text before the
        // usage fails.
        EXPECT_EQ(a.out.rfind(c.usage, 0), 0U) << c.program << ": " << a.out;
    }
}

// It used to read --help as an option wanting a value: "missing value after --help", exit 2.
TEST(ProgramHelp, ClientHelpIsNotAMissingValue) {
    const Answer a = RunProgram(tree_paths::BuildDir() + "/src/app/client --help");
    EXPECT_EQ(a.out.find("missing value"), std::string::npos);
}

}  // namespace
}  // namespace app
