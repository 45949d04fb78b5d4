/*
 * Turns a program's path into the folders it works with by chaining small lookups: program to
 * build tree, build tree to checkout, and from those to the content and tables folders. A failed
 * TreeLookup is passed on unchanged, so the caller reads the error of the step that failed first.
 * The Running functions feed the same chain with this process's own path and environment. Only
 * that path is kept between calls; cache files and folders are looked at afresh.
 */
#include "core/treepaths/TreePaths.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace core {

namespace fs = std::filesystem;

namespace {

// Takes the first line that starts with the whole key: CMAKE_HOME_DIRECTORY:INTERNAL=/src/game
// gives /src/game. An entry of another cache type does not match, and a file that cannot be opened
// yields no lines, hence nothing.
std::optional<std::string> CacheEntry(const fs::path& cache, const std::string& name) {
    std::ifstream in(cache);
    const std::string key = name + ":INTERNAL=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return std::nullopt;
}

bool IsFolder(const fs::path& dir) {
    // The error_code form makes a missing or unreadable path count as no folder instead of
    // throwing.
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

TreeLookup Found(fs::path dir) { return {std::move(dir), {}}; }
TreeLookup Missing(std::string error) { return {{}, std::move(error)}; }

// Where the checkout stands now when it moved with its build tree inside: the configured tree's
// path below the configured checkout, taken off the tree's present path.
std::optional<fs::path> MovedCheckout(const fs::path& buildTree, const fs::path& configuredCheckout,
                                      const fs::path& configuredTree) {
    // Configured as /a/game with its tree in /a/game/build/rel, inside is build/rel. A tree now at
    // /b/game/build/rel loses rel, then build, which leaves /b/game.
    const fs::path inside = configuredTree.lexically_relative(configuredCheckout);
    // A tree configured beside the checkout says nothing about where the checkout went.
    if (inside.empty() || *inside.begin() == "..") return std::nullopt;
    fs::path at = buildTree.lexically_normal();
    // A trailing slash leaves an empty last part, which would fail the name comparison below.
    if (!at.has_filename()) at = at.parent_path();
    for (auto part = inside.end(); part != inside.begin();) {
        --part;
        if (part->empty() || *part == ".") continue;
        // A folder renamed below the checkout breaks the match, so no guess is made.
        if (at.filename() != *part) return std::nullopt;
        at = at.parent_path();
    }
    if (!IsFolder(at) || !fs::exists(at / "CMakeLists.txt")) return std::nullopt;
    return at;
}

}  // namespace

fs::path TreeAbove(const fs::path& program) {
    std::error_code ec;
    for (fs::path at = program.parent_path(); !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "CMakeCache.txt", ec)) return at;
        // The root is its own parent, so without this stop an absolute path would loop forever; a
        // relative one ends when it runs empty.
        if (at == at.root_path()) break;
    }
    return {};
}

std::optional<std::string> CheckoutOf(const fs::path& cache) { return CacheEntry(cache, "CMAKE_HOME_DIRECTORY"); }

TreeLookup BuildTreeOf(const fs::path& program) {
    fs::path tree = TreeAbove(program);
    if (tree.empty()) return Missing("no build tree (a folder holding CMakeCache.txt) above " + program.string());
    return Found(std::move(tree));
}

TreeLookup CheckoutOfTree(const fs::path& buildTree) {
    const fs::path cache = buildTree / "CMakeCache.txt";
    const std::optional<std::string> configured = CheckoutOf(cache);
    if (!configured) return Missing("no CMAKE_HOME_DIRECTORY in " + cache.string());
    // A configured checkout that still exists wins, even if the build tree itself has moved.
    if (IsFolder(*configured)) return Found(*configured);
    if (const std::optional<std::string> configuredTree = CacheEntry(cache, "CMAKE_CACHEFILE_DIR")) {
        if (std::optional<fs::path> moved = MovedCheckout(buildTree, *configured, *configuredTree)) return Found(*moved);
    }
    return Missing("the checkout " + *configured + " that " + cache.string() +
                   " names is gone, and no checkout holds the build tree as it held it");
}

TreeLookup CheckoutOfProgram(const fs::path& program, const char* sourceOverride) {
    // The override is taken as given, with no look at the disk and no need for a build tree.
    if (sourceOverride != nullptr && *sourceOverride != '\0') return Found(sourceOverride);
    const TreeLookup tree = BuildTreeOf(program);
    return tree ? CheckoutOfTree(tree.dir) : tree;
}

TreeLookup TablesDirOf(const fs::path& program, const char* sourceOverride) {
    const TreeLookup checkout = CheckoutOfProgram(program, sourceOverride);
    if (!checkout) return checkout;
    fs::path tables = checkout.dir / "assets" / "Config";
    if (!IsFolder(tables)) return Missing("no folder " + tables.string() + " in the checkout " + checkout.dir.string());
    return Found(std::move(tables));
}

TreeLookup ContentDirOf(const fs::path& program) {
    TreeLookup tree = BuildTreeOf(program);
    if (!tree) return tree;
    fs::path content = tree.dir / "content";
    if (!IsFolder(content)) {
        return Missing("no folder " + content.string() + " in the build tree (the game_content target writes it)");
    }
    return Found(std::move(content));
}

TreeLookup RunningProgram() {
    // Worked out on the first call and kept, failure included. Here dir holds the executable's own
    // path, not a folder.
    static const TreeLookup program = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return Missing("cannot read /proc/self/exe: " + ec.message());
        return Found(std::move(exe));
    }();
    return program;
}

TreeLookup RunningBuildTree() {
    const TreeLookup program = RunningProgram();
    return program ? BuildTreeOf(program.dir) : program;
}

TreeLookup RunningCheckout() {
    const TreeLookup program = RunningProgram();
    return program ? CheckoutOfProgram(program.dir, std::getenv("GAME_SOURCE_DIR")) : program;
}

TreeLookup RunningTablesDir() {
    const TreeLookup program = RunningProgram();
    return program ? TablesDirOf(program.dir, std::getenv("GAME_SOURCE_DIR")) : program;
}

TreeLookup RunningContentDir() {
    const TreeLookup program = RunningProgram();
    return program ? ContentDirOf(program.dir) : program;
}

}  // namespace core
