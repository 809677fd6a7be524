#!/usr/bin/env bash
# Fuzzes the formula engine for a bounded time (libFuzzer with AddressSanitizer and UBSan, clang++):
#   bench/fuzz/formula/run.sh text [seconds]       formula texts (fuzz_formula.cpp), seeds: every formula
#                                                  of the engine's test workbooks, a dictionary of functions
#   bench/fuzz/formula/run.sh workbook [seconds]   the xlsx reader with formula workbooks as seeds (the
#                                                  hostile ones included), through bench/fuzz/workbook
# Default 120 s each. Every run stops an input that takes more than 10 s or makes the process pass 500 MB,
# and exits non-zero on a crash, a sanitizer report, a hang or memory past the limit; the input is saved in
# the work folder (VELMO_FUZZ_DIR, default build-fuzz-formula). Not part of ctest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
mode=${1:?mode: text or workbook}
seconds=${2:-120}
work=${VELMO_FUZZ_DIR:-$root/build-fuzz-formula}
fixtures="$root/tests/platform/spreadsheet/fixtures"
mkdir -p "$work"

if [ "$mode" = workbook ]; then
    seeds="$work/workbook-seeds"
    mkdir -p "$seeds"
    cp "$fixtures"/arrays.xlsx "$fixtures"/functions.xlsx "$fixtures"/references.xlsx "$fixtures"/hostile-doubling.xlsx \
        "$fixtures"/hostile-row-array.xlsx "$seeds"/
    VELMO_FUZZ_DIR="$work/workbook" exec "$here/../workbook/run.sh" xlsx "$seconds" -rss_limit_mb=500 \
        -malloc_limit_mb=500 "$seeds"
fi
[ "$mode" = text ] || { echo "mode: text or workbook" >&2; exit 2; }

command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 2; }
objects="$work/obj"
mkdir -p "$objects" "$work/corpus" "$work/seeds"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root/src")
# shellcheck disable=SC2207
flags+=($(pkg-config --cflags Qt6Gui))
for f in "$root"/src/platform/spreadsheet/{cell_address,formula_*,number_format}.cpp; do
    o="$objects/$(basename "$f" .cpp).o"
    stale=0
    for h in "$f" "$root"/src/platform/spreadsheet/*.h; do [ "$o" -nt "$h" ] || stale=1; done
    [ $stale = 0 ] || echo "$f"
done | xargs -r -P4 -I{} sh -c 'clang++ "$@" -c "{}" -o "'"$objects"'/$(basename "{}" .cpp).o"' _ "${flags[@]}"
target="$work/fuzz_formula"
# shellcheck disable=SC2046
clang++ "${flags[@]}" -fsanitize=fuzzer "$here/fuzz_formula.cpp" "$objects"/*.o $(pkg-config --libs Qt6Gui) -o "$target"

# Seeds: the formulas of the test workbooks, one a file; the dictionary: the functions the engine knows.
i=0
cut -f4 "$fixtures"/functions.expected.tsv "$fixtures"/arrays.expected.tsv | sort -u | while IFS= read -r line; do
    i=$((i + 1))
    printf '%s' "$line" > "$work/seeds/$i"
done
grep -ho '{"[A-Z.]*", ' "$root"/src/platform/spreadsheet/formula_fn_*.cpp | sed 's/{\("[A-Z.]*"\), /\1/' > "$work/functions.dict"
printf '"("\n")"\n","\n"{"\n"}"\n";"\n":"\n"$A$1"\n"A1:B10"\n"Datos!"\n"&"\n' >> "$work/functions.dict"

cd "$work"
ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=500 -malloc_limit_mb=500 \
    -max_len=512 -dict="$work/functions.dict" -print_final_stats=1 corpus seeds
