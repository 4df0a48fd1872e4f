// What a shared library says about its linkage, read from its ELF file: the libraries it needs
// and the names of the symbols it holds (dynamic and, unless stripped, static ones).
#pragma once

#include <string>
#include <vector>

namespace ardemix::testing {

struct ElfLinks {
  std::vector<std::string> needed;
  std::vector<std::string> symbols;
};

// Throws std::runtime_error naming the file when it cannot be read as a 64-bit ELF file.
ElfLinks readElfLinks(const std::string& path);

}  // namespace ardemix::testing
