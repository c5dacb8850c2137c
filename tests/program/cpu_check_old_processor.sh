#!/usr/bin/env bash
# On a processor without AVX2 (Sandy Bridge, emulated) the program ends with
# status 1 and the message, not with an illegal-instruction signal.
set -u
quorvel=$(realpath "$1")
if ! command -v qemu-x86_64 >/dev/null; then
  echo "qemu-x86_64 not installed (package qemu-user); skipped"
  exit 77  # ctest's SKIP_RETURN_CODE for this test
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-oldcpu.XXXXXX")
trap 'rm -rf "$work"' EXIT
timeout 60 env -i qemu-x86_64 -cpu SandyBridge "$quorvel" >"$work/stdout" 2>"$work/stderr"
status=$?
# qemu adds warnings of its own about features it cannot emulate.
message=$(grep -A1 '^Quorvel: ' "$work/stderr")
failures=0
if [ "$status" != 1 ]; then
  echo "FAIL: exit status $status, expected 1" >&2
  failures=$((failures + 1))
fi
case "$message" in
  "Quorvel: This version of Quorvel needs a processor with AVX2 (most PCs from 2013 onward)."$'\n'"Please download the compatibility version from "*.) ;;
  *)
    echo "FAIL: message missing; standard error was:" >&2
    cat "$work/stderr" >&2
    failures=$((failures + 1))
    ;;
esac
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
