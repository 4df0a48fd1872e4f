// The recovery files of one run of atelier, in the recovery folder. The run holds an exclusive
// lock (flock) on a lock file of its own, OWNER.lock, for as long as it lives, and names each of
// its recovery files OWNER.N.recovery; a later run claims the files of an owner whose lock it
// can take, which happens only once that owner is gone. Each write goes to a new file in the
// same folder, synced, then renamed over the old one: a recovery file is whole or absent.
// Nothing here needs Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "recovery_error.h"
#include "recovery_record.h"

namespace atelier::recovery {

// A recovery file left by a run that is gone: its record, or why it could not be read.
struct Orphan {
  std::string file;
  std::optional<RecoveryRecord> record;
  std::optional<RecoveryError> error;  // set when there is no record
};

class RecoveryStore {
public:
  // Prepares and checks `folder` (see prepareRecoveryFolder), then takes a lock file of this
  // run's own. Throws RecoveryError.
  explicit RecoveryStore(std::string folder);
  // Gives up the claimed owners, removes the lock file when no recovery file of this run's is
  // left, and lets the lock go.
  ~RecoveryStore();
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;

  const std::string& folder() const { return folder_; }

  // A name for a new recovery file of this run's; nothing is created yet.
  std::string newFile();
  // Writes the record into `file` atomically; throws RecoveryError, and leaves no temporary file.
  void write(const std::string& file, const RecoveryRecord& record);
  // Removes the file; one that is already gone is no fault.
  void remove(const std::string& file);

  // Claims the owners that are gone and answers their recovery files, in the order of their
  // names; the claims hold until release() (or the end of the store), so that no other run
  // offers the same files meanwhile. A damaged or untrusted file is answered with its error.
  std::vector<Orphan> claimOrphans();
  // Makes a claimed file one of this run's own (renamed; answers its new name).
  std::string adopt(const std::string& file);
  // Lets the claimed owners go: their temporary files are removed, and so is the lock file of
  // each that has no recovery file left.
  void release();

private:
  struct Claim {
    std::string owner;
    int fd;
  };

  std::vector<std::string> namesWith(const std::string& owner, const char* suffix) const;
  void syncFolder() const;

  std::string folder_;
  std::string owner_;
  int lockFd_ = -1;
  unsigned next_ = 0;
  std::vector<Claim> claims_;
};

}  // namespace atelier::recovery
