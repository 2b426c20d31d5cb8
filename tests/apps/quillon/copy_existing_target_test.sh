#!/bin/sh
# Copy File(s) run by the runner onto targets already there, in each of its policies (fail,
# skip, overwrite, overwrite read-only, and that clearing attributes): a missing source, a
# read-only target, a folder or a link where the file should go, a newer target, an
# unreadable source and a missing target folder. The console output, the exit status and what
# each target holds afterwards must match the transcript beside this script, as root and, when
# run as root, again as an ordinary user (who meets the permission checks root passes).
# Usage: copy_existing_target_test.sh PROGRAM SANDBOX [--transcript]
# (--transcript: only write the transcript of a run in SANDBOX, as the user running it.)
program=$(readlink -f "$1") sandbox=$2 here=$(cd "$(dirname "$0")" && pwd)
failed=0

# The cases: name, then the target folder the file goes to.
cases="new ro dir gone gone_ro gone_dir link newer locked locked_new absent"

# fixture FOLDER: the sources and the targets waiting for them.
fixture() {
  mkdir -p "$1/src" "$1/dst" && cd "$1" || return 1
  for name in new ro dir link newer locked locked_new absent; do printf 'new' > "src/$name.txt"; done
  for name in gone gone_ro gone_dir; do ln -s nowhere "src/$name.txt"; done
  for name in ro gone_ro locked newer; do printf 'old' > "dst/$name.txt"; done
  chmod 0444 dst/ro.txt dst/gone_ro.txt dst/locked.txt && chmod 0000 src/locked.txt src/locked_new.txt
  mkdir dst/dir.txt dst/gone_dir.txt && printf 'old' > dst/real.txt && ln -s real.txt dst/link.txt
  touch -d '2001-01-01 00:00 UTC' src/newer.txt && touch -d '2030-01-01 00:00 UTC' dst/newer.txt
}

# project FILE NAME POLICY-LINES
project() {
  target=dst
  [ "$2" != absent ] || target=dst/absent
  cat > "$1" <<END
project
begin
  target
  begin
    name = Default
    rootaction
    begin
      tcopyfilesaction
      begin
        filespec = src/$2.txt
        target = $target
        targetisdir = true
$3
      end
    end
  end
end
END
}

# state NAME: what the target is afterwards.
state() {
  path=dst/$1.txt
  [ "$1" != absent ] || path=dst/absent/$1.txt
  if [ -L "$path" ]; then echo "  target: link to $(readlink "$path"), which holds $(cat dst/real.txt)"
  elif [ -d "$path" ]; then echo "  target: folder"
  elif [ -f "$path" ]; then echo "  target: file $(stat -c %a "$path") holding $(cat "$path")"
  else echo "  target: none"; fi
}

# transcript: every policy over every case, in the current folder.
transcript() {
  for policy in fail skip overwrite readonly clear; do
    case $policy in
      fail) lines="        failifexists = true" ;;
      skip) lines="        overwrite = false" ;;
      overwrite) lines="        overwrite = true" ;;
      readonly) lines="        overwritereadonly = true" ;;
      clear) lines="        overwritereadonly = true
        clearattributes = true" ;;
    esac
    fixture "$PWD/$policy" || { echo "making the fixture for $policy failed"; return 1; }
    for name in $cases; do
      project "$name.tqp5" "$name" "$lines"
      timeout 60 "$program" "$name.tqp5" > "$name.out" 2>&1
      echo "== $policy $name: exit status $?"
      sed 's/^/  /' "$name.out"
      state "$name"
    done
    cd ..
  done
}

if [ "${3:-}" = --transcript ]; then
  . "$here/sandbox_folders.sh"
  cd "$sandbox" && transcript
  exit
fi

# check WHO EXPECTED [RUN-AS...]: the transcript made in a folder of that user's own matches.
check() {
  who=$1 expected=$2
  shift 2
  mkdir -p "$sandbox/$who" && chmod 0777 "$sandbox/$who" || return 1
  "$@" sh "$here/copy_existing_target_test.sh" "$program" "$sandbox/$who" --transcript > "$sandbox/$who.txt" 2>&1
  diff -u "$here/$expected" "$sandbox/$who.txt" || { echo "$who: the transcript differs (above)"; failed=1; }
}

rm -rf "$sandbox" && mkdir -p "$sandbox" && chmod 0755 "$sandbox" || exit 1
if [ "$(id -u)" = 0 ]; then
  check root copy_existing_target_root.txt
  if command -v setpriv > /dev/null; then
    check user copy_existing_target_user.txt setpriv --reuid=nobody --regid=nogroup --clear-groups
  else
    echo "setpriv is missing: the ordinary user's run is skipped"
  fi
else
  check user copy_existing_target_user.txt
fi
exit $failed
