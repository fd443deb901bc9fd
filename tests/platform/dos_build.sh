#!/bin/sh
# dos_build.sh CMAKE CPACK SOURCE TREE PREFIX CWSDPMI
# The DOS build tree that the DOS tests run: weave16.exe and the DOS test
# programs built with the project's DJGPP toolchain file, and the DOS
# archive that cpack makes of them.
set -eu
cmake=$1 cpack=$2 source=$3 tree=$4 prefix=$5 cwsdpmi=$6
"$cmake" -S "$source" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/djgpp.cmake" \
  -DDJGPP_PREFIX="$prefix" -DWEAVE_CWSDPMI="$cwsdpmi" -DCMAKE_BUILD_TYPE=Release
"$cmake" --build "$tree" -j"${WEAVE_DOS_JOBS:-8}"
rm -f "$tree"/weave16-*-dos.zip
cd "$tree" && "$cpack" -G ZIP
