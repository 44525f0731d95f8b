#!/usr/bin/env bash
# compare_outputs.sh REF [BIG_MB]: the byte-identity check.
#
# Builds Tavelorn in Release at the commit REF (in a git worktree in a
# temporary folder) and from the current tree (uncommitted changes included),
# lists every source of bench/sources.py with both (the benchmark sources,
# the big ones of BIG_MB megabytes, default 50, and the edge cases), console
# redirected to a file, and compares the listing and the redirected standard
# output byte for byte. Prints what differs, and exits 1 when anything does;
# a different standard error or exit status is shown as a note only. Files
# go to bench/out/compare/.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: bench/compare_outputs.sh REF [BIG_MB]" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
ref=$(git rev-parse --verify "$1^{commit}")
big=${2:-50}
out="$root/bench/out"
work="$out/compare"

temp=$(mktemp -d)
cleanup() {
  git worktree remove --force "$temp/ref" >/dev/null 2>&1 || true
  rm -rf "$temp"
}
trap cleanup EXIT

echo "building $(git log -1 --format='%h %s' "$ref")"
git worktree add --detach "$temp/ref" "$ref" >/dev/null 2>&1
bench/build_release.sh "$temp/ref" "$temp/ref/build" tavelorn
echo "building the current tree"
bench/build_release.sh . build-bench tavelorn

mapfile -t names < <(python3 bench/sources.py "$out" --big "$big")
rm -rf "$work"
# Lists one source with one binary in its own folder; the source is reached
# through a link so that both runs see the same name.
list() {
  local binary=$1 side=$2 name=$3
  local dir="$work/$side/${name%.*}"
  mkdir -p "$dir"
  ln -s "$out/$name" "$dir/$name"
  printf '%s\n%s\n' "$name" "${name%.*}.LST" >"$dir/answers"
  local status=0
  (cd "$dir" && "$binary" <answers >console.out 2>console.err) || status=$?
  echo "$status" >"$dir/status"
  touch "$dir/${name%.*}.LST"  # a run that failed before opening it has none
}

# Prints how two files differ: their sizes, the first differing byte and a
# few more; fails when they do.
same() {
  local a=$1 b=$2 what=$3
  cmp -s "$a" "$b" && return 0
  echo "$what ($(stat -c %s "$a") bytes at $short, $(stat -c %s "$b") now)"
  cmp "$a" "$b" 2>&1 | head -1 | sed 's/^/  /' || true
  cmp -l "$a" "$b" 2>/dev/null | head -5 | sed 's/^/  byte, octal then and now: /' || true
  return 1
}

short=$(git rev-parse --short "$ref")
differences=0
for name in "${names[@]}"; do
  list "$temp/ref/build/tavelorn" ref "$name"
  list "$root/build-bench/tavelorn" current "$name"
  stem=${name%.*}
  then="$work/ref/$stem" now="$work/current/$stem"
  for file in "$stem.LST" console.out; do
    same "$then/$file" "$now/$file" "DIFFERS: $name, $file" || differences=$((differences + 1))
  done
  same "$then/console.err" "$now/console.err" "note: $name, standard error" || true
  status="$(cat "$now/status") exit status"
  cmp -s "$then/status" "$now/status" || status="$status (note: $(cat "$then/status") at $short)"
  echo "$name: $status, $(stat -c %s "$now/$stem.LST") bytes of listing"
done
if [[ $differences -gt 0 ]]; then
  echo "$differences outputs differ from $short; see $work"
  exit 1
fi
echo "listings and console output byte-identical to $short"
