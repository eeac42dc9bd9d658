#!/usr/bin/env bash
# Fuzzes the preset-file reader: builds tests/fuzz/PresetReaderFuzz.cpp with
# clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-fuzz (or $KOVA_FUZZ_BUILD_DIR) and runs it from the seed corpus in
# tests/data/preset_corpus for a bounded number of inputs ($KOVA_FUZZ_RUNS,
# default 150000; at most 45 seconds). New inputs go to the build folder, never
# into the sources. Without clang's libFuzzer it says so and stops: the normal
# test run's random-mutation test of the reader still runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${KOVA_FUZZ_BUILD_DIR:-$here/build-fuzz}"
runs="${KOVA_FUZZ_RUNS:-150000}"
cxx=""
for c in clang++ clang++-16 clang++-15 clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then cxx="$c"; break; fi
done
mkdir -p "$out"
probe="$out/probe.cpp"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe"
if [ -z "$cxx" ] || ! "$cxx" -fsanitize=fuzzer "$probe" -o "$out/probe" >/dev/null 2>&1; then
  echo "fuzz: clang with libFuzzer not found; the preset reader is covered by its random-mutation test only" >&2
  exit 0
fi
"$cxx" -std=c++20 -O2 -g -fno-omit-frame-pointer -ffp-contract=off \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$here" -I"$here/tests" \
  "$here/tests/fuzz/PresetReaderFuzz.cpp" "$here/presets/PresetFileReader.cpp" "$here/platform/os/RegularFile.cpp" \
  -o "$out/preset_reader_fuzz"
rm -rf "$out/corpus"
mkdir -p "$out/corpus"
log="$out/preset_reader_fuzz.log"
ASAN_OPTIONS="abort_on_error=1:detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$out/preset_reader_fuzz" -runs="$runs" -max_total_time=45 -seed=1 -timeout=5 -rss_limit_mb=1024 \
  -max_len=8192 -dict="$here/tests/data/preset_fuzz.dict" -print_final_stats=1 -artifact_prefix="$out/" \
  "$out/corpus" "$here/tests/data/preset_corpus" >"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
echo "fuzz: preset reader ran ${executed:-?} inputs without a finding" >&2
