#!/bin/sh
# Every remover run by the runner on a link written in each way a user may write it: the link
# is removed or refused, and the folder it leads to keeps everything. The root is a stand-in
# folder the runner refuses as it refuses "/", reached by a link and by spellings of its own.
# Usage: link_removers_test.sh PROGRAM SANDBOX
program=$1 sandbox=$2
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
work="$sandbox/work"
export QUILLON_ROOT_STAND_IN="$work/standin"
failed=0

# The project: one action on the path in the variable P.
project() {
  cat > "$work/links.tqp5" <<END
project
begin
  target
  begin
    name = Default
    rootaction
    begin
$1
    end
  end
  variable
  begin
    name = P
    variablescope = vtProject
    variabletype = btString
  end
end
END
}

fresh() {
  rm -rf "$work" && mkdir -p "$work/outside/sub" "$work/standin/sub" || exit 1
  echo p > "$work/outside/precious.txt" && echo i > "$work/outside/sub/inner.txt" && echo k > "$work/standin/kept.txt"
  ln -s outside "$work/lnk" && ln -s lnk "$work/lnk2" && ln -s standin "$work/rootlink" || exit 1
}

# check NAME SPELLING STATUS TEXT [LINK]: runs the action on the spelling, expects the status
# and the text, the link named gone and the others kept, and both folders whole.
check() {
  where="$1 \"$2\"" expected=$3 text=$4 gone=$5
  (cd "$work" && timeout 60 "$program" "-var:P=$2" links.tqp5 > out.txt 2>&1)
  status=$?
  [ "$status" = "$expected" ] || { echo "$where: status $status, expected $expected"; cat "$work/out.txt"; failed=1; }
  grep -qF -- "$text" "$work/out.txt" || { echo "$where: output lacks: $text"; cat "$work/out.txt"; failed=1; }
  for kept in outside/precious.txt outside/sub/inner.txt standin/kept.txt standin/sub; do
    [ -e "$work/$kept" ] || { echo "$where: $kept is gone"; failed=1; }
  done
  for other in lnk lnk2 rootlink; do
    if [ "$other" = "$gone" ]; then
      [ -L "$work/$other" ] && { echo "$where: the link $other is still there"; failed=1; }
    else
      [ -L "$work/$other" ] || { echo "$where: the link $other is gone"; failed=1; }
    fi
  done
}

# A spelling, and the link it names.
spellings='lnk:lnk lnk/:lnk lnk//:lnk lnk/.:lnk ./lnk/:lnk lnk\:lnk .\lnk\.\:lnk lnk2:lnk2 lnk2/:lnk2 lnk2/.:lnk2
rootlink:rootlink rootlink/:rootlink rootlink/.:rootlink'
for pair in $spellings; do
  spelling=${pair%:*} link=${pair##*:}
  native=$(printf '%s' "$spelling" | tr '\\' /)

  fresh
  project "      tdeletedirectoryaction
      begin
        fileordirectory = %P%
        deletetree = true
        deletereadonly = true
      end"
  check "Delete Directory" "$spelling" 0 "Directory deleted: $native" "$link"

  fresh
  project "      tcleandirectoryaction
      begin
        directory = %P%
      end"
  check "Clean Directory" "$spelling" 1 "$native is a symbolic link, not a directory" ""

  fresh
  project "      tdeletefilesaction
      begin
        filespec = %P%
        deletereadonly = true
      end"
  check "Delete File(s)" "$spelling" 1 "Failing because 0 files deleted." ""

  fresh
  project "      tkwmovedirectoryaction
      begin
        directory = %P%
        destinationdirectory = moved
      end"
  check "Move Directory" "$spelling" 0 "moved to : moved" "$link"
  [ -L "$work/moved" ] || { echo "Move Directory \"$spelling\": moved is no link"; failed=1; }

  # A file set lists the link by its name.
  [ "$spelling" = "$link" ] || continue
  fresh
  project "      action.fileset.define
      begin
        filesetname = Links
        fileset
        begin
          basedirectory = .
          name = Links
          fileset.patternlist
          begin
            name = PATTERNLIST
            fileset.pattern
            begin
              includedattributes = FilesAndDirectories
              item = $link
            end
          end
        end
      end
      action.fileset.deletefiles
      begin
        filesetname = Links
        purgefolders = true
      end"
  check "FileSet Delete Files" "$spelling" 0 "Deleted 1 files." "$link"
done

# The stand-in root in spellings of its own, and through a link with a way back up.
for spelling in standin standin/ standin//. 'standin\.' rootlink/sub/.. ./lnk/../standin; do
  fresh
  project "      tdeletedirectoryaction
      begin
        fileordirectory = %P%
        deletetree = true
      end"
  check "Delete Directory" "$spelling" 1 "The root folder is never deleted" ""
  fresh
  project "      tcleandirectoryaction
      begin
        directory = %P%
      end"
  check "Clean Directory" "$spelling" 1 "The root folder is never deleted" ""
  fresh
  project "      tdeletefilesaction
      begin
        filespec = %P%/*.txt
        deletereadonly = true
      end"
  check "Delete File(s)" "$spelling" 1 "File spec must include a path" ""
done
exit $failed
