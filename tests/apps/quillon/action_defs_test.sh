#!/bin/sh
# The runner in a copy of its program folder with an empty saved list: an action package in
# "ActionDefs" beside it loads and joins the saved list, and the next run still loads the
# plug-ins installed beside the program. A package named by -packages: that is gone is
# reported, and the run goes on.
# Usage: action_defs_test.sh PROGRAM PROJECT PACKAGE SANDBOX
program=$1 project=$2 package=$3 sandbox=$4
rm -rf "$sandbox" && mkdir -p "$sandbox/bin/ActionDefs" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
programs=$(dirname "$program")
cp "$program" "$programs"/*.so "$programs"/*.xml "$sandbox/bin/" && cp -r "$programs/Stylesheets" "$sandbox/bin/" || exit 1
cp "$package" "$sandbox/bin/ActionDefs/sample.pkg" && cp "$project" "$sandbox/" || exit 1
cd "$sandbox" || exit 1
name=$(basename "$project")
failed=0

"$sandbox/bin/quillon" "$name" > out1.txt 2> err1.txt
status=$?
cat out1.txt err1.txt
[ "$status" = 0 ] || { echo "first run: status $status, expected 0"; failed=1; }
grep -rqs "sample.pkg" "$sandbox/MACHINE_SETTINGS" || { echo "the package did not join the saved list"; failed=1; }

"$sandbox/bin/quillon" "$name" > out2.txt 2> err2.txt
status=$?
cat out2.txt err2.txt
[ "$status" = 0 ] || { echo "second run: status $status, expected 0 (plug-ins not loaded?)"; failed=1; }
grep -q "Run result: OK" out2.txt || { echo "second run: no result line"; failed=1; }

"$sandbox/bin/quillon" "-packages:$sandbox/bin/libKWFile.so;$sandbox/gone.pkg" "$name" > out3.txt 2> err3.txt
status=$?
cat out3.txt err3.txt
[ "$status" = 0 ] || { echo "missing package: status $status, expected 0"; failed=1; }
grep -qF "WARNING : Package file $sandbox/gone.pkg not found. This package has been removed from the Package Manager." \
  err3.txt || { echo "the missing package is not reported"; failed=1; }
exit $failed
