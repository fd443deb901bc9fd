#!/usr/bin/env bash
# What a sysop on a Debian machine meets: without GoogleTest the programs
# still build and the example runs; the package that cpack writes passes
# lintian, installs with dpkg, runs from /usr/bin with its manual page, and
# is removed again without a trace. Installing needs root (or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# GoogleTest hidden: one line says so, the programs build, ctest runs nothing.
rm -rf build-nogtest
cmake -S . -B build-nogtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON | tee build-nogtest.log
grep -qx -- "-- GoogleTest not found: the tests are not built (Debian package libgtest-dev)" \
  build-nogtest.log
rm build-nogtest.log
cmake --build build-nogtest -j"$jobs"
examples/try.sh "$PWD/build-nogtest/weave32" >/dev/null
ctest --test-dir build-nogtest 2>&1 | grep -q "No tests were found"

# The package of the tested build.
rm -rf build/package
cpack -G DEB -B "$PWD/build/package" --config build/CPackConfig.cmake
deb=$(echo build/package/weave_*.deb)
lintian --fail-on error,warning "$deb"

if dpkg -s weave >/dev/null 2>&1; then
  echo "a package weave is installed already; it is left alone" >&2
  exit 1
fi
$sudo dpkg -i "$deb"
trap '$sudo dpkg -r weave >/dev/null 2>&1 || true' EXIT
/usr/bin/weave32 ? 2>&1 | grep -qx "Usage: Route \[config\]"
for page in weave32 weave16 weave2; do
  test "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz"
done
$sudo dpkg -r weave
trap - EXIT
if dpkg -s weave >/dev/null 2>&1; then echo "weave is still installed" >&2; exit 1; fi
for path in /usr/bin/weave32 /usr/bin/weave16 /usr/bin/weave2 /usr/share/doc/weave \
            /usr/share/man/man1/weave32.1.gz /usr/share/lintian/overrides/weave; do
  if [ -e "$path" ]; then echo "$path is left after the package was removed" >&2; exit 1; fi
done
echo "the package installed, ran and was removed cleanly"
