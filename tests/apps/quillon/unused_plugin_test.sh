#!/bin/sh
# The runner copied to a folder of its own beside a plug-in that does not load: a project that
# needs nothing a plug-in provides runs without ever loading it, so no failure is reported.
# Usage: unused_plugin_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
. "$(dirname "$0")/copied_sandbox.sh"
failed=0
[ "$status" = 0 ] || { echo "status $status, expected 0"; failed=1; }
grep -q "Variable target set to: build/part.o" out.txt || { echo "the action did not run"; failed=1; }
! grep -q "libKWFile.so" err.txt || { echo "the plug-in was loaded"; failed=1; }
grep -q "Run result: OK" out.txt || { echo "no result line"; failed=1; }
exit $failed
