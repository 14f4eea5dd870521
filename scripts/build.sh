#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR), installing any
# missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DTOLVAN_TESTS=ON ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
