// The test programs find their checkout and build tree at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/TempFolder.h"
#include "common/TreePaths.h"

namespace {

namespace fs = std::filesystem;

// Caches lie in the root and in a/inner. From a/b/prog the search passes a/b and a and ends at the
// root, while from a/inner/x/y/prog it stops at a/inner, the nearer one. The program files are
// never created, so the lookup has to work from the path alone.
TEST(TreePaths, TheBuildTreeIsTheNearestFolderAboveTheProgramHoldingACache) {
  const testcommon::TempFolder folder("tree_paths_above");
  const fs::path& root = folder.Path();
  folder.Write("CMakeCache.txt", "");
  folder.Write("a/inner/CMakeCache.txt", "");
  const struct {
    const char* program;
    fs::path tree;
  } cases[] = {
      {"a/b/prog", root},
      {"prog", root},
      {"a/inner/x/y/prog", root / "a" / "inner"},
      {"a/inner/prog", root / "a" / "inner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(tree_paths::TreeAbove(root / c.program), c.tree);
  }
}

TEST(TreePaths, TheCheckoutIsTheOneTheCacheNames) {
  const testcommon::TempFolder folder("tree_paths_cache");
  // An entry counts only when its line starts with the exact key and the INTERNAL type.
  // OTHER_CMAKE_HOME_DIRECTORY contains that whole text, but further into the line, so it must not
  // match.
  const struct {
    const char* name;
    const char* text;
    std::optional<std::string> checkout;
  } cases[] = {
      {"among other entries",
       "# This is the CMakeCache file.\nCMAKE_BUILD_TYPE:STRING=Debug\nCMAKE_HOME_DIRECTORY:INTERNAL=/src/game\n"
       "CMAKE_INSTALL_PREFIX:PATH=/usr/local\n",
       "/src/game"},
      {"a path with spaces", "CMAKE_HOME_DIRECTORY:INTERNAL=/home/a b/game\n", "/home/a b/game"},
      {"only inside another entry's name", "OTHER_CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere\n", std::nullopt},
      {"another type", "CMAKE_HOME_DIRECTORY:PATH=/elsewhere\n", std::nullopt},
      {"none", "CMAKE_BUILD_TYPE:STRING=Debug\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tree_paths::CheckoutOf(folder.Write(std::string(c.name) + "/CMakeCache.txt", c.text)), c.checkout);
  }
  // A cache file that does not exist gives no checkout rather than an error.
  EXPECT_EQ(tree_paths::CheckoutOf(folder.Path() / "missing" / "CMakeCache.txt"), std::nullopt);
}

// The checkout ctest names ($GAME_SOURCE_DIR) is the one the running program's tree was configured
// from, and the running program lies in that tree.
TEST(TreePaths, TheRunningProgramsTreeAndCheckoutAgree) {
  const fs::path build = tree_paths::BuildDir();
  ASSERT_TRUE(fs::exists(build / "CMakeCache.txt")) << build;
  // On Linux this link points to the executable of the running process.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The added slash keeps a sibling such as /x/build2 from counting as inside /x/build.
  EXPECT_EQ(exe.string().rfind(build.string() + "/", 0), 0U) << exe << " not under " << build;
  const std::optional<std::string> configured = tree_paths::CheckoutOf(build / "CMakeCache.txt");
  ASSERT_TRUE(configured);
  // Compares the folders themselves, so two spellings of one folder, for example through a
  // symbolic link, still agree.
  EXPECT_TRUE(fs::equivalent(*configured, tree_paths::SourceDir())) << *configured << " vs " << tree_paths::SourceDir();
  EXPECT_TRUE(fs::exists(fs::path(tree_paths::SourceDir()) / "tests" / "common" / "TreePaths.h"));
  EXPECT_TRUE(fs::is_directory(fs::path(tree_paths::AssetsDir()) / "Config"));
  EXPECT_EQ(tree_paths::ContentDir(), build.string() + "/content");
}

}  // namespace
