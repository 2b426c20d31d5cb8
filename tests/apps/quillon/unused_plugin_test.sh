#!/bin/sh
# The runner copied to a folder of its own beside a plug-in that does not load: a project that
# needs nothing a plug-in provides runs without ever loading it, so no failure is reported.
# Usage: unused_plugin_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
rm -rf "$sandbox" && mkdir -p "$sandbox/bin" || exit 1
for folder in USER_SETTINGS MACHINE_SETTINGS USER_DATA MACHINE_DATA DOCUMENTS COMMON_DOCUMENTS COMMON_FILES \
              TEMP RUNTIME USER_REGISTRY MACHINE_REGISTRY MACHINE_LOCKS; do
  export QUILLON_${folder}_DIR="$sandbox/$folder"
done
cp "$program" "$sandbox/bin/quillon" && cp "$project" "$sandbox/" || exit 1
# A file by the plug-ins' name that is no library.
echo "not a library" > "$sandbox/bin/libKWFile.so"
cd "$sandbox" || exit 1
"$sandbox/bin/quillon" "$(basename "$project")" > out.txt 2> err.txt
status=$?
cat out.txt err.txt
failed=0
[ "$status" = 0 ] || { echo "status $status, expected 0"; failed=1; }
grep -q "Variable target set to: build/part.o" out.txt || { echo "the action did not run"; failed=1; }
! grep -q "libKWFile.so" err.txt || { echo "the plug-in was loaded"; failed=1; }
grep -q "Run result: OK" out.txt || { echo "no result line"; failed=1; }
exit $failed
