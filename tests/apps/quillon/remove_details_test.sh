#!/bin/sh
# Removers and writers run by the runner where their messages or their files were easy to get
# wrong: FileSet Delete with PurgeFolders over a set listing a folder before its own files;
# Delete Directory over a read-only file without its option to delete such files; Export Log
# to File into a folder that does not exist yet; Write Ini File over a file with mixed line
# breaks and no final one, where only the written key's line may change.
# Usage: remove_details_test.sh PROGRAM SANDBOX
program=$(readlink -f "$1") sandbox=$2 here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$here/sandbox_folders.sh"
. "$here/project_text.sh"
cd "$sandbox" || exit 1
failed=0

# run NAME STATUS ACTION-LINES: a project holding the action, run; its output in NAME.out.
run() {
  write_project "$1.tqp5" "$3"
  timeout 60 "$program" "$1.tqp5" > "$1.out" 2>&1
  status=$?
  [ "$status" = "$2" ] || { echo "$1: status $status, expected $2"; cat "$1.out"; failed=1; }
}

mkdir -p purge/sub/deeper && printf 'a' > purge/sub/a.txt && printf 'b' > purge/sub/deeper/b.txt &&
  printf 'c' > purge/c.txt || exit 1
run purge 0 "      action.fileset.define
      begin
        filesetname = Purge
        fileset
        begin
          basedirectory = purge
          name = Purge
          fileset.patternlist
          begin
            name = PATTERNLIST
            fileset.pattern
            begin
              includedattributes = FilesAndDirectories
              item = \"*\"
              recurse = true
            end
          end
        end
      end
      action.fileset.deletefiles
      begin
        filesetname = Purge
        purgefolders = true
      end"
! grep -q "Delete failed" purge.out || { echo "purge: entries gone with their folder failed"; cat purge.out; failed=1; }
[ -z "$(ls -A purge)" ] || { echo "purge: left $(ls -A purge)"; failed=1; }

mkdir -p ro/in && printf 'r' > ro/in/locked.txt && chmod 0444 ro/in/locked.txt || exit 1
run readonly 1 "      tdeletedirectoryaction
      begin
        deletetree = true
        fileordirectory = ro
      end"
grep -A1 "locked.txt" readonly.out | grep -q "read-only and DeleteReadOnly is not set" ||
  { echo "readonly: the message does not name DeleteReadOnly"; cat readonly.out; failed=1; }

run export 0 "      action.log.export
      begin
        exportformat = efHTML
        outputfile = reports/cleanup.html
      end"
[ -s reports/cleanup.html ] || { echo "export: reports/cleanup.html was not made"; cat export.out; failed=1; }

printf '[Main]\r\nA=1\nKey=old\r\nB=2' > mixed.ini && printf '[Main]\nA=1' > open.ini || exit 1
run ini 0 "      twriteinifileaction
      begin
        inifile = ./mixed.ini
        newvalue = new
        section = Main
        valuename = Key
      end
      twriteinifileaction
      begin
        inifile = ./open.ini
        newvalue = 2
        section = Main
        valuename = B
      end"
[ "$(od -An -c mixed.ini)" = "$(printf '[Main]\r\nA=1\nKey=new\r\nB=2' | od -An -c)" ] ||
  { echo "ini: mixed.ini holds:"; od -c mixed.ini; failed=1; }
[ "$(od -An -c open.ini)" = "$(printf '[Main]\nA=1\nB=2' | od -An -c)" ] || { echo "ini: open.ini holds:"; od -c open.ini; failed=1; }
exit $failed
