#!/usr/bin/env bash
# callgrind.sh [MB]: instructions per source line of the Release build, by
# callgrind, on the listing source and the GOSUB-heavy source of MB megabytes
# (default 5) and on the 2 million short lines, with the functions that take
# the most; then the C loop's on the short lines (bench/c_loop.c, built as
# bench/bench.py builds it); then the listing source again with the console
# on a pseudo-terminal (script's), against the console redirected. Files go
# to bench/out/callgrind/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is missing" >&2; exit 1; }
mb=${1:-5}
out="$root/bench/out"
work="$out/callgrind"

bench/build_release.sh . build-bench tavelorn
python3 bench/sources.py "$out" --big "$mb" --pipe "$mb" >/dev/null
mkdir -p "$work"
# Runs program $1 on source $2 under callgrind and prints its instructions
# a line, the lines counted from its last progress line; sets lines and total.
count_per_line() {
  local program=$1 name=$2 stem=${2%.*}
  ln -sf "$out/$name" "$work/$name"
  printf '%s\n%s\n' "$name" "$stem.LST" >"$work/$stem.ANS"
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$stem.callgrind" \
     "$program" <"$stem.ANS" >"$stem.console" 2>"$stem.valgrind")
  lines=$(tr '\r' '\n' <"$work/$stem.console" | grep -a 'printing line #' | tail -1 | tr -dc '0-9')
  total=$(grep -a '^summary:' "$work/$stem.callgrind" | tr -dc '0-9')
  echo "$name: $lines lines, $total instructions, $((total / lines)) per line"
}

for name in "BIG$mb.BAS" "GOSUB$mb.BAS" SHORT2M.BAS; do
  stem=${name%.*}
  count_per_line "$root/build-bench/tavelorn" "$name"
  per_line() {
    awk -v lines="$lines" -v limit="$1" 'NR <= limit {
      n = $1; gsub(",", "", n); name = $0
      sub(/^ *[0-9,]+ \([ 0-9.]+%\) +(\?\?\?:)?/, "", name); sub(/ \[.*$/, "", name)
      printf "  %7.1f per line  %s\n", n / lines, name }'
  }
  echo " most instructions of their own:"
  callgrind_annotate --inclusive=no "$work/$stem.callgrind" | grep -a -E '^ *[0-9,]+ \(' |
    awk 'NR > 1' | per_line 12
  echo " with what they call: the line reader and the definition test:"
  callgrind_annotate --inclusive=yes "$work/$stem.callgrind" | grep -a -E '^ *[0-9,]+ \(' |
    grep -a -E 'HoldsDefinitionWords|FileInput::|ChannelTable::(ReadLine|AtEnd|NextLine)' | per_line 8
done

flags=(-O2 -mstringop-strategy=libcall)
cc "${flags[@]}" -o build-bench/c_loop bench/c_loop.c 2>/dev/null || { flags=(-O2); cc "${flags[@]}" -o build-bench/c_loop bench/c_loop.c; }
echo "the C loop (cc ${flags[*]}):"
count_per_line "$root/build-bench/c_loop" SHORT2M.BAS

stem="BIG$mb"
lines=$(tr '\r' '\n' <"$work/$stem.console" | grep -a 'printing line #' | tail -1 | tr -dc '0-9')
redirected=$(grep -a '^summary:' "$work/$stem.callgrind" | tr -dc '0-9')
(cd "$work" && script -qec "valgrind --tool=callgrind --callgrind-out-file=$stem.pty.callgrind \
   '$root/build-bench/tavelorn' <$stem.ANS 2>$stem.pty.valgrind" /dev/null >/dev/null)
on_pty=$(grep -a '^summary:' "$work/$stem.pty.callgrind" | tr -dc '0-9')
echo "$stem.BAS with the console on a pseudo-terminal: $((on_pty / lines)) instructions per line," \
  "against $((redirected / lines)) redirected"
