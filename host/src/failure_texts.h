// What atelier says of a failure, in French: a module file's failure worded from its kind and
// parameters, naming the file; any other exception by its own message.
#pragma once

#include <QString>

#include <exception>

namespace environment {
class ModuleFileError;
}

namespace atelier {

QString frenchText(const environment::ModuleFileError& error);
QString failureText(const std::exception& error);

// An error number (errno) in French.
QString systemErrorText(int error);

}  // namespace atelier
