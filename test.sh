#!/usr/bin/env bash
# Sets up everything on a fresh machine (packages, configure, build), then runs every test.
#   ./test.sh            debug build (developer commands on)
#   ./test.sh asan       address + undefined-behaviour sanitizer build
#   ./test.sh release    optimised build
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-debug}
./scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(./scripts/build-jobs.sh)"
# ctest pads every line to the longest test name; fold the padding so logs stay readable.
ctest --preset "$preset" -j "$(./scripts/test-jobs.sh "$preset")" "${@:2}" | sed -u 's/ \.\{4,\}/ ../'
