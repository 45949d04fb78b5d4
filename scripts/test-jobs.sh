#!/usr/bin/env bash
# Prints how many tests to run at once for a preset (./test.sh PRESET).
#   scripts/test-jobs.sh [debug|release|asan|tsan]
# The debug and optimised suites are paced by the wall clock more than by the cores (the process
# cases play at the game's pace, wait for rooms and draw frames): half as many again as the build's
# jobs keeps the cores busy. A sanitized client takes up to 0.9 GB, so the sanitizer trees run as
# many at once as the build's jobs, which memory already bounds.
set -euo pipefail
jobs=$("$(dirname "$0")/build-jobs.sh")
case ${1:-debug} in
  asan | tsan) echo "$jobs" ;;
  *) echo $((jobs * 3 / 2 > 1 ? jobs * 3 / 2 : 1)) ;;
esac
