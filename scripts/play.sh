#!/usr/bin/env bash
# One command from a fresh machine to the game: installs what the game needs, builds the
# game alone (not the tests and benchmarks) and starts `tolvan`.
# Arguments are passed on, e.g. `scripts/play.sh --headless --demo`.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --game
BUILD_DIR=${BUILD_DIR:-build}
# A build folder the test suite already set up keeps its settings. A fresh one leaves the
# tests out (scripts/test.sh switches them back on) and the debug information too, which
# is a third of the compile; the optimisation is the tests' own -O2.
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DTOLVAN_TESTS=OFF ${CMAKE_EXTRA:-} >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target tolvan
exec "$BUILD_DIR/tolvan" "$@"
