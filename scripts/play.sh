#!/usr/bin/env bash
# One command from a fresh machine to the game: installs, builds, starts `tolvan`.
# Arguments are passed on, e.g. `scripts/play.sh --headless --demo`.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/tolvan "$@"
