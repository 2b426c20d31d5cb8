#!/bin/sh
# A stop (SIGTERM or SIGINT) sent while the runner starts and reads the machine's registry store,
# before any action runs: the store is a pipe fed without end by a writer, so a runner that did
# not ask for the stop while it reads would never end. Each row waits until the writer's first
# block went into the pipe (the runner is then reading it), signals, and requires the stop's
# status and result within a generous bound, with nothing of the project run.
# Usage: stop_while_loading_test.sh PROGRAM SANDBOX [LIMIT-SECONDS]
program=$(readlink -f "$1") sandbox=$2 limit=${3:-60}
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
sandbox=$(readlink -f "$sandbox")
. "$(dirname "$0")/sandbox_folders.sh"
cd "$sandbox" || exit 1
failed=0
fail() { echo "$row: $*"; failed=1; }

cat > project.tqp5 << 'END'
project
begin
  target
  begin
    name = Default
    rootaction
    begin
      action.variable.set
      begin
        variablename = Ran
        newvalue = yes
      end
    end
  end
end
END

# writer STARTED: a valid store without end into the pipe, a block at a time; STARTED is made
# once the first block is in the pipe, which the writer could open only once a reader had.
writer() {
  awk -v started="$1" 'BEGIN {
    print "QUILLON-REGISTRY 2"
    print "key 1 \"Software\""
    for (i = 0; ; i++) {
      printf "value \"v%d\" sz \"x\"\n", i
      if (i % 1000 == 999) {
        fflush()
        if (i == 999) system("touch " started)
        system("sleep 0.01")
      }
    }
  }' > "$QUILLON_MACHINE_REGISTRY_DIR/HKEY_LOCAL_MACHINE.store"
}

mkdir -p "$QUILLON_MACHINE_REGISTRY_DIR" || exit 1
for signal in TERM INT; do
  row=SIG$signal
  store="$QUILLON_MACHINE_REGISTRY_DIR/HKEY_LOCAL_MACHINE.store"
  rm -f "$store" started && mkfifo "$store" || exit 1
  writer "$sandbox/started" 2> /dev/null &
  writer_pid=$!
  "$program" project.tqp5 > $signal.out 2>&1 &
  pid=$!
  until [ -e started ]; do
    kill -0 $pid 2> /dev/null || break
    sleep 0.05
  done
  start=$(date +%s%N)
  kill -$signal $pid
  # Bounded: without the stop the runner would read the pipe for ever.
  if ! timeout "$limit" tail --pid=$pid -s 0.05 -f /dev/null; then
    fail "still running $limit s after the signal"
    kill -9 $pid
  fi
  wait $pid
  status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  kill $writer_pid 2> /dev/null
  wait $writer_pid
  expected=143
  [ $signal = INT ] && expected=130
  [ "$status" = $expected ] || fail "exit status $status, expected $expected"
  tail -n 1 $signal.out | grep -qx "Run result: TERMINATED" || fail "the run did not end TERMINATED"
  grep -q "Ran\|Starting" $signal.out && fail "the project ran"
  [ $failed = 0 ] || cat $signal.out
  echo "$row: status $status, ended $took ms after the signal"
done
# The log holds no run: neither was stopped half-way through.
row=history
rm -f "$QUILLON_MACHINE_REGISTRY_DIR/HKEY_LOCAL_MACHINE.store"
"$program" -history project.tqp5 > history.out 2>&1
[ "$(wc -l < history.out)" -le 1 ] || fail "the log holds a run: $(cat history.out)"
exit $failed
