// The tamrin-indent command's exit statuses; a file that could not be processed outweighs a file
// that would change.
#pragma once

namespace tamrin::cli {

enum ExitStatus : int {
  ExitSuccess = 0,      // done, or nothing would change
  ExitWouldChange = 1,  // --check: at least one file would be re-indented
  ExitUsage = 2,        // the command line was refused; nothing was written
  ExitFileFailed = 3,   // at least one file could not be read, re-indented or written
};

}  // namespace tamrin::cli
