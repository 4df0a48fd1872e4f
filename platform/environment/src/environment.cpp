// Environment: the view's side of the model. The view passes the identifiers the model gave
// it; one that the model does not know is a fault of the view, thrown as std::invalid_argument.
#include "environment/environment.h"

#include <stdexcept>

#include "automation/registry.h"
#include "model.h"

namespace environment {

namespace {

// Gives messages such as "control 7 is not in the model". As it does not return, callers can use
// what they looked up straight after the test.
[[noreturn]] void unknown(const char* what, std::uint64_t id) {
  throw std::invalid_argument(std::string(what) + " " + std::to_string(id) + " is not in the model");
}

}  // namespace

Environment::Environment(EnvironmentOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defined here, where model.h has made Impl complete, as the unique_ptr needs that to delete it.
Environment::~Environment() = default;

automation::Ref<automation::Dispatch> Environment::vbe() { return impl_->vbe(); }

void Environment::addCodeWindow(std::shared_ptr<CodeWindow> window) { impl_->addCodeWindow(std::move(window)); }
void Environment::removeCodeWindow(const CodeWindow& window) { impl_->removeCodeWindow(window); }
void Environment::setActiveCodeWindow(const CodeWindow* window) { impl_->setActiveCodeWindow(window); }
CodeWindow* Environment::activeCodeWindow() const { return impl_->activeCodeWindow(); }

ControlId Environment::menuBar() const { return impl_->menuBar(); }

// Uses findControl, which gives null, so that a wrong identifier from the view becomes
// std::invalid_argument and not the gone failure meant for add-ins.
static const Environment::Impl::Control& knownControl(const Environment::Impl& impl, ControlId control) {
  const Environment::Impl::Control* found = impl.findControl(control);
  if (!found) unknown("control", control);
  return *found;
}

// The list is returned as a copy, so the view can add or delete controls while it goes through it.
std::vector<ControlId> Environment::controls(ControlId parent) const { return knownControl(*impl_, parent).children; }
ControlKind Environment::kind(ControlId control) const { return knownControl(*impl_, control).kind; }
std::string Environment::caption(ControlId control) const { return knownControl(*impl_, control).caption; }

// Null when the control has no face. Otherwise the pointer leads into the model's own control: it
// ends with that control, and a later pasteFace changes the picture it points to.
const forms::Picture* Environment::face(ControlId control) const {
  const auto& face = knownControl(*impl_, control).face;
  return face ? &*face : nullptr;
}

// An unknown identifier is an ordinary answer here, not a fault, so the view can test one it has
// kept before using it.
bool Environment::exists(ControlId control) const { return impl_->findControl(control) != nullptr; }

ControlId Environment::addViewButton(ControlId parent, std::string caption, std::function<void()> action) {
  // Tested here although the tree tests it too: there it would fail with notSupported, while a
  // mistake of the view is to be thrown as std::invalid_argument.
  if (knownControl(*impl_, parent).kind != ControlKind::Popup)
    throw std::invalid_argument("addViewButton: control " + std::to_string(parent) + " is a button");
  // SIZE_MAX puts the button after the controls already there.
  return impl_->addControl(parent, ControlKind::Button, std::move(caption), SIZE_MAX, std::move(action));
}

// Unlike the calls above, this reports an unknown control through the status, because the lookup
// runs inside the guarded part of the click.
automation::Status Environment::click(ControlId control) { return impl_->click(control); }

// Copies only the info of each window, so the view gets a snapshot that does not follow later
// changes.
std::vector<ToolWindowInfo> Environment::toolWindows() const {
  std::vector<ToolWindowInfo> windows;
  for (const Impl::ToolWindow& window : impl_->toolWindows()) windows.push_back(window.info);
  return windows;
}

void Environment::setToolWindowVisible(ToolWindowId window, bool visible) {
  // Looked up first only to throw for an unknown window before the model is asked to change
  // anything.
  if (!impl_->findToolWindow(window)) unknown("tool window", window);
  impl_->setToolWindowVisible(window, visible);
}

// Reads the registry anew on each call and does not consult the model, so it lists what is
// registered, whether connected or not.
std::vector<AddInRecord> Environment::registeredAddIns() const { return readAddInRecords(automation::readRegistry()); }

automation::Status Environment::setLoadAtStartup(std::string_view progId, bool atStartup) {
  return impl_->setLoadAtStartup(progId, atStartup);
}

bool Environment::isConnected(std::string_view progId) const { return impl_->isConnected(progId); }
std::vector<std::string> Environment::connectedAddIns() const { return impl_->connectedAddIns(); }

automation::Status Environment::connect(std::string_view progId, ConnectMode mode) {
  return impl_->connect(progId, mode);
}

automation::Status Environment::disconnect(std::string_view progId, DisconnectMode mode) {
  return impl_->disconnect(progId, mode);
}

std::vector<automation::Status> Environment::disconnectAll(DisconnectMode mode) { return impl_->disconnectAll(mode); }
std::vector<automation::Status> Environment::connectStartupAddIns() { return impl_->connectStartupAddIns(); }

// The observer hears of controls added, removed or changed once the tree already shows the change,
// so it can query the new state from within the call.
void Environment::setObserver(Observer* observer) { impl_->setObserver(observer); }

}  // namespace environment
