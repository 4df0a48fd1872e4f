/*
 * Turns a failure kind and its parameters into one English sentence, which becomes the what() of
 * the exception. The constructor calls englishText(), which picks the sentence by kind and fills
 * in path, owner, mode or system error; for a damaged file it hands over to damageText(), which in
 * turn names the part through partText(). The texts are fragments that must fit together
 * grammatically, so a change to one wording has to be checked against the sentences that embed it.
 */
#include "recovery_error.h"

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <utility>

namespace atelier::recovery {
namespace {

constexpr int kOctal = 8;

// The mask leaves twelve bits, at most four octal digits, so the buffer of eight always suffices.
// to_chars writes no terminating zero, hence the end taken from r.ptr. The file type bits are
// dropped: 040755 gives "0755", and 01777 gives "01777".
std::string octal(std::uint32_t mode) {
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, mode & 07777U, kOctal);
  return "0" + std::string(digits, r.ptr);
}

// Two sorts of phrase: whole ones ("the text", "its check line") for sentences that use them as
// they stand, and bare nouns ("inode", "line ends") for those that put "its" or "unknown" before
// them. Whoever reports a damage must choose a part of the sort that its sentence takes.
std::string partText(RecordPart part) {
  switch (part) {
    case RecordPart::Header: return "its first line";
    case RecordPart::Path: return "the path";
    case RecordPart::IdentityLine: return "the identity";
    case RecordPart::EncodingLine: return "the encoding";
    case RecordPart::Text: return "the text";
    case RecordPart::CheckLine: return "its check line";
    case RecordPart::PathLength: return "path length";
    case RecordPart::TextLength: return "text length";
    case RecordPart::Device: return "device";
    case RecordPart::Inode: return "inode";
    case RecordPart::Size: return "size";
    case RecordPart::ModificationTime: return "modification time";
    case RecordPart::ChangeTime: return "change time";
    case RecordPart::Hash: return "hash";
    case RecordPart::Check: return "check";
    case RecordPart::Encoding: return "encoding";
    case RecordPart::LineEnds: return "line ends";
  }
  // Reached only by a value outside the enumerators. With no default label above, a compiler can
  // warn when a new enumerator has no case.
  return "a part";
}

// Reads `part` and `found` only for the kinds that use them. NotANumber with Inode and the word
// "x1" gives "its inode 'x1' is not a number"; Cut with Text gives "it is cut in the text".
std::string damageText(const RecoveryFailureDetails& d) {
  switch (d.damage) {
    case Damage::Cut: return "it is cut in " + partText(d.part);
    case Damage::WrongLength: return partText(d.part) + " is not as long as the header says";
    case Damage::NotANumber: return "its " + partText(d.part) + " '" + d.found + "' is not a number";
    case Damage::UnknownName: return "unknown " + partText(d.part) + " '" + d.found + "'";
    case Damage::NotARecoveryFile: return "it does not begin with 'atelier-recovery'";
    case Damage::UnknownVersion: return "its header is not of format version 1";
    case Damage::DamagedLine: return partText(d.part) + " is damaged";
    case Damage::CheckDoesNotMatch: return "its check does not match its contents";
    case Damage::BytesAfterCheck: return "bytes follow its check line";
  }
  return "it is damaged";
}

std::string englishText(RecoveryFailure failure, const RecoveryFailureDetails& d) {
  const std::string path = "'" + d.path + "'";
  // Zero means that no system error is known, and the sentence then ends without a reason. The
  // text of strerror is copied at once, since a later call may overwrite its buffer.
  const std::string reason = d.systemError != 0 ? std::string(": ") + std::strerror(d.systemError) : std::string();
  const std::string owner = "is owned by user " + std::to_string(d.owner);
  // The effective user, the same id that the ownership checks of the recovery folder compare with.
  const std::string you = "you (user " + std::to_string(::geteuid()) + ")";
  const std::string folder = "refusing the recovery folder: ";
  const std::string file = "refusing the recovery file " + path + ": it ";
  switch (failure) {
    case RecoveryFailure::NoFolder: return "no recovery folder: neither XDG_STATE_HOME nor the home folder is known";
    case RecoveryFailure::CannotReachFolder: return folder + path + " cannot be reached" + reason;
    case RecoveryFailure::CannotCreateFolder: return folder + path + " cannot be created" + reason;
    case RecoveryFailure::CannotExamineFolder: return folder + path + " cannot be examined" + reason;
    case RecoveryFailure::LinkNotTrusted:
      return folder + "the symbolic link " + path + " " + owner + ", neither by " + you + " nor by root";
    case RecoveryFailure::FolderAboveNotTrusted:
      return folder + "the folder " + path + " above it " + owner + ", neither by " + you + " nor by root";
    case RecoveryFailure::FolderAboveWritable:
      return folder + "the folder " + path + " above it may be written by its group or by others (mode " +
             octal(d.mode) + ") and is not root's folder with the sticky bit";
    case RecoveryFailure::FolderIsLink: return folder + path + " is a symbolic link";
    case RecoveryFailure::NotAFolder: return folder + path + " is not a folder";
    case RecoveryFailure::FolderNotYours: return folder + path + " " + owner + ", not by " + you;
    case RecoveryFailure::FolderNotPrivate:
      return folder + path + " may be used by its group or by others (mode " + octal(d.mode) + ", not 0700)";
    case RecoveryFailure::CannotCreateLock: return "cannot create a lock file in " + path + reason;
    case RecoveryFailure::CannotExamineFile: return "cannot examine the recovery file " + path + reason;
    case RecoveryFailure::FileNotRegular: return file + "is not a regular file";
    case RecoveryFailure::FileNotYours: return file + owner + ", not by " + you;
    case RecoveryFailure::FileWritableByOthers:
      return file + "may be written by its group or by others (mode " + octal(d.mode) + ")";
    case RecoveryFailure::FileTooLarge: return file + "is larger than any module";
    case RecoveryFailure::FileGrows: return "the recovery file " + path + " grows while it is read";
    case RecoveryFailure::CannotOpenFile: return "cannot open the recovery file " + path + reason;
    case RecoveryFailure::CannotReadFile: return "cannot read the recovery file " + path + reason;
    case RecoveryFailure::CannotCreateFile: return "cannot create a recovery file in " + path + reason;
    case RecoveryFailure::CannotWriteFile: return "cannot write the recovery file " + path + reason;
    case RecoveryFailure::CannotRemoveFile: return "cannot remove the recovery file " + path + reason;
    case RecoveryFailure::CannotAdoptFile: return "cannot take over the recovery file " + path + reason;
    case RecoveryFailure::Damaged:
      // Tests d.path, not `path`, which holds its two quotes even when there is no name.
      return (d.path.empty() ? std::string() : path + ": ") + "the recovery file is damaged: " + damageText(d);
  }
  return "recovery failed";
}

}  // namespace

// The base is initialised before the members, so englishText() reads `details` while it is still
// whole; the move into details_ comes last.
RecoveryError::RecoveryError(RecoveryFailure failure, RecoveryFailureDetails details)
    : std::runtime_error(englishText(failure, details)), failure_(failure), details_(std::move(details)) {}

// Builds a new error instead of changing this one, because the message is fixed at construction. A
// Damaged error thrown without a path thus gains the "'...': " in front of its sentence.
RecoveryError RecoveryError::about(std::string path) const {
  RecoveryFailureDetails details = details_;
  details.path = std::move(path);
  return RecoveryError(failure_, std::move(details));
}

}  // namespace atelier::recovery
