// A recovery file: what atelier keeps of a tab's unsaved text, so that a run that ended without
// saving it loses nothing. The format says where it was cut or damaged:
//
//   atelier-recovery 1 path=LENGTH|- text=LENGTH
//   PATH                                  (only with a path; its bytes as they are, then a line feed)
//   identity DEVICE INODE SIZE MTIME CTIME HASH | identity none
//   encoding utf-8|utf-8-bom|windows-1252 line-ends lf|crlf
//   TEXT                                  (its bytes as they are, then a line feed)
//   check HASH
//
// The identity is the module file's as the tab read it (its permissions are not kept); times
// count nanoseconds, hashes are 16 hexadecimal digits of FNV-1a (64 bits, as hashOfBytes); the
// last line's hash covers every byte before it. Nothing here needs Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "environment/module_file_io.h"

namespace atelier::recovery {

enum class TextEncoding : std::uint8_t { Utf8, Utf8WithByteOrderMark, Windows1252 };
enum class LineEnds : std::uint8_t { Lf, CrLf };

struct RecoveryRecord {
  std::optional<std::string> path;  // none for a module that was never saved
  std::optional<environment::FileIdentity> identity;
  TextEncoding encoding = TextEncoding::Utf8;
  LineEnds lineEnds = LineEnds::Lf;
  std::string text;  // the editor's text, UTF-8
  // Equal in all that a recovery file keeps.
  bool operator==(const RecoveryRecord& other) const;
};

std::string encodeRecord(const RecoveryRecord& record);
// Throws RecoveryError (RecoveryFailure::Damaged, no path) saying what is wrong: a cut, a
// damaged line, a check that fails.
RecoveryRecord decodeRecord(std::string_view bytes);

}  // namespace atelier::recovery
