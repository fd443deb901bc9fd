#!/bin/sh
# cpack -G DEB in the build tree: the package holds the three programs, the
# manual page under each name, the copyright file and the changelog, its
# control fields are the package's own, and lintian finds nothing wrong.
# Exits 77 (skipped) where the Debian tools are missing.
set -eu
cpack=$1
build=$2
source=$3
version=$4
linked_whole=$5

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "SKIPPED: dpkg-deb is not installed (Debian package dpkg): no package is built"
  exit 77
fi
if [ "$linked_whole" != ON ] &&
   ! { command -v dpkg-shlibdeps && command -v file; } >/dev/null 2>&1; then
  echo "SKIPPED: the programs link shared libraries, and dpkg-shlibdeps or file" \
       "(Debian packages dpkg-dev and file) is missing to find them"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$cpack" -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/weave_${version}_${arch}.deb"
test -f "$deb" || { echo "no $deb:"; ls "$work"; exit 1; }

# The file list: modes, owners and paths.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/files"
{
  cat <<'LIST'
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/weave16
-rwxr-xr-x root/root ./usr/bin/weave2
-rwxr-xr-x root/root ./usr/bin/weave32
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/weave/
-rw-r--r-- root/root ./usr/share/doc/weave/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/weave/copyright
LIST
  # Only programs linked in whole draw the tag that the override answers.
  if [ "$linked_whole" = ON ]; then
    cat <<'LIST'
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/weave
LIST
  fi
  cat <<'LIST'
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/weave16.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/weave2.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/weave32.1.gz
LIST
} >"$work/files.expected"
diff -u "$work/files.expected" "$work/files"

# The control fields. Programs linked in whole depend on nothing; others on
# the libraries dpkg-shlibdeps finds, the C library among them.
dpkg-deb -f "$deb" >"$work/control"
if [ "$linked_whole" = ON ]; then
  if grep -q '^Depends:' "$work/control"; then
    echo "programs linked in whole, yet:"; grep '^Depends:' "$work/control"; exit 1
  fi
else
  grep -q '^Depends:.*libc6' "$work/control" || { cat "$work/control"; exit 1; }
fi
# (cpack ends the control file with an empty line, which dpkg passes over.)
grep -v -e '^Depends:' -e '^$' "$work/control" | sed 's/^Installed-Size: [0-9][0-9]*$/Installed-Size: <size>/' \
  >"$work/control.masked"
cat >"$work/control.expected" <<CONTROL
Architecture: $arch
Description: routing generator for FidoNet nodes
 weave writes the netmail routing of a FidoNet node in the dialect of its
 mail processor: Squish, iTrack, T-mail, BPack, Imbink, Xmail, ifmail with
 sendmail, BiP, Unimail, CrashMail II or hpt. It reads one configuration file
 (the node's addresses, its links and their flavours, routing rules, route
 and trust files, hub routing from the nodelist), resolves the rules into
 a tree, and writes the routing section between two marker lines of the mail
 processor's own file. A run either replaces that file completely and
 correctly or leaves it untouched.
 .
 weave32, weave16 and weave2 are the same program with the banner tags of
 its Win32, DOS and OS/2 builds.
Maintainer: weave developers <weave@fidonet.example>
Package: weave
Priority: optional
Section: mail
Version: $version
Installed-Size: <size>
CONTROL
diff -u "$work/control.expected" "$work/control.masked"

# What the files hold: each program runs and answers with its own banner,
# each page is the manual page, the documents are the project's, and the
# changelog's newest entry is this version.
dpkg-deb -x "$deb" "$work/root"
for program in weave32:Win32 weave16:DOS weave2:OS/2; do
  name=${program%%:*}
  tag=${program#*:}
  printf 'Nodeweave generator v.1.28b(%s) 10-Oct-1997\n%s\n\nUsage: Route [config]\n' \
    "$tag" "Routing generator for FidoNet nodes. Free software, without warranty." \
    >"$work/usage.expected"
  "$work/root/usr/bin/$name" ? 2>"$work/usage" >"$work/usage.out"
  cmp "$work/usage.expected" "$work/usage"
  test ! -s "$work/usage.out"
  gzip -dc "$work/root/usr/share/man/man1/$name.1.gz" | cmp - "$source/man/weave32.1"
done
cmp "$source/packaging/copyright" "$work/root/usr/share/doc/weave/copyright"
gzip -dc "$work/root/usr/share/doc/weave/changelog.gz" | cmp - "$source/packaging/changelog"
head -n 1 "$source/packaging/changelog" | grep -q "^weave ($version) " ||
  { echo "the changelog's newest entry is not $version"; exit 1; }

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb"
else
  echo "lintian is not installed (Debian package lintian): the package is not checked with it"
fi
echo "package $deb built and checked"
