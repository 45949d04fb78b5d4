#!/usr/bin/env bash
# Runs two builds of bench/match's relay load in turn, under the same machine load, and prints
# each run's figures and the median p99 of each build (the machine is shared: compare only runs
# made in the same minutes).
#   scripts/relay-load-pairs.sh OLD_BENCH NEW_BENCH [PAIRS]
# The bench's own settings pass through (MATCH_BENCH_ROOMS, MATCH_BENCH_SECONDS, ...);
# MATCH_BENCH_LOAD_THREADS defaults to 6 here: that many busy threads run beside each run.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_BENCH NEW_BENCH [PAIRS]" >&2
  exit 2
fi
old=$1
new=$2
pairs=${3:-3}
export MATCH_BENCH_LOAD_THREADS=${MATCH_BENCH_LOAD_THREADS:-6}
export MATCH_BENCH_SECONDS=${MATCH_BENCH_SECONDS:-20}
for bin in "$old" "$new"; do
  [[ -x $bin ]] || { echo "not a program: $bin" >&2; exit 2; }
done

# One run: the counters the comparison needs, as name=value words.
run() {
  "$1" 2>/dev/null | grep '^BM_RelayLoad' | tr -s ' ' '\n' |
    grep -E '^(relay_p50_ms|relay_p99_ms|relay_max_ms|server_p50_ms|server_p99_ms|records_lost|clients_disconnected|load_start|busy_cores)=' |
    tr '\n' ' '
}

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

declare -a oldP99 newP99
for ((i = 1; i <= pairs; ++i)); do
  for side in old new; do
    bin=$old
    [[ $side == new ]] && bin=$new
    line=$(run "$bin")
    echo "$side  $line"
    p99=$(tr ' ' '\n' <<<"$line" | sed -n 's/^relay_p99_ms=//p')
    if [[ $side == old ]]; then oldP99+=("$p99"); else newP99+=("$p99"); fi
  done
done
om=$(printf '%s\n' "${oldP99[@]}" | median)
nm=$(printf '%s\n' "${newP99[@]}" | median)
echo "median relay_p99_ms: old $om, new $nm, new/old $(awk -v o="$om" -v n="$nm" 'BEGIN {if (o > 0) printf "%.2f", n / o; else print "-"}')"
