#!/bin/sh
# Two runners at once, each writing COUNT keys of its own into one ini file (Write Ini File),
# saving COUNT sections of its own into another (Save Variables to INI) and erasing COUNT
# sections of its own from a third: every key and section written is there afterwards, and
# every section erased stays erased.
# Usage: ini_writers_test.sh PROGRAM PROJECT SANDBOX COUNT
program=$1 project=$2 sandbox=$3 count=$4
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$project" "$sandbox/a.tqp5" && cp "$project" "$sandbox/b.tqp5" || exit 1
cd "$sandbox" || exit 1
# The file the runners erase from: a section to keep, then the sections of each runner.
{
  printf '[Kept]\nk=v\n'
  for who in a b; do
    i=1
    while [ "$i" -le "$count" ]; do
      printf '[%s_%d]\nx=%d\n' "$who" "$i" "$i"
      i=$((i + 1))
    done
  done
} > erased.ini
"$program" -var:Who=a -var:Count="$count" a.tqp5 > a.out 2>&1 &
first=$!
"$program" -var:Who=b -var:Count="$count" b.tqp5 > b.out 2>&1 &
second=$!
wait $first; status1=$?
wait $second; status2=$?
failed=0
[ "$status1" = 0 ] && [ "$status2" = 0 ] || { echo "runs ended with $status1 and $status2"; tail -n 20 a.out b.out; failed=1; }
expected=$((2 * count))
keys=$(grep -c '^[ab]_[0-9]*=' keys.ini)
sections=$(grep -c '^\[[ab]_[0-9]*\]' sections.ini)
left=$(grep -c '^\[' erased.ini)
[ "$keys" = "$expected" ] || { echo "keys.ini holds $keys of the $expected keys written"; failed=1; }
[ "$sections" = "$expected" ] || { echo "sections.ini holds $sections of the $expected sections saved"; failed=1; }
[ "$left" = 1 ] || { echo "erased.ini holds $((left - 1)) sections erased, or lost the one kept"; failed=1; }
grep -q '^k=v' erased.ini || { echo "erased.ini lost the section kept"; failed=1; }
[ "$failed" = 0 ] && echo "all $expected keys and sections kept, all erased"
exit $failed
