// The model behind Environment and behind every automation object it hands out: code windows,
// command bar controls, tool windows and add-ins, with the one live object of each thing that
// clients compare. Operations meant for the objects fail with vbide's failures (thrown as
// automation::Error); the view's operations in environment.cpp check their own arguments.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automation/events.h"
#include "environment/environment.h"
#include "environment/vbide_interfaces.h"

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

// The things of the model that have one object while a client holds it, so that the objects a
// client receives twice compare as the same.
enum class ThingKind : std::uint8_t { None, Vbe, Control, ToolWindow, AddIn };
struct Thing {
  ThingKind kind = ThingKind::None;
  std::uint64_t id = 0;
  // clang-tidy 14 takes the 0 of the comparison it writes for a defaulted <=> for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  auto operator<=>(const Thing&) const = default;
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

// A code window as its CodePane and CodeModule objects reach it; null once it is closed.
struct CodeWindowState {
  std::shared_ptr<CodeWindow> window;
};

}  // namespace environment::model

namespace environment {

class Environment::Impl {
public:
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
                                                   const std::function<automation::Ref<automation::Dispatch>()>& make);
  void forget(model::Thing thing, const automation::Dispatch* object) noexcept;
  // The thing that `object` stands for when it is one of this model's objects.
  std::optional<model::Thing> thingOf(const automation::Ref<automation::Unknown>& object) const noexcept;

  automation::Ref<vbide::IVBE> vbe();

  // Code windows.
  void addCodeWindow(std::shared_ptr<CodeWindow> window);
  void removeCodeWindow(const CodeWindow& window);
  void setActiveCodeWindow(const CodeWindow* window);
  CodeWindow* activeCodeWindow() const noexcept { return active_ ? active_->state->window.get() : nullptr; }
  // Nothing when no code window is open; the same pane while its window is open, held as the
  // Variant that hands it out, so that an add-in's every call for it costs one reference.
  const automation::Variant& activeCodePane() {
    if (!active_) return noPane_;
    if (active_->pane.isEmpty()) makeActiveCodePane();
    return active_->pane;
  }

  // Command bars. The bars are controls too, with no parent.
  struct Control {
    ControlId parent = 0;
    ControlKind kind = ControlKind::Button;
    std::string caption;
    std::optional<forms::Picture> face;
    std::function<void()> action;  // the view's own buttons
    std::vector<ControlId> children;
    automation::Ref<automation::EventSource> clicks;  // from the first CommandBarEvents on it
  };
  const std::vector<ControlId>& bars() const noexcept { return bars_; }
  ControlId menuBar() const noexcept { return bars_.front(); }
  const Control* findControl(ControlId id) const noexcept;
  const Control& control(ControlId id) const;  // fails with gone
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
  struct ToolWindow {
    ToolWindowInfo info;
    std::string creator;  // the programmatic identifier of the add-in that created it
  };
  const std::vector<ToolWindow>& toolWindows() const noexcept { return toolWindows_; }
  ToolWindow* findToolWindow(ToolWindowId id) noexcept;
  ToolWindow& toolWindow(ToolWindowId id);  // fails with gone
  ToolWindowId createToolWindow(std::string caption, std::string positionId,
                                automation::Ref<automation::Dispatch> document, std::string creator);
  void setToolWindowVisible(ToolWindowId id, bool visible);
  void setToolWindowCaption(ToolWindowId id, std::string caption);
  void closeToolWindow(ToolWindowId id);
  void closeToolWindowsOf(std::string_view creator);
  automation::Ref<vbide::IWindow> windowObject(ToolWindowId id);

  // Add-ins. A slot per programmatic identifier that a client reached, for its AddIn object.
  struct AddInSlot {
    std::uint64_t id = 0;
    std::string progId;
    automation::Ref<automation::Dispatch> object;  // what the add-in put in AddIn.Object
  };
  AddInSlot& slot(std::string_view progId);
  AddInSlot* slotById(std::uint64_t id) noexcept;
  automation::Ref<vbide::IAddIn> addInObject(std::string_view progId);
  // The add-in's object while it is connected (or connecting), else null.
  automation::Ref<automation::Dispatch> connectedObject(std::string_view progId) const;
  bool isConnected(std::string_view progId) const noexcept;
  std::vector<std::string> connectedAddIns() const;
  automation::Status connect(std::string_view progId, ConnectMode mode);
  automation::Status disconnect(std::string_view progId, DisconnectMode mode);
  std::vector<automation::Status> disconnectAll(DisconnectMode mode);
  std::vector<automation::Status> connectStartupAddIns();
  automation::Status setLoadAtStartup(std::string_view progId, bool atStartup);

private:
  struct CodeWindowEntry {
    std::shared_ptr<model::CodeWindowState> state;
    automation::Variant pane;  // made on the first ActiveCodePane
  };
  enum class Phase : std::uint8_t { Connecting, Connected, Disconnecting };
  struct Connection {
    std::string progId;
    Phase phase = Phase::Connecting;
    automation::Ref<automation::Dispatch> object;
    automation::Ref<AddInConnection> connection;
  };

  void makeActiveCodePane();
  Control& mutableControl(ControlId id);
  void eraseControl(ControlId id);
  Connection* findConnection(std::string_view progId) noexcept;
  const Connection* findConnection(std::string_view progId) const noexcept;
  void letGo(std::string_view progId);

  EnvironmentOptions options_;
  Observer* observer_ = nullptr;
  std::shared_ptr<model::ModelLink> link_;
  std::map<model::Thing, automation::Dispatch*> live_;

  std::vector<std::unique_ptr<CodeWindowEntry>> codeWindows_;
  CodeWindowEntry* active_ = nullptr;
  const automation::Variant noPane_{automation::Ref<automation::Unknown>()};

  ControlId nextControl_ = 1;
  std::vector<ControlId> bars_;
  std::unordered_map<ControlId, Control> controls_;

  ToolWindowId nextToolWindow_ = 1;
  std::vector<ToolWindow> toolWindows_;

  std::uint64_t nextSlot_ = 1;
  std::vector<AddInSlot> slots_;
  std::vector<Connection> connections_;  // in connection order
};

}  // namespace environment
