#!/usr/bin/env bash
# One command from a fresh machine to a full test run: checks formatting, installs,
# builds, runs every test (rendering ones under their own Xvfb), then the engine, store and game-logic
# tests once more under AddressSanitizer and UndefinedBehaviorSanitizer (all but the
# rendering ones, whose GL driver allocations the sanitizer cannot see into).
# TOLVAN_SANITIZE_PASS=0 skips the sanitizer pass. Then the store's decoders are fuzzed for
# a bounded time (scripts/fuzz.sh; TOLVAN_FUZZ=0 skips it, TOLVAN_FUZZ_SECONDS sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/format-check.sh
# Warnings are errors here, for both builds; a player's own build leaves them warnings.
CMAKE_EXTRA="${CMAKE_EXTRA:-} -DTOLVAN_WERROR=ON" ./scripts/build.sh
./scripts/deps.sh  # the library graph; fails on an include against the dependency direction
jobs=$(nproc)
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

if [ "${TOLVAN_SANITIZE_PASS:-1}" != "0" ]; then
  BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_EXTRA="-DTOLVAN_SANITIZE=ON -DTOLVAN_WERROR=ON" ./scripts/build.sh
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 1800 \
      -L '^(runtime|geometry|look|store|profile|flow|session|menu|garage|app|physics|vehicle|audio|input|content|web|adnet|analytics|nav|traffic_system|traffic|dialog|ads)$'
fi
./scripts/fuzz.sh
echo "all tests passed"
