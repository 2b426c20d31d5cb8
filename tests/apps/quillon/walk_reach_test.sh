#!/bin/sh
# Walks run by the runner reach every file however deep the tree, and name what they cannot
# reach. FileSet define and the File Iterator list every file of a tree whose paths run far
# past the system's limit for one path; Copy File(s) with Recurse, FileSet Copy and FileSet
# Move copy or move every file of such a tree, Move File(s) moves a file that deep, and Touch
# and Set File Attributes change every file of it; and, run as an ordinary user, Copy File(s),
# FileSet define, FileSet Copy, the File Iterator, Touch and Set File Attributes fail over a
# folder that user may not read, naming it and the reason.
# Usage: walk_reach_test.sh PROGRAM SANDBOX
program=$(readlink -f "$1") sandbox=$2
rm -rf "$sandbox" && mkdir -p "$sandbox/work" && chmod 0777 "$sandbox" "$sandbox/work" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
. "$(dirname "$0")/project_text.sh"
cd "$sandbox/work" || exit 1
failed=0

# deep ROOT LEVELS: a chain of LEVELS folders "d" below ROOT, with a file at the top, at the
# bottom and at every thousandth level; prints how many files it holds.
deep() {
  mkdir "$1" && (cd "$1" && perl -e '
    my ($levels) = @ARGV;
    for my $level (0 .. $levels) {
      if ($level % 1000 == 0 || $level == $levels) { open(my $f, ">", "f$level.txt") or die; print $f "$level\n"; close $f; }
      last if $level == $levels;
      mkdir("d") or die "mkdir: $!"; chdir("d") or die "chdir: $!";
    }' "$2") && (cd "$1" && find . -type f | wc -l)
}

# files ROOT: each file below ROOT with its contents, one line each, in a steady order; reached
# a folder at a time, since the paths are longer than any one call takes.
files() {
  (cd "$1" && perl -e '
    sub walk {
      my ($path) = @_;
      opendir(my $d, ".") or die "opendir $path: $!";
      my @names = sort grep { $_ ne "." && $_ ne ".." } readdir($d);
      closedir($d);
      for my $name (@names) {
        if (-d $name) { chdir($name) or die "chdir: $!"; walk("$path/$name"); chdir("..") or die; next; }
        open(my $f, "<", $name) or die "open $path/$name: $!";
        local $/; my $text = <$f>; close $f;
        my $levels = () = $path =~ m{/}g;
        print "$levels $name $text";
      }
    }
    walk("");')
}

# project FILE ACTION-LINES
project() { write_project "$1" "$2" "$(string_variable File)"; }

fileset_lines() {
  echo "      action.fileset.define
      begin
        filesetname = Tree
        includedatesizeinlog = false
        fileset
        begin
          basedirectory = $1
          name = Tree
          fileset.patternlist
          begin
            name = PATTERNLIST
            fileset.pattern
            begin
              includedattributes = FilesOnly
              item = *.txt
              recurse = true
            end
          end
        end
      end"
}

iterator_lines() {
  echo "      tfileiterator
      begin
        filespec = $1/*.txt
        recurse = true
        kwvariable = File
      end"
}

# run [AS...]: runs walk.tqp5, leaving the status in $status and the output in out.txt.
run() {
  "$@" timeout -k 10 600 "$program" walk.tqp5 > out.txt 2>&1
  status=$?
}

expect() {
  [ "$status" = "$2" ] || { echo "$1: status $status, expected $2"; tail -20 out.txt | cut -c1-300; failed=1; }
  grep -qF -- "$3" out.txt || { echo "$1: output lacks: $3"; tail -20 out.txt | cut -c1-300; failed=1; }
}

# Deeper than a walk could hold one descriptor a level for.
files=$(deep set 5000) || exit 1
project walk.tqp5 "$(fileset_lines set)"
run
expect "FileSet define over a deep tree" 0 "/f5000.txt"
listed=$(grep -c '^  Information: set/.*f[0-9]*\.txt$' out.txt)
[ "$listed" = "$files" ] || { echo "FileSet define over a deep tree: $listed of $files files listed"; failed=1; }
project walk.tqp5 "$(iterator_lines set)"
run
expect "File Iterator over a deep tree" 0 "Found $files Files."
rm -rf set

# Copies and moves of a tree deeper than one path can spell.
files=$(deep tree 2600) && files tree > tree.files || exit 1
project walk.tqp5 "      tcopyfilesaction
      begin
        filespec = tree/*.txt
        target = copied
        recurse = true
        force = true
      end"
run
expect "Copy File(s) over a deep tree" 0 "Success: $files files copied"
files copied > copied.files
cmp -s tree.files copied.files || { echo "Copy File(s) over a deep tree: the copy differs"; diff tree.files copied.files | cut -c1-200; failed=1; }
# An ordinary user names a new file by another way than root does.
if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null; then
  rm -rf copied && chmod -R a+rwX "$sandbox" || exit 1
  run setpriv --reuid=nobody --regid=nogroup --clear-groups
  expect "Copy File(s) over a deep tree as an ordinary user" 0 "Success: $files files copied"
  files copied > copied.files
  cmp -s tree.files copied.files || { echo "Copy File(s) over a deep tree as an ordinary user: the copy differs"; failed=1; }
fi
project walk.tqp5 "$(fileset_lines tree)
      tkwfilesetcopymoveaction
      begin
        destinationfolder = setcopied
        filesetname = Tree
        recreatehierarchy = true
      end"
run
expect "FileSet Copy over a deep tree" 0 "Success: Finished Copying files in FileSet Tree"
files setcopied > setcopied.files
cmp -s tree.files setcopied.files || { echo "FileSet Copy over a deep tree: the copy differs"; diff tree.files setcopied.files | cut -c1-200; failed=1; }
project walk.tqp5 "$(fileset_lines setcopied)
      tkwfilesetcopymoveaction
      begin
        destinationfolder = setmoved
        filesetname = Tree
        recreatehierarchy = true
        move = true
      end"
run
expect "FileSet Move over a deep tree" 0 "Success: Finished Moving files in FileSet Tree"
files setmoved > setmoved.files
cmp -s tree.files setmoved.files || { echo "FileSet Move over a deep tree: the files differ"; diff tree.files setmoved.files | cut -c1-200; failed=1; }
[ -z "$(files setcopied)" ] || { echo "FileSet Move over a deep tree: files were left behind"; failed=1; }
bottom=tree$(perl -e 'print "/d" x 2600')
project walk.tqp5 "      tmovefilesaction
      begin
        filespec = $bottom/*.txt
        target = $bottom/moved
        force = true
      end"
run
expect "Move File(s) that deep" 0 "Success: 1 files moved"
(cd tree && perl -e 'for (1 .. 2600) { chdir("d") or die } open(my $f, "<", "moved/f2600.txt") or die "moved: $!"; exit(<$f> eq "2600\n" ? 0 : 1)') ||
  { echo "Move File(s) that deep: the file did not arrive"; failed=1; }
project walk.tqp5 "      ttouchfilesaction
      begin
        datetime = 45322.5
        filespec = copied/*.txt
        recurse = true
        touchdate = true
        touchtime = true
      end
      tsetfileattributesaction
      begin
        filespec = copied/*.txt
        recurse = true
        archive = asSet
        readonly = asSet
      end"
run
expect "Touch and Set File Attributes over a deep tree" 0 "Processed $files file(s)"
(cd copied && perl -e 'for (1 .. 2600) { chdir("d") or die } my @s = stat("f2600.txt") or die;
  my @t = gmtime($s[9]); exit(($t[5] == 124 && $t[4] == 0 && $t[3] == 31 && !($s[2] & 0222)) ? 0 : 1)') ||
  { echo "Touch and Set File Attributes over a deep tree: the deepest file is unchanged"; failed=1; }
chmod -R u+w copied
rm -rf tree copied setcopied setmoved

# A folder its reader may not open, between two it may; all else is the reader's to use.
chmod -R a+rwX "$sandbox" || exit 1
mkdir -p t/locked t/open && echo a > t/a.txt && echo l > t/locked/l.txt && echo o > t/open/o.txt &&
  chmod -R a+rwX t && chmod 0000 t/locked || exit 1
as=
if [ "$(id -u)" = 0 ]; then
  command -v setpriv > /dev/null || { echo "setpriv is missing: the ordinary user's runs are skipped"; exit $failed; }
  as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
refused="t/locked"
project walk.tqp5 "      tcopyfilesaction
      begin
        filespec = t/*.txt
        target = out
        recurse = true
        force = true
      end"
run $as
expect "Copy File(s) over an unreadable folder" 1 "Failed to read directory \"t/locked\". Permission denied"
project walk.tqp5 "$(fileset_lines t)"
run $as
expect "FileSet define over an unreadable folder" 1 "Cannot read folder \"t/locked"
project walk.tqp5 "$(fileset_lines t)
      tkwfilesetcopymoveaction
      begin
        destinationfolder = out
        filesetname = Tree
        refreshbefore = true
      end"
run $as
expect "FileSet Copy over an unreadable folder" 1 "Cannot read folder \"t/locked"
project walk.tqp5 "$(iterator_lines t)"
run $as
expect "File Iterator over an unreadable folder" 1 "Cannot read folder \"t/locked/\". Permission denied"
# No file of the tree matches: only the folder can fail them.
project walk.tqp5 "      ttouchfilesaction
      begin
        datetime = 45322.5
        filespec = t/*.dat
        recurse = true
        touchdate = true
        touchtime = true
      end"
run $as
expect "Touch over an unreadable folder" 1 "Error reading directory: t/locked. Permission denied"
project walk.tqp5 "      tsetfileattributesaction
      begin
        filespec = t/*.dat
        recurse = true
        readonly = asSet
      end"
run $as
expect "Set File Attributes over an unreadable folder" 1 "Error Processing Directory t/locked: Permission denied"
chmod 0755 t/locked
exit $failed
