// The regserver command's exit statuses, one name each, as the Debian maintainer scripts and
// the manual page know them.
#pragma once

namespace regserver {

enum ExitStatus : int {
  ExitSuccess = 0,  // done, also when nothing was registered
  ExitFailure = 1,  // a library or a registry could not be used; the reason is on standard error
  ExitUsage = 2,    // the command line was refused; nothing was written
};

}  // namespace regserver
