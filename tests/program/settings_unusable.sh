#!/usr/bin/env bash
# A settings file the program can't or won't write never holds it up: with
# preferences.ini a folder, or a file too large to be ours, a file opened
# from the command line still opens, the program quits at once when asked,
# and nothing is written or left in the settings folder.
set -u
quorvel=$1
data="$(cd "$(dirname "$0")/../data" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

settings_dir="$XDG_CONFIG_HOME/Quorvel"
mkdir -p "$HOME/sprites"
cp "$data/green_4x3.png" "$HOME/sprites/pic.png"

# Opens pic.png, then quits with Ctrl+Q; fails unless the program is gone
# within five seconds.
open_and_quit() {
  "$quorvel" "$HOME/sprites/pic.png" >"$HOME/out.log" 2>&1 &
  local pid=$! window=""
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    window=$(xdotool search --name "^pic\.png - Quorvel$" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { kill "$pid" 2>/dev/null; fail "$1: pic.png was not opened: $(cat "$HOME/out.log")"; }
  sleep 0.3
  xdotool windowfocus --sync "$window" key ctrl+q
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "$1: still running five seconds after Ctrl+Q"
  fi
  wait "$pid" 2>/dev/null
  grep -q "Gtk-CRITICAL\|Gtk-WARNING" "$HOME/out.log" && fail "$1: $(cat "$HOME/out.log")"
  return 0
}

mkdir -p "$settings_dir/preferences.ini"
open_and_quit "settings path is a folder"
[ -d "$settings_dir/preferences.ini" ] || fail "the folder in place of preferences.ini was replaced"
[ -z "$(ls -A "$settings_dir/preferences.ini")" ] || fail "something was written into the folder"
[ "$(ls -A "$settings_dir")" = "preferences.ini" ] || fail "left in the settings folder: $(ls -A "$settings_dir")"
rmdir "$settings_dir/preferences.ini"

{
  printf '[Appearance]\nTheme=dark\n'
  head -c 1100000 /dev/zero | tr '\0' ';'
  printf '\n'
} >"$settings_dir/preferences.ini"
cp "$settings_dir/preferences.ini" "$HOME/large.copy"
open_and_quit "settings file above 1 MB"
cmp -s "$settings_dir/preferences.ini" "$HOME/large.copy" || fail "the large settings file was changed"
echo "1 passed, 0 failed"
