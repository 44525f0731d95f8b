#!/usr/bin/env bash
# build_release.sh SOURCE_DIR BUILD_DIR TARGET...: configures and builds the
# targets in Release; the log goes to BUILD_DIR/build.log and is shown only
# when the build fails.
set -euo pipefail
source_dir=$1 build_dir=$2
shift 2
mkdir -p "$build_dir"
log="$build_dir/build.log"
if ! { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAVELORN_BENCH=ON &&
       cmake --build "$build_dir" -j8 --target "$@"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "build_release.sh: the Release build of $source_dir failed" >&2
  exit 1
fi
