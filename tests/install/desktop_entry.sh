#!/usr/bin/env bash
# An install into a scratch prefix brings a desktop entry that passes
# desktop-file-validate and names an installed icon, and a MIME description
# from which update-mime-database builds a database that names the game's
# file types by extension, in any letter case.
# Usage: desktop_entry.sh BUILD_DIR
set -u
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate update-mime-database xdg-mime gio; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test)"
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || fail "install: $(cat "$scratch/install.log")"

entry=$prefix/share/applications/quorvel.desktop
[ -f "$entry" ] || fail "no desktop entry in share/applications"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Exec)" = "quorvel %f" ] || fail "Exec is '$(field Exec)'"
[ -x "$prefix/bin/$(field Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"
icon=$(field Icon)
ls "$prefix"/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1 || fail "no installed icon named '$icon'"
[[ ";$(field Categories)" == *";Graphics;"* ]] || fail "not in the Graphics category"

mime=$prefix/share/mime
[ -f "$mime/packages/quorvel.xml" ] || fail "no MIME description in share/mime/packages"
update-mime-database "$mime" >"$scratch/mime.log" 2>&1 || fail "update-mime-database: $(cat "$scratch/mime.log")"
# The system's database for the ordinary image types, ours before it.
export XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$scratch/empty" XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local
mkdir -p "$scratch/files"
failed=0
while read -r name type; do
  file=$scratch/files/$name
  printf '\001\000\000\000\002\000\377\376' >"$file"  # binary, like the real files
  got=$(xdg-mime query filetype "$file" 2>&1)
  if [ "$got" != "$type" ]; then
    echo "FAIL: $name is '$got', not $type" >&2
    failed=1
  fi
  [[ ";$(field MimeType)" == *";$type;"* ]] || { echo "FAIL: the entry does not open $type" >&2; failed=1; }
done <<'LIST'
walk.s16 image/x-zuvezudid-s16
WALK.S16 image/x-zuvezudid-s16
head.c16 image/x-zuvezudid-c16
Head.C16 image/x-zuvezudid-c16
body.s32 image/x-zuvezudid-s32
room.blk image/x-zuvezudid-blk
ROOM.BLK image/x-zuvezudid-blk
room.blk32 image/x-zuvezudid-blk32
Room.Blk32 image/x-zuvezudid-blk32
LIST
[ "$failed" = 0 ] || exit 1
# The ordinary images it imports are listed by their standard names.
for type in image/png image/jpeg image/gif image/tiff image/x-tga image/bmp; do
  [[ ";$(field MimeType)" == *";$type;"* ]] || fail "the entry does not open $type"
done
echo "1 passed, 0 failed"
