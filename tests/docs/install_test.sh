#!/bin/sh
# cmake --install into a scratch prefix: the three programs run from the
# prefix's bin, and man finds the page under each program's name.
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for program in weave32 weave16 weave2; do
  PATH="$prefix/bin:$PATH" command -v "$program" >/dev/null
  PATH="$prefix/bin:$PATH" "$program" ? 2>&1 | grep -q "Usage: Route \[config\]"
  page="$prefix/share/man/man1/$program.1"
  test -f "$page"
  if command -v man >/dev/null 2>&1; then
    man -l "$page" 2>/dev/null | grep -q "routing generator for FidoNet nodes"
  fi
done
echo "installed and found under $prefix"
