#!/usr/bin/env python3
"""Has GCC read every test unit of a configured GCC tree, without building it.

CI compiles the tests with clang (the sanitizer tree) and only the product with GCC (the release
tree); a warning only GCC gives in a test would then first fail a developer's `./test.sh release`.
GCC's front end gives those warnings (-Werror is on), so reading the units costs about a tenth of
compiling them at -O3. The tree's product must be built (its generated headers); the headers
that only tests generate are built here.

  scripts/check-tests-gcc.py BUILD_DIR [JOBS]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

DROP_WITH_VALUE = {"-o", "-MF", "-MT"}
DROP = {"-c", "-MD"}


def syntax_only(command):
    args, out, skip = shlex.split(command), [], False
    for a in args:
        if skip:
            skip = False
        elif a in DROP_WITH_VALUE:
            skip = True
        elif a not in DROP and not a.endswith("/ccache"):
            out.append(a)
    # The compiler stays first; a `cmake -E env VAR=... --` launcher before it is kept as is.
    compiler = next(i for i, a in enumerate(out) if a.endswith(("c++", "g++")) or "g++-" in a)
    return out[: compiler + 1] + ["-fsyntax-only"] + out[compiler + 1 :]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tree = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    with open(os.path.join(tree, "compile_commands.json")) as f:
        units = [c for c in json.load(f) if "/tests/" in c["file"]]
    if not units:
        sys.exit(f"{tree}: no test units in compile_commands.json")
    targets = subprocess.run(["ninja", "-C", tree, "-t", "targets", "all"], capture_output=True, text=True, check=True).stdout
    headers = [t.split(":")[0] for t in targets.splitlines() if t.startswith("tests/") and t.split(":")[0].endswith(".h")]
    if headers:
        subprocess.run(["ninja", "-C", tree, *headers], capture_output=True, check=True)

    def read(unit):
        r = subprocess.run(syntax_only(unit["command"]), cwd=unit["directory"], capture_output=True, text=True)
        return unit["file"], r.returncode, r.stderr

    with ThreadPoolExecutor(jobs) as pool:
        failed = [r for r in pool.map(read, units) if r[1] != 0]
    for file, _, err in failed:
        print(f"--- {file}\n{err}", file=sys.stderr)
    print(f"GCC read {len(units)} test units: {len(failed)} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
