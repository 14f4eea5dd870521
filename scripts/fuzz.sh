#!/usr/bin/env bash
# Builds the libFuzzer targets (the store's decoders; the remote documents and pictures)
# with clang and runs each for a bounded time: TOLVAN_FUZZ_SECONDS (60 by default). TOLVAN_FUZZ=0 skips it. The corpus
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
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  tests/web/fuzz/remote_documents_fuzzer.cpp platform/web/decimal_text.cpp platform/web/picture_header.cpp \
  ads/promo_address.cpp platform/render/picture_decode.cpp -lSDL2 -lSDL2_image -o "$out/remote_documents_fuzzer"
# The store's corpus stays where it always was; each other target keeps its own.
run_fuzzer() {
  local name=$1 corpus=$2 log="$out/$1.log"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds} s"
  if ! "$out/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$out/" "$corpus" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzz: $name failed; the input is in $out/ (full log: $log)"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | sed "s/^/fuzz: $name: /"
}
run_fuzzer store_decode_fuzzer "$out/corpus"
mkdir -p "$out/corpus-remote" && cp -n tests/web/fuzz/seed/* "$out/corpus-remote/"
LSAN_OPTIONS="suppressions=$PWD/tests/web/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  run_fuzzer remote_documents_fuzzer "$out/corpus-remote"
