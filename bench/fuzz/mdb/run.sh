#!/usr/bin/env bash
# Builds the Access reader fuzz target (libFuzzer with AddressSanitizer and UBSan, clang++) over the
# program's side, runs it for a bounded time with the build's helper (build/ must be built first),
# and keeps in helper_fallos/ each input on which the helper (mdbtools) crashed or fell silent: the
# failures the program survived. Not part of ctest.
#   bench/fuzz/mdb/run.sh [seconds [libFuzzer options]]   default 120 s; VELMO_FUZZ_DIR sets the work folder
# The program side gains little coverage from one file to the next, so inputs are neither shrunk nor
# grown: the seeds are mutated in place, at their full size.
# Exit status is libFuzzer's: non-zero when the program's side crashed, reported or hung (an input that
# takes longer than 30 s); the input is saved in the work folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds=${1:-120}
shift || true
work=${VELMO_FUZZ_DIR:-$root/build-fuzz-mdb}
lector=${VELMO_LECTOR_ACCESS:-$root/build/src/velmo_lector_access}
mkdir -p "$work/corpus" "$work/helper_fallos"

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 2; }
[ -x "$lector" ] || { echo "build the helper first: cmake --build build --target velmo_lector_access" >&2; exit 2; }
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" $(pkg-config --cflags Qt6Widgets) \
    "$root"/src/core/access.cpp "$root"/src/core/errores.cpp "$root"/src/core/mensajes.cpp "$here/fuzz_mdb_reader.cpp" \
    $(pkg-config --libs Qt6Widgets) -o "$work/fuzz_mdb_reader"

cd "$work"
status=0
VELMO_FUZZ_FALLOS="$work/helper_fallos" VELMO_LECTOR_ACCESS="$lector" QT_QPA_PLATFORM=offscreen ./fuzz_mdb_reader -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=4096 -max_len=16384 -reduce_inputs=0 -len_control=0 -print_final_stats=1 "$@" corpus "$here/seeds" || status=$?

ls helper_fallos | sed 's/^/helper failed: /'
echo "mdb_helper_crashes=$(ls helper_fallos | grep -c '^detenido' || true) mdb_helper_silences=$(ls helper_fallos | grep -c '^silencio' || true)"
exit "$status"
