// The program: banner, help, storage, configuration, writer, splice, totals.
#ifndef WEAVE_DRIVER_PROGRAM_H_
#define WEAVE_DRIVER_PROGRAM_H_

namespace weave {

struct RunState;

// Runs the program once with the command line `argv` (argv[0] first) and
// returns its exit status: 0 success or help, 1 any failure of the
// configuration, its files or the destination, 2 memory.
int RunProgram(RunState& run, int argc, const char* const* argv);

}  // namespace weave

#endif  // WEAVE_DRIVER_PROGRAM_H_
