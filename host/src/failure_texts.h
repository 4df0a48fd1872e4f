// What atelier says of a failure, in French: a module file's, the recovery's or the automation
// layer's failure worded from its kind and parameters, naming the file; words that come from
// elsewhere (an add-in's own, an exception's) as they are.
#pragma once

#include <QString>

#include <exception>

namespace automation {
class Status;
}

namespace environment {
class ModuleFileError;
}

namespace atelier {

namespace recovery {
class RecoveryError;
}

QString frenchText(const environment::ModuleFileError& error);
QString frenchText(const recovery::RecoveryError& error);
// "" for a success.
QString frenchText(const automation::Status& status);
QString failureText(const std::exception& error);

// An error number (errno) in French.
QString systemErrorText(int error);

}  // namespace atelier
