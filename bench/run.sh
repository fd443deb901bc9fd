#!/usr/bin/env bash
# Whole-run benchmark: the program on generated full-capacity workloads,
# side by side with the floor (weave_floor: one process that reads each
# input file once and writes the destination durably), their ratio, peak
# memory against the program's own "?" run, and how the time grows with
# the route item count, the nodelist's size and the number of Nodeweave
# lines; where valgrind is installed, also the instructions one run
# executes (callgrind, user space only), which repeat to the instruction.
#
#   bench/run.sh [DIALECT...]        (default: every RouteType word)
#
# Environment: BUILD (build directory, default build-bench), WEAVE (the
# program measured, default $BUILD/weave32), BEFORE (another build of it,
# measured in the same rounds, for a change: two more columns), WORK (where
# the workloads are written, default $BUILD/workloads), RUNS (rounds of one
# program run and one floor run, back to back, default 31; the medians are
# reported).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD:-build-bench}
runs=${RUNS:-31}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWEAVE_BUILD_BENCH=ON \
  -DWEAVE_BUILD_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$build" -j2 >/dev/null
case $build in /*) ;; *) build=$root/$build ;; esac
work=${WORK:-$build/workloads}
mkdir -p "$work"
weave=${WEAVE:-$build/weave32}
before=${BEFORE:-}
timer=$build/bench/weave_timer
floor=$build/bench/weave_floor
gen=$build/bench/weave_workload

# Each program is measured from a copy made for this table: how the
# kernel holds a program's file in its cache (just written, or read back
# after the cache was let go) moves its start by a tenth of a millisecond
# or more, and the copies put the program, BEFORE and the floor on the
# same footing.
measured=$build/measured
rm -rf "$measured"
mkdir -p "$measured"
cp "$weave" "$measured/weave"
weave=$measured/weave
if [ -n "$before" ]; then
  cp "$before" "$measured/before"
  before=$measured/before
fi
cp "$floor" "$measured/floor"
floor=$measured/floor

dialects=("$@")
if [ ${#dialects[@]} -eq 0 ]; then
  dialects=(squish itrack tmail tmailn bpack imbink xmail ifmail bip unimail crashmail hpt)
fi

# The median of the numbers on standard input.
median() {
  sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

valgrind=$(command -v valgrind || true)

# instructions PROGRAM DIR: the instructions of one run of PROGRAM on the
# workload in DIR, in millions (0 without valgrind, or when it fails). The
# destination holds a routing section already, as in the timed rounds.
instructions() {
  local log=$build/callgrind.log
  if [ -z "$valgrind" ] ||
    ! (cd "$2" && "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null \
      --log-file="$log" "$1" >/dev/null 2>&1); then
    echo 0
    return
  fi
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log" | awk '{ printf "%.3f", $1 / 1e6 }'
}

# measure DIR "LINKS ITEMS": prints "run_ms floor_ms peak_kib before_ms
# run_minstr before_minstr" (the before figures 0 when BEFORE cannot run
# the workload, the instructions 0 without valgrind),
# the medians of $runs rounds, each round one run of the program (and of
# BEFORE, the two in turns first) and one of the floor back to back, so
# that all meet the same load.
# Fails when the program does not finish with the totals the generator
# announced.
measure() {
  local dir=$1 expect=$2 rounds
  (cd "$dir" && "$weave" 2>console.txt >/dev/null) || return 1
  grep -q "Done! Total of ${expect% *} links and ${expect#* } items\.$" \
    "$dir/console.txt" || return 1
  # The destination now holds a routing section, as it does on every later
  # run; the floor reads and writes it in that state too. In the timed
  # rounds the console goes to /dev/null, as the floor's standard error
  # does: a console file truncated at every round would make ext4 flush it
  # when the run closes it (its guard for files replaced by truncation),
  # the caller's cost rather than the run's.
  rounds=$(
    cd "$dir"
    mapfile -t files <reads.txt
    for ((r = 0; r < runs; ++r)); do
      # BEFORE and the program take turns at going first: on ext4 the one
      # that follows the other's flush can wait for part of it.
      if ((r % 2)); then echo "run $(nice -n 10 "$timer" -n 1 -- "$weave")"; fi
      # A BEFORE without this workload's writer leaves its columns empty.
      if [ -n "$before" ] && t=$(nice -n 10 "$timer" -n 1 -- "$before" 2>/dev/null); then
        echo "before $t"
      fi
      if ((r % 2 == 0)); then echo "run $(nice -n 10 "$timer" -n 1 -- "$weave")"; fi
      echo "floor $(nice -n 10 "$timer" -n 1 -- "$floor" "${files[@]}")"
    done
  )
  echo "$(awk '$1 == "run" { print $2 }' <<<"$rounds" | median)" \
    "$(awk '$1 == "floor" { print $2 }' <<<"$rounds" | median)" \
    "$(awk '$1 == "run" && $4 > m { m = $4 } END { print m }' <<<"$rounds")" \
    "$(awk '$1 == "before" { print $2; n++ } END { if (!n) print 0 }' <<<"$rounds" | median)" \
    "$(instructions "$weave" "$dir")" \
    "$(if [ -n "$before" ]; then instructions "$before" "$dir"; else echo 0; fi)"
}

# generate DIR DIALECT ITEMS NODELIST_LINES NODEWEAVE_LINES: prints "links items".
generate() {
  rm -rf "$1"
  "$gen" "$1" --dialect "$2" --items "$3" --nodelist-lines "$4" --nodeweave "$5" |
    awk '{print $2, $4}'
}

input_kib() {
  (cd "$1" && mapfile -t files <reads.txt && cat "${files[@]}" | wc -c) |
    awk '{printf "%.0f", $1 / 1024}'
}

row() {  # label dir expect
  local label=$1 dir=$2 expect=$3 figures
  if ! figures=$(measure "$dir" "$expect"); then
    if grep -q "Unsupported route type" "$dir/console.txt"; then
      printf '%-26s %s\n' "$label" "(no writer for this RouteType in this build)"
    else
      printf '%-26s %s\n' "$label" "(failed: $(tail -c 60 "$dir/console.txt" | tr '\n\b' '  '))"
    fi
    return
  fi
  set -- $figures
  awk -v l="$label" -v p="$1" -v f="$2" -v m="$3" -v b="$4" -v q="$help_rss" \
    -v i="$5" -v j="$6" -v k="$(input_kib "$dir")" -v two="${before:+1}" \
    'BEGIN {
       printf "%-26s %9d %9.2f %9.2f %7.2f %9.2f %9d %+9d", l, k, p, f, p / f, p - f, m, m - q
       if (i > 0) printf " %9.3f", i
       else printf " %9s", "-"
       if (two && b > 0) printf " %9.2f %7.2f", b, b / f
       else if (two) printf " %9s %7s", "-", "-"
       if (two && i > 0 && j > 0) printf " %9.3f %+8.2f%%", j, 100 * (i - j) / j
       else if (two) printf " %9s %9s", "-", "-"
       printf "\n"
     }'
}

help_rss=$("$timer" -n 3 -- "$weave" '?' | awk '{print $3}')

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cpus, $(uname -sr)"
echo "workloads in $work ($(df -T "$work" | awk 'NR==2 {print $2}')); medians of $runs rounds"
echo "peak memory of the '?' run: $help_rss KiB"
if [ -z "$valgrind" ]; then echo "no valgrind: instructions not counted"; fi
echo
header() {
  printf '%-26s %9s %9s %9s %7s %9s %9s %9s %9s' "$1" "input KiB" "run ms" "floor ms" \
    "ratio" "extra ms" "peak KiB" "vs ?" "M instr"
  if [ -n "$before" ]; then
    printf ' %9s %7s %9s %9s' "before ms" "ratio" "before Mi" "instr"
  fi
  printf '\n'
}

header "full capacity, dialect"
for dialect in "${dialects[@]}"; do
  dir=$work/full-$dialect
  expect=$(generate "$dir" "$dialect" 5000 40000 5)
  row "$dialect" "$dir" "$expect"
done

echo
header "route items (squish)"
for items in 1000 2000 5000; do
  dir=$work/items-$items
  expect=$(generate "$dir" squish "$items" 40000 5)
  row "$items items, 40000 lines" "$dir" "$expect"
done

echo
header "nodelist lines (squish)"
for lines in 10000 20000 40000 80000; do
  dir=$work/lines-$lines
  expect=$(generate "$dir" squish 5000 "$lines" 5)
  row "$lines lines, 5000 items" "$dir" "$expect"
done

echo
header "Nodeweave lines (squish)"
for nodeweave in 1 5 10 20; do
  dir=$work/nodeweave-$nodeweave
  expect=$(generate "$dir" squish 5000 40000 "$nodeweave")
  row "$nodeweave on 40000 lines" "$dir" "$expect"
done
