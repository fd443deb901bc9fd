#!/usr/bin/env bash
# Output check for a change made for speed: runs two builds of the program
# on the same generated workloads, every dialect at four sizes (the last
# with twenty Nodeweave lines on one nodelist), and
# compares every file each run leaves (the destination with its routing
# section, the console, the standard output and the exit status), the
# header's time text masked.
#
#   bench/compare.sh BEFORE_PROGRAM AFTER_PROGRAM
#
# Environment: BUILD (build directory holding bench/weave_workload, default
# build-bench), WORK (where the workloads are written, default
# $BUILD/compare). Prints one line per difference and fails when there is
# any.
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: bench/compare.sh BEFORE_PROGRAM AFTER_PROGRAM" >&2
  exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
cd "$(dirname "$0")/.."
build=${BUILD:-build-bench}
gen=$(realpath "$build/bench/weave_workload")
work=${WORK:-$build/compare}

mask() {
  sed -E 's/(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-9][0-9] [0-9:]{8} [0-9]{4}/TIME/' "$1"
}

failed=0
for dialect in squish itrack tmail tmailn bpack imbink xmail ifmail bip unimail crashmail hpt sbbsecho; do
  for size in "700 10000 5" "2000 20000 5" "5000 40000 5" "5000 40000 20"; do
    set -- $size
    dir=$work/$dialect-$1-$2-$3
    rm -rf "$dir"
    "$gen" "$dir/before" --dialect "$dialect" --items "$1" --nodelist-lines "$2" \
      --nodeweave "$3" >/dev/null ||
      { echo "cannot generate $dir"; exit 2; }
    cp -a "$dir/before" "$dir/after"
    for side in before after; do
      program=$before
      [ $side = after ] && program=$after
      (cd "$dir/$side" && "$program" >stdout.txt 2>console.txt; echo $? >status.txt)
    done
    while IFS= read -r file; do
      if ! cmp -s <(mask "$dir/before/$file") <(mask "$dir/after/$file"); then
        echo "differs: $dialect, $1 items, $2 lines, $3 Nodeweave lines: $file"
        failed=1
      fi
    done < <(cd "$dir/before" && find . -type f | sort)
  done
done
[ $failed = 0 ] && echo "same output in every workload"
exit $failed
