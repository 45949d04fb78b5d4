#!/usr/bin/env bash
# Builds the synced panel tests under the thread sanitizer (preset tsan, build/tsan) and runs the
# test whose send task reads the synced panel's pending message while the main thread writes it.
# Fails on any reported race. TSAN_UI_FILTER widens or narrows the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build build/tsan --target ui_synced_tests -j "${JOBS:-$(./scripts/build-jobs.sh)}"
# Some kernels map memory where TSan cannot shadow it; a lower randomisation lets it start.
setarch "$(uname -m)" -R env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  build/tsan/tests/ui/synced/ui_synced_tests --gtest_filter="${TSAN_UI_FILTER:-SyncedPanelSendTask.*}"
