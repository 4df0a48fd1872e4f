// The lock that module files are read and rewritten under: flock on the file itself, which every
// hard link and every descriptor of the file shares, so that no rewrite in place is read halfway
// and no two rewrites interleave.
#pragma once

#include <chrono>
#include <string>

namespace environment::detail {

enum class LockKind { Shared, Exclusive };

// Takes the lock on `fd`, trying again until `deadline`; then throws ModuleFileError naming `name`
// and the whole `wait` that ends there (the file is held by another program). On a file system
// that keeps no locks, goes on without one.
void lockBy(int fd, LockKind kind, std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds wait,
            const std::string& name);

}  // namespace environment::detail
