#!/bin/sh
# Copies and moves run by the runner over files that are easy to get wrong: a sparse file keeps
# its holes; a symbolic link moved to another file system arrives as the same link; a file set
# copies a file with a backslash in its name under that name, and the File Iterator, Get File
# Size, File Exists and Touch over such a set find it; names holding a line break or an
# escape character are shown with those characters written out, never raw.
# Usage: copy_details_test.sh PROGRAM SANDBOX
program=$(readlink -f "$1") sandbox=$2 here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$here/sandbox_folders.sh"
. "$here/project_text.sh"
cd "$sandbox" || exit 1
failed=0

# run NAME ACTION-LINES [PROJECT-LINES]: a project holding the action, run; its output in NAME.out.
run() {
  write_project "$1.tqp5" "$2" "${3-}"
  timeout 60 "$program" "$1.tqp5" > "$1.out" 2>&1 || { echo "$1: the run failed"; cat "$1.out"; failed=1; }
}
copy_files() {
  printf '      tcopyfilesaction\n      begin\n        filespec = %s\n        target = %s\n        targetisdir = true\n        force = true\n      end\n' "$1" "$2"
}

# A sparse file: four kibibytes of data at each end of 64 MiB.
mkdir sparse && printf 'head' > sparse/file.bin && truncate -s 64M sparse/file.bin &&
  printf 'tail' | dd of=sparse/file.bin bs=1 seek=67108860 conv=notrunc 2> /dev/null || exit 1
run sparse "$(copy_files 'sparse/*' sparse_out)"
cmp -s sparse/file.bin sparse_out/file.bin || { echo "sparse: the copy differs"; failed=1; }
blocks=$(stat -c %b sparse_out/file.bin)
[ "$blocks" -le 1024 ] || { echo "sparse: the copy takes $blocks blocks for 8 KiB of data"; failed=1; }

# A link moved to another file system, when the machine has one at hand.
away=$(mktemp -d /dev/shm/quillon_move.XXXXXX 2> /dev/null)
if [ -n "$away" ] && [ "$(stat -c %d "$away")" != "$(stat -c %d .)" ]; then
  printf 'aim' > "$away/aim.txt" && ln -s aim.txt "$away/link.txt" || exit 1
  run move "      tmovefilesaction
      begin
        filespec = $away/link.txt
        target = moved
        targetisdir = true
        force = true
      end"
  [ -L moved/link.txt ] && [ "$(readlink moved/link.txt)" = aim.txt ] ||
    { echo "move: moved/link.txt is no link to aim.txt"; ls -l moved; failed=1; }
  [ ! -e "$away/link.txt" ] && [ ! -L "$away/link.txt" ] || { echo "move: the link is still at its source"; failed=1; }
  [ "$(cat "$away/aim.txt")" = aim ] || { echo "move: the link's target changed"; failed=1; }
  rm -rf "$away"
else
  [ -z "$away" ] || rm -rf "$away"
  echo "no second file system at hand: the move across one is skipped"
fi

# A backslash is part of a name on this system, and a file set copies it as it is.
mkdir -p back/in && printf 'slash' > 'back/in/back\slash.txt' || exit 1
run back "      action.fileset.define
      begin
        filesetname = Back
        fileset
        begin
          basedirectory = back
          name = Back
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
        destinationfolder = back_out
        filesetname = Back
        recreatehierarchy = true
      end"
[ "$(cat 'back_out/in/back\slash.txt' 2> /dev/null)" = slash ] || { echo "backslash: not copied"; cat back.out; failed=1; }
! grep -q "not found" back.out || { echo "backslash: a file was not found"; cat back.out; failed=1; }
# So do the File Iterator, Get File Size, File Exists and Touch over that set.
run back_set "$(sed -n '/action.fileset.define/,/^      end$/p' back.tqp5)
      tfileiterator
      begin
        usefileset = true
        filesetname = Back
        kwvariable = File
      end
      tkwgetfilesizeaction
      begin
        usefileset = true
        filesetname = Back
      end
      tfileexistsaction
      begin
        usefilespec = false
        fileset = Back
      end
      ttouchfilesaction
      begin
        usefileset = true
        filesetname = Back
        datetime = 45322.5
        touchdate = true
        touchtime = true
      end" "  variable
  begin
    name = File
    variablescope = vtProject
    variabletype = btString
  end"
for line in 'Variable File set to back/in/back\slash.txt' 'Total Size in Bytes : 5' \
            'File Exists : back/in/back\slash.txt' 'Processed 1 file(s)'; do
  grep -qF "$line" back_set.out || { echo "backslash in a set: the output lacks: $line"; cat back_set.out; failed=1; }
done
[ "$(date -u -r 'back/in/back\slash.txt' +%F)" = 2024-01-31 ] || { echo "backslash in a set: the file was not touched"; failed=1; }

# Names that would break a line or speak to a terminal.
mkdir names && printf 'x' > "names/x
  Success: forged" && printf 'e' > "$(printf 'names/e\033[31m.txt')" || exit 1
run names "$(copy_files 'names/*' names_out)"
grep -q '^  Success: forged' names.out && { echo "names: a name started a line of its own"; cat names.out; failed=1; }
grep -qF 'names/x\n  Success: forged' names.out || { echo "names: the line break is not written out"; cat names.out; failed=1; }
grep -qF 'names/e\x1B[31m.txt' names.out || { echo "names: the escape is not written out"; cat names.out; failed=1; }
if grep -q "$(printf '\033')" names.out; then echo "names: an escape character reached the output"; failed=1; fi
set -- names_out/*
[ $# = 2 ] || { echo "names: not both files were copied"; failed=1; }
exit $failed
