#!/bin/bash
# The runner against bash, measured side by side in one run, as quillon's time over the peer's
# (below 1: quillon is faster):
#   - 10,000 Set Variable steps with the run log on, against bash printing the same lines;
#   - the time a step takes in 100,000 steps against 10,000, log on and log off;
#   - "-version" and a one-step project (log on, a new log each time, then the log kept from
#     run to run) against "bash -c true".
# Each output is checked before it is timed. A figure is the median of ROUNDS timed runs; the
# load average is printed beside each. Also printed: the bytes the 100,000-step run wrote to the
# storage and the size of the log it left. Use a release build.
# Usage: bench/runner_ratios.sh QUILLON [ROUNDS]   (ROUNDS is 5 by default)
set -eu
quillon=$(realpath "$1")
rounds=${2:-5}
# The log's file system, not a memory one: the log's syncs and writes are part of the cost.
work=$(mktemp -d "${QUILLON_BENCH_DIR:-$(dirname "$quillon")}/ratios.XXXXXX")
trap 'rm -rf "$work"' EXIT

# steps N: a project of N Set Variable steps, step i setting v<i> to "%base%/part<i>.o", as
# steps<N>.tqp5, and steps<N>.sh printing what the runner prints for each step.
steps() {
  awk -v n="$1" 'BEGIN {
    print "project\nbegin\n  projectid = {0C0FFEE0-0000-4000-8000-000000000000}"
    print "  target\n  begin\n    name = Default\n    targetid = {0C0FFEE1-0000-4000-8000-000000000000}"
    print "    rootaction\n    begin"
    for (i = 1; i <= n; i++) {
      print "      action.variable.set\n      begin"
      printf "        id = {%08X-0000-4000-8000-%012X}\n", i, i
      printf "        newvalue = \"%%base%%/part%d.o\"\n        variablename = v%d\n      end\n", i, i
    }
    print "    end\n  end"
    print "  variable\n  begin\n    defaultvalue = build\n    name = base\n    variablescope = vtProject\n    variabletype = btString\n  end"
    for (i = 1; i <= n; i++)
      printf "  variable\n  begin\n    name = v%d\n    variablescope = vtProject\n    variabletype = btString\n  end\n", i
    print "end"
  }' > "$work/steps$1.tqp5"
  awk -v n="$1" 'BEGIN {
    print "base=build"
    for (i = 1; i <= n; i++) {
      printf "v%d=\"$base/part%d.o\"\n", i, i
      printf "echo \"Set Variable v%d to [ $v%d ]\"\n", i, i
      printf "echo \"  Information: Variable v%d set to: $v%d\"\n", i, i
      print "echo \"  Success: Success\""
    }
  }' > "$work/steps$1.sh"
}

load() { cut -d' ' -f1 /proc/loadavg; }

# median COMMAND...: the median wall time and the median CPU time (user and system, the
# command's children included) in seconds of ROUNDS runs, as "WALL CPU", output discarded. The
# project's log is removed before each run, so each makes a new one, unless keep_log is 1.
# Where other work loads the machine, the CPU times are the steadier figures.
keep_log=0
median() {
  local walls=() cpus=() line TIMEFORMAT='%3R %3U %3S'
  for ((r = 0; r < rounds; r++)); do
    [ "$keep_log" = 1 ] || rm -f "$work"/*.log5* "$work"/*.tq5lck
    { time "$@" > /dev/null 2>&1; } 2> "$work/time" || true
    read -r line < "$work/time"
    walls+=("$(echo "$line" | awk '{ print $1 }')")
    cpus+=("$(echo "$line" | awk '{ print $2 + $3 }')")
  done
  echo "$(printf '%s\n' "${walls[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')" \
       "$(printf '%s\n' "${cpus[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')"
}

# ratio "WALL CPU" "WALL CPU" [SCALE]: quillon's times over the peer's (the peer's times SCALE
# times over), wall and CPU.
ratio() {
  awk -v a="$1" -v b="$2" -v k="${3:-1}" 'BEGIN { split(a, x, " "); split(b, y, " ")
    printf "%.2f (CPU %.2f)", x[1] / (y[1] * k), (y[2] > 0 ? x[2] / (y[2] * k) : 0) }'
}
s() { awk -v a="$1" 'BEGIN { split(a, x, " "); printf "%.3f s (CPU %.3f s)", x[1], x[2] }'; }
ms() { awk -v a="$1" 'BEGIN { split(a, x, " "); printf "%.1f ms (CPU %.1f ms)", x[1] * 1000, x[2] * 1000 }'; }

# check EXPECTED-LINES COMMAND...: the command ends with 0 and prints the lines given.
check() {
  local expected=$1
  shift
  rm -f "$work"/*.log5* "$work"/*.tq5lck
  if ! "$@" > "$work/out" 2>&1; then
    echo "failed: $*" >&2
    cat "$work/out" >&2
    exit 1
  fi
  for line in $expected; do
    grep -q -- "$line" "$work/out" || { echo "no \"$line\" in the output of $*" >&2; exit 1; }
  done
}

cd "$work"
steps 1
steps 10000
steps 100000

echo "$($quillon -version 2>&1 | head -1), $rounds rounds each, median"
check "Set.Variable.v10000 part10000.o" "$quillon" steps10000.tqp5
check "Set.Variable.v10000 part10000.o" bash steps10000.sh
check "v1" "$quillon" steps1.tqp5
check "Success" "$quillon" -log: steps100000.tqp5

q=$(median "$quillon" steps10000.tqp5)
b=$(median bash steps10000.sh)
echo "10,000 steps, log on: quillon $(s "$q"), bash $(s "$b"): $(ratio "$q" "$b") (load $(load))"

q10=$(median "$quillon" steps10000.tqp5)
q100=$(rounds=$(((rounds + 1) / 2)) median "$quillon" steps100000.tqp5)
echo "100,000 steps against 10,000, per step, log on: $(s "$q100"), $(s "$q10"): $(ratio "$q100" "$q10" 10) (load $(load))"
q10=$(median "$quillon" -log: steps10000.tqp5)
q100=$(rounds=$(((rounds + 1) / 2)) median "$quillon" -log: steps100000.tqp5)
echo "100,000 steps against 10,000, per step, log off: $(s "$q100"), $(s "$q10"): $(ratio "$q100" "$q10" 10) (load $(load))"

# The bytes a child wrote are added to its parent's count once it is waited for.
rm -f "$work"/*.log5* "$work"/*.tq5lck
written=$(bash -c 'before=$(awk "/^write_bytes/ { print \$2 }" /proc/$$/io)
  "$1" steps100000.tqp5 > /dev/null 2>&1
  after=$(awk "/^write_bytes/ { print \$2 }" /proc/$$/io)
  echo $((after - before))' bash "$quillon")
echo "100,000 steps, log on: $((written / 1048576)) MiB written to the storage, the log $(($(stat -c %s steps100000.log5) / 1048576)) MiB"

rounds=$((rounds * 4))
p=$(median bash -c true)
q=$(median "$quillon" -version)
echo "-version: $(ms "$q"), bash -c true $(ms "$p"): $(ratio "$q" "$p") (load $(load))"
q=$(median "$quillon" steps1.tqp5)
echo "one-step project, new log: $(ms "$q"): $(ratio "$q" "$p") (load $(load))"
keep_log=1
q=$(median "$quillon" steps1.tqp5)
echo "one-step project, its log kept: $(ms "$q"): $(ratio "$q" "$p") (load $(load))"
