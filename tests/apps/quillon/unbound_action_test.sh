#!/bin/sh
# The runner copied to a folder of its own whose "ActionDefs" folder holds the sample package
# and a package that does not load: a project whose package action names a type ID no loaded
# package defines ends with REQUIREDPACKAGENOTLOADED, naming the action's line and the package.
# Usage: unbound_action_test.sh PROGRAM FIXTURES SANDBOX
program=$1 fixtures=$2 sandbox=$3
rm -rf "$sandbox" && mkdir -p "$sandbox/bin/ActionDefs" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
# Script-kind packages take their first script texts from the file beside the program.
cp "$program" "$(dirname "$program")/DefaultActionScripts.xml" "$sandbox/bin/" || exit 1
cp "$fixtures/actions.pkg" "$sandbox/bin/ActionDefs/" && cp "$fixtures/unknown_type_id.tqp5" "$sandbox/" || exit 1
echo "not a package" > "$sandbox/bin/ActionDefs/broken.pkg"
cd "$sandbox" || exit 1
"$sandbox/bin/quillon" unknown_type_id.tqp5 > out.txt 2> err.txt
status=$?
cat out.txt err.txt
failed=0
[ "$status" = 13 ] || { echo "status $status, expected 13"; failed=1; }
grep -q "unknown_type_id.tqp5:10: samples.logtext: Action Definition (kwap) Missing" err.txt ||
  { echo "the action is not named"; failed=1; }
grep -q "may need a package that did not load: .*broken.pkg" err.txt || { echo "the package is not named"; failed=1; }
grep -q "Information" out.txt && { echo "the project ran"; failed=1; }
grep -q "Run result: REQUIREDPACKAGENOTLOADED" out.txt || { echo "no result line"; failed=1; }
exit $failed
