#!/usr/bin/env bash
# Builds Tavelorn in Release and times it against cat and pr on generated
# BASIC sources of about 5 MB and 50 MB (kept in bench/out/), then once more
# with the console on a pseudo-terminal. Prints the figures beside their aims;
# a missed aim does not make it fail. Where libcups is found, it then times
# one-byte writes to a print job, libcups' own call against the spooler
# client's, on a CUPS scheduler of its own (bench/spooler_bench.cpp).
#
# Options are passed to bench/bench.py: --runs N (default 5), --sizes 5,50.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

for tool in cmake python3 cat pr; do
  command -v "$tool" >/dev/null || { echo "run_bench.sh: $tool is missing" >&2; exit 1; }
done

mkdir -p bench/out
build_log=bench/out/build.log
if ! { cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVELORN_BENCH=ON &&
       cmake --build build-bench -j"$(nproc)" --target bench_programs; } >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "run_bench.sh: the Release build failed" >&2
  exit 1
fi

python3 bench/bench.py build-bench/rusage_run build-bench/tavelorn bench/out "$@"
if [ -x build-bench/spooler_bench ]; then
  echo
  build-bench/spooler_bench
fi
