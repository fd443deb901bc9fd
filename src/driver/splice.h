// The splice of the routing section into the destination file: WriteTo
// copies the destination's head through the begin-marker line into the
// output file NW$WEAVE.$$$ beside it; FinishSplice writes the end marker and
// the tail, and puts the output file in the destination's place in one
// atomic step. Until then the destination is never touched.
#ifndef WEAVE_DRIVER_SPLICE_H_
#define WEAVE_DRIVER_SPLICE_H_

namespace weave {

struct RunState;

// The WriteTo keyword handler (pass 2).
bool HandleWriteTo(RunState& run, const char* argument);

// Writes the end-marker line and the destination's tail, then replaces the
// destination. False, after its message, when anything failed; the
// destination is then as it was.
bool FinishSplice(RunState& run);

}  // namespace weave

#endif  // WEAVE_DRIVER_SPLICE_H_
