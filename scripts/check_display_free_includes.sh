#!/usr/bin/env bash
# The libraries below the windows (document, tint and the logic of the shell
# and the views) must build and test without a display: each of their files
# may include only display-free toolkit headers, no desktop library, and of
# our own headers only those of these libraries.
# Usage: check_display_free_includes.sh <src folder>
set -euo pipefail

src=${1:?usage: check_display_free_includes.sh <src folder>}
libraries=(document tint app/logic views/logic)

# Toolkit headers that reach no window, bitmap, device context or GTK header
# (checked with g++ -E against wx 3.2: their includes stay in wxBase and
# the display-free part of wxCore). Add a header only after the same check.
allowed_wx=(
  arrstr buffer confbase convauto ffile file fileconf filefn filename gdicmn
  image imagpng log mstream stopwatch strconv stream string textfile txtstrm
  utils wfstream
)

is_allowed_wx() {
  local name=$1 h
  for h in "${allowed_wx[@]}"; do
    [ "$name" = "wx/$h.h" ] && return 0
  done
  return 1
}

is_own_library() {
  local name=$1 lib
  for lib in "${libraries[@]}"; do
    [[ "$name" == "$lib/"* ]] && return 0
  done
  return 1
}

failures=0
checked=0
fail() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

for lib in "${libraries[@]}"; do
  [ -d "$src/$lib" ] || { fail "$src/$lib" "library folder missing"; continue; }
  while IFS= read -r -d '' file; do
    checked=$((checked + 1))
    while IFS= read -r line; do
      [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\<\"])([^\>\"]+) ]] || continue
      kind=${BASH_REMATCH[1]}
      name=${BASH_REMATCH[2]}
      where="${file#"$src"/}"
      if [ "$kind" = '"' ]; then
        if [[ "$name" == */* ]]; then
          is_own_library "$name" || fail "$where" "includes \"$name\" from above the display-free libraries"
        elif [ ! -f "$(dirname "$file")/$name" ]; then
          fail "$where" "includes \"$name\", which is not beside it"
        fi
      elif [[ "$name" == wx/* ]]; then
        is_allowed_wx "$name" || fail "$where" "includes <$name>, not a display-free toolkit header"
      elif [[ "$name" =~ ^(gtk|gdk|gdk-pixbuf|X11|cairo|pango|wayland|epoxy|GL)[/.-] ]]; then
        fail "$where" "includes <$name>, a desktop library"
      fi
    done <"$file"
  done < <(find "$src/$lib" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0)
done

if [ "$checked" -eq 0 ]; then
  echo "no files found below $src" >&2
  exit 1
fi
echo "$checked files checked, $failures includes above the windows"
[ "$failures" -eq 0 ]
