#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one briefly from its
# committed seed corpus. Long runs: see fuzz/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

jobs="${JOBS:-$(nproc)}"
seconds="${FUZZ_SECONDS:-5}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWEAVE_BUILD_FUZZERS=ON -DWEAVE_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="build-fuzz/artifacts"
mkdir -p "$artifacts"
for target in parse_address config rule_line nodelist whole_run; do
  mkdir -p "$scratch/$target"
  echo "fuzzing $target for ${seconds}s"
  status=0
  TMPDIR="$scratch" build-fuzz/fuzz/"${target}"_fuzzer -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -dict=fuzz/weave.dict -artifact_prefix="$artifacts/$target-" \
    "$scratch/$target" fuzz/corpus/"$target" >"$scratch/$target.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/$target.log" >&2
    echo "$target failed; reproducer in $artifacts" >&2
    exit "$status"
  fi
  tail -n 1 "$scratch/$target.log"
done
