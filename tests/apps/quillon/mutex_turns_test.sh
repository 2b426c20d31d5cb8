#!/bin/sh
# Two runners at once, each taking the machine-wide lock "Build" four times around a program
# that appends "start", waits and appends "end" to one file: the lines must alternate, so no
# two holders ever overlapped.
# Usage: mutex_turns_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$project" "$sandbox/first.tqp5" && cp "$project" "$sandbox/second.tqp5" || exit 1
cd "$sandbox" || exit 1
"$program" first.tqp5 > first.out 2>&1 &
first=$!
"$program" second.tqp5 > second.out 2>&1 &
second=$!
wait $first; status1=$?
wait $second; status2=$?
failed=0
[ "$status1" = 0 ] && [ "$status2" = 0 ] || { echo "runs ended with $status1 and $status2"; cat first.out second.out; failed=1; }
[ "$(wc -l < turns.txt)" = 16 ] || { echo "expected 16 lines"; failed=1; }
expected=start
while read -r line; do
  [ "$line" = "$expected" ] || { echo "overlap: $line where $expected was due"; failed=1; break; }
  if [ "$expected" = start ]; then expected=end; else expected=start; fi
done < turns.txt
cat turns.txt
exit $failed
