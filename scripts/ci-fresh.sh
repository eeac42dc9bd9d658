#!/usr/bin/env bash
# Runs the CI command as a fresh machine would: clones this repository (its
# committed state) into a temporary folder, gives it an empty HOME and an empty
# OpenCL kernel cache, runs .ci/run there and prints the wall time. Run it before
# handing work in. Extra arguments go before the run, e.g. `taskset -c 0,1` to
# time it on two cores:
#     bash scripts/ci-fresh.sh taskset -c 0,1
# KOVA_KEEP_FRESH=1 keeps the clone and its build trees for a look afterwards.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="$(mktemp -d "${TMPDIR:-/tmp}/kova-ci-fresh.XXXXXX")"
cleanup() {
  if [ "${KOVA_KEEP_FRESH:-0}" = "1" ]; then
    echo "ci-fresh: kept $root" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
git clone --quiet --no-hardlinks "$here" "$root/kova"
mkdir -p "$root/home"
start=$(date +%s)
status=0
(cd "$root/kova" && env -u POCL_CACHE_DIR -u XDG_CACHE_HOME HOME="$root/home" CI=true "$@" bash .ci/run) \
  || status=$?
end=$(date +%s)
elapsed=$((end - start))
printf 'ci-fresh: .ci/run exited %d after %dm %02ds (%d s)\n' "$status" $((elapsed / 60)) $((elapsed % 60)) "$elapsed" >&2
exit "$status"
