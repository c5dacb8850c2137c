#!/usr/bin/env bash
# Start-up with no argument opens the window and creates the settings file
# where the configuration folder rule says; a relative XDG_CONFIG_HOME is
# ignored in favour of ~/.config. A file that cannot be opened (missing,
# empty, damaged) is refused in a box over the window, which stays open and
# empty. Under a window manager, no start prints a GTK complaint.
. "$(dirname "$0")/../support/program_test.bash"
. "$(dirname "$0")/../support/window_manager.bash"

start_window_manager || fail "no window manager"

complaints() {
  grep -E "Gtk-CRITICAL|Gtk-WARNING|[Aa]ssertion" "$HOME/out.log"
}

# Runs the program until its window has been shown for a second.
start_and_close() {
  "$quorvel" >"$HOME/out.log" 2>&1 &
  local pid=$!
  wait_for_window "^Untitled - Quorvel$" >/dev/null || { kill "$pid"; fail "no window: $(cat "$HOME/out.log")"; }
  sleep 1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  ! complaints >/dev/null || fail "start-up printed: $(cat "$HOME/out.log")"
}

# start_with_bad_file PATH: the refusal shows over the empty window and is
# dismissed with Enter, as a user would; the window stays.
start_with_bad_file() {
  "$quorvel" "$1" >"$HOME/out.log" 2>&1 &
  local pid=$! box
  box=$(wait_for_window "^Could Not Open$") || { kill "$pid"; fail "$1: no refusal: $(cat "$HOME/out.log")"; }
  wait_for_window "^Untitled - Quorvel$" >/dev/null || { kill "$pid"; fail "$1: no main window under the box"; }
  sleep 1
  xdotool windowactivate --sync "$box" key --clearmodifiers Return 2>/dev/null
  local closed=""
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^Could Not Open$" >/dev/null 2>&1 || { closed=1; break; }
    sleep 0.05
  done
  local alive=""
  kill -0 "$pid" 2>/dev/null && wait_for_window "^Untitled - Quorvel$" >/dev/null && alive=1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$closed" ] || fail "$1: the box did not close on Enter"
  [ -n "$alive" ] || fail "$1: the window did not stay open"
  ! complaints >/dev/null || fail "start with $1 printed: $(cat "$HOME/out.log")"
}

start_and_close
[ -d "$XDG_CONFIG_HOME/Quorvel" ] || fail "no settings folder under XDG_CONFIG_HOME"

bad="$HOME/bad"
mkdir -p "$bad"
: >"$bad/empty.s16"
printf 'not a sprite at all' >"$bad/damaged.c16"
for file in "$bad/missing.s16" "$bad/empty.s16" "$bad/damaged.c16"; do
  start_with_bad_file "$file"
done

export XDG_CONFIG_HOME=relative/config
cd "$HOME"
start_and_close
[ -d "$HOME/.config/Quorvel" ] || fail "relative XDG_CONFIG_HOME was not replaced by ~/.config"
[ ! -e "$HOME/relative" ] || fail "relative XDG_CONFIG_HOME was used"
echo "1 passed, 0 failed"
