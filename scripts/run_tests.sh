#!/usr/bin/env bash
# Builds Tavelorn and its tests and runs every test. Installs what a fresh
# Debian machine lacks for them (GoogleTest, tmux for the terminal tests, man
# for the manual page's test) through apt-get. The program's own build flags
# are left as the build folder has them, so a program already built there is
# not compiled again; options such as -DTAVELORN_WERROR=ON may be added.
# Usage: scripts/run_tests.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install_packages.sh

build_dir=${1:-build}
shift || true

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v tmux >/dev/null || need+=(tmux)
command -v man >/dev/null || need+=(man-db)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
install_packages ${need[@]+"${need[@]}"}

cmake -S . -B "$build_dir" -DTAVELORN_TESTS=ON "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
