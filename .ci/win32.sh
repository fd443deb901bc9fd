#!/usr/bin/env bash
# The Win32 program: cross-build weave32.exe with MinGW-w64, check that it
# needs no DLL beyond the system's own, and run the end-to-end tests of the
# host build (build/) against it under Wine. When the tools cannot be
# installed or Wine cannot run the program, say so on a SKIPPED line.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
skip() {
  echo
  echo "SKIPPED: Win32 tests of weave32.exe: $*"
  echo
  exit 0
}

export DEBIAN_FRONTEND=noninteractive
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }
if ! command -v i686-w64-mingw32-g++ >/dev/null || ! command -v wine >/dev/null ||
   ! dpkg -s wine32:i386 >/dev/null 2>&1; then
  { $sudo dpkg --add-architecture i386 && apt_get update &&
    apt_get install -y --no-install-recommends g++-mingw-w64-i686 wine wine32; } ||
    skip "cannot install g++-mingw-w64-i686, wine and wine32"
fi

# The program itself: a failure here is a failure of the build.
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release
cmake --build build-win32 -j"$jobs"
exe="$PWD/build-win32/weave32.exe"

# Only the system's own DLLs.
dlls=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
    *) echo "weave32.exe needs $dll, which Windows does not have"; exit 1 ;;
  esac
done

# The Win32 archive: the program, its manual and READ.ME as DOS text, the
# example node. (Made with groff, which man-db brings.)
(cd build-win32 && rm -f weave32-*-win32.zip && cpack -G ZIP)
sh tests/docs/archive_test.sh cmake build-win32/weave32-*-win32.zip WEAVE32.EXE WEAVE.TXT \
  READ.ME EXAMPLE/WEAVEGEN.CFG EXAMPLE/ROUTE.CFG EXAMPLE/ROUTES.RF EXAMPLE/TRUST.TF \
  EXAMPLE/NODELIST/NODELIST.345 EXAMPLE/NODELIST/NODELIST.352

# The host build whose tests are run again.
if [ ! -x build/tests/weave_tests ]; then
  cmake -S . -B build && cmake --build build -j"$jobs"
fi

# Wine, quiet, in a scratch prefix of its own.
WINEPREFIX="$(mktemp -d)"
export WINEPREFIX WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One Wine server for the whole run, started before any program: left to
# itself it quits a few seconds after its last program, and a program of
# the parallel tests that starts just then loses its connection ("recvmsg:
# Connection reset by peer").
wineserver -p
wineboot -i >/dev/null 2>&1 || true
banner=$(wine "$exe" "?" 2>&1 || true)
case "$banner" in
  *"Nodeweave generator"*) ;;
  *) skip "Wine cannot run it here: ${banner:-no output}" ;;
esac

WEAVE_TEST_PROGRAM="wine $exe" ctest --test-dir build --output-on-failure -j"$jobs"
