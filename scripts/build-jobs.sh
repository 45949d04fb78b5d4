#!/usr/bin/env bash
# Prints how many compile jobs fit this machine: one per core, but no more than one per 2.5 GB of
# available memory (optimised sanitizer compiles of the larger test files take up to 2.5 GB each).
set -euo pipefail
cores=$(nproc)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
by_mem=$((mem_kb * 2 / (5 * 1024 * 1024)))
jobs=$((by_mem < cores ? by_mem : cores))
echo $((jobs < 1 ? 1 : jobs))
