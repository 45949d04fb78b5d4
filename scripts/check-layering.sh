#!/usr/bin/env bash
# Checks the layering of a configured build tree (ctest runs it as "layering"): no cycle in the
# target graph, no library including a header of a library it does not link, and none of the links
# tools/layercheck/ForbiddenLinks.txt forbids. Configures the
# tree once more for CMake's graph of the links, which also answers the file API query that the
# project's CMakeLists.txt writes, then runs tools/layercheck over both.
#   scripts/check-layering.sh [BUILD_DIR [LAYER_CHECK]]   (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}
check=${2:-$build/tools/layercheck/layer_check}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --graphviz="$out/graph.dot" "$build" >/dev/null
"$check" --build "$build" --graph "$out/graph.dot" --forbid tools/layercheck/ForbiddenLinks.txt
