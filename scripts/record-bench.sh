#!/usr/bin/env bash
# Records a battle benchmark's run again: four headless clients of one room play a crowd level
# over the devserver for --ticks ticks, each recording it; the script checks that the four
# printed the same state hashes, replays the first client's record (`client --replay`) and
# copies it over the benchmark's asset of that level. Run it after any change that alters the
# battle's simulation on purpose, once per level; the benchmark and its short hash check in the
# tests replay those files.
#
#   scripts/record-bench.sh [--bin BUILD_DIR] [--level NAME] [--ticks N] [--out DIR]
#
# BUILD_DIR defaults to build/debug (the client and the devserver must be built there).
# NAME is the level and with it the asset it replaces:
#   Demo_Crowd     (default) ten spawners keeping ten monsters each: bench/battle/real/data/crowd.replay
#   Demo_Crowd200  twenty spawners keeping ten each: bench/battle/real/data/crowd200.replay
# Exits 0 with the asset replaced, 1 when the clients disagree or the replay fails, 2 when a
# process failed to run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/devserver-port.sh

bin=build/debug
ticks=1500
level=Demo_Crowd
out=""
while (($#)); do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --level) level=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "record-bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
devserver=$bin/server/devserver/devserver
client=$bin/src/app/client
for exe in "$devserver" "$client"; do
  [[ -x $exe ]] || { echo "record-bench.sh: $exe is not built" >&2; exit 2; }
done
[[ -n $out ]] || out=$(mktemp -d "${TMPDIR:-/tmp}/record-bench.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)
case "$level" in
  Demo_Crowd) asset=bench/battle/real/data/crowd.replay ;;
  Demo_Crowd200) asset=bench/battle/real/data/crowd200.replay ;;
  *) echo "record-bench.sh: --level wants Demo_Crowd or Demo_Crowd200, not $level" >&2; exit 2 ;;
esac

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

"$devserver" --port 0 --match-size 4 --guide-finished --data "$out/devserver-data" >"$out/devserver.out" 2>"$out/devserver.err" &
pids+=($!)
port=$(devserver_port "$out/devserver.out")
[[ -n $port ]] || { echo "record-bench.sh: the devserver did not start (see $out/devserver.err)" >&2; exit 2; }

names=(alice bob carol dave)
clients=()
for name in "${names[@]}"; do
  "$client" --server "127.0.0.1:$port" --room "crowd-bench" --players 4 --levels "$level" --ticks "$ticks" \
    --print-every 100 --name "$name" --report-dir "$out" --record "$out/$name.replay" \
    --timeout $((ticks / 5 + 300)) >"$out/$name.out" 2>"$out/$name.err" &
  pids+=($!)
  clients+=($!)
done
failed=0
for i in "${!clients[@]}"; do
  if ! wait "${clients[$i]}"; then
    echo "record-bench.sh: ${names[$i]} failed (see $out/${names[$i]}.err)" >&2
    failed=2
  fi
done
((failed == 0)) || exit "$failed"

# Every client printed the same hash for the same tick.
for name in "${names[@]:1}"; do
  if ! diff <(grep '^hash ' "$out/alice.out") <(grep '^hash ' "$out/$name.out") >/dev/null; then
    echo "record-bench.sh: alice and $name disagree (see $out)" >&2
    exit 1
  fi
done
"$client" --replay "$out/alice.replay" >"$out/replay.out" 2>"$out/replay.err" || {
  echo "record-bench.sh: the record does not replay (see $out/replay.out)" >&2
  exit 1
}
mkdir -p "$(dirname "$asset")"
cp "$out/alice.replay" "$asset"
echo "recorded $(grep -c '^hash ' "$out/alice.out") hash lines over $ticks ticks; $(tail -1 "$out/replay.out")"
echo "$asset replaced (outputs in $out)"
