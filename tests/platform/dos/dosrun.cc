// DOSRUN CONSOLE STATUS PROGRAM [ARGS...]: runs a DOS program with its
// standard error stream in the file CONSOLE and writes its exit status,
// as decimal text, to the file STATUS. COMMAND.COM can redirect only the
// standard output stream and keeps no exit status a test can read.
#include <fcntl.h>
#include <process.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: DOSRUN CONSOLE STATUS PROGRAM [ARGS...]\n", stdout);
    return 2;
  }
  int console = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
  if (console < 0 || dup2(console, 2) < 0) return 3;
  close(console);
  int status = spawnv(P_WAIT, argv[3], argv + 3);
  FILE* out = fopen(argv[2], "w");
  if (out == nullptr) return 4;
  fprintf(out, "%d\n", status);
  return fclose(out) == 0 ? 0 : 4;
}
