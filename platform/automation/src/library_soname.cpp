/*
 * Finds a library's soname by reading its ELF structures straight from the file. librarySoname
 * checks the header, reads the program headers, uses them to find the dynamic section, and turns
 * the string table's address back into a file offset to fetch the name. sonameRecordPath then puts
 * the soname in place of the file name when both lead to the same file. Counts from the file are
 * bounded before they size a buffer, and a file that does not fit gives no soname instead of an
 * error.
 */
#include "library_soname.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace automation::detail {

namespace {

class ReadOnlyFile {
public:
  explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return fd_ >= 0; }

  // Reads exactly `size` bytes at `offset`; false on a short read or an error.
  bool readAt(void* into, std::size_t size, std::uint64_t offset) const {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
      // One call may return fewer bytes than asked for, so the loop continues from where it
      // stopped.
      const ssize_t n = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
      offset += static_cast<std::uint64_t>(n);
    }
    return true;
  }

private:
  int fd_;
};

// The structures are used as read, without swapping bytes, so class, byte order and program header
// size must all match this build's.
bool nativeElf64(const Elf64_Ehdr& header) {
  const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == (little ? ELFDATA2LSB : ELFDATA2MSB) && header.e_phentsize == sizeof(Elf64_Phdr);
}

// The file offset of a virtual address, through the segment that loads it.
std::optional<std::uint64_t> fileOffset(const std::vector<Elf64_Phdr>& segments, std::uint64_t address) {
  // Subtracting the start before comparing avoids the overflow that adding address and size could
  // cause. The size in the file counts, not the size in memory, because a zero-filled tail has no
  // bytes to read. With p_vaddr 0x2000, p_offset 0x1000 and p_filesz 0x500, address 0x2010 gives
  // offset 0x1010.
  for (const Elf64_Phdr& segment : segments)
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz)
      return segment.p_offset + (address - segment.p_vaddr);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> librarySoname(const std::string& path) {
  const ReadOnlyFile file(path);
  Elf64_Ehdr header{};
  if (!file.open() || !file.readAt(&header, sizeof header, 0) || !nativeElf64(header)) return std::nullopt;
  // A real library has a handful of segments; a corrupt count must not make us allocate much.
  if (header.e_phnum == 0 || header.e_phnum > 256) return std::nullopt;
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!file.readAt(segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff)) return std::nullopt;

  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type != PT_DYNAMIC) continue;
    const std::uint64_t count = segment.p_filesz / sizeof(Elf64_Dyn);
    if (count == 0 || count > 4096) return std::nullopt;
    std::vector<Elf64_Dyn> entries(count);
    if (!file.readAt(entries.data(), count * sizeof(Elf64_Dyn), segment.p_offset)) return std::nullopt;
    // The string table entry is a virtual address and the soname entry an offset into that table.
    // They may come in either order, so both are collected before they are added.
    std::optional<std::uint64_t> strings;
    std::optional<std::uint64_t> soname;
    for (const Elf64_Dyn& entry : entries) {
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
      if (entry.d_tag == DT_SONAME) soname = entry.d_un.d_val;
    }
    if (!strings || !soname) return std::nullopt;
    const std::optional<std::uint64_t> at = fileOffset(segments, *strings + *soname);
    if (!at) return std::nullopt;
    std::string name;
    char c = 0;
    while (name.size() < 256 && file.readAt(&c, 1, *at + name.size()) && c != '\0') name.push_back(c);
    // A nonzero c means that the name reached 256 characters or a later read failed before the
    // terminator. A slash is refused because the name must stay within the library's own folder.
    if (c != '\0' || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

std::string sonameRecordPath(const std::string& library) {
  const std::optional<std::string> soname = librarySoname(library);
  if (!soname) return library;
  const std::string besideIt = (std::filesystem::path(library).parent_path() / *soname).string();
  std::error_code error;
  // With an error code, equivalent returns false for a missing file instead of throwing, so the
  // given path is kept.
  return besideIt != library && std::filesystem::equivalent(besideIt, library, error) ? besideIt : library;
}

}  // namespace automation::detail
