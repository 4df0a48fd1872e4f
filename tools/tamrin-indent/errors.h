// The two ways the command refuses to go on: a command line it will not run, and a file it could
// not process (the other files still are).
#pragma once

#include <stdexcept>

namespace tamrin::cli {

class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class FileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace tamrin::cli
