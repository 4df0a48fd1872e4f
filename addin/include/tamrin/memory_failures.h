// The failures of the environment's memory, raised alike by the line sources that stand in for
// it.
#pragma once

namespace tamrin::memory_failures {

// A line number outside the module.
[[noreturn]] void lineOutOfRange();
// A module too long to count with 32-bit line numbers.
[[noreturn]] void tooManyLines();
// A replacement beyond the lines' room.
[[noreturn]] void outOfMemory();

}  // namespace tamrin::memory_failures
