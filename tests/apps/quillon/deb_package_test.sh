#!/bin/sh
# The Debian package depends on every library the program opens with dlopen (the package that
# provides each soname opened in the sources, as this machine's package database says), and
# carries a copyright file and a manual page made from -help.
# Usage: deb_package_test.sh CPACK BUILD_DIR SOURCE_DIR SANDBOX; ends 77 (skipped) without dpkg.
cpack=$1 build=$2 source=$3 sandbox=$4
command -v dpkg-deb > /dev/null 2>&1 && command -v dpkg > /dev/null 2>&1 || { echo "dpkg-deb is absent: skipped"; exit 77; }
rm -rf "$sandbox" && mkdir -p "$sandbox" || exit 1
failed=0
fail() { echo "FAILED: $*"; failed=1; }
# zstd: the test looks at what the package holds, not at its size.
(cd "$build" && "$cpack" -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd -B "$sandbox/out" --config "$build/CPackConfig.cmake") > "$sandbox/cpack.log" 2>&1 ||
  { cat "$sandbox/cpack.log"; exit 1; }
deb=$(ls "$sandbox"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$sandbox/cpack.log"; echo "FAILED: cpack made no .deb"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every soname the sources name, as the package that holds it here.
sonames=$(grep -rhoE '"lib[A-Za-z0-9_+.-]+\.so\.[0-9]+"' "$source/src" --include='*.cpp' --include='*.h' | tr -d '"' | sort -u)
[ -n "$sonames" ] || fail "no opened library found in the sources"
for soname in $sonames; do
  path=$(ldconfig -p | awk -v name="$soname" '$1 == name { print $NF; exit }')
  [ -n "$path" ] || { fail "$soname is not installed here"; continue; }
  package=$(dpkg -S "$(readlink -f "$path")" 2> /dev/null | head -1 | cut -d: -f1)
  [ -n "$package" ] || package=$(dpkg -S "$path" 2> /dev/null | head -1 | cut -d: -f1)
  [ -n "$package" ] || { fail "no package holds $path"; continue; }
  echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/^ *//; s/ *$//' | grep -qx "$package" ||
    fail "$soname ($package) is not among the Depends"
done
dpkg-deb -c "$deb" > "$sandbox/contents.txt"
grep -q "/usr/share/doc/quillon/copyright\$" "$sandbox/contents.txt" || fail "no copyright file"
grep -q "/usr/share/man/man1/quillon.1.gz\$" "$sandbox/contents.txt" || fail "no manual page"
dpkg-deb -x "$deb" "$sandbox/root" || exit 1
page=$(gzip -dc "$sandbox/root/usr/share/man/man1/quillon.1.gz")
echo "$page" | grep -q '^\.TH QUILLON 1' || fail "the manual page has no title"
for option in -validate -packages -history; do
  echo "$page" | grep -q -- "$option" || fail "the manual page lacks $option"
done
exit $failed
