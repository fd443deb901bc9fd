#include "run/splice_files.h"

namespace weave {

OutputStream::~OutputStream() {
  // A run that stopped after WriteTo leaves the copied head in the file.
  if (file_ && !closed_) Drain();
}

void OutputStream::Open(std::unique_ptr<OutputFile> file) {
  file_ = std::move(file);
  used_ = 0;
  drained_ = 0;
  lineEnd_ = TextLineEnd();
  plainLineEnds_ = lineEnd_ == "\n";
  good_ = true;
  closed_ = false;
}

void OutputStream::Drain() {
  if (good_ && used_ != 0) good_ = file_->Write(buffer_.get(), used_);
  drained_ += used_;
  used_ = 0;
}

void OutputStream::CopyPastBuffer(std::string_view bytes) {
  // After a failed write nothing more is kept; Commit reports it.
  if (!good_) return;
  Drain();
  if (bytes.size() >= kBufferSize) {
    if (good_) good_ = file_->Write(bytes.data(), bytes.size());
    drained_ += bytes.size();
    return;
  }
  if (good_) Copy(bytes);
}

void OutputStream::Write(std::string_view text) {
  if (plainLineEnds_) {
    Copy(text);
    return;
  }
  for (;;) {
    std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) break;
    Copy(text.substr(0, newline));
    Copy(lineEnd_);
    text.remove_prefix(newline + 1);
  }
  Copy(text);
}

bool OutputStream::Commit() {
  Drain();
  if (good_) good_ = file_->Sync();
  closed_ = true;
  bool closedWell = file_->Close();
  return good_ && closedWell;
}

void OutputStream::Release() {
  file_.reset();
  used_ = 0;
}

}  // namespace weave
