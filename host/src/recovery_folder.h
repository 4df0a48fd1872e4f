// The folder of the recovery files, and the checks that make it safe to keep the user's text
// there and to read it back: another user who could write there could plant the text that a
// later run offers to restore, or read what was kept. Nothing here needs Qt.
#pragma once

#include <string>

#include "recovery_error.h"

namespace atelier::recovery {

// $XDG_STATE_HOME/atelier when the variable holds an absolute path, else
// ~/.local/state/atelier; throws RecoveryError when neither can be told.
std::string recoveryFolderPath();

// Creates what is missing of `folder` (mode 0700), then checks it, throwing RecoveryError naming
// the folder and the fault: the folder itself must be a folder of the user's, not a link, that
// nobody else may read or write (no permission for the group or others); every folder above it,
// up to the user's home or the root, must belong to the user or to root and be writable by
// nobody else (root's folders with the sticky bit, as /tmp, excepted), and each symbolic link
// on the way must belong to the user or to root.
void prepareRecoveryFolder(const std::string& folder);

// Checks a recovery file opened (without following a link) at `path`: a regular file of the
// user's that neither the group nor others may write. Throws RecoveryError.
void checkRecoveryFile(int fd, const std::string& path);

}  // namespace atelier::recovery
