#!/usr/bin/env bash
# Enter on the real "Discard unsaved changes?" box answers No: after Ctrl+Q
# and Enter the program still runs with the changed document.
. "$(dirname "$0")/../support/program_test.bash"
. "$(dirname "$0")/../support/window_manager.bash"

start_window_manager || fail "no window manager"
cp "$data/green_4x3.png" "$HOME/pic.png"
"$quorvel" "$HOME/pic.png" >"$HOME/out.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; kill "$wm_pid" 2>/dev/null' EXIT

main=$(wait_for_window "^pic\.png - Quorvel$") || fail "the file did not open: $(cat "$HOME/out.log")"
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --clearmodifiers Delete
wait_for_window "^pic\.png \* - Quorvel$" >/dev/null || fail "deleting the frame did not change the document"
xdotool key --clearmodifiers ctrl+q
question=$(wait_for_window "^Unsaved Changes$") || fail "Ctrl+Q asked nothing"
xdotool windowactivate --sync "$question" 2>/dev/null
sleep 0.3
xdotool key --clearmodifiers Return
for _ in $(seq 1 40); do
  [ -z "$(xdotool search --onlyvisible --name "^Unsaved Changes$" 2>/dev/null)" ] && break
  sleep 0.05
done
[ -z "$(xdotool search --onlyvisible --name "^Unsaved Changes$" 2>/dev/null)" ] || fail "Enter did not close the question"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Enter discarded the work: the program ended"
[ -n "$(xdotool search --onlyvisible --name "^pic\.png \* - Quorvel$" 2>/dev/null)" ] || fail "the changed document is gone"
echo "1 passed, 0 failed"
