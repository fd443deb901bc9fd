// DOSTIME [-e CONSOLE] [-l KIB] LOG LABEL PROGRAM [ARGS...]: runs a DOS
// program once and appends "LABEL SECONDS STATUS" to the file LOG, the
// seconds as the machine's own timer counts them (under DOSBox, emulated
// time). The program's standard error stream goes to NUL, or to the file
// CONSOLE. With -l, DPMI memory is taken and held before the run until at
// most KIB KiB of it are left in one block, so that the run shows whether
// it fits in that much; the line then ends with the KiB that were left.
#include <dpmi.h>
#include <fcntl.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// The largest block of DPMI memory that can still be had, in KiB. (A
// DJGPP program is loaded into one block; the pages that CWSDPMI counts
// free besides it are scattered, and no program could be loaded into
// what is left of them.)
unsigned long FreeKib() {
  __dpmi_free_mem_info info;
  if (__dpmi_get_free_memory_information(&info) != 0) return 0;
  return info.largest_available_free_block_in_bytes / 1024;
}

// Takes DPMI memory, in blocks ever smaller, until at most `kib` KiB are
// left (or until no more can be had). Each block is locked, so that its
// pages are had now and not only once they are touched.
void HoldAllBut(unsigned long kib) {
  for (unsigned long block = 1024; block >= 4;) {
    unsigned long left = FreeKib();
    if (left <= kib) return;
    unsigned long take = left - kib < block ? left - kib : block;
    __dpmi_meminfo info;
    info.size = take * 1024;
    if (__dpmi_allocate_memory(&info) != 0 || __dpmi_lock_linear_region(&info) != 0) {
      block /= 2;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* console = "NUL";
  long limit = -1;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (strcmp(argv[i], "-e") == 0) {
      console = argv[i + 1];
    } else if (strcmp(argv[i], "-l") == 0) {
      limit = atol(argv[i + 1]);
    } else {
      break;
    }
  }
  if (argc - i < 3) {
    fputs("usage: DOSTIME [-e CONSOLE] [-l KIB] LOG LABEL PROGRAM [ARGS...]\n", stdout);
    return 2;
  }
  const char* log = argv[i];
  const char* label = argv[i + 1];
  char** command = argv + i + 2;
  if (limit >= 0) HoldAllBut(static_cast<unsigned long>(limit));
  const unsigned long left = FreeKib();
  int err = open(console, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
  if (err < 0 || dup2(err, 2) < 0) return 3;
  close(err);
  const uclock_t start = uclock();
  const int status = spawnv(P_WAIT, command[0], command);
  const uclock_t took = uclock() - start;
  FILE* out = fopen(log, "a");
  if (out == nullptr) return 4;
  fprintf(out, "%s %.3f %d", label, static_cast<double>(took) / UCLOCKS_PER_SEC, status);
  if (limit >= 0) fprintf(out, " %lu", left);
  fputs("\n", out);
  return fclose(out) == 0 ? 0 : 4;
}
