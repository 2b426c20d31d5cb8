#!/bin/sh
# Copy File(s) and FileSet Copy beside cp -r, and Delete Directory of a hard-linked tree beside
# rm -rf, each run through quillon end to end in the same run as its peer, outputs checked
# before any time counts. Prints each job's best wall-clock and CPU time of ROUNDS and the
# ratios quillon / peer (below 1: quillon is faster), with the load average. Use an optimised build and a folder on
# a disc with room for twice the tree (about 2.2 GB at the default sizes).
# Usage: copy_delete_vs_coreutils.sh QUILLON [WORKDIR] [ROUNDS]
# Sizes: SMALL_FILES (20000, in folders of 100), BIG_FILES (20) of BIG_MB (50), DELETE_FILES
# (100000, in folders of 100).
set -u
. "$(dirname "$(readlink -f "$0")")/bench_project.sh"
quillon=$(readlink -f "${1:?usage: $0 QUILLON [WORKDIR] [ROUNDS]}")
work=${2:-${TMPDIR:-/tmp}/quillon-copy-bench}
rounds=${3:-3}
small=${SMALL_FILES:-20000}
big=${BIG_FILES:-20}
big_mb=${BIG_MB:-50}
delete_files=${DELETE_FILES:-100000}

rm -rf "$work" && mkdir -p "$work/sandbox" || exit 1
cd "$work" || exit 1
keep_runner_folders "$work" || exit 1

fail() { echo "FAILED: $*" >&2; exit 1; }

# files of 100 to 450 bytes, 100 to a folder, below $1.
make_small_tree() {
  awk -v root="$1" -v count="$2" 'BEGIN {
    for (i = 0; i < count; i++) {
      if (i % 100 == 0) { folder = root "/dir" int(i / 100); system("mkdir -p " folder) }
      name = folder "/file" i ".txt"
      text = sprintf("%0" (100 + (i % 8) * 50) "d", i)
      printf "%s", text > name
      close(name)
    }
  }'
}

echo "building the trees..."
make_small_tree src "$small" || fail "making the small files"
mkdir -p src/big || exit 1
i=0
while [ $i -lt "$big" ]; do
  head -c $((big_mb * 1048576)) /dev/urandom > "src/big/blob$i.bin" || fail "making the big files"
  i=$((i + 1))
done
make_small_tree linked "$delete_files" || fail "making the tree to delete"


write_project copy.tqp5 "      tcopyfilesaction
      begin
        filespec = src/*
        target = dst
        recurse = true
        force = true
        targetisdir = true
      end"
write_project fileset.tqp5 "      action.fileset.define
      begin
        filesetname = Tree
        fileset
        begin
          basedirectory = src
          name = Tree
          fileset.patternlist
          begin
            name = PATTERNLIST
            fileset.pattern
            begin
              includedattributes = FilesOnly
              item = \"*\"
              recurse = true
            end
          end
        end
      end
      tkwfilesetcopymoveaction
      begin
        destinationfolder = dst
        filesetname = Tree
        overwritemode = owOverwrite
        recreatehierarchy = true
      end"
write_project delete.tqp5 "      tdeletedirectoryaction
      begin
        fileordirectory = doomed
        deletetree = true
      end"

# What is waiting for the disc is written before the clock starts, so no run pays for the last.
settle() { rm -rf dst doomed; sync; }

# One timed command: "WALL:CPU" seconds (CPU: user and system, which the load of other
# programs on the machine disturbs less than the wall-clock time) go to stdout.
timed() {
  /usr/bin/time -f '%e %U %S' -o time.txt "$@" > run.out 2>&1 || { cat run.out >&2; fail "$*"; }
  awk '{ printf "%.2f:%.2f", $1, $2 + $3 }' time.txt
}

# best TIMES FIELD: the least of one field of the rounds.
best() { echo "$1" | tr ' ' '\n' | sed '/^$/d' | cut -d: -f"$2" | sort -n | head -1; }

# job peer-words... -- quillon project; the copies are compared with the source once each.
compare_copy() {
  job=$1 project=$2
  peer_times="" own_times=""
  r=0
  while [ $r -lt "$rounds" ]; do
    settle
    peer_times="$peer_times $(timed cp -r src dst)"
    [ $r -gt 0 ] || diff -r src dst > /dev/null || fail "cp -r made a different tree"
    settle
    own_times="$own_times $(timed "$quillon" -quiet "$project")"
    [ $r -gt 0 ] || diff -r src dst > /dev/null || fail "$job made a different tree"
    r=$((r + 1))
  done
  report "$job" cp "$peer_times" "$own_times"
}

compare_delete() {
  peer_times="" own_times=""
  r=0
  while [ $r -lt "$rounds" ]; do
    settle && cp -al linked doomed || fail "linking the tree"
    sync
    peer_times="$peer_times $(timed rm -rf doomed)"
    [ ! -e doomed ] || fail "rm -rf left the tree"
    settle && cp -al linked doomed || fail "linking the tree"
    sync
    own_times="$own_times $(timed "$quillon" -quiet delete.tqp5)"
    [ ! -e doomed ] || fail "Delete Directory left the tree"
    [ "$(find linked -type f | wc -l)" = "$delete_files" ] || fail "the linked files' originals went"
    r=$((r + 1))
  done
  report "Delete Directory" "rm -rf" "$peer_times" "$own_times"
}

ratio() { echo "$1 $2" | awk '{ printf "%.2f", ($2 > 0 ? $1 / $2 : 0) }'; }

# report JOB PEER PEER-TIMES OWN-TIMES: best wall-clock and CPU seconds of each, and their ratios.
report() {
  peer=$(best "$3" 1) own=$(best "$4" 1) peer_cpu=$(best "$3" 2) own_cpu=$(best "$4" 2)
  load=$(cut -d' ' -f1 /proc/loadavg)
  printf '%-17s wall: quillon %6.2f s, %-6s %6.2f s, ratio %s | cpu: %6.2f s, %6.2f s, ratio %s | load %s\n' \
    "$1" "$own" "$2" "$peer" "$(ratio "$own" "$peer")" "$own_cpu" "$peer_cpu" "$(ratio "$own_cpu" "$peer_cpu")" "$load"
  echo "  rounds wall:cpu  quillon$4  $2$3"
}

echo "$small small files in $((small / 100)) folders, $big files of $big_mb MB; $delete_files hard links"
compare_copy "Copy File(s)" copy.tqp5
compare_copy "FileSet Copy" fileset.tqp5
compare_delete
settle
cd / && rm -rf "$work"
