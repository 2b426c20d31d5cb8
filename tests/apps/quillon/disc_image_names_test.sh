#!/bin/sh
# Create ISO Image over names the ISO 9660 and Joliet trees cannot hold (two 82-character names
# that differ only at the end, a 150-character name, an emoji) and a file dated 2001. Extracted
# by xorriso, every name and, where PreserveFileDateTime asks for it, the date come back as
# they were; each name the image's main tree changed is logged as a warning with its old and
# new name, and the new names are the ones that tree holds. Owners and write bits stay out.
# Usage: disc_image_names_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
command -v xorriso > /dev/null 2>&1 || { echo "xorriso is not installed: skipped"; exit 77; }
[ -d "$sandbox" ] && chmod -R u+w "$sandbox"
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$project" "$sandbox/" || exit 1
cd "$sandbox" || exit 1

a77=$(printf '%077d' 0 | tr 0 A)
b146=$(printf '%0146d' 0 | tr 0 B)
mkdir -p src/Sub || exit 1
echo one > "src/${a77}1.txt"
echo two > "src/${a77}2.txt"
echo long > "src/$b146.txt"
echo smile > "src/smile_😀.txt"
echo old > src/old.txt
echo nested > src/Sub/nested.txt
echo run > src/run.sh
chmod 600 src/old.txt && chmod 750 src/run.sh || exit 1
touch -d "2001-02-03 04:05:06 UTC" src/old.txt || exit 1
old_time=$(stat -c %Y src/old.txt)

name=$(basename "$project")
"$program" "$name" > out.txt 2>&1
status=$?
cat out.txt
failed=0
fail() { echo "FAILED: $*"; failed=1; }
[ "$status" = 0 ] || fail "the run ended with $status"

(cd src && find . | LC_ALL=C sort) > given.txt
# The names of a tree as read by xorriso: any (Rock Ridge first), norock (Joliet) or ecma119.
extract() {
  xorriso -read_fs "$2" -osirrox on -indev "$1" -extract / "$3" > /dev/null 2>&1 || fail "xorriso cannot extract $1"
  chmod -R u+w "$3"
}
for image in joliet.iso plain.iso iso9660.iso; do
  extract "$image" any "rr_$image"
  (cd "rr_$image" && find . | LC_ALL=C sort) > "rr_$image.txt"
  cmp -s given.txt "rr_$image.txt" || { fail "the names in $image differ:"; diff given.txt "rr_$image.txt"; }
done
[ "$(stat -c %Y rr_joliet.iso/old.txt)" = "$old_time" ] || fail "joliet.iso lost the date of old.txt"
[ "$(stat -c %Y rr_iso9660.iso/old.txt)" = "$old_time" ] || fail "iso9660.iso lost the date of old.txt"
[ "$(stat -c %Y rr_plain.iso/old.txt)" != "$old_time" ] || fail "plain.iso kept a date it was not asked to"
# Owned by no one, readable by all and writable by none, as on media without Rock Ridge; the
# execute bits of a program stay.
listing=$(xorriso -indev joliet.iso -find / -exec lsdl 2>/dev/null)
for entry in "dr-xr-xr-x    1 0        0 .* '/'" "-r--r--r--    1 0        0 .* '/old.txt'" \
             "-r-xr-xr-x    1 0        0 .* '/run.sh'" "dr-xr-xr-x    1 0        0 .* '/Sub'"; do
  echo "$listing" | grep -qx -- "$entry" || fail "joliet.iso has no entry $entry"
done

# Each warning "<old>" -> "<new>" of one tree: the old name is one given, the new one is in the
# tree, and the tree holds no other name that was not given.
check_warnings() {  # image, tree name in the log, xorriso tree, expected count
  awk -v title="Create ISO Image [ $1 ]" 'index($0, "Create ISO Image [") == 1 { mine = ($0 == title) } mine' \
    out.txt > "log_$1.txt"
  sed -n "s/^.*Name changed in the image's $2 file system: \"\\\\\\(.*\\)\" is written as \"\\(.*\\)\"\$/\\1|\\2/p" \
    "log_$1.txt" > "warned_$1.txt"
  [ "$(grep -c "" "warned_$1.txt")" = "$4" ] || fail "$1: $4 renames expected in the log"
  extract "$1" "$3" "tree_$1"
  ls "tree_$1" > "tree_$1.txt"
  ls src > "src_names.txt"
  while IFS='|' read -r old new; do
    grep -qxF -- "$old" src_names.txt || fail "$1: the warned name $old was not given"
    grep -qixF -- "$new" "tree_$1.txt" || fail "$1: the warned name $new is not in the tree"
  done < "warned_$1.txt"
  while read -r written; do
    grep -qixF -- "$written" src_names.txt && continue
    cut -d'|' -f2 "warned_$1.txt" | grep -qixF -- "$written" || fail "$1: $written is not in any warning"
  done < "tree_$1.txt"
}
check_warnings joliet.iso Joliet norock 4
check_warnings plain.iso Joliet norock 4
check_warnings iso9660.iso "ISO 9660" ecma119 4
grep -q "Name changed.*old.txt" out.txt && fail "old.txt fits both trees and was warned about"
grep -q "Success: ISO file writtten." out.txt || fail "the run did not write its images"
# The two 82-character names end up as two names of the Joliet tree.
[ "$(grep -c "^${a77}" warned_joliet.iso.txt)" = 2 ] || fail "the two long names were not both warned about"
[ "$(cut -d'|' -f2 warned_joliet.iso.txt | sort -u | grep -c "")" = 4 ] || fail "two names share a new name"
exit $failed
