// wlink-object IN OUT: lays out a 32-bit relocatable ELF object the way
// OpenWatcom's linker reads it. GNU ld writes the section table after the
// sections, which wlink's ELF reader cannot take: it reads everything up to
// the table as one block and everything after it as another, and finds a
// negative size there. Here the table comes right after the ELF header and
// the sections follow it in their order, each at its alignment; what they
// hold is unchanged. Relocations of type R_386_NONE (what ld -r leaves in
// .eh_frame for the frames of discarded duplicate functions) refer to
// nothing and are left out, as wlink has no use for them. A table of
// constructors (SHT_INIT_ARRAY, 14) becomes plain data: wlink takes type 14
// for a table of exports of an older convention; the program's start walks
// the table itself.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 52;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint32_t kNoBits = 8;
constexpr std::uint32_t kRel = 9;
constexpr std::uint32_t kRelocNone = 0;
constexpr std::uint32_t kProgBits = 1;
constexpr std::uint32_t kInitArray = 14;

std::uint32_t Get32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Get16(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void Put32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

struct Section {
  std::size_t header;  // where its header stands in the input
  std::uint32_t type, offset, size, align, entrySize;
};

int Fail(const std::string& why) {
  std::cerr << "wlink-object: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: wlink-object IN OUT");
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> input((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (input.size() < kHeaderSize || std::memcmp(input.data(), "\x7f" "ELF\x01\x01", 6) != 0 ||
      Get16(input, 16) != 1) {
    return Fail(std::string(argv[1]) + ": not a 32-bit little-endian relocatable ELF object");
  }
  const std::uint32_t tableAt = Get32(input, 32);
  const std::size_t count = Get16(input, 48);
  if (Get16(input, 46) != kSectionHeaderSize || Get16(input, 40) != kHeaderSize ||
      tableAt + count * kSectionHeaderSize > input.size()) {
    return Fail(std::string(argv[1]) + ": unexpected section table");
  }
  std::vector<Section> sections(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = tableAt + i * kSectionHeaderSize;
    sections[i] = {at, Get32(input, at + 4), Get32(input, at + 16), Get32(input, at + 20),
                   Get32(input, at + 32), Get32(input, at + 36)};
    if (sections[i].type != kNoBits && sections[i].offset + sections[i].size > input.size()) {
      return Fail(std::string(argv[1]) + ": a section beyond the end of the file");
    }
  }

  // The header and the table first, the sections after them.
  std::vector<unsigned char> output(input.begin(), input.begin() + kHeaderSize);
  output.resize(kHeaderSize + count * kSectionHeaderSize);
  Put32(output, 32, kHeaderSize);
  const std::size_t contentsAt = output.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Section& section = sections[i];
    std::vector<unsigned char> header(input.begin() + section.header,
                                      input.begin() + section.header + kSectionHeaderSize);
    if (i == 0) {
      std::copy(header.begin(), header.end(), output.begin() + kHeaderSize);
      continue;
    }
    std::vector<unsigned char> contents;
    if (section.type != kNoBits) {
      contents.assign(input.begin() + section.offset,
                      input.begin() + section.offset + section.size);
    }
    if (section.type == kRel && section.entrySize == 8) {
      std::vector<unsigned char> kept;
      for (std::size_t at = 0; at + 8 <= contents.size(); at += 8) {
        if ((Get32(contents, at + 4) & 0xff) == kRelocNone) continue;
        kept.insert(kept.end(), contents.begin() + at, contents.begin() + at + 8);
      }
      contents = kept;
    }
    std::size_t offset = contentsAt;
    if (section.type != kNoBits) {
      const std::size_t align = section.align > 1 ? section.align : 1;
      offset = (output.size() + align - 1) / align * align;
      output.resize(offset);
      output.insert(output.end(), contents.begin(), contents.end());
      Put32(header, 20, static_cast<std::uint32_t>(contents.size()));
    }
    Put32(header, 16, static_cast<std::uint32_t>(offset));
    if (section.type == kInitArray) Put32(header, 4, kProgBits);
    std::copy(header.begin(), header.end(),
              output.begin() + kHeaderSize + i * kSectionHeaderSize);
  }

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(output.data()),
            static_cast<std::streamsize>(output.size()));
  out.close();
  if (!out) return Fail(std::string(argv[2]) + ": cannot be written");
  return 0;
}
