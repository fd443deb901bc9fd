#!/bin/sh
# Rewrites the dialect samples in README.md, between the two DIALECTS
# comment lines, from the program's own output.
set -eu
cd "$(dirname "$0")/.."
samples=$(tools/dialect-samples.sh "${1:-build/weave32}")
awk -v samples="$samples" '
  /^<!-- DIALECTS -->$/ { print; print ""; print samples; print ""; skip = 1; next }
  /^<!-- END DIALECTS -->$/ { skip = 0 }
  !skip { print }
' README.md > README.md.new
mv README.md.new README.md
