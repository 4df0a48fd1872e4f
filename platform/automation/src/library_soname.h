// The soname a shared library declares (DT_SONAME), read from its ELF dynamic section without
// loading it, so that a registration made through a development link or the versioned file
// records the name that upgrades keep.
#pragma once

#include <optional>
#include <string>

namespace automation::detail {

// The library's soname, or nothing when the file is no 64-bit ELF object of this machine's byte
// order or declares none.
std::optional<std::string> librarySoname(const std::string& path);

// `library` (absolute and normal) as a record names it: the soname beside it when that is the
// same file (libkorvel.so and libkorvel.so.1.0.0 become libkorvel.so.1), else `library` itself,
// also when it does not exist.
std::string sonameRecordPath(const std::string& library);

}  // namespace automation::detail
