# Sourced first by the program tests: the program under test (the script's
# first argument), the test pictures' folder, and how a check fails.
set -u
quorvel=$1
data="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
