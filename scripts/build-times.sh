#!/usr/bin/env bash
# Measures a build as a newcomer meets it: a fresh clone of this checkout's HEAD in a temporary
# folder, the compiler cache off, the build pinned to N cores. Prints wall time, CPU time
# (user + system of every process of the step), the largest single process, the sum of the
# step's processes at their peak, the tree's disk, and the machine's load beside each figure.
#
#   scripts/build-times.sh [--preset debug|asan|release] [--cores N] [--test] [--ci]
#                          [--cpus LIST] [--target T]... [--keep DIR] [--log FILE] [-- ctest args]
#
#   --cpus LIST which cores to pin to (taskset's list, N of them; default 0 to N-1), so that a
#               shared machine's other work can keep its own
#   --test      also run the tests as ./test.sh does (scripts/test-jobs.sh's count, same cores)
#   --ci        run .ci/run in the clone instead (every stage, each tree's peak disk)
#   --target T  build only these targets (a subset; the figures then say so)
#   --keep DIR  leave the clone (and its build tree) in DIR instead of deleting it
#   --log FILE  also append the summary lines to FILE
#
# The load is /proc/loadavg's one-minute figure at the start and end of each step and its mean
# over the step: on a shared machine the wall time grows with it, the CPU time much less.
set -euo pipefail
src=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
preset=debug cores=8 cpus= run_tests=0 run_ci=0 keep= log= targets=() ctest_args=()
while (($#)); do
  case $1 in
    --preset) preset=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --test) run_tests=1; shift ;;
    --ci) run_ci=1; shift ;;
    --target) targets+=("$2"); shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --log) log=$2; shift 2 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
((cores <= $(nproc --all))) || { echo "only $(nproc --all) cores here" >&2; exit 2; }
cpus=${cpus:-0-$((cores - 1))}

work=$(mktemp -d "${TMPDIR:-/tmp}/build-times.XXXXXX")
if [[ -n $keep ]]; then
  trap 'mv "$work/repo" "$keep"; rm -rf "$work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
git clone --quiet --no-local "$src" "$work/repo"
cd "$work/repo"
export CCACHE_DISABLE=1

load1() { cut -d' ' -f1 /proc/loadavg; }
say() {
  echo "$*"
  [[ -z $log ]] || echo "$*" >>"$log"
}
# Sums the resident memory of a process tree every two seconds; prints the peak in MB and the
# mean one-minute load over the samples.
sampler() {
  local root=$1 out=$2 peak=0 loads=0 n=0 rss
  while kill -0 "$root" 2>/dev/null; do
    rss=$(ps -e -o pid=,ppid=,rss= | awk -v root="$root" '
      { parent[$1] = $2; mem[$1] = $3 }
      END { for (p in parent) { q = p; while (q != "" && q != root && q > 1) q = parent[q];
              if (q == root) sum += mem[p] } print int(sum / 1024) }')
    ((rss > peak)) && peak=$rss
    loads=$(awk -v a="$loads" -v b="$(load1)" 'BEGIN { print a + b }')
    n=$((n + 1))
    echo "$peak $(awk -v a="$loads" -v n="$n" 'BEGIN { printf "%.1f", a / n }')" >"$out"
    sleep 2
  done
}
# step NAME COMMAND...: runs the command on the pinned cores and prints its figures.
step() {
  local name=$1 t0 l0 rc=0
  shift
  l0=$(load1)
  t0=$(date +%s.%N)
  taskset -c "$cpus" /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$work/$name.log" 2>&1 &
  local pid=$!
  sampler "$pid" "$work/sample" &
  local spid=$!
  wait "$pid" || rc=$?
  wait "$spid" 2>/dev/null || true
  local wall user sys maxrss peak meanload
  wall=$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')
  # time writes "Command exited with non-zero status N" first when the step failed.
  read -r user sys maxrss < <(tail -n 1 "$work/time") || true
  read -r peak meanload <"$work/sample" 2>/dev/null || { peak=0; meanload=$(load1); }
  say "$(printf '%-10s wall %6s s  cpu %7.0f s (user %.0f, sys %.0f)  largest process %5d MB  all at peak %6d MB  load %s -> %s, mean %s' \
    "$name" "$wall" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" "$user" "$sys" \
    $((maxrss / 1024)) "$peak" "$l0" "$(load1)" "$meanload")"
  if ((rc)); then
    tail -n 40 "$work/$name.log"
    say "$name FAILED (exit $rc); log above"
    exit "$rc"
  fi
}
disk() { say "$(printf '%-10s disk %s' "$1" "$(du -sh "$2" | cut -f1)")"; }

what="preset $preset"
((run_ci)) && what=".ci/run"
say "== $(date -u '+%F %H:%M') UTC, $(git log -1 --format=%h), $what, cores $cpus of $(nproc --all), cache off, load $(cut -d' ' -f1-3 /proc/loadavg)"
if ((run_ci)); then
  # The stages delete their trees as they pass: watch the largest the build folder grows to.
  (peak=0; while sleep 5; do s=$(du -sm build 2>/dev/null | cut -f1); ((${s:-0} > peak)) && peak=$s && echo "$peak" >"$work/ci-disk"; done) &
  dpid=$!
  step ci .ci/run
  kill "$dpid" 2>/dev/null || true
  grep -E '^== |CI FAILED' "$work/ci.log" | while read -r line; do say "   $line"; done
  say "ci         largest build tree on disk $(cat "$work/ci-disk" 2>/dev/null || echo 0) MB"
  exit 0
fi
./scripts/install-deps.sh >/dev/null
step configure cmake --preset "$preset"
if ((${#targets[@]})); then
  say "   subset: ${targets[*]}"
  step build cmake --build --preset "$preset" -j "$cores" --target "${targets[@]}"
else
  step build cmake --build --preset "$preset" -j "$cores"
fi
disk tree "build/$preset"
if ((run_tests)); then
  # As ./test.sh runs them: its own count of jobs for the preset, on the pinned cores.
  step tests ctest --preset "$preset" -j "$(taskset -c "$cpus" scripts/test-jobs.sh "$preset")" "${ctest_args[@]}"
  say "   $(grep -E 'tests passed|tests failed' "$work/tests.log")"
  disk tree "build/$preset"
fi
