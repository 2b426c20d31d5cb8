#!/bin/sh
# The program installed under a prefix finds its plug-ins, script host and style sheets from
# its own place and runs the sample; a copy with nothing beside it names the folder it searched.
# Usage: install_test.sh CMAKE BUILD_DIR PROGRAM SAMPLE SANDBOX
cmake=$1 build=$2 program=$3 sample=$4 sandbox=$5
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
failed=0
fail() { echo "FAILED: $*"; failed=1; }
"$cmake" --install "$build" --prefix "$sandbox/prefix" > "$sandbox/install.log" 2>&1 || { cat "$sandbox/install.log"; exit 1; }
for file in bin/quillon lib/quillon/libquillon_core.so lib/quillon/libkwforms.so lib/quillon/libKWFile.so lib/quillon/libKWDotNetFrameWork.so lib/quillon/QLDLRHost.so \
            share/quillon/DotNetConfig.xml share/quillon/DefaultActionScripts.xml; do
  [ -f "$sandbox/prefix/$file" ] || fail "$file was not installed"
done
ls "$sandbox/prefix/share/quillon/Stylesheets/"*.xsl > /dev/null 2>&1 || fail "no style sheets installed"
cp "$sample" "$sandbox/" && cd "$sandbox" || exit 1
name=$(basename "$sample")
"$sandbox/prefix/bin/quillon" -export:run.html "$name" > out.txt 2> err.txt
status=$?
cat out.txt err.txt
[ "$status" = 0 ] || fail "the installed program ended with $status"
grep -q "Information: Linux" out.txt || fail "the installed program did not run the plug-in's action"
grep -qi "<html" run.html || fail "no HTML export through the installed style sheets"

# The built program, whose libraries are found by their build folders: only the plug-ins miss.
mkdir -p "$sandbox/alone" && cp "$program" "$sandbox/alone/quillon" || exit 1
"$sandbox/alone/quillon" "$name" > out.txt 2> err.txt
cat out.txt err.txt
grep -q "No plug-in packages (libKW\*.so) found; searched $sandbox/alone/" err.txt || fail "the lone copy does not say where it searched"
exit $failed
