#pragma once
// Where a test or benchmark program finds the checkout and the build tree it belongs to: the
// product's run-time lookup (core/treepaths/TreePaths.h), with a test's way of failing. ctest sets
// $GAME_SOURCE_DIR, which names the checkout.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/treepaths/TreePaths.h"

namespace tree_paths {

using core::CheckoutOf;
using core::TreeAbove;

namespace detail {

inline std::string Need(const core::TreeLookup& found) {
    if (!found) {
        std::fprintf(stderr, "tree_paths: %s\n", found.error.c_str());
        std::exit(2);
    }
    return found.dir.string();
}

}  // namespace detail

// The build tree of the running program.
inline const std::string& BuildDir() {
    static const std::string dir = detail::Need(core::RunningBuildTree());
    return dir;
}

// The checkout: $GAME_SOURCE_DIR when set, else the one the build tree was configured from.
inline const std::string& SourceDir() {
    static const std::string dir = detail::Need(core::RunningCheckout());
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
