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
# (default 50), --pipe MB (through a pipe and to a printer, default 10);
# but for --today REF, first of all: today's program, built in Release at
# the commit REF (the one before the listings across the cores), for the
# figure on 2 cores. The runs across the cores need taskset (util-linux).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

today_ref=""
if [[ ${1:-} == --today ]]; then
  today_ref=$2
  shift 2
fi

for tool in cmake python3 cat pr taskset; do
  command -v "$tool" >/dev/null || { echo "run_bench.sh: $tool is missing" >&2; exit 1; }
done

bench/build_release.sh . build-bench bench_programs
today=()
if [[ -n $today_ref ]]; then
  temp=$(mktemp -d)
  trap 'git worktree remove --force "$temp/today" >/dev/null 2>&1 || true; rm -rf "$temp"' EXIT
  git worktree add --detach "$temp/today" "$(git rev-parse --verify "$today_ref^{commit}")" >/dev/null 2>&1
  bench/build_release.sh "$temp/today" "$temp/today/build" tavelorn
  today=(--today "$temp/today/build/tavelorn")
fi
python3 bench/bench.py build-bench bench/out "${today[@]}" "$@"
if [ -x build-bench/spooler_bench ]; then
  echo
  build-bench/spooler_bench
fi
