#!/usr/bin/env bash
# Sets up everything on a fresh machine (packages, configure, build), then runs the client.
# Arguments after the script name go to the client.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/src/app/client "$@"
