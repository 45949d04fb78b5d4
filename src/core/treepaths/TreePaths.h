#pragma once
// Where a program finds its build tree and checkout at run time. The build tree is the nearest
// folder above the program holding CMakeCache.txt; the checkout is $GAME_SOURCE_DIR when set, else
// the one that cache names, else (that one gone) the folder that stands to the tree where the
// configured checkout stood to the configured tree (a checkout moved with its build inside).
// The folders are found rather than compiled in so that a clone elsewhere hits the compiler cache
// and a moved build still runs.

#include <filesystem>
#include <optional>
#include <string>

namespace core {

// A folder found, or why none was: the error names what was looked for and where.
struct TreeLookup {
    std::filesystem::path dir;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// The nearest folder above `program` that holds CMakeCache.txt (empty when none does).
std::filesystem::path TreeAbove(const std::filesystem::path& program);

// The checkout a build tree was configured from, as its CMakeCache.txt names it.
std::optional<std::string> CheckoutOf(const std::filesystem::path& cache);

// The lookups for a given program; `sourceOverride` is $GAME_SOURCE_DIR's value (null or empty:
// unset), which wins over the build tree's checkout.
TreeLookup BuildTreeOf(const std::filesystem::path& program);
TreeLookup CheckoutOfTree(const std::filesystem::path& buildTree);
TreeLookup CheckoutOfProgram(const std::filesystem::path& program, const char* sourceOverride);
// The config tables the client ships: <checkout>/assets/Config.
TreeLookup TablesDirOf(const std::filesystem::path& program, const char* sourceOverride);
// The content package the build writes (the game_content target): <build tree>/content.
TreeLookup ContentDirOf(const std::filesystem::path& program);

// The same for the running program (/proc/self/exe, $GAME_SOURCE_DIR).
TreeLookup RunningProgram();
TreeLookup RunningBuildTree();
TreeLookup RunningCheckout();
TreeLookup RunningTablesDir();
TreeLookup RunningContentDir();

}  // namespace core
