// `client --window` on a virtual display (scripts/window.sh: Xvfb, the devserver, a one-player
// match of 100 ticks), and the screenshot the client took of its real window. Skipped where
// Xvfb is not installed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/window/Png.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const engine::Texture& t, std::uint32_t rgba, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += t.Pixel(x, y) == rgba ? 1 : 0;
    }
    return n;
}

TEST(WindowProcess, ClientWindowDrawsTheBattle) {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    const fs::path out = fs::temp_directory_path() / ("window_test_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = "bash '" + std::string(source ? source : ".") + "/scripts/window.sh' --bin '" GAME_BUILD_DIR
                                "' --out '" + out.string() + "' > '" + (out.string() + ".log") + "' 2>&1";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 77) GTEST_SKIP() << "no Xvfb on this machine";
    ASSERT_EQ(code, 0) << Read(out.string() + ".log") << Read(out / "client.err");
    EXPECT_NE(Read(out / "client.out").find("final 100 "), std::string::npos);

    const auto shot = engine::LoadPng((out / "window.png").string());
    ASSERT_EQ(shot->Width(), 960);
    ASSERT_EQ(shot->Height(), 540);
    // The first player's hero (first pilot colour), the dark background, and the HUD's white
    // text at the top left.
    EXPECT_GT(Count(*shot, 0x42CFFFFFu, 0, 0, 960, 540), 50);
    EXPECT_GT(Count(*shot, 0x171C29FFu, 0, 0, 960, 540), 200000);
    EXPECT_GT(Count(*shot, 0xFFFFFFFFu, 0, 0, 220, 40), 100);
    fs::remove_all(out);
    fs::remove(out.string() + ".log");
}

}  // namespace
}  // namespace app
