#!/usr/bin/env bash
# What a headless client costs while its simulation is idle between ticks: CPU time per thread
# and wake-ups, read from /proc over a fixed span.
#
#   scripts/idle-cpu.sh [--bin BUILD_DIR] [--mode play|waiting] [--span SECONDS] [--settle SECONDS]
#                       [--from TICK]
#
#   play     two clients play the run (scripts/match.sh); the span starts once the first has
#            printed tick --from (default 500: levels loaded, steady play) and both clients are
#            measured; --from 900 --span 12 stays inside the demo's second level (about ticks 800..1900),
#            so no level's loading falls in the span
#   waiting  one client alone in a room for two: it sits in the waiting room for ever; the span
#            starts --settle seconds after it entered the room
#
# For each client and thread: the time it ran on a core over the span (schedstat, nanoseconds),
# as a share of one core, and its voluntary context switches (each one a sleep and a wake-up).
# The machine's load average is printed beside it: the figure grows on a busy machine.
#
# In play the span runs from one of the clients' "cpu" lines to another (every 100 ticks), and
# each client's figure is split:
#   simulation, main thread   the main thread's CPU time inside the lockstep manager's frame
#                             updates (the ticks: bot, state record and hash, the game's logic,
#                             and the physics step when it runs on this thread), as the client
#                             counts it (CLOCK_THREAD_CPUTIME_ID)
#   simulation, helpers       the physics-step thread and the job workers: the step and the
#                             queries handed to them, with their wake-ups
#   outside the simulation    the rest: the whole process (threads that ended in the span too,
#                             utime and stime) less the two above (the frame loop,
#                             the network threads, waits and wake-ups of the main thread)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/devserver-port.sh

bin=build/release
mode=play
span=10
settle=3
from=500
while (($#)); do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --mode) mode=$2; shift 2 ;;
    --span) span=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --from) from=$2; shift 2 ;;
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

# A process's CPU time in nanoseconds, threads that have ended included (the lockstep's send and
# physics threads are made anew for every level, so a span can outlive some of them).
process_ns() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.0f\n", ($12 + $13) * 1e9 / hz }' "/proc/$1/stat"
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

# A client's last "cpu" line as "tick simulation_ns main_ns wall_ns".
last_cpu() {
  awk '$1 == "cpu" { line = $2 " " $4 " " $6 " " $8 } END { print line }' "$1" 2>/dev/null
}

# Waits until every given output has a "cpu" line past tick $1.
wait_cpu_past() {
  local past=$1 f
  shift
  for _ in $(seq 3000); do
    local all=1
    for f in "$@"; do
      local tick
      read -r tick _ < <(last_cpu "$f") || tick=""
      [[ -n $tick ]] && ((tick > past)) || { all=0; break; }
    done
    ((all)) && return 0
    sleep 0.01
  done
  return 1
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
    awk -v from="$from" '$1 == "hash" && $2 + 0 >= from + 0 { found = 1 } END { exit !found }' "$out/alice.out" 2>/dev/null && break
    kill -0 "$match" 2>/dev/null || { echo "idle-cpu.sh: the run ended early (see $out)" >&2; exit 2; }
    sleep 0.1
  done
  mapfile -t clients < <(client_pids "$match")
  outs=()
  for c in "${clients[@]}"; do
    name=$(tr '\0' '\n' <"/proc/$c/cmdline" | awk 'prev == "--name" { print; exit } { prev = $0 }')
    outs+=("$out/$name.out")
  done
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

declare -A before cpu_before
split=0
if [[ $mode == play ]]; then
  read -r tick0 _ < <(last_cpu "${outs[0]}") || tick0=""
  [[ -n $tick0 ]] && split=1 || echo "idle-cpu.sh: the clients print no cpu lines: no split" >&2
fi
if ((split)); then
  # Start and end on a "cpu" line, so that the clients' own count covers the same span.
  wait_cpu_past "$tick0" "${outs[@]}" || { echo "idle-cpu.sh: no cpu lines (see $out)" >&2; exit 2; }
fi
t0=$(date +%s%N)
declare -A proc_before proc_after
for c in "${clients[@]}"; do before[$c]=$(sample "$c"); proc_before[$c]=$(process_ns "$c"); done
if ((split)); then
  for i in "${!clients[@]}"; do cpu_before[$i]=$(last_cpu "${outs[$i]}"); done
  sleep "$span"
  read -r tick1 _ < <(last_cpu "${outs[0]}")
  wait_cpu_past "$tick1" "${outs[@]}" || { echo "idle-cpu.sh: the cpu lines stopped (see $out)" >&2; exit 2; }
else
  sleep "$span"
fi
declare -A after
for c in "${clients[@]}"; do after[$c]=$(sample "$c"); proc_after[$c]=$(process_ns "$c"); done
t1=$(date +%s%N)
span=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
echo "mode $mode, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for i in "${!clients[@]}"; do
  c=${clients[$i]}
  report "client$((i + 1))" "${before[$c]}" "${after[$c]}"
  awk -v who="client$((i + 1))" -v span="$span" -v a="${proc_before[$c]}" -v b="${proc_after[$c]}" \
    'BEGIN { printf "%s: %.2f%% of a core as a process (threads that ended in the span included)\n", who, 100 * (b - a) / 1e9 / span }'
  ((split)) || continue
  # The split: the client's count of its ticks, the helper threads from /proc.
  awk -v who="client$((i + 1))" -v span="$span" -v c0="${cpu_before[$i]}" -v c1="$(last_cpu "${outs[$i]}")" \
      -v p0="${proc_before[$c]}" -v p1="${proc_after[$c]}" '
    FNR == NR { run[$1] = $3; next }
    { d = ($3 - (($1 in run) ? run[$1] : 0)) / 1e9; if ($2 == "physics-step" || $2 == "job-worker") helpers += d }
    END {
      total = (p1 - p0) / 1e9   # the whole process: a thread that ended in the span still counts
      split(c0, a, " "); split(c1, b, " ")
      wall = (b[4] - a[4]) / 1e9
      sim = wall > 0 ? (b[2] - a[2]) / 1e9 / wall * span : 0   # over the same span as the rest
      mainAll = wall > 0 ? (b[3] - a[3]) / 1e9 / wall * span : 0
      printf "  %s split: simulation, main thread %.2f%% (of the main thread %.2f%%); simulation, helpers %.2f%%; outside the simulation %.2f%% of a core (ticks %d..%d)\n",
        who, 100 * sim / span, 100 * mainAll / span, 100 * helpers / span, 100 * (total - sim - helpers) / span, a[1], b[1]
    }
  ' <(echo "${before[$c]}") <(echo "${after[$c]}")
done
