#!/usr/bin/env bash
# The processor check's failure path, forced on this machine: the message on
# standard error, the dialog programs tried in turn, the page opener started
# without waiting, and the search path rules. Stub dialog programs record
# their arguments and answer with chosen statuses.
set -u
quorvel=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-cpucheck.XXXXXX")
trap 'touch "$work/release"; rm -rf "$work"' EXIT
failures=0
passes=0
check() { # check DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}

# The download address the program was built with.
dir=$(dirname "$quorvel")
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
url=$(sed -n 's/^QUORVEL_DOWNLOAD_URL:STRING=//p' "$dir/CMakeCache.txt")
[ -n "$url" ] || { echo "no QUORVEL_DOWNLOAD_URL in the build's cache" >&2; exit 1; }

needs="This version of Quorvel needs a processor with AVX2 (most PCs from 2013 onward).
Please download the compatibility version from $url."
printf 'Quorvel: %s\n' "$needs" >"$work/expected-stderr"
dialog_text="$needs

Open the download page?"

# stub DIR NAME ANSWER: ANSWER is an exit status or "signal".
stub() {
  local answer="exit $3"
  [ "$3" = signal ] && answer='kill -KILL $$'
  mkdir -p "$1"
  cat >"$1/$2" <<STUB
#!/bin/bash
printf '%s\0' "\$@" >"$work/log/$2.args"
echo "$2" >>"$work/log/order"
$answer
STUB
  chmod +x "$1/$2"
}
# The page opener blocks until the test releases it, so a check that waited
# for it would never end.
page_opener() {
  mkdir -p "$1"
  cat >"$1/xdg-open" <<STUB
#!/bin/bash
printf '%s\0' "\$@" >"$work/log/xdg-open.args"
for ((i = 0; i < 400; i++)); do [ -e "$work/release" ] && break; /bin/sleep 0.05; done
: >"$work/log/xdg-open.done"
STUB
  chmod +x "$1/xdg-open"
}

# run ENV...: runs the program under env -i with the given variables.
run() {
  rm -rf "$work/log" "$work/release"
  mkdir -p "$work/log"
  (cd "$work/cwd" && timeout 30 env -i "$@" "$quorvel" >"$work/stdout" 2>"$work/stderr")
  status=$?
}
order() { [ -f "$work/log/order" ] && tr '\n' ' ' <"$work/log/order" | sed 's/ $//'; }
args_are() { # args_are NAME ARG...
  printf '%s\0' "${@:2}" >"$work/expected-args"
  cmp -s "$work/expected-args" "$work/log/$1.args"
}
same_stderr() { cmp -s "$work/expected-stderr" "$work/stderr"; }
wait_for() { for _ in $(seq 1 200); do [ -e "$1" ] && return 0; sleep 0.05; done; return 1; }
mkdir -p "$work/cwd"

# Which program answers, and whether the page opener starts.
# zenity kdialog xmessage (a status, "signal", or "-" for not installed) | programs run | page opened
while read -r z k x expected_order opened; do
  bin="$work/bin-$z-$k-$x"
  for pair in "zenity:$z" "kdialog:$k" "xmessage:$x"; do
    [ "${pair#*:}" = - ] || stub "$bin" "${pair%%:*}" "${pair#*:}"
  done
  page_opener "$bin"
  run ZUVEZUDID_CPUCHECK_FORCE_FAIL=1 DISPLAY=:0 PATH="$bin"
  name="dialogs $z $k $x"
  check "$name: exit status 1 (got $status)" test "$status" = 1
  check "$name: standard error message" same_stderr
  expected_order=${expected_order//,/ }
  [ "$expected_order" = none ] && expected_order=""
  check "$name: programs run '$(order)'" test "$(order)" = "$expected_order"
  if [ "$opened" = yes ]; then
    check "$name: the check did not wait for the page opener" test ! -e "$work/log/xdg-open.done"
    touch "$work/release"
    check "$name: page opener started" wait_for "$work/log/xdg-open.args"
    check "$name: page opener arguments" args_are xdg-open "$url"
  else
    check "$name: no page opener" test ! -e "$work/log/xdg-open.args"
  fi
done <<'CASES'
0 - - zenity yes
1 0 0 zenity no
- 0 - kdialog yes
127 1 0 zenity,kdialog no
signal 0 - zenity,kdialog yes
5 2 0 zenity,kdialog,xmessage yes
5 5 5 zenity,kdialog,xmessage no
- - - none no
CASES

# The exact argument lists of the three dialog programs.
bin="$work/bin-5-5-5"
run ZUVEZUDID_CPUCHECK_FORCE_FAIL=1 DISPLAY=:0 PATH="$bin"
check "zenity arguments" args_are zenity --question --width=460 --title=Quorvel "--text=$dialog_text" \
  "--ok-label=Open Download Page" --cancel-label=Quit
check "kdialog arguments" args_are kdialog --title Quorvel --yes-label "Open Download Page" --no-label Quit \
  --yesno "$dialog_text"
check "xmessage arguments" args_are xmessage -center -title Quorvel -buttons "Open Download Page:0,Quit:1" \
  "$dialog_text"

# Which desktop variables lead to a dialog.
while read -r label expected vars; do
  [ "$expected" = none ] && expected=""
  # shellcheck disable=SC2086 # vars holds several assignments
  run ZUVEZUDID_CPUCHECK_FORCE_FAIL=1 PATH="$work/bin-1-0-0" $vars
  check "$label: exit status 1" test "$status" = 1
  check "$label: standard error message" same_stderr
  check "$label: dialog shown '$(order)'" test "$(order)" = "$expected"
done <<'CASES'
no-desktop-variables none
both-empty none DISPLAY= WAYLAND_DISPLAY=
wayland-only zenity DISPLAY= WAYLAND_DISPLAY=wayland-0
CASES

# Search path rules. Empty elements are not the current folder.
stub "$work/cwd" zenity 0
stub "$work/bin-kdialog" kdialog 1
run ZUVEZUDID_CPUCHECK_FORCE_FAIL=1 DISPLAY=:0 PATH="::$work/bin-kdialog:"
check "empty PATH elements skipped, current folder not searched ('$(order)')" test "$(order)" = kdialog
rm "$work/cwd/zenity"

# A PATH entry that only fits cut short must be skipped, not run cut short:
# with 4091 bytes, "<entry>/zenity" cut to 4095 bytes names "<entry>/zen".
mkdir -p "$work/evil"
stub "$work/evil" zen 0
long="$work/evil"
while [ ${#long} -lt 4091 ]; do long="$long/"; done
run ZUVEZUDID_CPUCHECK_FORCE_FAIL=1 DISPLAY=:0 PATH="$long:$work/bin-1-0-0"
check "over-long PATH entry skipped ('$(order)')" test "$(order)" = zenity

# Only a variable named exactly PATH is the search path (a bogus display
# keeps any installed dialog program from showing up).
run ZUVEZUDID_CPUCHECK_FORCE_FAIL=1 DISPLAY=:quorvel-no-such-display PATHX="$work/bin-1-0-0"
check "PATHX is not PATH ('$(order)')" test -z "$(order)"
check "PATHX: exit status 1" test "$status" = 1

# Only the value "1" forces the failure; otherwise start-up goes on (and,
# with no display, ends there).
for value in 0 "" 11 true; do
  run ZUVEZUDID_CPUCHECK_FORCE_FAIL="$value" PATH="$work/bin-0---"
  check "ZUVEZUDID_CPUCHECK_FORCE_FAIL='$value' leaves the check passing" \
    bash -c '! grep -q "needs a processor" "$1"' _ "$work/stderr"
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
