#!/usr/bin/env bash
# Builds the RTF reader fuzz target (libFuzzer with AddressSanitizer and UBSan, clang++) and runs
# it for a bounded time. Not part of ctest.
#   bench/fuzz/rtf/run.sh [seconds [libFuzzer options]]   default 120 s; VELMO_FUZZ_DIR sets the work folder
# Exit status is libFuzzer's: non-zero when it found a crash, a sanitizer report or a hang
# (an input that takes longer than 10 s); the input is saved in the work folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds=${1:-120}
shift || true
work=${VELMO_FUZZ_DIR:-$root/build-fuzz-rtf}
mkdir -p "$work/corpus"

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 2; }
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" $(pkg-config --cflags Qt6Gui) \
    "$root"/src/platform/rtf/*.cpp "$here/fuzz_rtf_reader.cpp" \
    $(pkg-config --libs Qt6Gui) -o "$work/fuzz_rtf_reader"

cd "$work"
QT_QPA_PLATFORM=offscreen ./fuzz_rtf_reader -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -dict="$here/rtf.dict" -print_final_stats=1 "$@" corpus "$here/seeds"
