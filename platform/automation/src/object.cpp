/*
 * Keeps one process-wide count of live objects, atomic so that several threads can change it
 * without a lock.
 */
#include "automation/object.h"

namespace automation {

static std::atomic<std::int64_t> s_liveObjects{0};

std::int64_t liveObjects() noexcept { return s_liveObjects.load(); }

namespace detail {
void objectCreated() noexcept { ++s_liveObjects; }
void objectDestroyed() noexcept { --s_liveObjects; }
}  // namespace detail

}  // namespace automation
