#!/usr/bin/env bash
# Builds the workbook reader fuzz target of one format (libFuzzer with AddressSanitizer and UBSan,
# clang++) and runs it for a bounded time. Not part of ctest.
#   bench/fuzz/workbook/run.sh xlsx|ods|csv [seconds [libFuzzer options]]   default 180 s;
#   VELMO_FUZZ_DIR sets the work folder
# Exit status is libFuzzer's: non-zero when the program's side crashed, aborted, reported, hung (an input
# that takes longer than 10 s) or needed more than 2 GB; the input is saved in the work folder. Inputs on
# which orcus failed in its child process, and which the program refused and survived, go to orcus_fallos/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
kind=${1:?format: xlsx, ods or csv}
shift
seconds=${1:-180}
shift || true
work=${VELMO_FUZZ_DIR:-$root/build-fuzz-workbook}/$kind
mkdir -p "$work/corpus"

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 2; }
target="$work/fuzz_workbook_$kind"
objects="$work/../obj"
mkdir -p "$objects"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root/src")
# shellcheck disable=SC2207
flags+=($(pkg-config --cflags Qt6Gui liborcus-0.17 xlsxwriter zlib))
# The readers are compiled once for the three formats, in parallel; only the target differs. They open
# their files through the regular-file opener of platform/files.
for f in "$root"/src/platform/spreadsheet/*.cpp "$root"/src/platform/files/*.cpp; do
    case "$(basename "$f")" in sheet_model.cpp|spreadsheet_view.cpp|workbook_editor.cpp) continue ;; esac
    o="$objects/$(basename "$f" .cpp).o"
    stale=0
    for h in "$f" "$root"/src/platform/spreadsheet/*.h "$root"/src/platform/files/*.h; do [ "$o" -nt "$h" ] || stale=1; done
    [ $stale = 0 ] || echo "$f"
done | xargs -r -P4 -I{} sh -c 'clang++ "$@" -c "{}" -o "'"$objects"'/$(basename "{}" .cpp).o"' _ "${flags[@]}"
# shellcheck disable=SC2046
clang++ "${flags[@]}" -fsanitize=fuzzer -DVELMO_FUZZ_KIND="\"$kind\"" "$here/fuzz_workbook_reader.cpp" "$objects"/*.o \
    $(pkg-config --libs Qt6Gui liborcus-0.17 liborcus-spreadsheet-model-0.17 xlsxwriter zlib) -o "$target"

cd "$work"
mkdir -p orcus_fallos
# orcus and Qt keep a few caches for the life of the process: leaks are not what this looks for.
status=0
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$@" corpus "$here/seeds/$kind" || status=$?
# The child process that tries orcus first inherits libFuzzer's handlers, so an input on which orcus
# failed there leaves a crash file too, though the program refused it and went on. When the run itself
# ended well, every crash file is one of those.
if [ "$status" = 0 ]; then
    for f in crash-*; do [ -e "$f" ] && mv "$f" orcus_fallos/; done
fi
echo "orcus_failures_survived=$(ls orcus_fallos | wc -l)"
exit "$status"
