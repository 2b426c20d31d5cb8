#!/bin/sh
# The run log through the runner alone: a chosen log file, runs listed newest first, a past
# run exported in each format, no log at all, and files that are no log left untouched.
# A run that was stopped reads as stopped in the history, not as failed.
# Usage: history_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$project" "$sandbox/" && cd "$sandbox" || exit 1
name=$(basename "$project")
failed=0
fail() { echo "FAILED: $*"; failed=1; }
run() { "$program" "$@" > out.txt 2> err.txt; status=$?; }

run -log:logs/deep/chosen.log5 "$name" Build
[ "$status" = 0 ] || fail "run into a chosen log: status $status"
[ -s logs/deep/chosen.log5 ] || fail "the chosen log was not written"
[ -e "${name%.*}.log5" ] && fail "the project's own log was written too"
run -log:logs/deep/chosen.log5 "$name" Fail
[ "$status" = 1 ] || fail "failing run: status $status"

run -log:logs/deep/chosen.log5 -history "$name"
[ "$status" = 0 ] || fail "-history: status $status"
cat out.txt
grep -q "Run result" out.txt && fail "-history printed a result line"
head -n 1 out.txt | grep -q "^run	start	seconds	result	actions	errors	warnings$" || fail "-history heading"
sed -n 2p out.txt | grep -Eq "^1	[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}	[0-9]+\.[0-9]{3}	BUILDFAILED	" ||
  fail "-history: the newest run comes first"
sed -n 3p out.txt | grep -Eq "^2	.*	OK	[0-9]+	0	[0-9]+$" || fail "-history: the older run second"
[ "$(wc -l < out.txt)" = 3 ] || fail "-history: two runs expected"

for extension in txt xml html; do
  run -log:logs/deep/chosen.log5 -export:older.$extension -run:2 "$name"
  [ "$status" = 0 ] || fail "-export -run:2 to .$extension: status $status"
  grep -q "build count=1" older.$extension || fail "older.$extension lacks the older run's action"
  grep -q "planned failure" older.$extension && fail "older.$extension holds the newer run"
done
run -log:logs/deep/chosen.log5 -export:latest.txt "$name" Fail
[ "$status" = 1 ] || fail "run with -export: status $status"
grep -q "A planned failure" latest.txt || fail "the run just made was not exported"
run -log:logs/deep/chosen.log5 -export:x.txt -run:9 "$name"
[ "$status" = 2 ] || fail "-run of a run the log lacks: status $status"
run -log:logs/deep/chosen.log5 -export:nowhere/deep/x.txt -run:1 "$name"
[ "$status" = 0 ] || fail "export into a missing folder: status $status"
grep -q "planned failure" nowhere/deep/x.txt || fail "the export into a missing folder was not written"
run -log:logs/deep/chosen.log5 -export:out/x.html "$name" Build
[ "$status" = 0 ] || fail "run with -export into a missing folder: status $status"
grep -qi "<html" out/x.html || fail "the run's export into a missing folder was not written"
run -log:logs/deep/chosen.log5 -export:"$name"/x.txt -run:1 "$name"
[ "$status" = 5 ] || fail "export below a file: status $status"
grep -q "Unable to make the folder" err.txt || fail "export below a file: $(cat err.txt)"

# Stopped by a Stop Run that fails the run: the log row says it was stopped.
printf 'project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin\n      action.build.stop\n      begin\n        buildresult = false\n      end\n    end\n  end\nend\n' > stopped.tqp5
run -log:logs/stopped.log5 stopped.tqp5
[ "$status" = 1 ] || fail "the stopped run: status $status"
run -log:logs/stopped.log5 -history stopped.tqp5
cat out.txt
sed -n 2p out.txt | grep -q "^1	.*	TERMINATED	" || fail "-history: the stopped run does not read as stopped"

# Stopped by a signal while an action waits, a few times over with either signal: every log
# row says it was stopped, however the stop and the action's end meet.
printf 'project\nbegin\n  target\n  begin\n    name = Default\n    rootaction\n    begin\n      action.delay\n      begin\n        delay = 600000\n      end\n    end\n  end\nend\n' > signalled.tqp5
n=0
for signal in INT TERM INT TERM INT TERM; do
  # A file of its own each time: a line the run before wrote must not count for this one. The
  # Delay's own line says it is waiting (its title comes before it runs).
  n=$((n + 1))
  "$program" -log:logs/signalled.log5 signalled.tqp5 > signalled$n.out 2>&1 &
  pid=$!
  until grep -qs "Information: Delay" signalled$n.out; do
    kill -0 $pid 2> /dev/null || break
    sleep 0.05
  done
  kill -$signal $pid
  wait $pid
  status=$?
  expected=130
  [ $signal = TERM ] && expected=143
  [ "$status" = $expected ] || fail "SIG$signal during the Delay: status $status"
done
run -log:logs/signalled.log5 -history signalled.tqp5
cat out.txt
[ "$(grep -c "	TERMINATED	" out.txt)" = 6 ] || fail "-history: a run stopped by a signal does not read as stopped"

run -log: "$name" Build
[ "$status" = 0 ] || fail "-log: status $status"
[ -e "${name%.*}.log5" ] && fail "-log: wrote a log"

echo "not a log" > notes.log5
run -log:notes.log5 "$name"
[ "$status" = 4 ] || fail "-log: with a text file: status $status"
[ "$(cat notes.log5)" = "not a log" ] || fail "the text file was changed"
ls | grep -q "notes.*corrupt\|notes.log5." && fail "the text file was moved aside"
run -log:notes.txt "$name"
[ "$status" = 4 ] || fail "-log: with another extension: status $status"
exit $failed
