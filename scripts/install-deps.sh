#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed at most once per run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libssl-dev
  libbullet-dev
  libsdl2-dev libsdl2-image-dev
  libgles-dev libegl-dev libgl-dev libgl1-mesa-dri
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  fonts-noto-core fonts-noto-ui-core
  nlohmann-json3-dev libcurl4-openssl-dev
  librecast-dev libcpp-httplib-dev
  xvfb xauth
  python3
)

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
