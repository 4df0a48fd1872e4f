/*
 * Loads an ELF file whole and collects the libraries it needs and its symbol names by walking the
 * section headers. readElfLinks() checks the file header, reads the section table, then visits
 * each section once, taking names from the string table that the section links to. Image does the
 * bounds checks and puts the path in its errors. A file without section headers yields empty
 * lists.
 */
#include "elf_links.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ardemix::testing {
namespace {

class Image {
public:
  Image(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

  // A record of type T at `offset`, checked against the file's size.
  template <class T>
  T at(std::uint64_t offset) const {
    // The offset is tested first so that the subtraction cannot wrap. In a 100-byte file, offset
    // 90 leaves 10 bytes, too few for a 24-byte symbol.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) fail("a record lies beyond the end");
    T record;
    // Copied rather than cast, since a file offset need not be aligned for T; T must therefore be
    // trivially copyable.
    std::memcpy(&record, bytes_.data() + offset, sizeof(T));
    return record;
  }

  std::string text(const Elf64_Shdr& strings, std::uint64_t index) const {
    if (index >= strings.sh_size) fail("a name lies beyond its string table");
    const std::uint64_t start = strings.sh_offset + index;
    const std::uint64_t end = strings.sh_offset + strings.sh_size;
    if (end > bytes_.size()) fail("a string table lies beyond the end");
    const char* first = bytes_.data() + start;
    // The search for the terminator stops at the table's end: index 10 in a 50-byte table reads at
    // most 40 characters.
    return std::string(first, strnlen(first, end - start));
  }

  [[noreturn]] void fail(const std::string& what) const { throw std::runtime_error(path_ + ": " + what); }

  std::size_t size() const noexcept { return bytes_.size(); }

private:
  std::string path_;
  std::string bytes_;
};

}  // namespace

ElfLinks readElfLinks(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot be opened");
  const Image image(path, std::string(std::istreambuf_iterator<char>(file), {}));

  const auto header = image.at<Elf64_Ehdr>(0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    image.fail("not a 64-bit ELF file");
  }
  // The loop below steps by the size of Elf64_Shdr, so any other entry size would misread the
  // table.
  if (header.e_shentsize != sizeof(Elf64_Shdr)) image.fail("unexpected section header size");
  std::vector<Elf64_Shdr> sections;
  for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
    sections.push_back(image.at<Elf64_Shdr>(header.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr)));
  }
  // Returns a reference into `sections`, which must not grow once this is in use.
  const auto linked = [&](const Elf64_Shdr& section) -> const Elf64_Shdr& {
    if (section.sh_link >= sections.size()) image.fail("a section links to no section");
    return sections[section.sh_link];
  };

  ElfLinks links;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type == SHT_DYNAMIC) {
      // A trailing partial record is skipped: with 16-byte entries, a size of 40 gives those at 0
      // and 16.
      for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
        const auto entry = image.at<Elf64_Dyn>(section.sh_offset + at);
        // DT_NULL ends the dynamic array, even if the section has room after it.
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_NEEDED) links.needed.push_back(image.text(linked(section), entry.d_un.d_val));
      }
    } else if (section.sh_type == SHT_SYMTAB || section.sh_type == SHT_DYNSYM) {
      for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
        const auto symbol = image.at<Elf64_Sym>(section.sh_offset + at);
        // Name index 0 means no name. A symbol present in both the static and the dynamic table is
        // listed twice.
        if (symbol.st_name != 0) links.symbols.push_back(image.text(linked(section), symbol.st_name));
      }
    }
  }
  return links;
}

}  // namespace ardemix::testing
