#!/usr/bin/env bash
# Sourced by the build scripts: kova_configure SOURCE BUILD [CMAKE ARGS...]
# configures a build tree with Ninja where it is installed (it schedules a build
# on few cores better than make), keeping the generator a tree was first made
# with.
kova_configure() {
  local src="$1" build="$2"
  shift 2
  local gen=()
  if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    gen=(-G Ninja)
  fi
  cmake -S "$src" -B "$build" "${gen[@]}" "$@" >/dev/null
}

# The OpenCL runtime (PoCL) keeps compiled kernels in a cache; the tests point it
# at a folder inside the build tree, so a fresh clone always starts cold, a second
# run in the same tree is warm, and nothing depends on the user's home folder.
kova_test_environment() {
  local build="$1" here="$2"
  export POCL_CACHE_DIR="$build/pocl-cache"
  mkdir -p "$POCL_CACHE_DIR"
  # Leak checks run everywhere; the suppressions name only the OpenCL loader,
  # PoCL and LLVM, which keep memory for the life of the process, and
  # fontconfig, which loses a few blocks loading its configuration.
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
}
