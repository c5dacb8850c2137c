#!/usr/bin/env bash
# A settings file the program can't or won't write never holds it up: with
# preferences.ini a folder, or a file too large to be ours, a file opened
# from the command line still opens, the program quits at once when asked,
# and nothing is written or left in the settings folder. Another instance
# holding the settings lock delays the quit by one lock wait at most, and
# the change that waited is written once the lock is free.
. "$(dirname "$0")/../support/program_test.bash"

settings_dir="$XDG_CONFIG_HOME/Quorvel"
mkdir -p "$HOME/sprites"
cp "$data/green_4x3.png" "$HOME/sprites/pic.png"

# Opens pic.png, runs the command in $before_quit, then quits with Ctrl+Q;
# fails unless the program is gone within five seconds.
before_quit=true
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
  $before_quit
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
rm -rf "$settings_dir"

# Holds the settings lock, as another instance would, until release_lock.
hold_lock() {
  mkdir -p "$settings_dir"
  rm -f "$HOME/locked" "$HOME/release"
  ( flock 9 && touch "$HOME/locked" && while [ ! -e "$HOME/release" ]; do sleep 0.05; done ) \
    9>"$settings_dir/preferences.ini.lock" &
  holder=$!
  for _ in $(seq 1 100); do [ -e "$HOME/locked" ] && break; sleep 0.05; done
  [ -e "$HOME/locked" ] || fail "could not take the settings lock"
}
release_lock() {
  touch "$HOME/release"
  wait "$holder"
}

hold_lock
open_and_quit "settings lock held through the quit"
release_lock
[ ! -e "$settings_dir/preferences.ini" ] || fail "written while the lock was held"

hold_lock
before_quit=release_lock
open_and_quit "settings lock freed before the quit"
before_quit=true
grep -q "^file1=$HOME/sprites/pic.png$" "$settings_dir/preferences.ini" 2>/dev/null ||
  fail "the recent file that waited for the lock was not written"
echo "1 passed, 0 failed"
