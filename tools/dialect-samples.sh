#!/bin/sh
# Prints the README's dialect samples: the sample configuration run in each
# dialect, the section between the markers indented as a code block.
# Usage: tools/dialect-samples.sh [program] > samples.md
set -eu
program=${1:-build/weave32}
case $program in /*) ;; *) program=$PWD/$program ;; esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sample() {
  word=$1 title=$2
  cat > "$scratch/weavegen.cfg" <<CFG
Address 2:240/100
Link 2:240/1 cf
Link 2:240/2 d
Link 2:243/68 ha
DefaultRoute 2:240/1 11 12 13 241/* World
DefaultRoute 2:240/2 242/* 3:*/*
DefaultRoute 2:243/68 1
RouteType $word
Minimize no
RouteBegin "BEGIN"
RouteEnd "END"
WriteTo dest
CFG
  printf 'BEGIN\nEND\n' > "$scratch/dest"
  (cd "$scratch" && "$program" >/dev/null 2>&1)
  printf '### %s (`RouteType %s`)\n\n' "$title" "$word"
  sed -e '1d' -e '$d' -e 's/^/    /' "$scratch/dest"
  printf '\n'
}
sample squish Squish
sample itrack iTrack
sample tmail T-mail
sample tmailn "T-mail, named form"
sample bpack BPack
sample imbink Imbink
sample xmail Xmail
sample ifmail "ifmail, a sendmail mailer table"
sample bip BiP
sample unimail Unimail
sample crashmail CrashMail
sample hpt hpt
sample sbbsecho SBBSecho
