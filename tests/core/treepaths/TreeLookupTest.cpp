// A program finds the config tables of its checkout and the content package of its build tree at
// run time, from its own path.
#include "core/treepaths/TreePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A checkout at `checkout` (below the temp folder) configured into the build tree `tree`, as
// CMake writes the two into the tree's cache.
struct FakeTree {
    // Held by reference, so the folder has to outlive this object.
    const testcommon::TempFolder& folder;
    // Creates the least that passes for a checkout with tables: a CMakeLists.txt and an empty
    // assets/Config. Returns its full path.
    fs::path Checkout(const std::string& at) const {
        folder.Write(at + "/CMakeLists.txt", "project(game)\n");
        fs::create_directories(folder.Path() / at / "assets" / "Config");
        return folder.Path() / at;
    }
    // `at` is where the tree really lies, while the other two are the paths its cache claims.
    // Passing different ones imitates a tree that was moved after it was configured.
    fs::path Tree(const std::string& at, const std::string& configuredCheckout, const std::string& configuredTree) const {
        folder.Write(at + "/CMakeCache.txt", "CMAKE_BUILD_TYPE:STRING=Debug\nCMAKE_CACHEFILE_DIR:INTERNAL=" +
                                                 configuredTree + "\nCMAKE_HOME_DIRECTORY:INTERNAL=" +
                                                 configuredCheckout + "\n");
        // The package folder stays empty, since the lookups are only asked for its path.
        fs::create_directories(folder.Path() / at / "content");
        return folder.Path() / at;
    }
};

TEST(TreeLookup, TheTablesAndContentAreFoundFromTheProgramsPath) {
    const testcommon::TempFolder folder("tree_lookup_found");
    const FakeTree fake{folder};
    const fs::path root = folder.Path();
    const fs::path inside = fake.Checkout("game");
    fake.Tree("game/build/debug", inside.string(), (inside / "build" / "debug").string());
    const fs::path apart = fake.Checkout("elsewhere/src");
    fake.Tree("trees/rel", apart.string(), (root / "trees" / "rel").string());
    // A checkout that moved with its build tree inside: the cache still names the old paths.
    const fs::path moved = fake.Checkout("moved/game");
    // The recorded tree lies at build/debug below the recorded checkout. The same two steps up
    // from where the tree now stands lead to moved/game, although neither recorded path exists.
    fake.Tree("moved/game/build/debug", "/gone/game", "/gone/game/build/debug");
    // The program files are never created: the lookups work from the path alone, by way of the
    // folders above it.
    const struct {
        const char* name;
        fs::path program;
        fs::path tables;
        fs::path content;
    } cases[] = {
        {"a tree inside its checkout", inside / "build/debug/src/app/client", inside / "assets/Config",
         inside / "build/debug/content"},
        {"a program at the tree's root", inside / "build/debug/client", inside / "assets/Config",
         inside / "build/debug/content"},
        {"a tree apart from its checkout", root / "trees/rel/server/devserver/devserver", apart / "assets/Config",
         root / "trees/rel/content"},
        {"a checkout moved with its tree", moved / "build/debug/src/app/client", moved / "assets/Config",
         moved / "build/debug/content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null second argument means that no source override is set, so the checkout has to come
        // from the tree's cache.
        const core::TreeLookup tables = core::TablesDirOf(c.program, nullptr);
        // A TreeLookup tests true when it found something; otherwise its error text says why, so
        // it is printed on failure.
        EXPECT_TRUE(tables) << tables.error;
        EXPECT_EQ(tables.dir, c.tables);
        const core::TreeLookup content = core::ContentDirOf(c.program);
        EXPECT_TRUE(content) << content.error;
        EXPECT_EQ(content.dir, c.content);
    }
}

// The override is passed in as an argument, so these cases leave the process environment alone. It
// decides even when no build tree exists above the program, and an empty string counts as unset.
TEST(TreeLookup, GameSourceDirWinsOverTheTreesCheckout) {
    const testcommon::TempFolder folder("tree_lookup_override");
    const FakeTree fake{folder};
    const fs::path configured = fake.Checkout("configured");
    fake.Tree("configured/build", configured.string(), (configured / "build").string());
    // This checkout has no build tree, so only the override can lead to it.
    const fs::path other = fake.Checkout("other");
    const struct {
        const char* name;
        fs::path program;
        const char* sourceOverride;
        fs::path checkout;
    } cases[] = {
        {"set", configured / "build/bin/client", other.c_str(), other},
        {"set, no build tree above the program", folder.Path() / "loose/client", other.c_str(), other},
        {"empty", configured / "build/bin/client", "", configured},
        {"unset", configured / "build/bin/client", nullptr, configured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::TreeLookup checkout = core::CheckoutOfProgram(c.program, c.sourceOverride);
        EXPECT_TRUE(checkout) << checkout.error;
        EXPECT_EQ(checkout.dir, c.checkout);
        const core::TreeLookup tables = core::TablesDirOf(c.program, c.sourceOverride);
        EXPECT_TRUE(tables) << tables.error;
        EXPECT_EQ(tables.dir, c.checkout / "assets" / "Config");
    }
}

TEST(TreeLookup, NothingFoundNamesWhatWasLookedForAndWhere) {
    const testcommon::TempFolder folder("tree_lookup_missing");
    const fs::path root = folder.Path();
    const FakeTree fake{folder};
    // No build tree anywhere above the program (the temp folder has none above it either).
    const fs::path loose = root / "loose" / "client";
    // Guards the premise of the first case. If the temp folder itself lay below a build tree, the
    // lookup would find that one, and the failure would point at the wrong cause.
    ASSERT_EQ(core::TreeAbove(loose), fs::path{}) << "a CMakeCache.txt above " << root;
    // A checkout without tables, its tree without the content package.
    folder.Write("bare/CMakeLists.txt", "");
    // Written by hand because the Tree helper would also create the content folder, which must be
    // absent here.
    folder.Write("bare/build/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=" + (root / "bare").string() + "\n");
    // A tree whose cache names no checkout.
    folder.Write("nameless/CMakeCache.txt", "CMAKE_BUILD_TYPE:STRING=Debug\n");
    // A tree whose checkout is gone, the tree not inside it.
    fake.Tree("orphan/build", "/gone/game", "/gone/trees/build");
    const std::string gone = "the checkout /gone/game that " + (root / "orphan/build/CMakeCache.txt").string() + " names is gone";
    // Tables and content are looked up separately. Tables need the checkout, content needs only
    // the build tree, so the orphaned tree still yields its content; an empty contentError marks
    // that success.
    const struct {
        const char* name;
        fs::path program;
        std::string tablesError;
        std::string contentError;
    } cases[] = {
        {"no build tree", loose, "no build tree (a folder holding CMakeCache.txt) above " + loose.string(),
         "no build tree (a folder holding CMakeCache.txt) above " + loose.string()},
        {"no tables, no content", root / "bare/build/client",
         "no folder " + (root / "bare/assets/Config").string() + " in the checkout " + (root / "bare").string(),
         "no folder " + (root / "bare/build/content").string() + " in the build tree (the game_content target writes it)"},
        {"no checkout named", root / "nameless/client",
         "no CMAKE_HOME_DIRECTORY in " + (root / "nameless/CMakeCache.txt").string(),
         "no folder " + (root / "nameless/content").string() + " in the build tree (the game_content target writes it)"},
        {"checkout gone", root / "orphan/build/client", gone, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::TreeLookup tables = core::TablesDirOf(c.program, nullptr);
        EXPECT_FALSE(tables);
        EXPECT_EQ(tables.dir, fs::path{});
        // Only the start is compared, so the message may go on after the expected part. The
        // content error below has to match in full.
        EXPECT_EQ(tables.error.substr(0, c.tablesError.size()), c.tablesError);
        const core::TreeLookup content = core::ContentDirOf(c.program);
        EXPECT_EQ(content.error, c.contentError);
        EXPECT_EQ(static_cast<bool>(content), c.contentError.empty());
    }
}

// The running test program lies in the build tree ctest runs it from; $GAME_SOURCE_DIR names the
// checkout.
TEST(TreeLookup, TheRunningProgramsLookupsNameItsTreeAndCheckout) {
    // The lookups up to here are asserted rather than expected, because the checks after them use
    // their paths.
    const core::TreeLookup program = core::RunningProgram();
    ASSERT_TRUE(program) << program.error;
    const core::TreeLookup tree = core::RunningBuildTree();
    ASSERT_TRUE(tree) << tree.error;
    EXPECT_TRUE(fs::exists(tree.dir / "CMakeCache.txt"));
    // A match at position 0 means "starts with". The added slash keeps a tree named build from
    // matching a program under build2.
    EXPECT_EQ(program.dir.string().rfind(tree.dir.string() + "/", 0), 0U) << program.dir << " not under " << tree.dir;
    const char* source = std::getenv("GAME_SOURCE_DIR");
    // Has to stop the test here, since building a path from a null pointer below is undefined
    // behaviour.
    ASSERT_NE(source, nullptr) << "run under ctest";
    const core::TreeLookup checkout = core::RunningCheckout();
    ASSERT_TRUE(checkout) << checkout.error;
    // Compared as written, so the variable must spell the path just as the lookup returns it.
    EXPECT_EQ(checkout.dir, fs::path(source));
    const core::TreeLookup tables = core::RunningTablesDir();
    ASSERT_TRUE(tables) << tables.error;
    EXPECT_EQ(tables.dir, fs::path(source) / "assets" / "Config");
}

}  // namespace
