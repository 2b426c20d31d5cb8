#!/bin/sh
# The guide's package example, installed as a user would: the program under a prefix loads the
# package from lib/quillon/ActionDefs without -packages:, and not from beside itself in bin.
# Usage: actiondefs_test.sh CMAKE BUILD_DIR EXAMPLE_DIR SANDBOX
cmake=$1 build=$2 example=$3 sandbox=$4
rm -rf "$sandbox" && mkdir -p "$sandbox/work" || exit 1
. "$(dirname "$0")/../apps/quillon/sandbox_folders.sh"
failed=0
fail() { echo "FAILED: $*"; failed=1; }
"$cmake" --install "$build" --prefix "$sandbox/prefix" > "$sandbox/install.log" 2>&1 || { cat "$sandbox/install.log"; exit 1; }
cp "$example/package.tqp5" "$sandbox/work/" && cd "$sandbox/work" || exit 1

# Beside the program in bin, the package is not looked for.
mkdir -p "$sandbox/prefix/bin/ActionDefs" && cp "$example/stamp.pkg" "$sandbox/prefix/bin/ActionDefs/" || exit 1
"$sandbox/prefix/bin/quillon" package.tqp5 > out1.txt 2> err1.txt
status=$?
cat out1.txt err1.txt
[ "$status" = 9 ] || fail "with the package in bin/ActionDefs: status $status, expected 9"
grep -q "release.stamp not registered" err1.txt || fail "the type of a package in bin/ActionDefs was found"
rm -r "$sandbox/prefix/bin/ActionDefs"

mkdir -p "$sandbox/prefix/lib/quillon/ActionDefs" && cp "$example/stamp.pkg" "$sandbox/prefix/lib/quillon/ActionDefs/" || exit 1
"$sandbox/prefix/bin/quillon" package.tqp5 > out2.txt 2> err2.txt
status=$?
cat out2.txt err2.txt
[ "$status" = 0 ] || fail "with the package in lib/quillon/ActionDefs: status $status, expected 0"
grep -q "Set Variable Stamp to \[ v1.7 (checked) \]" out2.txt || fail "the package's action did not run"
exit $failed
