#!/usr/bin/env bash
# Counts the instructions a pixel of the CPU renderer under callgrind: the
# built-in test picture at 320 x 180, one thread, for the 8-bit defaults, the
# 8-bit heavy settings (bench/HeavySettings.h), 16-bit and float. The count is
# everything under the kernels' span renderer (the stages, their source reads
# and libm), divided by the pixels; it moves far less from run to run than a
# time does. Needs valgrind and a built tree (./build or $KOVA_BUILD_DIR).
#     bash scripts/count-instructions.sh            # all four cases
#     bash scripts/count-instructions.sh 8 heavy    # some of them
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_BUILD_DIR:-$here/build}"
host="$build/kova-host"
[ -x "$host" ] || { echo "count-instructions: no $host; build first" >&2; exit 1; }
command -v valgrind > /dev/null || { echo "count-instructions: valgrind is not installed" >&2; exit 1; }
width=320 height=180
heavy=()
while read -r setting; do heavy+=(--set "$setting"); done < <(grep -o '"[0-9]*=[0-9.]*"' "$here/bench/HeavySettings.h" | tr -d '"')
work="$(mktemp -d "${TMPDIR:-/tmp}/kova-instructions.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cases=("$@")
[ "${#cases[@]}" -gt 0 ] || cases=(8 heavy 16 32)
for name in "${cases[@]}"; do
  case "$name" in
    8) args=(--depth 8) ;;
    heavy) args=(--depth 8 "${heavy[@]}") ;;
    16) args=(--depth 16) ;;
    32) args=(--depth 32) ;;
    *) echo "count-instructions: unknown case $name (8, heavy, 16 or 32)" >&2; exit 1 ;;
  esac
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.cg" "$host" render --size "${width}x$height" \
    --threads 1 "${args[@]}" --out "$work/$name.png" > "$work/$name.log" 2>&1
  total=$(callgrind_annotate --inclusive=yes "$work/$name.cg" 2>/dev/null |
    awk '/RenderSpanOf</ && !found {gsub(",", "", $1); print $1; found = 1}')
  [ -n "$total" ] || { echo "count-instructions: no span renderer in the $name profile" >&2; exit 1; }
  printf '%-6s %8d instructions a pixel\n' "$name" $((total / (width * height)))
done
