/*
 * Gives the fuzz targets two file systems to run the program on, and the checks that judge the
 * result. One keeps contents in a map: readers get an object built from the stored text, while
 * writers append straight to the map entry. The other passes plain names on to the host under a
 * root directory and refuses the rest. Names open for writing are kept in one static set, shared
 * by every in-memory file system in the process. Broken rules end in an abort.
 */
#include "fuzz_support.h"

#include <fnmatch.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace weave::fuzz {

namespace {

class MemoryInput : public InputFile {
 public:
  explicit MemoryInput(std::string content) : content_(std::move(content)) {}
  long Read(char* buffer, std::size_t size) override {
    // The position never passes the end, so the subtraction cannot wrap. Ten bytes read four at a
    // time give 4, 4, 2 and then 0.
    std::size_t n = std::min(size, content_.size() - position_);
    std::memcpy(buffer, content_.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }
  bool Rewind() override {
    position_ = 0;
    return true;
  }

 private:
  std::string content_;
  std::size_t position_ = 0;
};

// A name stays here until its output object is destroyed; closing alone does not free it for
// another OpenHeld.
std::set<std::string>& HeldNames() {
  static std::set<std::string> held;
  return held;
}

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryFileSystem& files, std::string name)
      : files_(files), name_(std::move(name)) {
    HeldNames().insert(name_);
  }
  ~MemoryOutput() override { HeldNames().erase(name_); }
  bool Write(const char* data, std::size_t size) override {
    if (closed_) Fail("write after close");
    // The entry is looked up on each write because Remove or Replace may have erased it since; a
    // stored iterator would then dangle.
    auto it = files_.files.find(name_);
    // The file was deleted or renamed away while open: the bytes go nowhere.
    if (it != files_.files.end()) it->second.append(data, size);
    return true;
  }
  bool Sync() override {
    if (closed_) Fail("sync after close");
    return true;
  }
  bool Close() override {
    if (closed_) Fail("closed twice");
    closed_ = true;
    return true;
  }

 private:
  MemoryFileSystem& files_;
  std::string name_;
  bool closed_ = false;
};

bool BeginsWith(std::string_view text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A newline belongs to the piece it ends, and longer lines are cut: 1000 characters and a newline
// give pieces of 998 and 3 bytes. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Pieces(std::string_view text) {
  constexpr std::size_t kPiece = 998;
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    std::size_t newline = text.substr(0, kPiece).find('\n');
    std::size_t length = newline == std::string_view::npos
                             ? std::min(kPiece, text.size())
                             : newline + 1;
    pieces.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return pieces;
}

bool Allowed(const std::string& path) {
  return !path.empty() && path.find('/') == std::string::npos && path != "." &&
         path != "..";
}

}  // namespace

std::unique_ptr<InputFile> MemoryFileSystem::OpenRead(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return nullptr;
  return std::make_unique<MemoryInput>(it->second);
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenHeld(const std::string& path) {
  // Refusing comes before clearing, so a failed open leaves the content as it was.
  if (HeldNames().count(path) != 0) return nullptr;
  files[path].clear();
  return std::make_unique<MemoryOutput>(*this, path);
}

bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b) {
  return a == b && files.count(a) != 0;
}

bool MemoryFileSystem::Remove(const std::string& path) {
  return files.erase(path) != 0;
}

bool MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return false;
  std::string content = std::move(it->second);
  // The source is erased before the target is stored, so replacing a file by itself keeps its
  // content.
  files.erase(it);
  files[to] = std::move(content);
  return true;
}

bool MemoryFileSystem::ListMatching(const std::string& directory,
                                    const std::string& pattern,
                                    std::vector<std::string>& names) {
  names.clear();
  if (!directory.empty()) return false;
  for (const auto& [name, content] : files) {
    // Backslashes in the pattern are ordinary characters. Names come out in map order,
    // "nodelist.12" before "nodelist.7", and finding none still counts as success.
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0) names.push_back(name);
  }
  return true;
}

std::unique_ptr<InputFile> ConfinedFileSystem::OpenRead(const std::string& path) {
  return Allowed(path) ? host_.OpenRead(In(path)) : nullptr;
}

std::unique_ptr<OutputFile> ConfinedFileSystem::OpenHeld(const std::string& path) {
  return Allowed(path) ? host_.OpenHeld(In(path)) : nullptr;
}

bool ConfinedFileSystem::CouldHold(const std::string& path) {
  return Allowed(path) && host_.CouldHold(In(path));
}

bool ConfinedFileSystem::SameFile(const std::string& a, const std::string& b) {
  return Allowed(a) && Allowed(b) && host_.SameFile(In(a), In(b));
}

bool ConfinedFileSystem::Remove(const std::string& path) {
  return Allowed(path) && host_.Remove(In(path));
}

bool ConfinedFileSystem::Replace(const std::string& from, const std::string& to) {
  return Allowed(from) && Allowed(to) && host_.Replace(In(from), In(to));
}

void ConfinedFileSystem::CopyPermissions(const std::string& from, const std::string& to) {
  if (Allowed(from) && Allowed(to)) host_.CopyPermissions(In(from), In(to));
}

bool ConfinedFileSystem::ListMatching(const std::string& directory,
                                      const std::string& pattern,
                                      std::vector<std::string>& names) {
  names.clear();
  return directory.empty() && host_.ListMatching(root_ + "/", pattern, names);
}

std::vector<std::string> SplitParts(std::string_view data, std::size_t count) {
  static constexpr std::string_view kSeparator = "%%\n";
  std::vector<std::string> parts;
  // One place is kept for the remainder: with a count of 2, "a%%\nb%%\nc" gives "a" and "b%%\nc".
  while (parts.size() + 1 < count) {
    std::size_t at = data.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(data.substr(0, at));
    data.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(data);
  parts.resize(count);
  return parts;
}

bool IsCorrectSplice(const std::string& before, const std::string& after,
                     const std::string& begin, const std::string& end) {
  std::vector<std::string_view> pieces = Pieces(before);
  std::size_t i = 0;
  std::size_t headLength = 0;
  for (; i < pieces.size(); ++i) {
    headLength += pieces[i].size();
    if (BeginsWith(pieces[i], begin)) break;
  }
  if (i == pieces.size()) return false;
  // Steps back to the start of the begin piece, since the search for the end starts with that same
  // piece. For "head\nBEGIN old\nold\nEND old\ntail\n" with markers "BEGIN" and "END", the head is
  // 15 bytes and the tail starts at 27.
  std::size_t tailStart = headLength - pieces[i].size();
  for (; i < pieces.size(); ++i) {
    tailStart += pieces[i].size();
    if (BeginsWith(pieces[i], end)) break;
  }
  if (i == pieces.size()) return false;
  std::string_view head(before.data(), headLength);
  std::string closing = end + "\n" + before.substr(tailStart);
  // The size test keeps head and closing from overlapping; in that example they need 15 + 9 bytes.
  return after.size() >= head.size() + closing.size() &&
         std::string_view(after).substr(0, head.size()) == head &&
         std::string_view(after).substr(after.size() - closing.size()) == closing;
}

void Fail(const char* what) {
  std::fprintf(stderr, "\nfuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace weave::fuzz
