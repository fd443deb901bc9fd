#include "run/splice_files.h"

namespace weave {

namespace {

constexpr std::size_t kOutputBufferSize = 1 << 16;

}  // namespace

OutputStream::~OutputStream() {
  // A run that stopped after WriteTo leaves the copied head in the file.
  if (file_ && !closed_) Drain();
}

void OutputStream::Open(std::unique_ptr<OutputFile> file) {
  file_ = std::move(file);
  buffer_.clear();
  buffer_.reserve(kOutputBufferSize);
  good_ = true;
  closed_ = false;
}

void OutputStream::Drain() {
  if (good_ && !buffer_.empty()) {
    good_ = file_->Write(buffer_.data(), buffer_.size());
  }
  buffer_.clear();
}

void OutputStream::Write(std::string_view text) {
  std::string_view lineEnd = TextLineEnd();
  if (lineEnd == "\n") {
    Copy(text);
    return;
  }
  for (;;) {
    std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) break;
    Copy(text.substr(0, newline));
    Copy(lineEnd);
    text.remove_prefix(newline + 1);
  }
  Copy(text);
}

void OutputStream::Copy(std::string_view text) {
  if (!good_) return;
  if (buffer_.size() + text.size() > kOutputBufferSize) {
    Drain();
    if (text.size() >= kOutputBufferSize) {
      if (good_) good_ = file_->Write(text.data(), text.size());
      return;
    }
  }
  buffer_.append(text);
}

void OutputStream::WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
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
  buffer_.clear();
}

}  // namespace weave
