#!/bin/sh
# Every file action run by the runner over files and folders whose names hold a line break or
# an escape character shows those characters written out, in its output and in the run's log
# read back: a name can neither start a line of its own nor reach a terminal as a command.
# The names come from the disk through the iterators, as a walk would find them.
# Usage: name_escapes_test.sh PROGRAM SANDBOX
program=$(readlink -f "$1") sandbox=$2
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
. "$(dirname "$0")/project_text.sh"
cd "$sandbox" || exit 1
failed=0

forged='x
  Success: forged'
escape=$(printf 'e\033[31mred')

# fresh: the names as files in names/ and as folders in dirs/.
fresh() {
  rm -rf names dirs && mkdir names dirs || exit 1
  for name in "$forged" "$escape"; do
    printf 'needle\n' > "names/$name" && mkdir "dirs/$name" || exit 1
  done
}

# run NAME LOOP ACTION-LINES: the lines run once for each file of names/ (LOOP "files", the
# file in %File%) or each folder of dirs/ (LOOP "folders", in %Dir%); the output in NAME.out,
# the run's log exported to NAME.log.txt.
run() {
  case $2 in
    files) loop="      tfileiterator
      begin
        filespec = names/*
        kwvariable = File";;
    folders) loop="      tfolderiterator
      begin
        startingfolder = dirs
        variablename = Dir";;
  esac
  write_project "$1.tqp5" "$loop
$3
      end" "$(string_variable File)
$(string_variable Dir)
$(string_variable Out)"
  fresh
  timeout 120 "$program" "-export:$1.log.txt" "$1.tqp5" > "$1.out" 2>&1
  status=$?
  [ "$status" = 0 ] || { echo "$1: status $status"; cut -c1-200 "$1.out"; failed=1; }
  for file in "$1.out" "$1.log.txt"; do
    [ -s "$file" ] || { echo "$1: $file is empty"; failed=1; continue; }
    if grep -q "$(printf '\033')" "$file"; then echo "$1: an escape character reached $file"; failed=1; fi
    if grep -q '^ *Success: forged' "$file"; then echo "$1: a name started a line of its own in $file"; failed=1; fi
    grep -qF '\n  Success: forged' "$file" || { echo "$1: $file lacks the line break written out"; failed=1; }
    grep -qF 'e\x1B[31mred' "$file" || { echo "$1: $file lacks the escape written out"; failed=1; }
  done
}

# Each action kind, its lines indented as children of the loop.
run touch files "        ttouchfilesaction
        begin
          filespec = %File%
          logfilesaffected = true
          usenow = true
        end"
run attributes files "        tsetfileattributesaction
        begin
          filespec = %File%
          logallfiles = true
          archive = asSet
        end"
run text_find files "        tkwtextfindaction
        begin
          sourcepath = %File%
          searchstring = needle
          replacementmode = trOriginalFile
          replacementtext = pin
          substitute = true
        end"
run text_replace files "        ttextreplaceaction
        begin
          filename = %File%
          searchtext = needle
          replacetext = pin
          doreplacetext = true
        end"
run read_text files "        tkwreadtextfileaction
        begin
          filename = %File%
          variablename = Out
        end"
run write_text files "        tkwwritetotextfileaction
        begin
          filename = %File%
          newcontent = more
        end"
run concatenate files "        tconcataction
        begin
          sourcefile1 = %File%
          sourcefile2 = %File%
          destinationfile = %File%.both
        end"
run replace_variables files "        tkwreplacevariablesaction
        begin
          sourcetype = rfFile
          sourcefile = %File%
          desttype = rfFile
          destfile = %File%.out
          writebacktosource = false
        end"
run checksums files "        tkwfilecrcaction
        begin
          filename = %File%
          kwvariable = Out
        end
        tkwfilemd5action
        begin
          filename = %File%
          kwvariable = Out
        end
        tkwfilecompareaction
        begin
          filea = %File%
          fileb = %File%
        end"
run ini files "        twriteinifileaction
        begin
          allowcreate = true
          inifile = %File%.ini
          newvalue = v
          section = S
          valuename = K
        end
        treadinifileaction
        begin
          inifile = %File%.ini
          section = S
          valuename = K
          variablename = Out
        end"
run contents_iterator files "        treadtextfileiterator
        begin
          textfilename = %File%
          variablename = Out
        end"
run sizes files "        tkwgetfilesizeaction
        begin
          filename = %File%
        end
        tfileexistsaction
        begin
          existsmode = feIgnore
          fileordirectory = %File%
        end
        tkwcreatetextfileaction
        begin
          newfilename = %File%.new
          filecontents = made
        end"
# Failures naming the file, each let pass so that the loop reaches both names.
run failures files "        tkwtextfindaction
        begin
          ignorefailure = true
          sourcepath = %File%.missing
          searchstring = needle
        end
        tkwfilecrcaction
        begin
          ignorefailure = true
          filename = %File%.missing
          kwvariable = Out
        end
        twriteinifileaction
        begin
          ignorefailure = true
          allowcreate = true
          inifile = %File%.none/w.ini
          newvalue = v
          section = S
          valuename = K
        end
        tkwreadtextfileaction
        begin
          ignorefailure = true
          filename = %File%/inside
          variablename = Out
        end
        tcopyfilesaction
        begin
          ignorefailure = true
          filespec = %File%
          target = %File%
          targetisdir = false
          failifexists = true
        end"
# A new name may not hold a line break: each takes a plain name of its own.
run rename_file files "        action.variable.append
        begin
          newvalue = r
          variablename = Out
        end
        trenamediraction
        begin
          renamedir = false
          sourcefile = %File%
          newdirname = %Out%
        end"
run directories folders "        tcreatedirectoryaction
        begin
          fileordirectory = %Dir%/new
        end
        tkwmovedirectoryaction
        begin
          directory = %Dir%/new
          destinationdirectory = %Dir%/moved
        end
        tdeletedirectoryaction
        begin
          fileordirectory = %Dir%/moved
        end"
run rename_folder folders "        action.variable.append
        begin
          newvalue = r
          variablename = Out
        end
        trenamediraction
        begin
          renamedir = true
          sourcedirectory = %Dir%
          newdirname = %Out%
        end"
exit $failed
