#!/usr/bin/env bash
# Installs the Debian packages a make target needs, only when some are missing.
# Usage: install-deps.sh run|test|bench|fuzz
set -euo pipefail

packages=(libwxgtk3.2-dev libgtk-3-dev cmake ninja-build g++ pkg-config make)
case "${1:-run}" in
  run) ;;
  test) packages+=(libgtest-dev xvfb xauth xdotool openbox qemu-user desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin valgrind) ;;
  bench) packages+=(libbenchmark-dev xvfb xauth libgtest-dev) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  *) echo "unknown package set: $1" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
