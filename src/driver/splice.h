// The splice of the routing section into the destination file: WriteTo
// copies the destination's head through the begin-marker line into the
// output file NW$WEAVE.$$$ beside it; FinishSplice writes the end marker and
// the tail, and puts the output file in the destination's place in one
// atomic step. Until then the destination is never touched.
#ifndef WEAVE_DRIVER_SPLICE_H_
#define WEAVE_DRIVER_SPLICE_H_

#include <memory>
#include <string>
#include <string_view>

#include "driver/line_reader.h"
#include "platform/file_system.h"

namespace weave {

inline constexpr const char* kTempFileName = "NW$WEAVE.$$$";

// The output file as the writers see it: buffered writes whose first
// failure is remembered and reported when the splice is finished. The
// destination's own lines are copied byte for byte; only what the program
// writes itself takes the platform's line ends.
class OutputStream {
 public:
  ~OutputStream();

  void Open(std::unique_ptr<OutputFile> file);
  bool is_open() const { return file_ != nullptr; }

  // Text the program writes itself: each "\n" ends a line with the
  // platform's line end (TextLineEnd).
  void Write(std::string_view text);
  // A line: the text and a line end.
  void WriteLine(std::string_view text);
  // Bytes copied from the destination, written exactly as they are.
  void Copy(std::string_view bytes);

  // True while every write so far has succeeded.
  bool good() const { return good_; }

  // Writes out the buffer, forces it to the disk and closes the writing
  // handle; the hold stays. False when any write, the flush or the close
  // failed.
  bool Commit();

  // Drops the hold (after the replace, or after the file was deleted).
  void Release();

 private:
  void Drain();

  std::unique_ptr<OutputFile> file_;
  std::string buffer_;
  bool good_ = true;
  bool closed_ = false;
};

struct Splice {
  // As WriteTo names it.
  std::string destPath;
  // The file that destPath finally names, through any symbolic links: it is
  // read, its directory takes the output file, and it is replaced, so the
  // links stay as they are.
  std::string realPath;
  std::string tempPath;
  std::unique_ptr<InputFile> destFile;
  std::unique_ptr<LineReader> destReader;
  OutputStream output;
  // WriteTo lines handled so far; every one after the first is refused.
  int writeToLines = 0;
};

struct RunState;

// The WriteTo keyword handler (pass 2).
bool HandleWriteTo(RunState& run, const char* argument);

// Writes the end-marker line and the destination's tail, then replaces the
// destination. False, after its message, when anything failed; the
// destination is then as it was.
bool FinishSplice(RunState& run);

}  // namespace weave

#endif  // WEAVE_DRIVER_SPLICE_H_
