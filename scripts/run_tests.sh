#!/usr/bin/env bash
# Builds Tavelorn and its tests and runs every test. Installs what a fresh
# Debian machine lacks for them through apt-get: GoogleTest, tmux for the
# terminal tests, man for the manual page's test, and libcups with a CUPS
# scheduler, its clients, text filters and AppSocket backend and pdfinfo for
# the spooler tests (which start a scheduler of their own; the machine's
# spooler is never used), cairo's headers, DejaVu Sans Mono and qpdf beside
# pdfinfo and pdftotext for the PDF tests, and dpkg-dev and lintian for the
# Debian package's tests. The program's own build flags are left as the
# build folder has them, so a program already built there is not compiled
# again; options such as -DTAVELORN_WERROR=ON may be added.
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
[ -f /usr/include/cups/cups.h ] || need+=(libcups2-dev)
[ -x /usr/sbin/cupsd ] || need+=(cups-daemon)
[ -x /usr/sbin/lpadmin ] || need+=(cups-client)
[ -x /usr/lib/cups/filter/texttopdf ] || need+=(cups-filters)
[ -x /usr/lib/cups/backend/socket ] || need+=(cups)
command -v pdfinfo >/dev/null || need+=(poppler-utils)
[ -f /usr/include/cairo/cairo-pdf.h ] || need+=(libcairo2-dev)
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || need+=(fonts-dejavu-core)
command -v qpdf >/dev/null || need+=(qpdf)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
install_packages ${need[@]+"${need[@]}"}

cmake -S . -B "$build_dir" -DTAVELORN_TESTS=ON "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
