// Reading a module file whole, and replacing it atomically. Failures throw FileError with a
// message that names the file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tamrin::cli {

// A regular file's bytes (a symbolic link is followed). Directories and files with NUL bytes
// are refused: they are no module files.
std::string readModuleFile(const std::string& path);
// Standard input, refused as above when it holds a NUL byte.
std::string readStandardInput();

// Writes the bytes to a temporary file beside the target, with the target's permissions, then
// renames it over the target, so that readers see the old file or the new one and nothing in
// between. A symbolic link is written through to the file it names and stays a link.
void replaceFile(const std::string& path, std::string_view bytes);

// Writes to an open stream; a short write (a closed pipe, a full disk) throws.
void writeAll(std::FILE* stream, std::string_view bytes, const std::string& name);

}  // namespace tamrin::cli
