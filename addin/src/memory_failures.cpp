/*
 * Raises the errors of a module held in memory: each function throws a Failure that pairs a fixed
 * number with a French message, so control doesn't come back to the caller.
 */
#include "tamrin/memory_failures.h"

#include <cstdint>

#include "tamrin/failure.h"

namespace tamrin::memory_failures {
namespace {

// The numbers that the environment gives them.
constexpr std::int32_t kLineOutOfRange = 9;
constexpr std::int32_t kTooManyLines = 6;
constexpr std::int32_t kOutOfMemory = 7;

}  // namespace

void lineOutOfRange() { throw Failure(kLineOutOfRange, "Numéro de ligne hors du module"); }

void tooManyLines() { throw Failure(kTooManyLines, "Trop de lignes dans le module"); }

void outOfMemory() { throw Failure(kOutOfMemory, "Mémoire insuffisante"); }

}  // namespace tamrin::memory_failures
