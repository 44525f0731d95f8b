#!/usr/bin/env bash
# Builds Tavelorn in Release and times it against cat and pr on the generated
# benchmark sources (kept in bench/out/): the listing, a GOSUB-heavy source,
# peak memory at two sizes, and the console on a pseudo-terminal. Prints the
# figures beside their aims; a missed aim never makes it fail. Where libcups
# is found, it then times one-byte writes to a print job, libcups' own call
# against the spooler client's, on a CUPS scheduler of its own
# (bench/spooler_bench.cpp).
#
# Options go to bench/bench.py: --runs N (rounds, default 7), --big MB
# (default 50), --small MB (default 5).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

for tool in cmake python3 cat pr; do
  command -v "$tool" >/dev/null || { echo "run_bench.sh: $tool is missing" >&2; exit 1; }
done

bench/build_release.sh . build-bench bench_programs
python3 bench/bench.py build-bench/rusage_run build-bench/tavelorn bench/out "$@"
if [ -x build-bench/spooler_bench ]; then
  echo
  build-bench/spooler_bench
fi
