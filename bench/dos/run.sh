#!/usr/bin/env bash
# The DOS program on a 386: weave16.exe and the floor built for DOS, timed
# under DOSBox at a fixed 386-class speed (cputype=386, core=normal,
# cycles=fixed 8000, 16 MB) on the full-capacity workload (5000 items,
# 1000 links, a nodelist of 40,000 lines) with 0, 1 and 10 Nodeweave lines,
# each section checked against the host program's; then the DPMI memory
# the run with 10 lines needs, in a DOSBox of 4 MB with CWSDPMI's swapping
# off.
#
#   WEAVE_CWSDPMI=/path/to/CWSDPMI.EXE bench/dos/run.sh
#
# Environment: WEAVE_CWSDPMI (CWSDPMI.EXE, required), DJGPP_PREFIX (where
# the DJGPP cross tools are; default: from the PATH), BUILD (the host
# tree with the workload generator, default build-bench), BUILD_DOS (the
# DOS tree, default build-dos-bench), WORK (default $BUILD_DOS/workloads),
# ROUNDS (timed rounds, default 3; the medians are reported), BEFORE
# (another weave16.exe, timed in the same rounds), CONSOLE=screen (the
# timed runs print on DOSBox's screen instead of NUL).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-build-bench}
build_dos=${BUILD_DOS:-build-dos-bench}
rounds=${ROUNDS:-3}
cwsdpmi=${WEAVE_CWSDPMI:?name CWSDPMI.EXE in WEAVE_CWSDPMI}
dosbox=$(command -v dosbox) || { echo "dosbox not found" >&2; exit 2; }
before=${BEFORE:-}
[ -n "$before" ] && before=$(realpath "$before")

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWEAVE_BUILD_BENCH=ON \
  -DWEAVE_BUILD_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$build" -j2 >/dev/null
cmake -S . -B "$build_dos" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/djgpp.cmake" \
  ${DJGPP_PREFIX:+-DDJGPP_PREFIX="$DJGPP_PREFIX"} -DCMAKE_BUILD_TYPE=Release \
  -DWEAVE_BUILD_BENCH=ON -DWEAVE_BUILD_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$build_dos" -j2 >/dev/null
case $build in /*) ;; *) build=$root/$build ;; esac
case $build_dos in /*) ;; *) build_dos=$root/$build_dos ;; esac
work=${WORK:-$build_dos/workloads}

# The workload as bench/run.sh writes it, with ten Nodeweave lines; the
# runs with one and none take the same configuration with the lines
# after the first, or all of them, taken out. Each writes its own
# destination. The host program runs on LF text (host/), the DOS program
# on the same files as DOS text (C:, dos/).
rm -rf "$work"
mkdir -p "$work"
"$build/bench/weave_workload" "$work/host" --dialect squish --items 5000 \
  --nodelist-lines 40000 --nodeweave 10 >/dev/null
cd "$work/host"
awk '/^WriteTo /{ $0 = "WriteTo route10.cfg" } { print }' weavegen.cfg >nw10.cfg
awk '/^WriteTo /{ $0 = "WriteTo route1.cfg" } /^Nodeweave /{ if (n++) next } { print }' \
  weavegen.cfg >nw1.cfg
awk '/^WriteTo /{ $0 = "WriteTo route0.cfg" } /^Nodeweave /{ next } { print }' \
  weavegen.cfg >nw0.cfg
for n in 0 1 10; do cp route.cfg "route$n.cfg"; done
mkdir -p "$work/dos"
cp -r nodelist routes "$work/dos/"
for file in nw0.cfg nw1.cfg nw10.cfg route0.cfg route1.cfg route10.cfg routes/*; do
  sed 's/$/\r/' "$file" >"$work/dos/$file"
done
for n in 0 1 10; do "$build/weave32" "nw$n.cfg" 2>"console$n.txt" >/dev/null; done
cd "$root"

mkdir -p "$work/programs" "$work/out" "$work/home"
cp "$build_dos/weave16.exe" "$work/programs/WEAVE16.EXE"
cp "$build_dos/bench/dos/floor.exe" "$work/programs/FLOOR.EXE"
cp "$build_dos/bench/dos/dostime.exe" "$work/programs/DOSTIME.EXE"
cp "$cwsdpmi" "$work/programs/CWSDPMI.EXE"
[ -n "$before" ] && cp "$before" "$work/programs/BEFORE.EXE"

# session CONF LINE...: one DOSBox session that runs the batch lines with
# C: the DOS workload, D: the programs, E: what the runs leave.
session() {
  local conf=$1
  shift
  {
    printf '@echo off\r\nC:\r\ncd \\\r\n'
    printf '%s\r\n' "$@"
    printf 'exit\r\n'
  } >"$work/out/RUN.BAT"
  HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 3600 "$dosbox" \
    -conf "$conf" -c "mount c \"$work/dos\"" -c "mount d \"$work/programs\"" \
    -c "mount e \"$work/out\"" -c 'E:\RUN.BAT' -c exit >"$work/home/dosbox.log" 2>&1
}

conf() {  # conf FILE MEMSIZE CORE CYCLES
  printf '%s\n' "[dosbox]" "memsize=$2" "[cpu]" "core=$3" "cputype=386" "cycles=$4" \
    "[mixer]" "nosound=true" "[sblaster]" "sbtype=none" "[gus]" "gus=false" \
    "[speaker]" "pcspeaker=false" "tandy=off" "[midi]" "mpu401=none" \
    "[dos]" "xms=true" "ems=true" "[autoexec]" >"$1"
}
conf "$work/out/i386.conf" 16 normal "fixed 8000"
conf "$work/out/mem.conf" 4 dynamic max

# The floor's files, as reads.txt lists them, in a response file: a DOS
# command line holds at most 126 characters.
awk '{ sub(/^weavegen\.cfg$/, "nw10.cfg"); sub(/^route\.cfg$/, "route10.cfg"); print }' \
  "$work/host/reads.txt" | sed 's/$/\r/' >"$work/out/FLOOR.RSP"
console=NUL
[ "${CONSOLE:-}" = screen ] && console=CON

# The first run of each leaves its destination with a section, as every
# later run finds it, and its console to check.
lines=()
for n in 0 1 10; do
  lines+=("D:\\DOSTIME.EXE -e E:\\C$n.TXT E:\\FIRST.LOG nw$n D:\\WEAVE16.EXE NW$n.CFG"
    "COPY ROUTE$n.CFG E:\\D$n.CFG >NUL")
done
for ((r = 0; r < rounds; ++r)); do
  lines+=("D:\\DOSTIME.EXE -e $console E:\\T.LOG floor D:\\FLOOR.EXE @E:\\FLOOR.RSP")
  for n in 0 1 10; do
    lines+=("D:\\DOSTIME.EXE -e $console E:\\T.LOG nw$n D:\\WEAVE16.EXE NW$n.CFG")
    if [ -n "$before" ]; then
      lines+=("D:\\DOSTIME.EXE -e $console E:\\T.LOG before$n D:\\BEFORE.EXE NW$n.CFG")
    fi
  done
done
lines+=("D:\\DOSTIME.EXE -e $console E:\\T.LOG help D:\\WEAVE16.EXE ?")
rm -f "$work/out/"*.LOG
session "$work/out/i386.conf" "${lines[@]}"

# The same section as the host program's, in DOS text; the header's time
# may differ.
mask() {
  sed -E 's/(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-9][0-9] [0-9:]{8} [0-9]{4}/TIME/'
}
failed=0
for n in 0 1 10; do
  if ! cmp -s <(mask <"$work/out/D$n.CFG") <(sed 's/$/\r/' "$work/host/route$n.cfg" | mask); then
    echo "nw$n: the DOS program's section differs from the host program's"
    failed=1
  fi
  # DOS lists the nodelist's name in capitals.
  if ! tr -d '\r' <"$work/out/C$n.TXT" | sed -e 's/(DOS)/(Win32)/' \
    -e 's#nodelist/NODELIST\.#nodelist/nodelist.#g' | cmp -s - "$work/host/console$n.txt"; then
    echo "nw$n: the DOS program's console differs from the host program's"
    failed=1
  fi
done
if awk '$3 != 0 { bad = 1 } END { exit !bad }' "$work/out/T.LOG" "$work/out/FIRST.LOG"; then
  echo "a timed run failed:"
  cat "$work/out/FIRST.LOG" "$work/out/T.LOG"
  failed=1
fi

median() {
  sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
figure() { awk -v l="$1" '$1 == l { print $2 }' "$work/out/T.LOG" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
floor=$(figure floor)
echo "$(HOME=$work/home SDL_VIDEODRIVER=dummy "$dosbox" -version 2>/dev/null | grep -m1 DOSBox | sed "s/,.*//")," \
  "cputype=386 core=normal cycles=fixed 8000 memsize=16, console to $console;" \
  "emulated seconds, medians of $rounds rounds"
printf '%-28s %9s %7s\n' "run" "seconds" "/ floor"
printf '%-28s %9.3f %7.2f\n' "floor" "$floor" 1
for n in 0 1 10; do
  t=$(figure "nw$n")
  printf '%-28s %9.3f %7.2f\n' "weave16, $n Nodeweave lines" "$t" "$(ratio "$t" "$floor")"
  if [ -n "$before" ]; then
    t=$(figure "before$n")
    printf '%-28s %9.3f %7.2f\n' "BEFORE, $n Nodeweave lines" "$t" "$(ratio "$t" "$floor")"
  fi
done
printf '%-28s %9.3f\n' "weave16 ?" "$(figure help)"
printf '%-28s %9.3f\n' "10 lines / 1 line" "$(ratio "$(figure nw10)" "$(figure nw1)")"

# Memory: the run with ten lines after DPMI memory has been taken until
# only so much of it is left, in steps of 20 KiB.
lines=("D:\\CWSDPMI.EXE -p -s-" "D:\\DOSTIME.EXE -l 99999 E:\\M.LOG free D:\\WEAVE16.EXE ?")
for ((kib = 1000; kib <= 2200; kib += 20)); do
  lines+=("D:\\DOSTIME.EXE -l $kib E:\\M.LOG run D:\\WEAVE16.EXE NW10.CFG")
done
session "$work/out/mem.conf" "${lines[@]}"
awk '$1 == "free" { printf "DOSBox of 4 MB, CWSDPMI without swapping: %d KiB of DPMI memory free in one block\n", $4 }
     $1 == "run" && $3 == 0 && (least == "" || $4 < least) { least = $4 }
     $1 == "run" && $3 != 0 && $4 > most { most = $4; status = $3 }
     END {
       printf "10 Nodeweave lines: completes with %d KiB or more left; with %d KiB left, status %d\n", least, most, status
     }' "$work/out/M.LOG"
exit $failed
