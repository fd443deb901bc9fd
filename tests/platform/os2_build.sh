#!/bin/sh
# os2_build.sh CMAKE CPACK SOURCE TREE GCC_PREFIX WATCOM
# The OS/2 build tree that the OS/2 tests run: weave2.exe and the OS/2
# test program built with the project's toolchain file, and the OS/2
# archive that cpack makes of them.
set -eu
cmake=$1 cpack=$2 source=$3 tree=$4 prefix=$5 watcom=$6
"$cmake" -S "$source" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/os2.cmake" \
  -DOS2_GCC_PREFIX="$prefix" -DWATCOM="$watcom" -DCMAKE_BUILD_TYPE=Release
"$cmake" --build "$tree" -j"${WEAVE_OS2_JOBS:-8}"
rm -f "$tree"/weave2-*-os2.zip
cd "$tree" && "$cpack" -G ZIP
