#!/usr/bin/env bash
# Start-up with no argument opens the window and creates the settings file
# where the configuration folder rule says; a relative XDG_CONFIG_HOME is
# ignored in favour of ~/.config.
set -u
quorvel=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

start_and_close() {
  "$quorvel" >"$HOME/out.log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 100); do
    [ -e "$1" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

start_and_close "$XDG_CONFIG_HOME/Quorvel"
[ -d "$XDG_CONFIG_HOME/Quorvel" ] || fail "no settings folder under XDG_CONFIG_HOME"
grep -q "Gtk-CRITICAL\|Assertion" "$HOME/out.log" && fail "start-up printed: $(cat "$HOME/out.log")"

export XDG_CONFIG_HOME=relative/config
cd "$HOME"
start_and_close "$HOME/.config/Quorvel"
[ -d "$HOME/.config/Quorvel" ] || fail "relative XDG_CONFIG_HOME was not replaced by ~/.config"
[ ! -e "$HOME/relative" ] || fail "relative XDG_CONFIG_HOME was used"
echo "1 passed, 0 failed"
