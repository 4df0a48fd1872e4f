// What a recovery file says of the module file that a tab read, so that a later run can tell
// whether the file is still the one that the unsaved text belongs to. Nothing here needs Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace atelier::recovery {

// A damaged or cut recovery file, or a folder or file that cannot be trusted or used; the
// message names it and says what is wrong.
class RecoveryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// FNV-1a over the bytes, 64 bits.
std::uint64_t hashOf(std::string_view bytes);

// A module file as it was when the tab read it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `path` now (a symbolic link is followed), or none when
// it cannot be read.
std::optional<FileIdentity> identityOf(const std::string& path);

}  // namespace atelier::recovery
