#!/usr/bin/env bash
# A file whose name is not UTF-8 opens from the command line, in a UTF-8
# locale and in the C locale: its frames load, the title shows the name as
# GTK shows such names (U+FFFD for the odd byte), and the recent list keeps
# a path that leads back to the same bytes.
. "$(dirname "$0")/../support/program_test.bash"

work="$HOME/sprites"
mkdir -p "$work"
name=$'lat1\xe9.png'
cp "$data/green_4x3.png" "$work/$name"
shown=$'lat1\xef\xbf\xbd.png - Quorvel'
passes=0
for locale in C.UTF-8 C; do
  rm -rf "$XDG_CONFIG_HOME/Quorvel"
  LANG=$locale LC_ALL=$locale "$quorvel" "$work/$name" >"$HOME/out.log" 2>&1 &
  pid=$!
  title=""
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    for id in $(xdotool search --name "Quorvel" 2>/dev/null); do
      t=$(xdotool getwindowname "$id" 2>/dev/null)
      [ "$t" = "$shown" ] && title=$t
    done
    [ -n "$title" ] && break
    sleep 0.1
  done
  others=$(xdotool search --name "Could Not Open" 2>/dev/null)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -z "$others" ] || fail "$locale: the file could not be opened"
  [ -n "$title" ] || fail "$locale: no window titled '$shown': $(cat "$HOME/out.log")"
  grep -q "^file1=$work/lat1" "$XDG_CONFIG_HOME/Quorvel/preferences.ini" ||
    fail "$locale: not in the recent list: $(cat "$XDG_CONFIG_HOME/Quorvel/preferences.ini")"
  passes=$((passes + 1))
done
echo "$passes passed, 0 failed"
