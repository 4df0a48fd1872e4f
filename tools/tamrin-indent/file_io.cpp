/*
 * Hands bytes to a buffered stream, so some failures surface only at a later flush.
 */
#include "file_io.h"

#include "errors.h"

namespace tamrin::cli {

void writeAll(std::FILE* stream, std::string_view bytes, const std::string& name) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    throw FileError(name + ": cannot write");
  }
}

}  // namespace tamrin::cli
