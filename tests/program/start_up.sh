#!/usr/bin/env bash
# Start-up with no argument opens the window and creates the settings file
# where the configuration folder rule says; a relative XDG_CONFIG_HOME is
# ignored in favour of ~/.config. Under a window manager, the window that
# has been on screen for a second has printed no GTK complaint.
set -u
quorvel=$1
. "$(dirname "$0")/../support/window_manager.bash"
fail() { echo "FAIL: $*" >&2; exit 1; }

start_window_manager || fail "no window manager"

# Runs the program until its window has been shown for a second.
start_and_close() {
  "$quorvel" >"$HOME/out.log" 2>&1 &
  local pid=$!
  wait_for_window "^Untitled - Quorvel$" >/dev/null || { kill "$pid"; fail "no window: $(cat "$HOME/out.log")"; }
  sleep 1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

start_and_close
[ -d "$XDG_CONFIG_HOME/Quorvel" ] || fail "no settings folder under XDG_CONFIG_HOME"
if grep -Eq "Gtk-CRITICAL|Gtk-WARNING|[Aa]ssertion" "$HOME/out.log"; then
  fail "start-up printed: $(cat "$HOME/out.log")"
fi

export XDG_CONFIG_HOME=relative/config
cd "$HOME"
start_and_close
[ -d "$HOME/.config/Quorvel" ] || fail "relative XDG_CONFIG_HOME was not replaced by ~/.config"
[ ! -e "$HOME/relative" ] || fail "relative XDG_CONFIG_HOME was used"
echo "1 passed, 0 failed"
