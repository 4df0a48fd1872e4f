// The one error of recovery: a damaged or cut recovery file, or a folder or file that cannot be
// trusted or used. It carries what failed (a kind) and its parameters, so that atelier words it
// in its own language; what() is the English wording, which names the file or folder. Nothing
// here needs Qt.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace atelier::recovery {

enum class RecoveryFailure : std::uint8_t {
  NoFolder,               // neither XDG_STATE_HOME nor the home folder is known
  CannotReachFolder,      // path, systemError: its links cannot be resolved
  CannotCreateFolder,     // path, systemError
  CannotExamineFolder,    // path, systemError
  LinkNotTrusted,         // path (a link on the way), owner
  FolderAboveNotTrusted,  // path (a folder above), owner
  FolderAboveWritable,    // path (a folder above), mode
  FolderIsLink,           // path
  NotAFolder,             // path
  FolderNotYours,         // path, owner
  FolderNotPrivate,       // path, mode
  CannotCreateLock,       // path (the folder), systemError (0 when none is known)
  CannotExamineFile,      // path, systemError
  FileNotRegular,         // path
  FileNotYours,           // path, owner
  FileWritableByOthers,   // path, mode
  FileTooLarge,           // path
  FileGrows,              // path: it grows while it is read
  CannotOpenFile,         // path, systemError
  CannotReadFile,         // path, systemError
  CannotCreateFile,       // path (the folder), systemError
  CannotWriteFile,        // path, systemError
  CannotRemoveFile,       // path, systemError
  CannotAdoptFile,        // path, systemError
  Damaged,                // path (empty before the file is named), damage, part, found
};

// How a recovery file is damaged.
enum class Damage : std::uint8_t {
  Cut,                // part
  WrongLength,        // part: not as long as the header says
  NotANumber,         // part, found
  UnknownName,        // part, found
  NotARecoveryFile,   // it does not begin with the format's name
  UnknownVersion,     // its header is not of the version this reads
  DamagedLine,        // part
  CheckDoesNotMatch,  // the last line's hash is not that of the bytes before it
  BytesAfterCheck,
};

// The part of a recovery file that a damage is found in.
enum class RecordPart : std::uint8_t {
  Header,
  Path,
  IdentityLine,
  EncodingLine,
  Text,
  CheckLine,
  PathLength,
  TextLength,
  Device,
  Inode,
  Size,
  ModificationTime,
  ChangeTime,
  Hash,
  Check,
  Encoding,
  LineEnds,
};

struct RecoveryFailureDetails {
  std::string path;  // the file or folder at fault
  int systemError = 0;
  std::uint32_t owner = 0;  // a user id
  std::uint32_t mode = 0;   // a file's permission bits
  Damage damage = Damage::Cut;
  RecordPart part = RecordPart::Header;
  std::string found;  // the damaged word
};

class RecoveryError : public std::runtime_error {
public:
  explicit RecoveryError(RecoveryFailure failure, RecoveryFailureDetails details = {});

  RecoveryFailure failure() const { return failure_; }
  const RecoveryFailureDetails& details() const { return details_; }
  // The same failure, naming `path`.
  RecoveryError about(std::string path) const;

private:
  RecoveryFailure failure_;
  RecoveryFailureDetails details_;
};

}  // namespace atelier::recovery
