#!/bin/sh
# A lock file whose folder does not exist yet: the runner says so once, naming the path and
# why, keeps trying, and takes the lock and runs the child once the folder is made.
# Usage: lock_missing_folder_test.sh PROGRAM PROJECT SANDBOX
program=$1 project=$2 sandbox=$3
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$project" "$sandbox/lock.tqp5" || exit 1
cd "$sandbox" || exit 1
timeout 60 "$program" lock.tqp5 > run.out 2>&1 &
runner=$!
# The warning comes within the first attempts; wait for it at most 30 s.
tries=0
until grep -q "Cannot open lock file" run.out; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ] || ! kill -0 $runner 2>/dev/null; then
    echo "no warning about the missing folder"; cat run.out; kill $runner 2>/dev/null; exit 1
  fi
  sleep 0.1
done
sleep 0.5
mkdir -p later/sub
wait $runner; status=$?
cat run.out
failed=0
[ "$status" = 0 ] || { echo "the run ended with $status"; failed=1; }
[ "$(grep -c "Cannot open lock file later/sub/build.lock : the folder later/sub does not exist" run.out)" = 1 ] ||
  { echo "expected the warning once, naming the file and its missing folder"; failed=1; }
grep -q "inside the lock" run.out || { echo "the child never ran"; failed=1; }
exit $failed
