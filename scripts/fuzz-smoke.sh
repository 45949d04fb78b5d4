#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ with clang in build/fuzz and runs each one for a short,
# fixed time: about a minute in all (FUZZ_TOTAL_SECONDS, default 60, split evenly, at least
# FUZZ_MIN_SECONDS = 8 per target). Fails on the first crash, leak or broken property; the
# input that broke it is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build/fuzz
# -O1 with line tables, the usual fuzzing build: fast to compile, reports still name lines.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGAME_BUILD_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$(./scripts/build-jobs.sh)"

mapfile -t targets < <(sed '/^$/d' "$build/fuzz/targets.txt")
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets"
  exit 0
fi
total=${FUZZ_TOTAL_SECONDS:-60}
per=$((total / ${#targets[@]}))
((per < ${FUZZ_MIN_SECONDS:-8})) && per=${FUZZ_MIN_SECONDS:-8}

mkdir -p "$build/findings"
for line in "${targets[@]}"; do
  read -r name program seeds <<<"$line"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [[ -d "$seeds" ]] && dirs+=("$seeds")
  echo "== $name: ${per} s"
  FUZZ_SEED_DIR="$corpus" "$program" -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$name-" -print_final_stats=1 "${dirs[@]}" 2>"$build/$name.log" ||
    { tail -n 60 "$build/$name.log"; echo "fuzz target $name failed"; exit 1; }
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done ' "$build/$name.log" || true
done
echo "fuzz smoke: ${#targets[@]} target(s) passed"
