#!/bin/bash
# The runner's HTML export of a run against its XML export of the same run, measured side by
# side in one run, as the HTML export's time and peak memory over the XML export's: a run of
# SIZES Set Variable steps (10,000, 100,000 and 1,000,000 by default) whose actions carry
# random identifiers, as projects do, written once, then exported with -run:1. The two exports
# alternate, so a change of the machine's load falls on both; a figure is the median of ROUNDS
# runs (half as many, rounded up, above 10,000 steps), with the load average beside it. Each
# export is checked to be written. As a project of many steps is itself large, the memory of
# reading the run's history (the project loaded, its log opened) is printed too, and what each
# export takes above it. Use a release build. The work goes to a new folder in
# QUILLON_BENCH_DIR, or in TMPDIR (or /tmp), removed at the end.
# Usage: bench/export_ratios.sh QUILLON [ROUNDS] [SIZES]
set -eu
quillon=$(realpath "$1")
rounds=${2:-3}
sizes=${3:-10000 100000 1000000}
here=$(dirname "$(realpath "$0")")
# shellcheck source=bench_project.sh
. "$here/bench_project.sh"
enter_work_folder exports

steps() { random_steps "$1" "steps$1.tqp5"; }

# export N FILE: one export of the run of N steps, as "WALL CPU PEAK-KIB"; fails unless written.
export_once() {
  rm -f "$2"
  /usr/bin/time -o time.out -f "%e %U %S %M" "$quillon" "-export:$2" -run:1 "steps$1.tqp5" > out 2>&1 || {
    echo "export to $2 failed:" >&2
    cat out >&2
    exit 1
  }
  [ -s "$2" ] || { echo "no $2 written" >&2; exit 1; }
  awk '{ print $1, $2 + $3, $4 }' time.out
}

# loaded N: the peak memory in KiB of reading the history of the run of N steps, that is of
# loading the project and opening its log without exporting: a project of N steps is itself
# large, and the export's own memory is what lies above this.
loaded() {
  /usr/bin/time -o time.out -f "%M" "$quillon" -history "steps$1.tqp5" > out 2>&1 || {
    echo "reading the history of $1 steps failed:" >&2
    cat out >&2
    exit 1
  }
  cat time.out
}

# median FILE COLUMN
median() { awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

echo "$($quillon -version 2>&1 | head -1), median of alternating runs"
for n in $sizes; do
  steps "$n"
  rm -f ./*.log5* ./*.tq5lck
  "$quillon" "steps$n.tqp5" > /dev/null 2>&1 || { echo "the run of $n steps failed" >&2; exit 1; }
  r=$rounds
  [ "$n" -le 10000 ] || r=$(((rounds + 1) / 2))
  : > xml
  : > html
  : > base
  for ((i = 0; i < r; i++)); do
    export_once "$n" run.xml >> xml
    export_once "$n" run.html >> html
    loaded "$n" >> base
  done
  awk -v n="$n" -v xw="$(median xml 1)" -v xc="$(median xml 2)" -v xm="$(median xml 3)" \
      -v hw="$(median html 1)" -v hc="$(median html 2)" -v hm="$(median html 3)" -v b="$(median base 1)" \
      -v l="$(load)" 'BEGIN {
    printf "%d steps: HTML %.2f s (CPU %.2f s), %.1f MiB; XML %.2f s (CPU %.2f s), %.1f MiB; time %.2f (CPU %.2f) of the XML export, memory %.2f (load %s)\n",
      n, hw, hc, hm / 1024, xw, xc, xm / 1024, hw / xw, (xc > 0 ? hc / xc : 0), hm / xm, l
    printf "%d steps: the project loaded with its log, nothing exported, %.1f MiB; above that, HTML %.1f MiB, XML %.1f MiB\n",
      n, b / 1024, (hm - b) / 1024, (xm - b) / 1024 }'
done
