#include "handlers.h"

namespace forms::detail {
namespace {
// Widgets live on the thread of the application, one per process.
int s_running = 0;
}  // namespace

int runningHandlers() noexcept { return s_running; }
RunningHandler::RunningHandler() noexcept { ++s_running; }
RunningHandler::~RunningHandler() { --s_running; }

}  // namespace forms::detail
