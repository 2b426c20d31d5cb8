#!/bin/sh
# Failures an ordinary user meets, run by the runner: MD5 of a file they may not read, Touch of
# files in a folder of someone else's, File Contents Iterator of a missing file and of a folder,
# Delete Directory of a missing folder that must exist, and Create ISO of a list holding a file
# they may not read. Each run fails, its error names the file and the system's reason, and no
# success line comes with the failed action. Run as root, the fixtures belong to root and the
# runs to an ordinary user (setpriv); run as another user, the cases root alone can pass skip.
# Usage: failure_reasons_test.sh PROGRAM SANDBOX
program=$(readlink -f "$1") sandbox=$2
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
sandbox=$(readlink -f "$sandbox")
chmod 0755 "$sandbox" || exit 1
runs="$sandbox/runs"
mkdir -p "$runs" && chmod 0777 "$runs" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
. "$(dirname "$0")/project_text.sh"
for folder in USER_SETTINGS MACHINE_SETTINGS USER_DATA MACHINE_DATA DOCUMENTS COMMON_DOCUMENTS COMMON_FILES \
              TEMP RUNTIME USER_REGISTRY MACHINE_REGISTRY MACHINE_LOCKS; do
  mkdir -p "$sandbox/$folder" && chmod 0777 "$sandbox/$folder" || exit 1
done
cd "$runs" || exit 1
failed=0

as_user=""
if [ "$(id -u)" = 0 ]; then
  command -v setpriv > /dev/null || { echo "setpriv is missing: nothing to run"; exit 0; }
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi

# The fixtures, made by whoever runs the test (root, in CI): a file only its owner reads, a
# folder of files only its owner may change, a folder where a file is expected.
printf 'secret' > locked.txt && chmod 0600 locked.txt || exit 1
[ -n "$as_user" ] || chmod 0000 locked.txt
mkdir rodir && printf 'f' > rodir/f.txt && chmod 0555 rodir || exit 1
mkdir afolder || exit 1

# project NAME ACTION-LINES
project() { write_project "$1.tqp5" "$2"; }

# expect NAME TEXT: the run fails, prints TEXT, and prints no success.
expect() {
  $as_user "$program" "$1.tqp5" > "$1.out" 2>&1
  status=$?
  ok=1
  [ $status -ne 0 ] || { echo "$1: the run did not fail"; ok=0; }
  grep -qF "$2" "$1.out" || { echo "$1: expected \"$2\""; ok=0; }
  if grep -q "^Success" "$1.out"; then echo "$1: a success line came with the failure"; ok=0; fi
  if [ $ok = 0 ]; then
    cat "$1.out"
    failed=1
  else
    echo "$1: status $status, $(grep -F "$2" "$1.out" | head -n 1)"
  fi
}

denied=$(printf '%s' "Permission denied")

project md5 "      tkwfilemd5action
      begin
        filename = locked.txt
      end"
expect md5 "Hash of file locked.txt failed: $denied"

if [ -n "$as_user" ]; then
  project touch "      ttouchfilesaction
      begin
        datetime = 45322.5
        filespec = rodir/*.txt
        touchdate = true
        touchtime = true
      end"
  expect touch "Error touching file: rodir/f.txt: Operation not permitted"
else
  echo "touch: skipped (the files are the user's own)"
fi

project missing_lines "      treadtextfileiterator
      begin
        textfilename = absent.txt
      end"
expect missing_lines "File doesn't exist: absent.txt: No such file or directory"

project folder_lines "      treadtextfileiterator
      begin
        textfilename = afolder
      end"
expect folder_lines "File doesn't exist: afolder: Is a directory"

project delete_missing "      tdeletedirectoryaction
      begin
        fileordirectory = gone
        failifnodirectory = true
      end"
expect delete_missing "Unable to delete directory gone: No such file or directory"

project iso "      tkwcdcreateisoaction
      begin
        fileliststr = \"\\\"FILE\\\",\\\"\\\",\\\"locked.txt\\\",\\\"\\\",\\\"NO\\\",\\\"\\\\\\\\\\\",\\\"NO\\\"\"
        isofile = out.iso
        maximagesize = 640
        volumelabel = TEST
      end"
expect iso "Failed to add File: locked.txt to : \\\\: $denied"
[ -e out.iso ] && { echo "iso: the image was written"; failed=1; }
exit $failed
