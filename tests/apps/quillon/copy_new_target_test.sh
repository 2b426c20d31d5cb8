#!/bin/sh
# Copy File(s) and FileSet Copy run by the runner into folders that do not exist yet: each new
# file keeps its source's mode and write time (to the nanosecond), a read-only one included;
# a copy cut short by the file-size limit fails naming the file and leaves neither the file
# nor a temporary name beside it, while the file copied before it stays.
# Usage: copy_new_target_test.sh PROGRAM SANDBOX
program=$1 sandbox=$2
rm -rf "$sandbox" && mkdir -p "$sandbox/work/src/sub" "$sandbox/work/big" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
. "$(dirname "$0")/project_text.sh"
cd "$sandbox/work" || exit 1
failed=0

printf 'kept' > src/plain.txt && printf 'locked' > src/locked.txt && printf 'deep' > src/sub/deep.txt || exit 1
chmod 0640 src/plain.txt && chmod 0444 src/locked.txt && chmod 0600 src/sub/deep.txt || exit 1
touch -d '2001-09-09 01:46:40.123456789 UTC' src/plain.txt src/locked.txt &&
  touch -d '1999-12-31 23:59:59.5 UTC' src/sub/deep.txt || exit 1
printf 'small' > big/a.txt && head -c 4194304 /dev/zero > big/big.bin || exit 1

# project FILE ACTION-TEXT
project() { write_project "$1" "$2"; }
copy_files() {
  project "$1" "      tcopyfilesaction
      begin
        filespec = $2/*
        target = $3
        recurse = true
        force = true
        targetisdir = true
      end"
}
fileset_copy() {
  project "$1" "      action.fileset.define
      begin
        filesetname = Tree
        fileset
        begin
          basedirectory = $2
          name = Tree
          fileset.patternlist
          begin
            name = PATTERNLIST
            fileset.pattern
            begin
              includedattributes = FilesOnly
              item = \"*\"
              recurse = true
            end
          end
        end
      end
      tkwfilesetcopymoveaction
      begin
        destinationfolder = $3
        filesetname = Tree
        overwritemode = owOverwrite
        recreatehierarchy = true
      end"
}

# run NAME STATUS PROJECT [FILE-SIZE-LIMIT]: the limit is in the shell's blocks of 512 bytes;
# past it a write fails ("File too large") rather than stopping the program.
run() {
  name=$1 expected=$2 file=$3 limit=${4:-unlimited}
  (trap '' XFSZ; ulimit -f "$limit" && exec timeout 60 "$program" "$file") > "$name.out" 2>&1
  status=$?
  [ "$status" = "$expected" ] || { echo "$name: status $status, expected $expected"; cat "$name.out"; failed=1; }
}

# same NAME TARGET-FOLDER: each file of src has its twin below the target, mode and time alike.
same() {
  for file in plain.txt locked.txt sub/deep.txt; do
    want=$(stat -c '%a %y' "src/$file") got=$(stat -c '%a %y' "$2/$file" 2>/dev/null)
    [ "$got" = "$want" ] || { echo "$1: $2/$file is \"$got\", expected \"$want\""; failed=1; }
    cmp -s "src/$file" "$2/$file" || { echo "$1: $2/$file differs"; failed=1; }
  done
}

# cut NAME TARGET-FOLDER TEXT LISTING: the big file failed and is gone without a trace; the
# target holds what LISTING names (the small file where the order put it first).
cut() {
  grep -qF -- "$3" "$1.out" || { echo "$1: output lacks: $3"; cat "$1.out"; failed=1; }
  grep -qF "File too large" "$1.out" || { echo "$1: the failure is not named"; cat "$1.out"; failed=1; }
  listing=$(ls -A "$2" | tr '\n' ' ')
  [ "$listing" = "$4" ] || { echo "$1: $2 holds \"$listing\", expected \"$4\""; failed=1; }
  [ -z "$4" ] || cmp -s big/a.txt "$2/a.txt" || { echo "$1: $2/a.txt differs"; failed=1; }
}

copy_files copy.tqp5 src out/copy
run copy 0 copy.tqp5
same "Copy File(s)" out/copy
fileset_copy fileset.tqp5 src out/fileset
run fileset 0 fileset.tqp5
same "FileSet Copy" out/fileset

copy_files copy_big.tqp5 big out/copy_big
run copy_big 1 copy_big.tqp5 4096
cut copy_big out/copy_big "Failed to copy File : big/big.bin -> out/copy_big/big.bin" "a.txt "
fileset_copy fileset_big.tqp5 big out/fileset_big
run fileset_big 1 fileset_big.tqp5 4096
# A set keeps the order the folder lists its files in.
[ "$(ls -U big | head -1)" = a.txt ] && small="a.txt " || small=""
cut fileset_big out/fileset_big "Error : Unable to copy file. Received File too large" "$small"
exit $failed
