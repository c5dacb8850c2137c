# Sourced by program tests that need a window manager on their display, as
# a user's desktop has one: starts openbox and waits until it manages the
# screen. It is stopped when the test's shell exits.
start_window_manager() {
  command -v openbox >/dev/null || { echo "openbox is not installed" >&2; return 1; }
  openbox --sm-disable >"$HOME/openbox.log" 2>&1 &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null' EXIT
  for _ in $(seq 1 100); do
    xdotool get_num_desktops >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "openbox did not start: $(cat "$HOME/openbox.log")" >&2
  return 1
}

# wait_for_window NAME-REGEX: prints the id of the visible window once it is mapped.
wait_for_window() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
