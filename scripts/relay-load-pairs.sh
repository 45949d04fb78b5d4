#!/usr/bin/env bash
# Runs two builds of bench/match's relay load in turn, under the same machine load, and prints
# each run's figures and the median of each build: the clients' p99 and p999 (relay_p99_ms,
# relay_p999_ms), the server's hand-off to its transport (server_handoff_p99_ms) and its room
# logic's wait for the tick (server_wake_p99_ms), over the runs that report it: a run that failed
# or counted no tick has no figure, and it is left out rather than taken as 0 (the machine is
# shared: compare only runs made in the same minutes).
#   scripts/relay-load-pairs.sh OLD_BENCH NEW_BENCH [PAIRS]
# The bench's own settings pass through (MATCH_BENCH_ROOMS, MATCH_BENCH_SECONDS, ...);
# MATCH_BENCH_LOAD_THREADS defaults to 8 here: that many busy threads run beside each run.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_BENCH NEW_BENCH [PAIRS]" >&2
  exit 2
fi
old=$1
new=$2
pairs=${3:-3}
export MATCH_BENCH_LOAD_THREADS=${MATCH_BENCH_LOAD_THREADS:-8}
export MATCH_BENCH_SECONDS=${MATCH_BENCH_SECONDS:-20}
for bin in "$old" "$new"; do
  [[ -x $bin ]] || { echo "not a program: $bin" >&2; exit 2; }
done

# One run: the counters the comparison needs, as name=value words (none from a failed run).
run() {
  # The loaded run only (a build from before the two runs has the one).
  { "$1" --benchmark_filter='BM_RelayLoad(/iterations|/load_threads:[1-9])' 2>/dev/null || true; } |
    { grep '^BM_RelayLoad' || true; } | tr -s ' ' '\n' |
    { grep -E '^(relay_p50_ms|relay_p99_ms|relay_p999_ms|relay_max_ms|server_handoff_ticks|server_handoff_p50_ms|server_handoff_p99_ms|server_wake_p99_ms|records_lost|clients_disconnected|load_start|busy_cores)=' || true; } |
    tr '\n' ' '
}

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

# A figure of one run's line, or nothing when the run did not report it.
figure() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }

# The median of each build over its runs with the figure, and their ratio.
compare() {
  local name=$1 om nm
  om=$({ grep -v '^$' "$work/old.$name" || true; } | median)
  nm=$({ grep -v '^$' "$work/new.$name" || true; } | median)
  echo "median $name: old $om, new $nm, new/old $(awk -v o="$om" -v n="$nm" 'BEGIN {if (o != "-" && n != "-" && o > 0) printf "%.2f", n / o; else print "-"}')"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figures=(relay_p99_ms relay_p999_ms server_handoff_p99_ms server_wake_p99_ms)
for name in "${figures[@]}"; do : >"$work/old.$name"; : >"$work/new.$name"; done
for ((i = 1; i <= pairs; ++i)); do
  for side in old new; do
    bin=$old
    [[ $side == new ]] && bin=$new
    line=$(run "$bin")
    echo "$side  ${line:-(no figures: the run failed)}"
    for name in "${figures[@]}"; do figure "$name" "$line" >>"$work/$side.$name"; done
  done
done
for name in "${figures[@]}"; do compare "$name"; done
