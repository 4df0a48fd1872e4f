/*
 * Builds the message from file and problem before the members take those strings by move.
 */
#include "environment/module_file_error.h"

#include <utility>

namespace environment {

ModuleFileError::ModuleFileError(std::string file, std::string problem)
    : std::runtime_error(file.empty() ? problem : file + ": " + problem),
      file_(std::move(file)),
      problem_(std::move(problem)) {}

}  // namespace environment
