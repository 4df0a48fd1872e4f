// The model behind Environment and behind every automation object it hands out, composed of
// parts that each keep their own identifiers and invariants: code windows, command bar
// controls, tool windows and add-ins, with the one live object of each thing that clients
// compare. The model ties them together (what the view is told, which objects go, the add-ins'
// lifecycle). Operations meant for the objects fail with vbide's failures (thrown as
// automation::Error); the view's operations in environment.cpp check their own arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin_table.h"
#include "automation/events.h"
#include "code_windows.h"
#include "command_bar_tree.h"
#include "environment/environment.h"
#include "environment/vbide_interfaces.h"
#include "live_objects.h"
#include "tool_window_list.h"

namespace environment::model {

class Arguments;

// Told of each call that reaches an object of the model, before it is carried out (and may
// refuse it by throwing), and of each object's release. The model has none of its own: the
// in-memory environment of the tests installs one (its test hooks).
class CallObserver {
public:
  virtual void called(std::string_view interfaceName, const automation::MemberInfo& member, const Arguments& args) = 0;
  virtual void released(std::string_view interfaceName) = 0;

protected:
  ~CallObserver() = default;
};

// What every object of the model holds: the model while the environment lives (null after),
// and the call observer while one is installed.
struct ModelLink {
  Environment::Impl* model = nullptr;
  CallObserver* observer = nullptr;
};

// Implemented by every object of the model, to recognise them among the objects a client
// passes back (a control to Events.CommandBarEvents, an AddInInst to CreateToolWindow).
class Identity : public automation::Unknown {
public:
  static constexpr automation::Guid iid = automation::guid("{6980B882-165C-4875-ABD0-17A2CB7D6F20}");
  using Base = automation::Unknown;

  virtual const ModelLink* link() noexcept = 0;
  virtual Thing thing() noexcept = 0;

protected:
  ~Identity() = default;
};

}  // namespace environment::model

namespace environment {

class Environment::Impl {
public:
  using Control = model::Control;
  using ToolWindow = model::ToolWindow;
  using AddInSlot = model::AddInSlot;

  explicit Impl(EnvironmentOptions options);
  ~Impl();

  const std::shared_ptr<model::ModelLink>& link() const noexcept { return link_; }
  void setObserver(Observer* observer) noexcept { observer_ = observer; }
  template <class Tell>
  void tell(Tell&& tell) {
    if (observer_) tell(*observer_);
  }

  // The live object of `thing`, or a new one from `make`; objects forget themselves as they go.
  automation::Ref<automation::Dispatch> liveObject(model::Thing thing,
                                                   const std::function<automation::Ref<automation::Dispatch>()>& make) {
    return live_.get(thing, make);
  }
  void forget(model::Thing thing, const automation::Dispatch* object) noexcept { live_.forget(thing, object); }
  // The thing that `object` stands for when it is one of this model's objects.
  std::optional<model::Thing> thingOf(const automation::Ref<automation::Unknown>& object) const noexcept;

  automation::Ref<vbide::IVBE> vbe();

  // Code windows.
  void addCodeWindow(std::shared_ptr<CodeWindow> window) { codeWindows_.add(std::move(window)); }
  void removeCodeWindow(const CodeWindow& window) { codeWindows_.remove(window); }
  void setActiveCodeWindow(const CodeWindow* window) { codeWindows_.setActive(window); }
  CodeWindow* activeCodeWindow() const noexcept {
    const model::CodeWindowList::Entry* active = codeWindows_.active();
    return active ? active->state->window.get() : nullptr;
  }
  // Nothing when no code window is open; the same pane while its window is open, held as the
  // Variant that hands it out, so that an add-in's every call for it costs one reference.
  const automation::Variant& activeCodePane() {
    model::CodeWindowList::Entry* active = codeWindows_.active();
    if (!active) return noPane_;
    if (active->pane.isEmpty()) makeCodePane(*active);
    return active->pane;
  }

  // Command bars. The bars are controls too, with no parent.
  const std::vector<ControlId>& bars() const noexcept { return commandBars_.bars(); }
  ControlId menuBar() const noexcept { return commandBars_.menuBar(); }
  const Control* findControl(ControlId id) const noexcept { return commandBars_.find(id); }
  const Control& control(ControlId id) const { return commandBars_.get(id); }  // fails with gone
  // `position` among the parent's controls, from 0; a position past the end appends.
  ControlId addControl(ControlId parent, ControlKind kind, std::string caption, std::size_t position,
                       std::function<void()> action = {});
  void deleteControl(ControlId id);
  void setControlCaption(ControlId id, std::string caption);
  void pasteFace(ControlId id);
  automation::Ref<vbide::ICommandBarControl> controlObject(ControlId id);
  automation::Ref<automation::EventSource> clickSource(ControlId id);
  automation::Status click(ControlId id);

  // Tool windows, in the order of their creation.
  const std::vector<ToolWindow>& toolWindows() const noexcept { return toolWindows_.all(); }
  ToolWindow* findToolWindow(ToolWindowId id) noexcept { return toolWindows_.find(id); }
  ToolWindow& toolWindow(ToolWindowId id) { return toolWindows_.get(id); }  // fails with gone
  ToolWindowId createToolWindow(std::string caption, std::string positionId,
                                automation::Ref<automation::Dispatch> document, std::string creator) {
    return toolWindows_.create(std::move(caption), std::move(positionId), std::move(document), std::move(creator));
  }
  void setToolWindowVisible(ToolWindowId id, bool visible);
  void setToolWindowCaption(ToolWindowId id, std::string caption);
  void closeToolWindow(ToolWindowId id);
  void closeToolWindowsOf(std::string_view creator);
  automation::Ref<vbide::IWindow> windowObject(ToolWindowId id);

  // Add-ins. A slot per programmatic identifier that a client reached, for its AddIn object.
  AddInSlot& slot(std::string_view progId) { return addIns_.slot(progId); }
  AddInSlot* slotById(std::uint64_t id) noexcept { return addIns_.slotById(id); }
  automation::Ref<vbide::IAddIn> addInObject(std::string_view progId);
  // The add-in's object while it is connected (or connecting), else null.
  automation::Ref<automation::Dispatch> connectedObject(std::string_view progId) const;
  bool isConnected(std::string_view progId) const noexcept { return addIns_.findConnection(progId) != nullptr; }
  std::vector<std::string> connectedAddIns() const { return addIns_.connectedAddIns(); }
  automation::Status connect(std::string_view progId, ConnectMode mode);
  automation::Status disconnect(std::string_view progId, DisconnectMode mode);
  std::vector<automation::Status> disconnectAll(DisconnectMode mode);
  std::vector<automation::Status> connectStartupAddIns();
  automation::Status setLoadAtStartup(std::string_view progId, bool atStartup);

private:
  void makeCodePane(model::CodeWindowList::Entry& entry);
  void letGo(std::string_view progId);

  EnvironmentOptions options_;
  Observer* observer_ = nullptr;
  std::shared_ptr<model::ModelLink> link_;
  model::LiveObjects live_;
  model::CodeWindowList codeWindows_;
  const automation::Variant noPane_{automation::Ref<automation::Unknown>()};
  model::CommandBarTree commandBars_;
  model::ToolWindowList toolWindows_;
  model::AddInTable addIns_;
};

}  // namespace environment
