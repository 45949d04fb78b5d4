#!/usr/bin/env bash
# Sets up everything on a fresh machine (packages, configure, build), then plays the
# demonstration match: the devserver and two headless clients in one room, whose state hashes
# and lockstep checksums are compared tick by tick; fails when they ever disagree.
# Arguments go to scripts/match.sh (--ticks N, --out DIR, --kill-at TICK, --loss PERCENT).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target devserver client
exec ./scripts/match.sh --bin build/release "$@"
