#!/usr/bin/env bash
# The command line takes at most one file: more is refused with the usage
# text, a non-zero status, and no settings folder is made.
. "$(dirname "$0")/../support/program_test.bash"

out=$(timeout 20 "$quorvel" one.s16 two.s16 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "two arguments exited with 0"
[ "$status" -ne 124 ] || fail "two arguments did not end (a window opened?)"
grep -qi "usage" <<<"$out" || fail "no usage text: $out"
grep -q "sprite file to open" <<<"$out" || fail "usage does not name the parameter: $out"
[ ! -e "$XDG_CONFIG_HOME/Quorvel" ] || fail "settings folder was created"
[ ! -e "$HOME/.config/Quorvel" ] || fail "settings folder was created under HOME"

out=$(timeout 20 "$quorvel" --no-such-option 2>&1)
[ $? -ne 0 ] || fail "an unknown option exited with 0"
[ ! -e "$XDG_CONFIG_HOME/Quorvel" ] || fail "settings folder was created"
echo "1 passed, 0 failed"
