#!/usr/bin/env bash
# A file named on the command line is opened at start-up: the window shows
# it in its title, and the recent list keeps its full path.
. "$(dirname "$0")/../support/program_test.bash"

work="$HOME/sprites"
mkdir -p "$work"
cp "$data/green_4x3.png" "$work/pic.png"
cd "$work"
"$quorvel" ./pic.png >"$HOME/out.log" 2>&1 &
pid=$!
settings="$XDG_CONFIG_HOME/Quorvel/preferences.ini"
titled=""
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  titled=$(xdotool search --name "^pic\.png - Quorvel$" 2>/dev/null)
  [ -n "$titled" ] && grep -q "pic.png" "$settings" 2>/dev/null && break
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$titled" ] || fail "no window titled 'pic.png - Quorvel': $(cat "$HOME/out.log")"
grep -qx "file1=$work/pic.png" "$settings" || fail "recent list does not hold the full path: $(cat "$settings")"
echo "1 passed, 0 failed"
