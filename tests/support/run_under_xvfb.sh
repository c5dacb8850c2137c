#!/usr/bin/env bash
# Runs a command on a private Xvfb display with its own HOME and XDG folders,
# so GUI tests can run in parallel and never touch the real desktop or settings.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-test.XXXXXX")
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi

mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export DISPLAY=":$(head -n1 "$tmp/display")"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_A11Y=none
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GTK_THEME
# No session bus here: what GTK stores for itself (the file chooser's
# settings) is kept in memory instead of failing to reach dconf.
export GSETTINGS_BACKEND=memory
"$@"
