#!/usr/bin/env bash
# Builds Tavelorn in Release and times it, whole processes side by side in
# one run, against pr and cat, against itself at two sizes, and against a
# disk file as the destination or the source (bench/bench.py says which
# figures and aims); the sources are kept in bench/out/. Prints the figures
# beside their aims; a missed aim never makes it fail. Where libcups is
# found, it then times one-byte writes to a print job, libcups' own call
# against the spooler client's, on a CUPS scheduler of its own
# (bench/spooler_bench.cpp).
#
# Options go to bench/bench.py: --runs N (rounds, default 7), --big MB
# (default 50), --pipe MB (through a pipe and to a printer, default 10).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

for tool in cmake python3 cat pr; do
  command -v "$tool" >/dev/null || { echo "run_bench.sh: $tool is missing" >&2; exit 1; }
done

bench/build_release.sh . build-bench bench_programs
python3 bench/bench.py build-bench bench/out "$@"
if [ -x build-bench/spooler_bench ]; then
  echo
  build-bench/spooler_bench
fi
