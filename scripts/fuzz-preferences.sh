#!/usr/bin/env bash
# Builds the libFuzzer targets of the settings-file and translation-table
# parsers with Debian's clang (ASan and UBSan on) into build/fuzz and runs
# each for a bounded time: bash scripts/fuzz-preferences.sh [seconds per target, default 60]
# Any allocation over 16 MB, crash, leak or sanitizer report stops the run
# with a non-zero exit and leaves the input in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-60}"
bash scripts/install-deps.sh --fuzz

BUILD=build/fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DVELMARCH_BUILD_FUZZ=ON -DVELMARCH_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j 8 --target fuzz_settings fuzz_translation_table

# Seeds: an empty-state file, one with histories and strings, and the
# delivered translation table.
mkdir -p "$BUILD/corpus/settings" "$BUILD/corpus/translation_table"
python3 - "$BUILD/corpus/settings" <<'PY'
import struct, sys
def s(t):
    b = t.encode("utf-16-le")
    return struct.pack("<i", len(b) // 2) + b
def f(folders=("", ""), font="", left=(), right=()):
    out = struct.pack("<i", 1) + s(folders[0]) + s(folders[1]) + bytes([0, 0, 0, 0, 0, 0, 1, 1])
    out += struct.pack("<Ii", 0xFF000008, 11) + s(font) + struct.pack("<IIII", 0xFFF0E0, 0xE0F0FF, 0xE0E0FF, 0xFFFF)
    out += struct.pack("<i", len(left)) + b"".join(map(s, left)) + struct.pack("<i", len(right)) + b"".join(map(s, right))
    return out + bytes([0]) + struct.pack("<iiiiii", 10, 20, 1138, 650, 432, 573)
seeds = {"empty": f(), "full": f(("C:\\a", "/b"), "Courier New", ["x.txt", "\u65e5\u672c.txt"], ["y.txt"])}
for name, data in seeds.items():
    open(f"{sys.argv[1]}/{name}", "wb").write(data)
PY
cp preferences/transl.dt "$BUILD/corpus/translation_table/delivered"
printf '3\nA\nB\nC\na\nb\nc\nx\r\ny\rz\n' > "$BUILD/corpus/translation_table/small"

for target in settings translation_table; do
  echo "== fuzz_$target for ${SECONDS_PER_TARGET}s"
  status=0
  (cd "$BUILD" && ./bin/fuzz_$target -max_total_time="$SECONDS_PER_TARGET" -malloc_limit_mb=16 -rss_limit_mb=1024 \
     -max_len=65536 -print_final_stats=1 "corpus/$target" >"fuzz_$target.log" 2>&1) || status=$?
  grep -E "^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|SUMMARY)" "$BUILD/fuzz_$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (exit $status); see $BUILD/fuzz_$target.log" >&2
    exit "$status"
  fi
done
