#!/usr/bin/env bash
# Fails, naming the files, when any C++ source (tracked, or new and not ignored)
# differs from the repository's .clang-format style. Fix with: clang-format -i FILE...
#
# It also holds the walls the include paths cannot: a quoted include climbing out of
# its folder ("../x.h") or given as an absolute path reaches any file whatever the
# library, and a third-party header (SDL, SQLite, GL, Bullet, ...) sits on the system
# path where every file finds it. So both are refused here: includes name files from
# the source root ("platform/render/renderer.h"), and third-party headers stay inside
# platform/, behind the platform's own headers (nlohmann's JSON through
# platform/runtime/json.h). Tests may include gtest and gmock, benchmarks benchmark;
# the few tests and benchmarks that work a platform library's own dependency from
# outside are named below with that dependency.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || ./scripts/install-deps.sh
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
status=0

if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "format-check: not formatted (run clang-format -i on them):" >&2
  grep -o '^[^: ]*\.\(cpp\|h\):' <<<"$out" | tr -d ':' | sort -u | sed 's/^/  /' >&2
  status=1
fi

# Relative climbs and absolute paths, anywhere in the tree.
if out=$(git grep --untracked -nE '^\s*#\s*include\s*"(\.\./|\./|/)' -- '*.cpp' '*.h'); then
  echo "format-check: includes must name files from the source root, not climb or start at /:" >&2
  sed 's/^/  /' <<<"$out" >&2
  status=1
fi

# Third-party headers: the libraries the platform wraps, and those it will.
third_party='SDL[A-Za-z0-9_]*\.h|SDL2/|sqlite3|GL/|GLES[0-9]*/|EGL/|KHR/|bullet/|btBullet|Bullet[A-Za-z]*/|LinearMath/'
third_party+='|openssl/|curl/|httplib|ft2build|freetype/|hb\.h|hb-|harfbuzz/|fribidi|Recast|Detour|nlohmann/'
third_party+='|png\.h|zlib\.h|stb_|gtest/|gmock/|benchmark/'
# What a file outside platform/ may include of them, by path prefix.
allowed=(
  'tests/:gtest/|gmock/'
  'bench/:benchmark/'
  'tests/store/:sqlite3'                   # damages and inspects the store file itself
  'tests/audio/:SDL\.h'                    # opens the sound device to check the output
  'tests/input/:SDL\.h'                    # feeds the SDL backend its own events
  'tests/render/:SDL2/'                    # checks the window the renderer draws into
  'tests/app/:nlohmann/'                   # reads the game's JSON dump from outside
  'tests/app/one_pointer_route_test.cpp:SDL\.h'  # a finger through the SDL backend
  'tests/run/:nlohmann/'                   # likewise, for whole runs
  'tests/support/script_run.h:nlohmann/'   # the binary on a script, its dumps read back
  'tests/web/:httplib|openssl/'            # real HTTP(S) servers on loopback, their certificates made here
  'tests/ads/:httplib'                     # the promotion's documents served on loopback
  'bench/peer_cubes_bench.cpp:SDL2/|GLES3/'  # the bare SDL and GLES reference
  'bench/render_bench.cpp:SDL2/'           # drives a real window
  'bench/smoke_bench.cpp:SDL2/'            # drives a real window
)
bad=()
while IFS= read -r hit; do
  file=${hit%%:*}
  header=$(sed -E 's/^[^:]*:[0-9]+:\s*#\s*include\s*[<"]([^>"]*)[>"].*/\1/' <<<"$hit")
  ok=0
  for rule in "${allowed[@]}"; do
    prefix=${rule%%:*}
    if [[ $file == "$prefix"* ]] && grep -qE "^(${rule#*:})" <<<"$header"; then ok=1; fi
  done
  ((ok)) || bad+=("$hit")
done < <(git grep --untracked -nE "^\s*#\s*include\s*[<\"](${third_party})" -- '*.cpp' '*.h' ':!platform/' || true)
if ((${#bad[@]})); then
  echo "format-check: third-party headers belong to platform/ (reach them through its headers):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  status=1
fi

((status == 0)) && echo "format-check: ${#files[@]} files formatted, includes from the source root, third-party headers in platform/"
exit $status
