#!/usr/bin/env bash
# Fails, naming the files, when any tracked C++ source differs from the repository's
# .clang-format style. Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || ./scripts/install-deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "format-check: not formatted (run clang-format -i on them):" >&2
  grep -o '^[^: ]*\.\(cpp\|h\):' <<<"$out" | tr -d ':' | sort -u | sed 's/^/  /' >&2
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
