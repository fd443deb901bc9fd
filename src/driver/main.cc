/*
 * Starts the program on a fresh RunState carrying the build's platform settings.
 */
#include "driver/program.h"
#include "run/run_state.h"

int main(int argc, char** argv) {
  weave::RunState run;
  run.deliverable = {WEAVE_PLATFORM_TAG, WEAVE_SHORT_NAMES != 0};
  return weave::RunProgram(run, argc, argv);
}
