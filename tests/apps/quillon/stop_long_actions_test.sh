#!/bin/sh
# A stop (SIGINT or SIGTERM) sent to the runner while a long action is inside its loop over
# data blocks or entries: MD5 and CRC32 of a large file, Delete Directory and Clean Directory
# of a large tree, Text Find / Replace and the deprecated Text Replace into the file itself and
# into a new file, Concatenate Files appending to a pipe. Each row waits until the action
# provably works (a file it made, a folder it emptied, a line it logged), or holds it there (an
# event script that waits, a pipe nobody reads) until the stop was seen, then checks the exit
# status, the time to the end (a generous bound), that no success follows "Stop signalled.",
# that the log's history reads the run as stopped, and what is left on disk. Prints one line of
# figures a row.
# Usage: stop_long_actions_test.sh PROGRAM SANDBOX [LIMIT-MS]
program=$(readlink -f "$1") sandbox=$2 limit=${3:-10000}
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
sandbox=$(readlink -f "$sandbox")
. "$(dirname "$0")/sandbox_folders.sh"
. "$(dirname "$0")/project_text.sh"
cd "$sandbox" || exit 1
failed=0
fail() { echo "$row: $*"; failed=1; }

# project FILE ACTION-LINES
project() { write_project "$1" "$2"; }

# tree FOLDER FOLDERS FILES: FOLDERS folders of FILES empty files each.
tree() {
  mkdir -p "$1" || return 1
  i=0
  while [ $i -lt "$2" ]; do
    folder=$(printf '%s/d%04d' "$1" $i)
    mkdir "$folder" && (cd "$folder" && seq -w 1 "$3" | sed 's/^/f/' | xargs touch) || return 1
    i=$((i + 1))
  done
}

# wait_for TEST PID: until the shell test holds (a file or line the running action made).
wait_for() {
  until eval "$1"; do
    kill -0 "$2" 2> /dev/null || return 1
    sleep 0.05
  done
}

# reading PID FILE: the process has read part of the file through a descriptor of its own.
reading() {
  for fd in /proc/$1/fd/*; do
    [ "$(readlink "$fd" 2> /dev/null)" = "$2" ] || continue
    awk '/^pos:/ { exit !($2 > 0) }' "/proc/$1/fdinfo/${fd##*/}" 2> /dev/null && return 0
  done
  return 1
}

# unnamed PID: the process writes a file in the current folder that has no name yet.
unnamed() {
  for fd in /proc/$1/fd/*; do
    case "$(readlink "$fd" 2> /dev/null)" in "$PWD"/*"(deleted)") return 0 ;; esac
  done
  return 1
}

# stop ROW SIGNAL PROJECT READY [RELEASE]: runs the project, waits until READY holds, signals,
# runs RELEASE (what lets an action held at READY go on), and leaves the status in $status and
# the milliseconds to the end in $took.
stop() {
  row=$1 project=$3
  "$program" "$3" > "$row.out" 2>&1 &
  pid=$!
  if ! wait_for "$4" $pid; then
    wait $pid
    fail "ended before it could be stopped (status $?)"
    cat "$row.out"
    status=-1 took=0
    return
  fi
  start=$(date +%s%N)
  kill -"$2" $pid
  [ -n "$5" ] && eval "$5"
  wait $pid
  status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
}

# verdict SIGNAL: the checks every row shares.
verdict() {
  expected=130
  [ "$1" = TERM ] && expected=143
  [ "$status" -eq $expected ] || fail "exit status $status, expected $expected"
  [ "$took" -lt "$limit" ] || fail "ended $took ms after the signal"
  tail -n 1 "$row.out" | grep -qx "Run result: TERMINATED" || fail "the run did not end TERMINATED"
  grep -q "Stop signalled" "$row.out" || fail "no stop was logged"
  if sed -n '/Stop signalled/,$p' "$row.out" | grep -q "^ *Success"; then
    fail "a success follows the stop"
    cat "$row.out"
  fi
  "$program" -history "$project" > "$row.history" 2>&1
  sed -n 2p "$row.history" | grep -q "	TERMINATED	" || fail "the history does not read the run as stopped: $(cat "$row.history")"
  echo "$row: SIG$1, status $status, ended $took ms after the signal"
}

# Sparse: reading it costs no disc, and takes long enough to be stopped well inside.
truncate -s 8G big.bin || exit 1
for kind in md5 crc; do
  case $kind in
    md5) project $kind.tqp5 "      tkwfilemd5action
      begin
        filename = big.bin
        kwvariable = Sum
      end" ;;
    crc) project $kind.tqp5 "      tkwfilecrcaction
      begin
        filename = big.bin
        kwvariable = Sum
      end" ;;
  esac
  signal=INT
  [ $kind = crc ] && signal=TERM
  # Inside the loop: the runner has read part of the file.
  stop $kind $signal $kind.tqp5 'reading $pid "$sandbox/big.bin"'
  verdict $signal
  grep -q " is [0-9A-F$]" $kind.out && fail "a checksum was logged"
done

# Delete Directory: the first folder is gone, most are left.
for kind in delete clean; do
  tree $kind.tree 200 100 || exit 1
  case $kind in
    delete) project $kind.tqp5 "      tdeletedirectoryaction
      begin
        fileordirectory = $kind.tree
        deletetree = true
      end" ;;
    clean) project $kind.tqp5 "      tcleandirectoryaction
      begin
        directory = $kind.tree
      end" ;;
  esac
  signal=TERM
  [ $kind = clean ] && signal=INT
  stop $kind $signal $kind.tqp5 "[ ! -e $kind.tree/d0000 ]"
  verdict $signal
  left=$(find $kind.tree -type f | wc -l)
  [ "$left" -gt 0 ] || fail "nothing was left of the tree"
  echo "$row: $left of 20000 files left"
done

# held COUNT: a JavaScript event script that, at the match of that count, says so and waits
# until the test lets it go (or the stop ends the script), so the stop lands inside the action.
held() {
  printf '%s\n' "        action.script
        begin
          name = OnFindText
          scriptlanguage = JavaScript
          script = \"if (Count \\=\\= $1) { Action.SendLogMessage('Held at a match'); while (!FileExists('$sandbox/go')) { Action.Sleep(20); } }\"
        end"
}
# The action says it is held; RELEASE lets it go once the runner has seen the stop.
hold='grep -q "Held at a match" $row.out'
release='wait_for "grep -q \"Stop signalled\" \$row.out" $pid; touch go'

# Text Find / Replace held at its second match, its replacement streaming into a file without a
# name: the original stays as it was and no temporary file is left, nor a new file.
awk 'BEGIN { for (i = 0; i < 200000; i++) print "line " i " holds foo and bar" }' > text.txt || exit 1
before=$(md5sum < text.txt)
for kind in replace destination; do
  mode=trOriginalFile
  [ $kind = destination ] && mode=trDestinationFile
  project $kind.tqp5 "      tkwtextfindaction
      begin
        sourcepath = text.txt
        searchstring = foo
        replacementtext = baz
        replacementmode = $mode
        destinationfile = new.txt
$(held 2)
      end"
  signal=INT
  [ $kind = destination ] && signal=TERM
  rm -f go
  stop $kind $signal $kind.tqp5 "$hold && unnamed \$pid" "$release"
  verdict $signal
  [ "$(md5sum < text.txt)" = "$before" ] || fail "the original file changed"
  ls -a | grep -q '\.tmp$' && fail "a temporary file was left: $(ls -a | grep '\.tmp$')"
  [ -e new.txt ] && fail "the destination file was written"
  grep -q "Writing replaced data" $kind.out && fail "the replaced data was written"
done

# The deprecated Text Replace held at a hit: line by line into the file itself (its second hit,
# the replacement open), and by a regular expression into a new file (its first).
for kind in textreplace textreplace-regex; do
  options="        matchregularexpression = false"
  [ $kind = textreplace-regex ] && options="        matchregularexpression = true
        newfilename = new.txt"
  project $kind.tqp5 "      ttextreplaceaction
      begin
        filename = text.txt
        doreplacetext = true
        searchtext = foo
        replacetext = baz
$options
$(held 1)
      end"
  signal=TERM ready="$hold && unnamed \$pid"
  [ $kind = textreplace-regex ] && signal=INT ready=$hold
  rm -f go
  stop $kind $signal $kind.tqp5 "$ready" "$release"
  verdict $signal
  [ "$(md5sum < text.txt)" = "$before" ] || fail "the original file changed"
  [ -e new.txt ] && fail "the new file was written"
  grep -q "replaced in file" $kind.out && fail "the replacement was reported"
done

# Concatenate Files appending to a pipe that the test holds open and reads only once the stop
# was seen: the action is held in its copy, part of its source in the pipe.
truncate -s 64M part.bin && mkfifo joined.fifo || exit 1
exec 3<> joined.fifo
project concat.tqp5 "      tconcataction
      begin
        sourcefile1 = part.bin
        destinationfile = joined.fifo
        destexistsaction = AppendIfExists
      end"
stop concat TERM concat.tqp5 'reading $pid "$sandbox/part.bin"' \
  'wait_for "grep -q \"Stop signalled\" \$row.out" $pid; cat <&3 > /dev/null & drain=$!'
kill $drain 2> /dev/null
wait $drain 2> /dev/null
exec 3<&-
verdict TERM
grep -q "Concatenation completed" concat.out && fail "the concatenation completed"
grep -q "Concatenation stopped" concat.out || fail "the stop was not reported"
exit $failed
