#!/usr/bin/env bash
# Prints the library graph as CMake links it, bottom up, and fails when a file includes
# a header of a library declared after its own in CMakeLists.txt.
#
# The order of the tolvan_area lines is the house's dependency direction (the platform,
# then profile ← flow ← dialog ← ads ← session ← traffic, garage and menu on top, then the
# content and the app). CMake already refuses a library that links one declared after
# it, and the walls (build/walls/<lib>/public) refuse an include of a library not
# linked; this check reads the sources themselves, so an include that slips past the
# include paths (a climbing "../" one) is caught too.
#
#   scripts/deps.sh            graph and check (configures $BUILD_DIR, default build/)
#   scripts/deps.sh --check    the check alone, without configuring
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

# lib folder, in declaration order; a folder of another area inside a tree is that area's.
mapfile -t areas < <(sed -nE 's/^tolvan_area\((tolvan_[a-z_]+)[[:space:]]+TREES[[:space:]]+([^ )]+).*/\1 \2/p' CMakeLists.txt)

if [[ ${1:-} != --check ]]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  cmake -S . -B "$BUILD_DIR" -G Ninja --graphviz="$tmp/graph.dot" >/dev/null
  echo "library graph (public: seen by users too; private: its sources only):"
  for entry in "${areas[@]}"; do
    lib=${entry%% *}
    # Edges read: "nodeA" -> "nodeB" [ style = dotted ] // lib -> dep; dotted is private.
    line=$({ grep -E "// ${lib} -> " "$tmp/graph.dot" || true; } | sort -u | awk -v lib="$lib" '
      { dep = $NF; if ($0 ~ /style = dotted/) priv = priv " " dep; else pub = pub " " dep }
      END {
        if (pub != "") printf " public:%s", pub
        if (priv != "") printf "%s private:%s", (pub != "" ? ";" : ""), priv
      }')
    if grep -qE "label = \"${lib}\"" "$tmp/graph.dot"; then
      printf '  %-18s%s\n' "$lib" "${line:- (no links)}"
    else
      printf '  %-18s (no files yet)\n' "$lib"
    fi
  done
fi

# Includes of every area's files against the order.
table=$(printf '%s\n' "${areas[@]}")
report=$(git grep --untracked -nE '^\s*#\s*include\s*"[^"]+"' -- '*.cpp' '*.h' | awk -v table="$table" '
  BEGIN {
    n = split(table, rows, "\n")
    for (i = 1; i <= n; i++) { split(rows[i], f, " "); lib[i] = f[1]; dir[i] = f[2] }
  }
  # The area of a path: the longest folder that holds it; 0 for none (tests, app/main.cpp).
  function area(path,   i, best, len) {
    best = 0; len = 0
    for (i = 1; i <= n; i++)
      if (index(path, dir[i] "/") == 1 && length(dir[i]) > len) { best = i; len = length(dir[i]) }
    return best
  }
  # Folds "a/b/../c" and "./" into a path from the source root.
  function normal(path,   parts, k, m, out, j) {
    m = split(path, parts, "/"); k = 0
    for (j = 1; j <= m; j++) {
      if (parts[j] == "." || parts[j] == "") continue
      if (parts[j] == "..") { if (k > 0) k--; continue }
      stack[++k] = parts[j]
    }
    out = ""
    for (j = 1; j <= k; j++) out = out (j > 1 ? "/" : "") stack[j]
    return out
  }
  {
    file = $0; sub(/:.*/, "", file)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    from = area(file)
    if (!from) next
    if (inc ~ /^\.\.?\//) { d = file; sub(/[^\/]*$/, "", d); inc = normal(d inc) }
    to = area(inc)
    checked++
    if (to > from) printf "  %s includes %s: %s is declared after %s\n", file, inc, lib[to], lib[from]
  }
  END { printf "%d\n", checked }')
count=${report##*$'\n'}
violations=$(sed '$d' <<<"$report")
if [[ -n $violations ]]; then
  echo "deps: includes against the dependency direction (a library uses only those declared above it):" >&2
  echo "$violations" >&2
  exit 1
fi
echo "deps: ${count} includes checked, none reaches a library declared after its own"
