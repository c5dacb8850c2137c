#!/usr/bin/env bash
# The processor check must be able to run on any x86-64: it is the program's
# only preinit entry, its object calls no library and holds no instruction
# beyond the baseline, and no ISA note makes the loader refuse the program
# before the check can explain.
set -u
quorvel=$(realpath "$1")
object=$(dirname "$quorvel")/cpu_check/CMakeFiles/quorvel_cpucheck.dir/cpu_check.c.o
failures=0
passes=0
check() {
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
[ -f "$object" ] || { echo "processor check object not found at $object" >&2; exit 1; }

dynamic=$(readelf -d "$quorvel")
check "PREINIT_ARRAY present" grep -q '(PREINIT_ARRAY)' <<<"$dynamic"
check "exactly one preinit entry" grep -Eq '\(PREINIT_ARRAYSZ\) +8 \(bytes\)' <<<"$dynamic"
notes=$(readelf -n "$quorvel")
check "no x86-64-v2/v3/v4 requirement note" bash -c '! grep -i "ISA needed" <<<"$1" | grep -q "x86-64-v[234]"' _ "$notes"

check "the check's object calls nothing outside itself" test -z "$(nm -u "$object")"
beyond_baseline=$(objdump -d --no-show-raw-insn "$object" |
  awk -F'\t' 'NF >= 2 { split($2, w, " "); print w[1], $0 }' |
  grep -E '^(v[a-z0-9]+|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|tzcnt|lzcnt|movbe) ' |
  grep -Ev '^(verr|verw) ')
check "no VEX, BMI, LZCNT or MOVBE instruction in the check: $beyond_baseline" test -z "$beyond_baseline"
check "the program's own code does use ymm registers" bash -c 'objdump -d --no-show-raw-insn "$1" | grep -q "%ymm"' _ "$quorvel"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
