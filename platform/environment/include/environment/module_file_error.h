// The one error of module files: reading, writing or saving one failed, or a module cannot take
// what was asked of it. The message names the file (when there is one) and what failed, as
// "Module1.bas: cannot open: No such file or directory".
#pragma once

#include <stdexcept>
#include <string>

namespace environment {

class ModuleFileError : public std::runtime_error {
public:
  // `file` may be empty when the failure is found before any file is named (a module written to
  // bytes in memory); the message is then the problem alone.
  ModuleFileError(std::string file, std::string problem);

  const std::string& file() const { return file_; }
  const std::string& problem() const { return problem_; }

private:
  std::string file_;
  std::string problem_;
};

}  // namespace environment
