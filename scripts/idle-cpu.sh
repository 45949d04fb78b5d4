#!/usr/bin/env bash
# What a headless client costs while its simulation is idle between ticks: CPU time per thread
# and wake-ups, read from /proc over a fixed span.
#
#   scripts/idle-cpu.sh [--bin BUILD_DIR] [--mode play|waiting] [--span SECONDS] [--settle SECONDS]
#
#   play     two clients play the run (scripts/match.sh); the span starts once the first has
#            printed tick 500 (levels loaded, steady play) and both clients are measured
#   waiting  one client alone in a room for two: it sits in the waiting room for ever; the span
#            starts --settle seconds after it entered the room
#
# For each client and thread: the time it ran on a core over the span (schedstat, nanoseconds),
# as a share of one core, and its voluntary context switches (each one a sleep and a wake-up).
# The machine's load average is printed beside it: the figure grows on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/devserver-port.sh

bin=build/release
mode=play
span=10
settle=3
while (($#)); do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --mode) mode=$2; shift 2 ;;
    --span) span=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    *) echo "idle-cpu.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $mode == play || $mode == waiting ]] || { echo "idle-cpu.sh: --mode is play or waiting" >&2; exit 2; }

out=$(mktemp -d "${TMPDIR:-/tmp}/idle-cpu.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Per thread of a process: "tid name run_ns voluntary_switches", one a line.
sample() {
  local pid=$1 task
  for task in /proc/"$pid"/task/*; do
    [[ -r $task/schedstat ]] || continue
    local tid=${task##*/} name run sw
    name=$(tr ' ' '_' <"$task/comm" 2>/dev/null) || continue
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    sw=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null) || continue
    echo "$tid $name $run $sw"
  done
}

# Prints the per-thread and total share of a core between two samples.
report() {
  local who=$1 before=$2 after=$3
  awk -v who="$who" -v span="$span" '
    FNR == NR { run[$1] = $3; sw[$1] = $4; next }
    {
      r0 = ($1 in run) ? run[$1] : 0; s0 = ($1 in sw) ? sw[$1] : 0
      d = ($3 - r0) / 1e9; w = $4 - s0
      total += d; wakes += w
      if (d > 0.0005 || w > 0) printf "  %-6s thread %-7s %-16s %6.2f%% of a core  %7.1f wake-ups/s\n", who, $1, $2, 100 * d / span, w / span
    }
    END { printf "%s: %.2f%% of a core, %.1f wake-ups/s over %ss\n", who, 100 * total / span, wakes / span, span }
  ' <(echo "$before") <(echo "$after")
}

client_pids() {  # the client processes started under a pid, oldest first
  local parent=$1
  local child
  for child in $(cat /proc/"$parent"/task/*/children 2>/dev/null); do
    [[ $(cat /proc/"$child"/comm 2>/dev/null) == client ]] && echo "$child"
  done
}

if [[ $mode == play ]]; then
  scripts/match.sh --bin "$bin" --out "$out" --ticks 6000 >"$out/match.log" 2>&1 &
  pids+=($!)
  match=$!
  for _ in $(seq 1200); do
    awk '$1 == "hash" && $2 + 0 >= 500 { found = 1 } END { exit !found }' "$out/alice.out" 2>/dev/null && break
    kill -0 "$match" 2>/dev/null || { echo "idle-cpu.sh: the run ended early (see $out)" >&2; exit 2; }
    sleep 0.1
  done
  mapfile -t clients < <(client_pids "$match")
else
  # The devserver and content as scripts/match.sh sets them up, then one client for a room of two.
  devserver=$bin/server/devserver/devserver
  client=$bin/src/app/client
  content_sign=$bin/tools/contentsign/content_sign
  mkdir -p "$out/content/Android"
  printf '3.16.0\n' >"$out/content/Android/Version.txt"
  "$content_sign" keygen "$out/content.pub" "$out/content.key" >/dev/null
  "$content_sign" sign "$out/content.key" "$out/content/Android" >/dev/null
  "$devserver" --address 127.0.0.1 --port 0 --data "$out/devserver-data" --content "$out/content" --content-port 0 \
    >"$out/devserver.out" 2>"$out/devserver.err" &
  pids+=($!)
  port=$(devserver_port "$out/devserver.out")
  cdn=$(sed -n "s/^content on \(.*\)$/\1/p" "$out/devserver.out")
  [[ -n $port && -n $cdn ]] || { echo "idle-cpu.sh: the devserver did not start (see $out)" >&2; exit 2; }
  "$client" --server "127.0.0.1:$port" --room "idle-$$" --players 2 --name alone --report-dir "$out" \
    --cdn "$cdn/cdn.txt" --content-key "$out/content.pub" >"$out/alone.out" 2>"$out/alone.err" &
  pids+=($!)
  clients=($!)
  for _ in $(seq 300); do
    grep -q "^joined " "$out/alone.out" 2>/dev/null && break
    sleep 0.1
  done
  sleep "$settle"
fi
((${#clients[@]} > 0)) || { echo "idle-cpu.sh: no client found (see $out)" >&2; exit 2; }

declare -A before
for c in "${clients[@]}"; do before[$c]=$(sample "$c"); done
sleep "$span"
echo "mode $mode, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
i=0
for c in "${clients[@]}"; do
  i=$((i + 1))
  report "client$i" "${before[$c]}" "$(sample "$c")"
done
