// The files of the splice as the rest of the run sees them: the destination
// being read and the output file NW$WEAVE.$$$ that every writer writes to.
// Opening and replacing them is the splice's own business.
#ifndef WEAVE_RUN_SPLICE_FILES_H_
#define WEAVE_RUN_SPLICE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "run/line_reader.h"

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
  void WriteLine(std::string_view text) {
    if (plainLineEnds_ && text.size() < kBufferSize - used_) {
      // Most lines: the text and its newline straight into the buffer.
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      buffer_[used_ + text.size()] = '\n';
      used_ += text.size() + 1;
    } else if (plainLineEnds_) {
      Copy(text);
      Copy("\n");
    } else {
      Write(text);
      Copy(lineEnd_);
    }
  }
  // Bytes copied from the destination, written exactly as they are.
  void Copy(std::string_view bytes) {
    // Thousands of short lines: most of them only go into the buffer.
    if (bytes.size() <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      CopyPastBuffer(bytes);
    }
  }

  // True while every write so far has succeeded.
  bool good() const { return good_; }

  // The bytes written so far: where the next one stands in the file.
  std::uint64_t position() const { return drained_ + used_; }

  // Writes out the buffer, forces it to the disk and closes the writing
  // handle; the hold stays. False when any write, the flush or the close
  // failed.
  bool Commit();

  // Drops the hold (after the replace, or after the file was deleted).
  void Release();

 private:
  // A page first touched costs more than a few more write calls: the
  // buffer stays small and is filled again.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 14;

  void Drain();
  void CopyPastBuffer(std::string_view bytes);

  std::unique_ptr<OutputFile> file_;
  // Filled up to `used_`; once a write has failed, nothing more is written.
  // Not filled in advance: a page of it is touched only when text reaches
  // it.
  std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
  std::size_t used_ = 0;
  // The bytes handed to the file before those in the buffer.
  std::uint64_t drained_ = 0;
  std::string_view lineEnd_ = "\n";
  bool plainLineEnds_ = true;
  bool good_ = true;
  bool closed_ = false;
};

// The output file of a dry run: its bytes kept in `bytes`, nothing on disk.
class MemoryOutputFile : public OutputFile {
 public:
  explicit MemoryOutputFile(std::string& bytes) : bytes_(bytes) { bytes_.clear(); }
  bool Write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
    return true;
  }
  bool Sync() override { return true; }
  bool Close() override { return true; }

 private:
  std::string& bytes_;
};

struct Splice {
  // As WriteTo names it.
  std::string destPath;
  // The file that destPath finally names, through any symbolic links: it is
  // read, its directory takes the output file, and it is replaced, so the
  // links stay as they are.
  std::string realPath;
  // Where the destination's content is read from: realPath, or, in a dry
  // run after a cut-off replace, the old content beside it, which a real
  // run would first give realPath's name again.
  std::string readPath;
  std::string tempPath;
  std::unique_ptr<InputFile> destFile;
  std::unique_ptr<LineReader> destReader;
  // In a dry run, what the output file would hold: the new destination.
  // It outlives the output stream, which writes what it holds as it goes.
  std::string newText;
  OutputStream output;
  // WriteTo lines handled so far; every one after the first is refused.
  int writeToLines = 0;
  // The lines of the head, through the begin-marker line: the section's
  // header begins on the line after them.
  std::size_t headLines = 0;
};

}  // namespace weave

#endif  // WEAVE_RUN_SPLICE_FILES_H_
