#!/bin/sh
# -export to .html writes the page the shipped flat style sheet makes of the run's XML export,
# byte for byte, for a run with a failure, messages and text to escape: the parameters are the
# export settings' defaults (every column, the light theme).
# Usage: export_page_test.sh PROGRAM PROJECT STYLESHEETS SANDBOX
program=$1 project=$2 sheets=$3 sandbox=$4
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$project" "$sandbox/" && cd "$sandbox" || exit 1
name=$(basename "$project")
failed=0
fail() { echo "FAILED: $*"; failed=1; }

"$program" "$name" Build Fail > out.txt 2>&1
[ $? = 1 ] || fail "the failing run: $(cat out.txt)"
for extension in xml html; do
  "$program" -export:run.$extension -run:1 "$name" > out.txt 2>&1 || fail "-export to .$extension: $(cat out.txt)"
done
xsltproc --stringparam ErrorsOnly 0 --stringparam IncludeOutput 1 --stringparam IncludeActionRunTime 1 \
  --stringparam IncludeActionStartTime 1 --stringparam IncludeActionEndTime 1 --stringparam IncludeActionType 1 \
  --stringparam IncludeHeading 1 --stringparam IncludeSummary 1 --stringparam LineNumbers 1 \
  --stringparam IncludeSearch 1 --stringparam Theme Light -o sheet.html "$sheets/ConvertLogToHTML.xsl" run.xml ||
  fail "xsltproc refused the XML export"
grep -q "A planned failure" run.html || fail "the page lacks the failure's message"
cmp sheet.html run.html || { diff sheet.html run.html | head -20; fail "the page differs from the sheet's"; }
exit $failed
