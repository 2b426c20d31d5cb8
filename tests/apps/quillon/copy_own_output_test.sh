#!/bin/sh
# Copies run by the runner over a tree that holds their own target and a pipe: Copy File(s)
# with Recurse into a folder inside its source copies each file once, and FileSet Copy/Move
# leaves what an earlier run put into its destination inside the set; a pipe, and a link to
# one, is skipped with a warning naming it and never opened, so the run ends.
# Usage: copy_own_output_test.sh PROGRAM SANDBOX
program=$1 sandbox=$2
rm -rf "$sandbox" && mkdir -p "$sandbox/work/src/sub" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
. "$(dirname "$0")/project_text.sh"
cd "$sandbox/work" || exit 1
echo a > src/a.txt && echo b > src/b.txt || exit 1
mkfifo src/sub/pipe.txt && ln -s pipe.txt src/sub/to-pipe.txt || exit 1
write_project copy.tqp5 '      tcopyfilesaction
      begin
        filespec = src/*.txt
        target = src/backup
        recurse = true
        force = true
        targetisdir = true
      end
      action.fileset.define
      begin
        filesetname = Texts
        fileset
        begin
          basedirectory = src
          name = Texts
          fileset.patternlist
          begin
            name = PATTERNLIST
            fileset.pattern
            begin
              includedattributes = FilesOnly
              item = "*.txt"
              recurse = true
            end
          end
        end
      end
      tkwfilesetcopymoveaction
      begin
        destinationfolder = src/backup
        filesetname = Texts
        overwritemode = owOverwrite
        recreatehierarchy = true
        refreshbefore = true
      end'
timeout 60 "$program" copy.tqp5 > out.txt 2>&1
status=$?
cat out.txt
failed=0
[ "$status" = 0 ] || { echo "status $status, expected 0"; failed=1; }
listing=$(cd src && find . -print | sort | tr '\n' ' ')
expected='. ./a.txt ./b.txt ./backup ./backup/a.txt ./backup/b.txt ./sub ./sub/pipe.txt ./sub/to-pipe.txt '
[ "$listing" = "$expected" ] || { echo "src holds: $listing"; echo "expected:  $expected"; failed=1; }
grep -qF "Success: 2 files copied" out.txt || { echo "Copy File(s) did not copy two files"; failed=1; }
grep -qF "Skipping src/backup/a.txt: it lies in the destination folder" out.txt ||
  { echo "the file set took the earlier copy"; failed=1; }
# Once from each copy.
for name in pipe.txt to-pipe.txt; do
  text="Warning: Skipping src/sub/$name: neither a file nor a folder (a pipe, a device or a socket)"
  [ "$(grep -cF "$text" out.txt)" = 2 ] || { echo "not two warnings for $name"; failed=1; }
done
exit $failed
