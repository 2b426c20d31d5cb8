#!/bin/sh
# A signal ends -export of a large run in each format: the runner ends with the stop's status
# and "Run result: TERMINATED", and neither the file nor the temporary file it was written
# through is left. The signal comes once the temporary file is there, so the export is under
# way; a run of STEPS Set Variable steps (with random action identifiers, as users' projects
# carry them) takes seconds to export in the sanitized build.
# LIMIT is the most seconds from the signal to the runner's end (generous: a loaded machine).
# Usage: export_stop_test.sh PROGRAM SANDBOX [STEPS [LIMIT]]
program=$1 sandbox=$2 steps=${3:-20000} limit=${4:-120}
rm -rf "$sandbox" && mkdir -p "$sandbox/out" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cd "$sandbox" || exit 1
failed=0
fail() { echo "FAILED: $*"; failed=1; }

awk -v n="$steps" 'function hex(k,   s) { s = ""; while (k-- > 0) s = s sprintf("%X", int(rand() * 16)); return s }
BEGIN {
  srand(n)
  print "project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin"
  for (i = 1; i <= n; i++) {
    printf "      action.variable.set\n      begin\n        id = {%s-%s-4%s-%X%s-%s}\n", hex(8), hex(4), hex(3),
      8 + int(rand() * 4), hex(3), hex(12)
    printf "        newvalue = \"part%d <&>\"\n        variablename = v\n      end\n", i
  }
  print "    end\n  end\n  variable\n  begin\n    name = v\n    variablescope = vtProject\n    variabletype = btString\n  end\nend"
}' > steps.tqp5
"$program" -quiet steps.tqp5 > run.txt 2>&1 || { cat run.txt; fail "the run of $steps steps failed"; exit 1; }

signal_number=15
for extension in xml txt html; do
  file=out/run.$extension
  "$program" "-export:$file" -run:1 steps.tqp5 > export.txt 2>&1 &
  pid=$!
  # The export is under way once its temporary file is there.
  waited=0
  until ls out/.run.$extension.*.tmp > /dev/null 2>&1; do
    kill -0 $pid 2> /dev/null || break
    sleep 0.05
    waited=$((waited + 1))
    [ $waited -lt 6000 ] || { kill -9 $pid; fail ".$extension: the export never started"; break; }
  done
  kill -$signal_number $pid
  start=$(date +%s)
  wait $pid
  status=$?
  took=$(($(date +%s) - start))
  [ $status = $((128 + signal_number)) ] || { cat export.txt; fail ".$extension: status $status after signal $signal_number"; }
  tail -n 1 export.txt | grep -qx "Run result: TERMINATED" || fail ".$extension: $(tail -n 2 export.txt)"
  grep -q "was stopped; nothing was written" export.txt || fail ".$extension: the stop was not named"
  [ -e "$file" ] && fail ".$extension: $file was written"
  ls out/.run.$extension.*.tmp > /dev/null 2>&1 && fail ".$extension: a temporary file was left: $(ls -a out)"
  [ $took -le $limit ] || fail ".$extension: the export took $took s to end after the signal"
  echo ".$extension: status $status, ended $took s after the signal"
  signal_number=$((signal_number == 15 ? 2 : 15))
done
exit $failed
