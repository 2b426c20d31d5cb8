#!/bin/sh
# The runner copied to a folder of its own beside a plug-in that does not load: a project
# needing an action type that plug-in would have provided ends with REQUIREDPACKAGENOTLOADED.
# Usage: copied_program_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
. "$(dirname "$0")/copied_sandbox.sh"
failed=0
[ "$status" = 13 ] || { echo "status $status, expected 13"; failed=1; }
grep -q "needs a package that did not load: .*libKWFile.so" err.txt || { echo "the package is not named"; failed=1; }
grep -q "Run result: REQUIREDPACKAGENOTLOADED" out.txt || { echo "no result line"; failed=1; }
exit $failed
