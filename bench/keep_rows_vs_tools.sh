#!/bin/bash
# Five jobs run through quillon end to end, each beside the tool a user would take instead, in
# the same run on the same machine, as quillon's time over the peer's (below 1: quillon is faster):
#   - Write Ini File, INI_VALUES actions (1000) each writing one value into one .ini file, against
#     Python's configparser setting the values one by one, writing the file and syncing it
#     (os.fsync) after each;
#   - Calculate File MD5 of a file of BIG_MB MiB (1024) against md5sum;
#   - Calculate File CRC32 of the same file against zlib.crc32 in Python over 1 MiB reads (no
#     crc32 tool comes with the system);
#   - Create ISO Image of a tree of ISO_FILES files (3000, in folders of 100) holding ISO_MB MiB
#     (300) against "xorriso -as mkisofs -R -J" of the same tree (quillon syncs its image to the
#     disc before giving it its name and xorriso does not: the wall time counts that wait);
#   - a File Iterator over ITERATED_FILES empty files (100000, in folders of 100) setting a
#     variable to each file's name, against a bash loop over find assigning and echoing it.
# Each output is checked before any time counts: the checksums equal the peers', the ini files
# hold every value, the images list the same files and quillon's holds the tree's bytes, both
# loops name every file once. A figure is the median of ROUNDS timed runs, the peer and quillon
# taking turns, wall and CPU (user and system, children included; steadier where other work
# loads the machine), with the load average beside each and each round's times below. The big
# file is read from the page cache by both. quillon runs with its run log on, a new log each run.
# Use a release build and a folder on a disc with room for about 2 GB at the default sizes;
# PYTHON names the interpreter.
# Usage: bench/keep_rows_vs_tools.sh QUILLON [WORKDIR] [ROUNDS]   (ROUNDS is 5 by default)
set -u
. "$(dirname "$(readlink -f "$0")")/bench_project.sh"
quillon=$(readlink -f "${1:?usage: $0 QUILLON [WORKDIR] [ROUNDS]}")
work=${2:-${TMPDIR:-/tmp}/quillon-keep-bench}
rounds=${3:-5}
ini_values=${INI_VALUES:-1000}
big_mb=${BIG_MB:-1024}
iso_files=${ISO_FILES:-3000}
iso_mb=${ISO_MB:-300}
iterated=${ITERATED_FILES:-100000}

fail() { echo "FAILED: $*" >&2; exit 1; }

[ -x "$quillon" ] || fail "no runner at $quillon"
# The interpreter itself, not a shim in front of it, so its start-up is what a user pays.
python=${PYTHON:-$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null)}
[ -x "$python" ] || fail "no Python interpreter (set PYTHON)"
for tool in md5sum xorriso osirrox find; do
  command -v "$tool" > /dev/null || fail "$tool is not installed"
done

rm -rf "$work" && mkdir -p "$work/sandbox" || exit 1
cd "$work" || exit 1
keep_runner_folders "$work" || exit 1

# variables NAME...: the lines declaring each as a project variable.
variables() {
  local name
  for name in "$@"; do
    printf '  variable\n  begin\n    name = %s\n  end\n' "$name"
  done
}

# ini_actions N: N Write Ini File actions, the i-th writing "value i" as k<i> into section build.
ini_actions() {
  awk -v n="$1" 'BEGIN {
    for (i = 1; i <= n; i++) {
      print "      twriteinifileaction\n      begin\n        inifile = stage/settings.ini"
      printf "        section = build\n        valuename = k%d\n        newvalue = \"value %d\"\n", i, i
      print "        allowcreate = true\n      end"
    }
  }'
}

# checksum_action TYPE: the action working out big.bin's checksum into Sum.
checksum_action() {
  printf '      %s\n      begin\n        filename = big.bin\n        kwvariable = Sum\n      end' "$1"
}

echo "making the files..."
mkdir -p stage || exit 1
head -c $((big_mb * 1048576)) /dev/urandom > big.bin || fail "making big.bin"
# The image's tree: random bytes cut into files of one size, 100 to a folder.
iso_file_bytes=$((iso_mb * 1048576 / iso_files))
made=0
while [ $made -lt "$iso_files" ]; do
  in_folder=$((iso_files - made < 100 ? iso_files - made : 100))
  folder=tree/dir$((made / 100))
  mkdir -p "$folder" || exit 1
  head -c $((in_folder * iso_file_bytes)) /dev/urandom |
    split -b "$iso_file_bytes" -d -a 3 --additional-suffix=.bin - "$folder/part" ||
    fail "making the image's tree"
  made=$((made + in_folder))
done
# The iterator's tree: empty files, 100 to a folder.
awk -v n="$iterated" 'BEGIN { for (i = 0; i < n; i++) printf "files/dir%d/file%d.txt\n", int(i / 100), i }' |
  sed 's#/[^/]*$##' | uniq | xargs mkdir -p || fail "making the iterator's folders"
awk -v n="$iterated" 'BEGIN { for (i = 0; i < n; i++) printf "files/dir%d/file%d.txt\n", int(i / 100), i }' |
  xargs touch || fail "making the iterator's files"

write_project ini.tqp5 "$(ini_actions "$ini_values")"
write_project md5.tqp5 "$(checksum_action tkwfilemd5action)" "$(variables Sum)"
write_project crc.tqp5 "$(checksum_action tkwfilecrcaction)" "$(variables Sum)"
write_project iso.tqp5 "      tkwcdcreateisoaction
      begin
        fileliststr = \"\\\"FOLDER\\\",\\\"\\\",\\\"tree\\\",\\\"*\\\",\\\"YES\\\",\\\"\\\\\\\",\\\"NO\\\"\"
        isofile = own.iso
        volumelabel = TREE
      end"
write_project iterate.tqp5 "      tfileiterator
      begin
        filespec = \"files/*\"
        recurse = true
        includedattributes = FilesOnly
        kwvariable = File
        action.variable.set
        begin
          variablename = Last
          newvalue = \"%File%\"
        end
      end" "$(variables File Last)"
for project in *.tqp5; do
  "$quillon" -validate "$project" > run.out 2>&1 || { cat run.out >&2; fail "$project does not validate"; }
done

# The peers. The ini writer keeps the values in memory, as a script would, and rewrites and
# syncs the file after each one; each action reads the file afresh, so the peer does less.
cat > ini_peer.py <<'END'
import configparser, os, sys
path, count = sys.argv[1], int(sys.argv[2])
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.add_section("build")
for i in range(1, count + 1):
    ini.set("build", f"k{i}", f"value {i}")
    with open(path, "w") as out:
        ini.write(out, space_around_delimiters=False)
        out.flush()
        os.fsync(out.fileno())
END
# ini_check.py FILE COUNT: the file's section build holds k1..kCOUNT as "value i" and no more.
cat > ini_check.py <<'END'
import configparser, sys
path, count = sys.argv[1], int(sys.argv[2])
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
if not ini.read(path):
    sys.exit(f"{path}: not written")
found = dict(ini["build"]) if ini.has_section("build") else {}
wanted = {f"k{i}": f"value {i}" for i in range(1, count + 1)}
if found != wanted or ini.sections() != ["build"]:
    missing = sorted(set(wanted.items()) - set(found.items()))[:3]
    sys.exit(f"{path}: {len(found)} values, expected {count}; first missing or wrong: {missing}")
END
cat > crc_peer.py <<'END'
import sys, zlib
crc = 0
with open(sys.argv[1], "rb", buffering=0) as f:
    while chunk := f.read(1 << 20):
        crc = zlib.crc32(chunk, crc)
print("%08X" % crc)
END
cat > loop.sh <<'END'
find files -type f | while IFS= read -r file; do
  last=$file
  echo "Set Variable Last to [ $last ]"
  echo "  Information: Variable Last set to: $last"
done
END

peer_ini() { "$python" ini_peer.py stage/settings.ini "$ini_values"; }
peer_md5() { md5sum big.bin; }
peer_crc() { "$python" crc_peer.py big.bin; }
peer_iso() { xorriso -as mkisofs -R -J -V TREE -o peer.iso tree; }
peer_loop() { bash loop.sh; }

# What one run leaves is gone, and what waits for the disc written, before the clock starts.
settle() { rm -f stage/settings.ini own.iso peer.iso ./*.log5* ./*.tq5lck; sync; }

# timed COMMAND...: "WALL CPU" seconds of one run, output discarded; a failed run stops the script.
timed() {
  local TIMEFORMAT='%3R %3U %3S' line
  { time "$@" > run.out 2>&1; } 2> time.txt || { cat run.out >&2; fail "$*"; }
  read -r line < time.txt
  echo "$line" | awk '{ print $1, $2 + $3 }'
}

# median TIMES FIELD: the median of one field (1 wall, 2 CPU) of the rounds' "WALL CPU" lines.
median() {
  printf '%s\n' "$1" | sed '/^$/d' | cut -d' ' -f"$2" | sort -g |
    awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# compare JOB PEER-NAME PEER-FUNCTION PROJECT: ROUNDS turns of the peer and quillon, then the
# medians and their ratios.
compare() {
  local job=$1 peer=$2 run_peer=$3 project=$4 peer_times="" own_times="" r took
  for ((r = 0; r < rounds; r++)); do
    settle
    took=$(timed "$run_peer") || exit 1
    peer_times+="$took"$'\n'
    settle
    took=$(timed "$quillon" "$project") || exit 1
    own_times+="$took"$'\n'
  done
  local own peer_wall own_cpu peer_cpu
  own=$(median "$own_times" 1) peer_wall=$(median "$peer_times" 1)
  own_cpu=$(median "$own_times" 2) peer_cpu=$(median "$peer_times" 2)
  printf '%-20s wall: quillon %7.3f s, %-12s %7.3f s, ratio %s | cpu: %7.3f s, %7.3f s, ratio %s | load %s\n' \
    "$job" "$own" "$peer" "$peer_wall" "$(ratio "$own" "$peer_wall")" "$own_cpu" "$peer_cpu" \
    "$(ratio "$own_cpu" "$peer_cpu")" "$(cut -d' ' -f1 /proc/loadavg)"
  echo "  rounds wall/cpu: quillon $(printf '%s' "$own_times" | tr ' \n' '/ ')" \
       " $peer $(printf '%s' "$peer_times" | tr ' \n' '/ ')"
}

# run_once COMMAND...: one untimed run whose output stays in run.out for the checks.
run_once() { settle; "$@" > run.out 2>&1 || { cat run.out >&2; fail "$*"; }; }

echo "checking the outputs..."
run_once peer_ini
"$python" ini_check.py stage/settings.ini "$ini_values" || fail "configparser's ini file"
run_once "$quillon" ini.tqp5
"$python" ini_check.py stage/settings.ini "$ini_values" || fail "Write Ini File's ini file"

run_once peer_md5
md5=$(cut -d' ' -f1 run.out | tr a-f A-F)
run_once "$quillon" md5.tqp5
grep -q "MD5 for big.bin is $md5\$" run.out ||
  { cat run.out >&2; fail "Calculate File MD5 differs from md5sum ($md5)"; }

run_once peer_crc
crc=$(cat run.out)
run_once "$quillon" crc.tqp5
grep -q "CRC32 for big.bin is \\\$$crc\$" run.out ||
  { cat run.out >&2; fail "Calculate File CRC32 differs from zlib.crc32 ($crc)"; }

# listing ISO: the image's files, one path a line, sorted.
listing() { xorriso -indev "$1" -find / -type f 2>/dev/null | tr -d "'" | sort; }
run_once peer_iso
listing peer.iso > peer.list
run_once "$quillon" iso.tqp5
listing own.iso > own.list
[ "$(wc -l < own.list)" = "$iso_files" ] || fail "own.iso lists $(wc -l < own.list) files, not $iso_files"
cmp -s peer.list own.list || { diff peer.list own.list | head >&2; fail "the images list different files"; }
rm -rf extracted
osirrox -indev own.iso -extract / extracted > run.out 2>&1 ||
  { cat run.out >&2; fail "reading own.iso back"; }
diff -r tree extracted > /dev/null || fail "own.iso does not hold the tree's bytes"
chmod -R u+w extracted && rm -rf extracted

# names FILE: the names a loop's output set Last to, sorted, against every file's.
find files -type f | sort > files.list
names() { sed -n 's/^  Information: Variable Last set to: //p' "$1" | sort; }
run_once peer_loop
names run.out | cmp -s - files.list || fail "the bash loop did not name every file once"
run_once "$quillon" iterate.tqp5
names run.out | cmp -s - files.list || fail "the File Iterator did not name every file once"

echo "$("$quillon" -version 2>&1 | head -1), $rounds rounds each, median"
echo "$ini_values ini values; a file of $big_mb MiB; an image of $iso_files files, $iso_mb MiB;" \
     "$iterated files iterated"
compare "Write Ini File" configparser peer_ini ini.tqp5
compare "Calculate File MD5" md5sum peer_md5 md5.tqp5
compare "Calculate File CRC32" zlib.crc32 peer_crc crc.tqp5
compare "Create ISO Image" xorriso peer_iso iso.tqp5
compare "File Iterator" "bash loop" peer_loop iterate.tqp5
settle
cd / && rm -rf "$work"
