#!/bin/sh
# Runs weave on a scratch copy of the example node and shows what it wrote.
# Usage: examples/try.sh [program]   (default: build/weave32)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/weave32}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/weave-example.XXXXXX")
cp -R "$here/node/." "$scratch"
cd "$scratch"
status=0
"$program" weavegen.cfg || status=$?
printf '\n\nExit status %s. The example node is in %s; its route.cfg now reads:\n\n' \
  "$status" "$scratch"
cat route.cfg
exit "$status"
