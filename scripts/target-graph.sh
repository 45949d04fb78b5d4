#!/usr/bin/env bash
# Prints the project's library graph (each library and the project libraries it links), from
# CMake's own graph of the debug configuration. docs/architecture.md carries its output.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --preset debug --graphviz="$out/graph.dot" >/dev/null
sed -n 's/^ *"\(node[0-9]*\)" \[ label = "\([^"]*\)".*/\1 \2/p' "$out/graph.dot" >"$out/nodes"
sed -n 's/^ *"\(node[0-9]*\)" -> "\(node[0-9]*\)".*/\1 \2/p' "$out/graph.dot" >"$out/edges"
awk -v lib='^((platform|sim|core|config|game|net|battle|devserver|demo|app|startup|content|session|player|match|view|ui)_|(session|startup|client|devserver)$)' -v skip='(_tests?|_bench|_gen)$' '
  FNR == NR { name[$1] = $2; next }
  {
    a = name[$1]; b = name[$2]
    if (a == b || a ~ skip || b !~ lib || b ~ skip) next
    if (!((a, b) in done)) { deps[a] = deps[a] ? deps[a] ", " b : b; done[a, b] = 1 }
  }
  END {
    for (n in name) { t = name[n]; if ((t ~ lib && t !~ skip) || t == "client" || t == "devserver") keep[t] = 1 }
    for (t in keep) printf "%s -> %s\n", t, (deps[t] ? deps[t] : "-")
  }' "$out/nodes" "$out/edges" | sort
