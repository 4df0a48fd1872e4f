// The command's output stream; module files themselves are read and replaced by the
// environment's module file functions (environment/module_file_io.h).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tamrin::cli {

// Writes to an open stream; a short write (a closed pipe, a full disk) throws FileError.
void writeAll(std::FILE* stream, std::string_view bytes, const std::string& name);

}  // namespace tamrin::cli
