#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz and runs each
# on a copy of its seed corpus (tests/fuzz/corpus/<name>) for a bounded time.
# Fails on any crash, leak, timeout or sanitizer report; the failing input is
# kept in build-fuzz/artifacts. Installs clang and the libFuzzer runtime
# through apt-get when they are missing.
# Usage: scripts/run_fuzzers.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install_packages.sh

seconds=${1:-30}
build_dir=build-fuzz

fuzzer_links() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null
}
need=()
command -v cmake >/dev/null || need+=(cmake)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
if ! command -v clang++ >/dev/null || ! fuzzer_links; then need+=(clang libclang-rt-14-dev); fi
install_packages ${need[@]+"${need[@]}"}

cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DTAVELORN_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target tavelorn_fuzzers -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build_dir/artifacts"
mkdir -p "$artifacts"
# A line one byte too long for a disk file, made here to keep the corpus small.
long_line() { head -c 32768 /dev/zero | tr '\0' 'A'; }

failed=()
for source in tests/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  cp -r "tests/fuzz/corpus/$name" "$work/$name"
  if [ "$name" = line_reader ]; then long_line >"$work/$name/long_line"; fi
  echo "fuzzing $name for ${seconds}s"
  if ! UBSAN_OPTIONS=print_stacktrace=1 "$build_dir/fuzz/fuzz_$name" "$work/$name" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$name-" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs in $artifacts)" >&2
  exit 1
fi
echo "fuzzing passed"
