#!/usr/bin/env bash
# Builds the .VLM reader fuzz target (libFuzzer with AddressSanitizer and UBSan, clang++) and runs it for
# a bounded time. Not part of ctest.
#   bench/fuzz/vlm/run.sh [seconds [libFuzzer options]]   default 120 s; VELMO_FUZZ_DIR sets the work folder
# Exit status is libFuzzer's: non-zero when it found a crash, a sanitizer report or a hang (an input
# that takes longer than 10 s); the input is saved in the work folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds=${1:-120}
shift || true
work=${VELMO_FUZZ_DIR:-$root/build-fuzz-vlm}
mkdir -p "$work/corpus"

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 2; }
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" $(pkg-config --cflags Qt6Widgets) \
    "$root"/src/printing/vlm.cpp "$root"/src/printing/documento.cpp \
    "$root"/src/core/errores.cpp "$root"/src/core/mensajes.cpp "$here/fuzz_vlm_reader.cpp" \
    $(pkg-config --libs Qt6Widgets) -o "$work/fuzz_vlm_reader"

cd "$work"
LSAN_OPTIONS=suppressions="$here/lsan.supp" QT_QPA_PLATFORM=offscreen ./fuzz_vlm_reader -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 "$@" corpus "$here/seeds"
