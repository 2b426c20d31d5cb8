#!/bin/sh
# Copy File(s) and Create ISO Image killed with SIGKILL part-way through writing, at a point the
# test chooses (the tracer kills the runner at a given call that moves the data, so no timing is
# involved), three times over: the target folder holds no part of the file under its name and no
# temporary file, however often it happens; a later run that keeps existing files makes the
# whole copy; a target that was there before the kills is left as it was.
# Usage: killed_writes_test.sh PROGRAM SANDBOX
program=$(readlink -f "$1") sandbox=$2 here=$(cd "$(dirname "$0")" && pwd)
command -v strace > /dev/null || { echo "strace is not installed: skipped"; exit 77; }
rm -rf "$sandbox" && mkdir -p "$sandbox/src" "$sandbox/new" "$sandbox/old" "$sandbox/iso" || exit 1
. "$here/sandbox_folders.sh"
. "$here/project_text.sh"
cd "$sandbox" || exit 1
failed=0

head -c 4194304 /dev/urandom > src/big.bin && printf 'old' > old/big.bin || exit 1

# project FILE ACTION-LINES
project() { write_project "$1" "$2"; }
copy() {
  project "$1" "      tcopyfilesaction
      begin
        filespec = src/big.bin
        target = $2
        targetisdir = true
        overwrite = $3
      end"
}
copy new.tqp5 new false
copy old.tqp5 old true
cat > iso.tqp5 <<'END'
project
begin
  target
  begin
    name = Default
    rootaction
    begin
      tkwcdcreateisoaction
      begin
        fileliststr = "\"FILE\",\"\",\"src/big.bin\",\"\",\"NO\",\"\\\",\"NO\"" +
                      ""
        isofile = iso/out.iso
        maximagesize = 640
        volumelabel = TEST
      end
    end
  end
end
END

# killed NAME PROJECT SYSCALL WHEN: the run is killed at the WHEN-th call of SYSCALL.
killed() {
  ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace="$3" -e inject="$3:signal=SIGKILL:when=$4" timeout 120 "$program" "$2" \
    > "$1.out" 2>&1
  status=$?
  [ "$status" = 137 ] || { echo "$1: the run was not killed (status $status)"; cat "$1.out"; failed=1; }
}

# holds NAME FOLDER LISTING: the folder holds exactly these names.
holds() {
  listing=$(ls -A "$2" | tr '\n' ' ')
  [ "$listing" = "$3" ] || { echo "$1: $2 holds \"$listing\", expected \"$3\""; failed=1; }
}

for run in 1 2 3; do
  # After the first of four chunks of a mebibyte.
  killed "new_$run" new.tqp5 copy_file_range 2
  holds "new target, kill $run" new ""
  killed "old_$run" old.tqp5 copy_file_range 2
  holds "target there before, kill $run" old "big.bin "
  [ "$(cat old/big.bin)" = old ] || { echo "kill $run: the target there before changed"; failed=1; }
  # The image is whole before it is put on the disk: killed there, it still has no name.
  killed "iso_$run" iso.tqp5 fsync 1
  holds "disc image, kill $run" iso ""
done

timeout 120 "$program" new.tqp5 > later.out 2>&1 || { echo "the later run failed"; cat later.out; failed=1; }
cmp -s src/big.bin new/big.bin || { echo "the later run did not make the whole copy"; cat later.out; failed=1; }
exit $failed
