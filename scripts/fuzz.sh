#!/usr/bin/env bash
# Builds the libFuzzer target for the store's decoders with clang and runs it for a
# bounded time: TOLVAN_FUZZ_SECONDS (60 by default). TOLVAN_FUZZ=0 skips it. The corpus
# and any failing input stay in $FUZZ_DIR (build-fuzz by default).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TOLVAN_FUZZ:-1}" = "0" ]; then
  echo "fuzz: skipped (TOLVAN_FUZZ=0)"
  exit 0
fi
out=${FUZZ_DIR:-build-fuzz}
seconds=${TOLVAN_FUZZ_SECONDS:-60}
mkdir -p "$out/corpus"
# The whole store library goes in, so a new source file of it never breaks the link.
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  tests/store/fuzz/store_decode_fuzzer.cpp platform/store/*.cpp -lsqlite3 -lcrypto -o "$out/store_decode_fuzzer"
echo "fuzz: store_decode_fuzzer for ${seconds} s"
if ! "$out/store_decode_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" >"$out/fuzz.log" 2>&1; then
  tail -n 80 "$out/fuzz.log"
  echo "fuzz: store_decode_fuzzer failed; the input is in $out/ (full log: $out/fuzz.log)"
  exit 1
fi
grep -E '^stat::(number_of_executed_units|new_units_added)' "$out/fuzz.log" | sed 's/^/fuzz: /'
