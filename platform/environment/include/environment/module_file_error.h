// The one error of module files: reading, writing or saving one failed, or a module cannot take
// what was asked of it. It carries what failed (a kind) and its parameters, so that each front
// end words it in its own language; what() is the English wording, which names the file (when
// there is one) and what failed, as "Module1.bas: cannot open: No such file or directory".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace environment {

enum class ModuleFileFailure : std::uint8_t {
  CannotOpen,             // systemError
  CannotOpenForWriting,   // systemError
  CannotRead,             // systemError
  CannotWrite,            // systemError
  CannotReplace,          // systemError: the new file could not take the old one's name
  CannotResolve,          // systemError: the path's links could not be followed
  CannotReadAccessList,   // systemError
  CannotCreateTemporary,  // systemError: no new file beside the old one
  CannotCopyOldBytes,     // systemError: no copy of the old bytes beside the file
  OldBytesKept,           // systemError, keptCopy: a rewrite failed and could not be undone
  MayNotBeWritten,        // systemError: the file is read-only for this process
  CannotLock,             // systemError
  CannotLockTemporary,    // systemError: the new file could not be locked before taking its place
  LockedByAnother,        // value: how long it waited, in milliseconds
  ReplacedMeanwhile,      // a program that takes no lock put another file in its place
  CannotSetPermissions,   // systemError: a file created again could not get its old mode
  IsDirectory,
  NotRegularFile,
  TooLarge,              // larger than kMaxModuleFileBytes
  HoldsNul,              // offset
  LineHoldsNul,          // line
  LineNotUtf8,           // line, value (the byte)
  LineNotInWindows1252,  // line, value (the character)
  HeaderBlockNeverEnds,  // no code line may follow the header
};

struct ModuleFileFailureDetails {
  int systemError = 0;       // errno
  std::uint64_t line = 0;    // a code line, from 1
  std::uint64_t offset = 0;  // a byte's offset in the file
  std::uint32_t value = 0;   // a byte or a character
  std::string keptCopy;      // where the old bytes were kept
};

class ModuleFileError : public std::runtime_error {
public:
  // `file` may be empty when the failure is found before any file is named (a module written to
  // bytes in memory); the message is then the problem alone.
  ModuleFileError(std::string file, ModuleFileFailure failure, ModuleFileFailureDetails details = {});

  const std::string& file() const { return file_; }
  ModuleFileFailure failure() const { return failure_; }
  const ModuleFileFailureDetails& details() const { return details_; }
  // What failed, in English, without the file's name.
  std::string problem() const;
  // The same failure, naming `file`.
  ModuleFileError about(std::string file) const { return {std::move(file), failure_, details_}; }

private:
  std::string file_;
  ModuleFileFailure failure_;
  ModuleFileFailureDetails details_;
};

// The English wording of a failure.
std::string englishProblem(ModuleFileFailure failure, const ModuleFileFailureDetails& details);

}  // namespace environment
