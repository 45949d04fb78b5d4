#pragma once
// Where a test or benchmark program finds the checkout and the build tree it belongs to. They are
// found at run time rather than compiled in: a definition holding the checkout's path tied the
// program's objects to that path, and a clone elsewhere missed the compiler cache for all of them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tree_paths {

namespace detail {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "tree_paths: %s\n", what.c_str());
    std::exit(2);
}

}  // namespace detail

// The nearest folder above `program` that holds CMakeCache.txt (empty when none does).
inline std::filesystem::path TreeAbove(const std::filesystem::path& program) {
    std::error_code ec;
    for (std::filesystem::path at = program.parent_path(); !at.empty(); at = at.parent_path()) {
        if (std::filesystem::exists(at / "CMakeCache.txt", ec)) return at;
        if (at == at.root_path()) break;
    }
    return {};
}

// The checkout a build tree was configured from, as its CMakeCache.txt names it.
inline std::optional<std::string> CheckoutOf(const std::filesystem::path& cache) {
    std::ifstream in(cache);
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return std::nullopt;
}

// The build tree of the running program.
inline const std::string& BuildDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) detail::Fail("cannot read /proc/self/exe: " + ec.message());
        const std::filesystem::path tree = TreeAbove(exe);
        if (tree.empty()) detail::Fail("no CMakeCache.txt in a folder above " + exe.string());
        return tree.string();
    }();
    return dir;
}

// The checkout: $GAME_SOURCE_DIR when set (ctest sets it), else the one the build tree was
// configured from.
inline const std::string& SourceDir() {
    static const std::string dir = [] {
        if (const char* env = std::getenv("GAME_SOURCE_DIR"); env != nullptr && *env != '\0') return std::string(env);
        const std::string cache = BuildDir() + "/CMakeCache.txt";
        std::optional<std::string> checkout = CheckoutOf(cache);
        if (!checkout) detail::Fail("no CMAKE_HOME_DIRECTORY in " + cache);
        return *checkout;
    }();
    return dir;
}

// The checkout's assets folder.
inline const std::string& AssetsDir() {
    static const std::string dir = SourceDir() + "/assets";
    return dir;
}

// The content package the build writes (the game_content target).
inline const std::string& ContentDir() {
    static const std::string dir = BuildDir() + "/content";
    return dir;
}

// A file of the build tree by its path from the tree's root (a program's, for instance, from
// $<PATH:RELATIVE_PATH,$<TARGET_FILE:...>,${PROJECT_BINARY_DIR}>).
inline std::string InBuild(const std::string& relative) { return BuildDir() + "/" + relative; }

}  // namespace tree_paths
