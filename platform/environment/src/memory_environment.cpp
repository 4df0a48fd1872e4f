/*
 * Wraps an environment for tests, with hooks that can refuse operations and log calls. The hooks
 * live as long as this object, but the model's link points at them only while they report
 * themselves installed, so a change to the refusals, or to whether calls are logged, is followed
 * by updateHooks.
 */
#include "environment/memory_environment.h"

#include "model.h"
#include "test_hooks.h"

namespace environment {

MemoryEnvironment::MemoryEnvironment(EnvironmentOptions options)
    : hooks_(std::make_unique<model::TestHooks>()), environment_(std::move(options)) {}

MemoryEnvironment::~MemoryEnvironment() {
  // Comes first, while the observer is still set, so that calls made by add-ins as they disconnect
  // still reach the hooks.
  environment_.disconnectAll(DisconnectMode::HostShutdown);
  // Objects that a test still holds must not reach the hooks once they are gone.
  environment_.impl_->link()->observer = nullptr;
}

std::shared_ptr<MemoryCodeWindow> MemoryEnvironment::openModule(std::string caption, std::string_view bytes) {
  auto window = std::make_shared<MemoryCodeWindow>(std::move(caption), bytes);
  // The order matters: the model throws when asked to activate a window that it does not list yet.
  environment_.addCodeWindow(window);
  environment_.setActiveCodeWindow(window.get());
  return window;
}

void MemoryEnvironment::refuse(std::string operation, Refusal when) {
  hooks_->refuse(std::move(operation), when);
  updateHooks();
}

void MemoryEnvironment::allow(std::string_view operation) {
  hooks_->allow(operation);
  updateHooks();
}

void MemoryEnvironment::allowAll() {
  hooks_->allowAll();
  updateHooks();
}

void MemoryEnvironment::startLog() {
  hooks_->setLogging(true);
  updateHooks();
}

void MemoryEnvironment::stopLog() {
  hooks_->setLogging(false);
  updateHooks();
}

const std::vector<LoggedCall>& MemoryEnvironment::log() const { return hooks_->log(); }

// Copies the names in log order, so the result stays usable after clearLog.
std::vector<std::string> MemoryEnvironment::loggedOperations() const {
  std::vector<std::string> operations;
  for (const LoggedCall& call : hooks_->log()) operations.push_back(call.operation);
  return operations;
}

void MemoryEnvironment::clearLog() { hooks_->clearLog(); }

void MemoryEnvironment::updateHooks() {
  // Without hooks the objects test one null pointer per call and nothing more.
  environment_.impl_->link()->observer = hooks_->installed() ? hooks_.get() : nullptr;
}

}  // namespace environment
