// What atelier says of a failure, in French: a module file's or the recovery's failure worded
// from its kind and parameters, naming the file; any other exception by its own message.
#pragma once

#include <QString>

#include <exception>

namespace environment {
class ModuleFileError;
}

namespace atelier {

namespace recovery {
class RecoveryError;
}

QString frenchText(const environment::ModuleFileError& error);
QString frenchText(const recovery::RecoveryError& error);
QString failureText(const std::exception& error);

// An error number (errno) in French.
QString systemErrorText(int error);

}  // namespace atelier
