#!/usr/bin/env bash
# Renders the built-in test picture and the fixture photographs (and the shared
# photographs beside the repository, where they are) at the declared defaults
# and at a set of contrasting settings, into out/gallery/ (or $KOVA_GALLERY_DIR),
# then lays every render out on one contact sheet, out/gallery/sheet.png.
# Extra arguments go to every render (e.g. --depth 16, --time 1.37).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVA_BUILD_DIR:-$here/build}"
out="${KOVA_GALLERY_DIR:-$here/out/gallery}"
host="$build/kova-host"
[ -x "$host" ] || { bash "$here/scripts/setup.sh"; bash "$here/scripts/build.sh"; }
mkdir -p "$out"

# name|settings (parameter index=value, see `kova-host params`)
looks=(
  "defaults|"
  "rf|75=1"
  "svideo|75=3"
  "rgb|75=4"
  "mask-dot|15=1"
  "mask-slot|15=3"
  "tube-cylindrical|69=2"
  "tube-flat|69=4"
  "faults|31=60 135=60 143=60 144=60 145=40 137=60 150=10 153=1.5 154=50 170=50"
  "mono-p4|58=3"
  "power-on-half|219=2 220=50"
)

inputs=("testpicture|")
for f in "$here"/tests/data/photos/*.png "$here"/../shared/photos/*.png; do
  [ -f "$f" ] && inputs+=("$(basename "${f%.png}")|$f")
done

sheet=()
for input in "${inputs[@]}"; do
  iname="${input%%|*}"; ifile="${input#*|}"
  for look in "${looks[@]}"; do
    lname="${look%%|*}"; settings="${look#*|}"
    args=()
    if [ -n "$ifile" ]; then args+=(--in "$ifile"); else args+=(--size 640x360); fi
    for s in $settings; do args+=(--set "$s"); done
    png="$out/$iname-$lname.png"
    "$host" render "${args[@]}" --out "$png" "$@" 2>>"$out/render.log"
    sheet+=(--in "$png")
  done
done
"$host" sheet "${sheet[@]}" --columns "${#looks[@]}" --cell 240x160 --out "$out/sheet.png"
echo "wrote $out ($(( ${#sheet[@]} / 2 )) renders and sheet.png)"
