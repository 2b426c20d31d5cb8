#!/bin/sh
# A signal ends -export of a large run in each format, and an Export Log action at the end of
# such a run: the runner ends with the stop's status and "Run result: TERMINATED", and neither
# the file nor the temporary file it was written through is left. The signal comes once the
# temporary file is there, so the export is under way; a run of STEPS Set Variable steps (with
# random action identifiers, as users' projects carry them) takes seconds to export in the
# sanitized build.
# LIMIT is the most seconds from the signal to the runner's end (generous: a loaded machine).
# Usage: export_stop_test.sh PROGRAM SANDBOX [STEPS [LIMIT]]
program=$1 sandbox=$2 steps=${3:-20000} limit=${4:-120}
rm -rf "$sandbox" && mkdir -p "$sandbox/out" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cd "$sandbox" || exit 1
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# steps_project FILE [EXPORT]: the steps, and with EXPORT an Export Log action to that file last.
steps_project() {
  awk -v n="$steps" -v export="$2" 'function hex(k,   s) { s = ""; while (k-- > 0) s = s sprintf("%X", int(rand() * 16)); return s }
  BEGIN {
    srand(n)
    print "project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin"
    for (i = 1; i <= n; i++) {
      printf "      action.variable.set\n      begin\n        id = {%s-%s-4%s-%X%s-%s}\n", hex(8), hex(4), hex(3),
        8 + int(rand() * 4), hex(3), hex(12)
      printf "        newvalue = \"part%d <&>\"\n        variablename = v\n      end\n", i
    }
    if (export != "") printf "      action.log.export\n      begin\n        exportformat = efHTML\n        outputfile = %s\n      end\n", export
    print "    end\n  end\n  variable\n  begin\n    name = v\n    variablescope = vtProject\n    variabletype = btString\n  end\nend"
  }' > "$1"
}
steps_project steps.tqp5
"$program" -quiet steps.tqp5 > run.txt 2>&1 || { cat run.txt; fail "the run of $steps steps failed"; exit 1; }

# stopped LABEL FILE SIGNAL COMMAND...: runs the command, signals it once FILE's temporary file
# is there, and checks how it ended.
stopped() {
  label=$1 file=$2 signal_number=$3
  shift 3
  folder=$(dirname "$file") name=$(basename "$file")
  "$@" > export.txt 2>&1 &
  pid=$!
  waited=0
  until ls "$folder/.$name".*.tmp > /dev/null 2>&1; do
    kill -0 $pid 2> /dev/null || break
    sleep 0.05
    waited=$((waited + 1))
    [ $waited -lt 6000 ] || { kill -9 $pid; fail "$label: the export never started"; break; }
  done
  kill -$signal_number $pid
  start=$(date +%s)
  wait $pid
  status=$?
  took=$(($(date +%s) - start))
  [ $status = $((128 + signal_number)) ] || { cat export.txt; fail "$label: status $status after signal $signal_number"; }
  tail -n 1 export.txt | grep -qx "Run result: TERMINATED" || fail "$label: $(tail -n 2 export.txt)"
  [ -e "$file" ] && fail "$label: $file was written"
  ls "$folder/.$name".*.tmp > /dev/null 2>&1 && fail "$label: a temporary file was left: $(ls -a "$folder")"
  [ $took -le $limit ] || fail "$label: the export took $took s to end after the signal"
  echo "$label: status $status, ended $took s after the signal"
}

signal_number=15
for extension in xml txt html; do
  stopped "-export .$extension" out/run.$extension $signal_number "$program" "-export:out/run.$extension" -run:1 steps.tqp5
  grep -q "was stopped; nothing was written" export.txt || fail ".$extension: the stop was not named"
  signal_number=$((signal_number == 15 ? 2 : 15))
done

steps_project exporting.tqp5 out/action.html
stopped "Export Log action" out/action.html 2 "$program" -quiet exporting.tqp5
exit $failed
