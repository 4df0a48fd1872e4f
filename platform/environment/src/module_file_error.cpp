/*
 * Turns a failure code and its details into the English text that an exception carries. The
 * sentence is chosen by the code alone, and the code also decides which details are used: an error
 * number, a code line, a byte offset, a value or the path of a kept copy. Whoever throws must
 * therefore fill in the fields that its failure prints. The constructor puts the file's name
 * before the sentence, while problem() builds the sentence again from the stored parts without the
 * name.
 */
#include "environment/module_file_error.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace environment {
namespace {

std::string hexadecimal(std::uint32_t value, std::size_t digits) {
  // Eight digits hold the largest 32-bit value, so the conversion cannot run out of room; no
  // terminator is written, and the end comes from result.ptr.
  char text[8];
  const auto result = std::to_chars(text, text + sizeof text, value, 16);
  std::string hex(text, result.ptr);
  for (char& c : hex) {
    // std::to_chars writes lowercase letters; the decimal digits sort below 'a' and stay as they
    // are.
    if (c >= 'a') c = static_cast<char>(c - 'a' + 'A');
  }
  // Pads but never cuts: with 4 digits, 0x3B1 gives "03B1" and 0x1F600 gives "1F600".
  if (hex.size() < digits) hex.insert(0, digits - hex.size(), '0');
  return hex;
}

// For failures of a system call: details.systemError must hold the errno value saved when the call
// failed.
std::string message(std::string_view what, const ModuleFileFailureDetails& details) {
  return std::string(what) + ": " + std::strerror(details.systemError);
}

// An empty name adds no prefix, as when encoding fails before the path is known.
std::string withFile(const std::string& file, const std::string& problem) {
  return file.empty() ? problem : file + ": " + problem;
}

}  // namespace

std::string englishProblem(ModuleFileFailure failure, const ModuleFileFailureDetails& details) {
  // Counted from 1; used just by the cases about a code line.
  const std::string line = "code line " + std::to_string(details.line);
  switch (failure) {
    case ModuleFileFailure::CannotOpen: return message("cannot open", details);
    case ModuleFileFailure::CannotOpenForWriting: return message("cannot open for writing", details);
    case ModuleFileFailure::CannotRead: return message("cannot read", details);
    case ModuleFileFailure::CannotWrite: return message("cannot write", details);
    case ModuleFileFailure::CannotReplace: return message("cannot replace", details);
    case ModuleFileFailure::CannotResolve: return message("cannot resolve", details);
    case ModuleFileFailure::CannotReadAccessList: return message("cannot read its access control list", details);
    case ModuleFileFailure::CannotCreateTemporary: return message("cannot create a temporary file beside it", details);
    case ModuleFileFailure::CannotCopyOldBytes: return message("cannot copy its old bytes beside it", details);
    case ModuleFileFailure::OldBytesKept:
      return message("cannot write", details) + "; its old bytes are kept in " + details.keptCopy;
    case ModuleFileFailure::MayNotBeWritten: return message("may not be written, left as it was", details);
    case ModuleFileFailure::CannotLock: return message("cannot lock", details);
    case ModuleFileFailure::CannotLockTemporary: return message("cannot lock its temporary file", details);
    case ModuleFileFailure::LockedByAnother:
      // Here the value is a wait in milliseconds; in the encoding cases below it is a byte or a
      // code point.
      return "is locked by another program; gave up after " + std::to_string(details.value) + " ms";
    case ModuleFileFailure::ReplacedMeanwhile: return "was replaced by another program meanwhile, left as it was";
    case ModuleFileFailure::CannotSetPermissions: return message("cannot set its permissions", details);
    case ModuleFileFailure::IsDirectory: return "is a directory";
    case ModuleFileFailure::NotRegularFile: return "is not a regular file";
    case ModuleFileFailure::TooLarge: return "is larger than 1 GiB, not a module file";
    case ModuleFileFailure::HoldsNul:
      return "holds a NUL byte (at offset " + std::to_string(details.offset) + "), not a module file";
    case ModuleFileFailure::LineHoldsNul: return line + " holds U+0000, which a module file cannot hold";
    case ModuleFileFailure::LineNotUtf8:
      return line + " holds the byte 0x" + hexadecimal(details.value, 2) + ", which is not UTF-8";
    case ModuleFileFailure::LineNotInWindows1252:
      return line + " holds U+" + hexadecimal(details.value, 4) + ", which Windows-1252 cannot hold";
    case ModuleFileFailure::HeaderBlockNeverEnds:
      return "the header's Begin block never ends, so no code line can follow it";
  }
  // Reached only by a value that no case above names.
  return "failed";
}

// The base class is initialized before the members, so the text is built while file and details
// still hold their contents, ahead of the moves.
ModuleFileError::ModuleFileError(std::string file, ModuleFileFailure failure, ModuleFileFailureDetails details)
    : std::runtime_error(withFile(file, englishProblem(failure, details))),
      file_(std::move(file)),
      failure_(failure),
      details_(std::move(details)) {}

std::string ModuleFileError::problem() const { return englishProblem(failure_, details_); }

}  // namespace environment
