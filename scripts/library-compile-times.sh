#!/usr/bin/env bash
# CPU time and memory of compiling the libraries (src/) in a fresh clone with the compiler cache
# off: every object of src/ and the code generators they wait for, no links, pinned to CPUS.
# Prints the libraries' compile steps, their CPU time (user + system of each compile), the
# wall time, the largest compile job's memory (and the median and 90th percentile) and the
# machine's one-minute load at the start and end.
#
#   scripts/library-compile-times.sh [--preset debug|asan|release] [--cpus 10-13] [--jobs 4]
#                                    [--filter REGEX] [--under DIR/] [-- cmake -D args...]
#
#   --filter REGEX   only the objects whose path matches (a subset; the figures then say so)
#   --under DIR/     the objects under this folder of the tree instead of src/ (tests/ for the
#                    test programs' units, with -DGAME_UNITY_BATCH_SIZE=N after -- to compare)
set -euo pipefail
src=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
preset=debug cpus=10-13 jobs=4 filter= under=src/ cmake_args=()
while (($#)); do
  case $1 in
    --preset) preset=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --under) under=$2; shift 2 ;;
    --) shift; cmake_args=("$@"); break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d "${TMPDIR:-/tmp}/library-times.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-local "$src" "$work/repo"
cd "$work/repo"
export CCACHE_DISABLE=1 GAME_JOBLOG=$work/jobs.txt
# Stands in for the compiler cache: runs each compile under time(1) and logs its figures.
cat >"$work/timed" <<'WRAP'
#!/bin/sh
out= prev=
for a in "$@"; do [ "$prev" = "-o" ] && out=$a; prev=$a; done
exec /usr/bin/time -f "%e %U %S %M $out" -a -o "$GAME_JOBLOG" "$@"
WRAP
chmod +x "$work/timed"
: >"$GAME_JOBLOG"
cmake --preset "$preset" -DCCACHE_PROGRAM="$work/timed" "${cmake_args[@]}" >"$work/configure.log"
tree=build/$preset
mapfile -t objects < <(python3 - "$tree" "$filter" "$under" <<'PY'
import json, re, sys
tree, pattern, under = sys.argv[1:]
for c in json.load(open(f'{tree}/compile_commands.json')):
    out = c['command'].split(' -o ')[1].split()[0]
    if out.startswith(under) and re.search(pattern, out):
        print(out)
PY
)
generated=()
[[ -n $filter ]] || mapfile -t generated < <(ninja -C "$tree" -t targets rule CUSTOM_COMMAND | grep -E '/generated/|\.stamp$')
l0=$(cut -d' ' -f1 /proc/loadavg)
taskset -c "$cpus" ninja -C "$tree" -j "$jobs" "${generated[@]}" "${objects[@]}" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; exit 1; }
l1=$(cut -d' ' -f1 /proc/loadavg)
python3 - "$GAME_JOBLOG" "$tree/.ninja_log" "$(date -u '+%F %H:%M') UTC, $(git log -1 --format=%h)" "$preset" "$filter" \
  "$cpus" "$jobs" "$l0" "$l1" "$under" "${cmake_args[*]}" <<'PY'
import sys
stamp, preset, pattern, cpus, njobs, l0, l1, under, args = sys.argv[3:]
jobs = [l.split() for l in open(sys.argv[1])]
jobs = [(float(p[1]), float(p[2]), int(p[3]) // 1024, p[4]) for p in jobs if len(p) == 5 and p[4].startswith(under)]
spans = [l.split('\t') for l in open(sys.argv[2]) if not l.startswith('#')]
wall = (max(int(s[1]) for s in spans) - min(int(s[0]) for s in spans)) / 1000
rss = sorted(j[2] for j in jobs)
big = max(jobs, key=lambda j: j[2])
user, system = sum(j[0] for j in jobs), sum(j[1] for j in jobs)
print(f"{stamp}, preset {preset}{', objects ' + repr(pattern) if pattern else ''}{' ' + args if args else ''}, cpus {cpus}, -j {njobs}, cache off")
print(f'  {len(jobs)} compile steps under {under}, cpu {user + system:.0f} s (user {user:.0f}, sys {system:.0f}), wall {wall:.0f} s')
print(f'  largest job {big[2]} MB ({big[3]}), median {rss[len(rss) // 2]} MB, 90th percentile {rss[int(len(rss) * 0.9)]} MB')
print(f'  load {l0} -> {l1}')
PY
