#!/bin/sh
# Text Find / Replace and the deprecated Text Replace run by quillon on a large file, each
# beside `sed -i` making the same change to the same file in the same run. The results are
# compared byte for byte before anything is timed; then each tool runs several times on a
# fresh copy, and the script prints the best wall time of each, their ratio (quillon / sed,
# below 1 means quillon is faster), the same for the processor time (user and system, less
# swayed by a busy machine), quillon's peak resident memory against the file's size, and the
# load average beside the figures.
#
#   bench/text_rewrite_vs_sed.sh [quillon] [megabytes] [runs]
#
# quillon defaults to the release build's runner (build/release/apps/quillon), the file to
# 100 MB, the runs to 5.
set -eu
. "$(dirname "$(readlink -f "$0")")/bench_project.sh"

quillon=$(realpath "${1:-build/release/apps/quillon}")
megabytes=${2:-100}
runs=${3:-5}
[ -x "$quillon" ] || { echo "no runner at $quillon" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed for the peak memory" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-text-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
keep_runner_folders "$work"

# Lines of a build log, one "version" in each (about 56 bytes a line).
lines=$((megabytes * 1000000 / 56))
awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++)
  printf "line %08d of the build log: version=1.%d.%d status=ok\n", i, i % 10, i % 100 }' > "$work/source.txt"
size=$(stat -c %s "$work/source.txt")


write_project "$work/find.tqp5" "      tkwtextfindaction
      begin
        casesensitive = true
        replacementmode = trOriginalFile
        replacementtext = release
        searchstring = version
        sourcepath = work.txt
      end"
write_project "$work/replace.tqp5" "      ttextreplaceaction
      begin
        doreplacetext = true
        filename = work.txt
        replacetext = release
        searchtext = version
      end"

cd "$work"
now() { date +%s%N; }

# Runs a command on a fresh copy of the source in work.txt; sets took (ns), cpu (user and
# system, ms) and peak (KiB).
timed() {
  cp source.txt work.txt
  sync work.txt 2>/dev/null || true
  start=$(now)
  /usr/bin/time -f "%M %U %S" -o rss.txt "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  took=$(( $(now) - start ))
  peak=$(tail -n 1 rss.txt | cut -d' ' -f1)
  cpu=$(tail -n 1 rss.txt | awk '{ printf "%d", ($2 + $3) * 1000 }')
}

check() {
  timed "$quillon" "$1"
  mv work.txt quillon.txt
  timed sed -i 's/version/release/g' work.txt
  cmp -s quillon.txt work.txt || { echo "$1: quillon's result differs from sed's" >&2; exit 1; }
  grep -q release work.txt || { echo "$1: nothing was replaced" >&2; exit 1; }
}

measure() {
  label=$1
  project=$2
  check "$project"
  best_q=0; best_s=0; peak_q=0; cpu_q=0; cpu_s=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    timed "$quillon" "$project"
    if [ "$best_q" -eq 0 ] || [ "$took" -lt "$best_q" ]; then best_q=$took; fi
    if [ "$peak" -gt "$peak_q" ]; then peak_q=$peak; fi
    if [ "$cpu_q" -eq 0 ] || [ "$cpu" -lt "$cpu_q" ]; then cpu_q=$cpu; fi
    timed sed -i 's/version/release/g' work.txt
    if [ "$best_s" -eq 0 ] || [ "$took" -lt "$best_s" ]; then best_s=$took; fi
    if [ "$cpu_s" -eq 0 ] || [ "$cpu" -lt "$cpu_s" ]; then cpu_s=$cpu; fi
    i=$((i + 1))
  done
  awk -v label="$label" -v q="$best_q" -v s="$best_s" -v cq="$cpu_q" -v cs="$cpu_s" -v p="$peak_q" -v size="$size" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "%-26s quillon %.3f s  sed -i %.3f s  ratio %.2f  (processor %.2f s / %.2f s, ratio %.2f)  peak %.0f MiB (%.2f x the file)  load %s\n",
             label, q / 1e9, s / 1e9, q / s, cq / 1000, cs / 1000, (cs > 0 ? cq / cs : 0), p / 1024, p * 1024 / size, load }'
}

printf "file: %.1f MB, best of %d runs each\n" "$(echo "$size" | awk '{ print $1 / 1e6 }')" "$runs"
measure "Text Find / Replace" find.tqp5
measure "Text Replace (Deprecated)" replace.tqp5
