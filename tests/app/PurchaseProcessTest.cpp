// A purchase as a player makes it in the client of this build, run by scripts/purchase.sh: the
// login poster's pack bought through the stand-in channel's pay page reaches the lobby's diamond
// counter once, also when the devserver is away for 5 s right after the payment (the login after
// it grants the order), when the client is killed there (its next login does) and after a first
// payment cancelled on the channel's page.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(PurchaseProcess, APaidPackReachesTheLobbyOnceWhateverHappensRightAfterThePayment) {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    const struct {
        const char* name;
        const char* args;
    } cases[] = {
        {"confirmed", ""},
        {"server_away", "--stop-server 5"},
        {"client_killed", "--kill-client"},
        // A cancelled payment grants nothing and gives the poster's buy button back.
        {"cancelled_first", "--cancel-first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = fs::temp_directory_path() / ("purchase_test_" + std::to_string(::getpid()) + "_" + c.name);
        fs::remove_all(out);
        const std::string command = "bash '" + std::string(source ? source : ".") + "/scripts/purchase.sh' --bin '" + tree_paths::BuildDir() +
                                    "' --out '" + out.string() + "' " + c.args + " > '" + (out.string() + ".txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out.string() + ".txt");
        std::stringstream said;
        said << in.rdbuf();
        ASSERT_TRUE(WIFEXITED(status)) << said.str();
        EXPECT_EQ(WEXITSTATUS(status), 0) << said.str();
        EXPECT_NE(said.str().find("one paid order, granted once"), std::string::npos) << said.str();
        if (!::testing::Test::HasFailure()) {
            fs::remove_all(out);
            fs::remove(out.string() + ".txt");
        }
    }
}

}  // namespace
}  // namespace app
