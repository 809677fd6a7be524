#!/usr/bin/env bash
# Builds and runs the RTF read/write benchmark (Google Benchmark). Not part of ctest.
#   bench/fuzz/rtf/bench.sh [benchmark options]      VELMO_FUZZ_DIR sets the work folder
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
work=${VELMO_FUZZ_DIR:-$root/build-fuzz-rtf}
mkdir -p "$work"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -I"$root/src" $(pkg-config --cflags Qt6Gui) \
    "$root"/src/platform/rtf/*.cpp "$here/read_bench.cpp" \
    $(pkg-config --libs Qt6Gui) -lbenchmark -lpthread -o "$work/rtf_read_bench"
QT_QPA_PLATFORM=offscreen "$work/rtf_read_bench" "$@"
