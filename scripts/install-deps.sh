#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with; with --game only
# those the game itself builds and runs with (scripts/play.sh).
# Idempotent: only missing packages are installed, and the package lists are
# refreshed at most once per run.
set -euo pipefail

GAME_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libssl-dev
  libbullet-dev
  libsdl2-dev libsdl2-image-dev
  libgles-dev libegl-dev libgl-dev libgl1-mesa-dri
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  fonts-noto-core fonts-noto-ui-core
  nlohmann-json3-dev libcurl4-openssl-dev
  librecast-dev
)
TEST_PACKAGES=(
  clang-format clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth
  python3
)
PACKAGES=("${GAME_PACKAGES[@]}")
if [ "${1:-}" != "--game" ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
