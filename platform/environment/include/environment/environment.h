// The environment as a model: the root object VBE that add-ins receive, with its command bars,
// tool windows, code windows and add-ins, kept in one place whatever shows them. The desktop
// application is a view over it (it observes the changes and forwards the user's choices);
// the in-memory model (memory_environment.h) is the same object with code windows in memory
// and no view. Everything runs on the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch.h"
#include "automation/status.h"
#include "environment/addin_interface.h"
#include "environment/addin_record.h"
#include "environment/code_window.h"
#include "forms/picture.h"

namespace forms {
class Services;
}

namespace environment {

// The menu bar's menus, command bar 1, in order; the 11th is where add-ins put their entries.
inline constexpr std::string_view kMenuCaptions[] = {"&Fichier",     "&Edition",   "&Affichage", "&Projet", "F&ormat",
                                                     "&Débogage",    "E&xécution", "&Requête",   "&Schéma", "&Outils",
                                                     "&Compléments", "Fe&nêtres",  "&?"};

// A command bar control, a tool window: stable for the life of the environment, never reused.
// The view's calls below take only identifiers that the model gave and still holds; any other
// throws std::invalid_argument.
using ControlId = std::uint64_t;
using ToolWindowId = std::uint64_t;

enum class ControlKind : std::uint8_t { Button, Popup };

struct ToolWindowInfo {
  ToolWindowId id = 0;
  std::string caption;
  std::string positionId;  // GuidPosition, as the add-in wrote it
  automation::Ref<automation::Dispatch> document;
  bool visible = false;
};

// What a view is told, after the model changed, whoever changed it (an add-in, or the view
// through the calls below); nothing is told when nothing changed.
class Observer {
public:
  virtual ~Observer() = default;
  virtual void controlAdded(ControlId /*parent*/, ControlId /*control*/) {}
  virtual void controlRemoved(ControlId /*parent*/, ControlId /*control*/) {}  // with what lay under it
  virtual void controlChanged(ControlId /*control*/) {}                        // its caption or its face
  virtual void toolWindowCreated(const ToolWindowInfo& /*window*/) {}
  virtual void toolWindowShown(ToolWindowId /*window*/, bool /*visible*/) {}
  virtual void toolWindowCaptionChanged(ToolWindowId /*window*/) {}
  // The window is gone from the model; the view lets its document go (the model holds it until
  // this returns).
  virtual void toolWindowClosed(ToolWindowId /*window*/) {}
};

struct EnvironmentOptions {
  // The menus of command bar 1; tests may give fewer than the usual 13.
  std::vector<std::string> menuCaptions{std::begin(kMenuCaptions), std::end(kMenuCaptions)};
  // The clipboard that PasteFace reads; not owned; null reads as an empty clipboard.
  forms::Services* services = nullptr;
};

class Environment {
public:
  explicit Environment(EnvironmentOptions options = {});
  ~Environment();  // disconnects nothing: call disconnectAll first
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // The root object handed to add-ins.
  automation::Ref<automation::Dispatch> vbe();

  // Code windows, as the view opens and closes them. The active one is what
  // VBE.ActiveCodePane answers; it does not change when the focus goes to a tool window.
  void addCodeWindow(std::shared_ptr<CodeWindow> window);
  void removeCodeWindow(const CodeWindow& window);
  void setActiveCodeWindow(const CodeWindow* window);  // null: none
  CodeWindow* activeCodeWindow() const;

  // Command bars. Bar 1 is the menu bar, its controls the menus of the options.
  ControlId menuBar() const;
  std::vector<ControlId> controls(ControlId parent) const;
  ControlKind kind(ControlId control) const;
  std::string caption(ControlId control) const;
  const forms::Picture* face(ControlId control) const;  // null when it has none
  bool exists(ControlId control) const;
  // A button of the view's own (not an add-in's), appended to `parent`; `action` runs when the
  // user chooses it, unless an add-in's Click sets CancelDefault.
  ControlId addViewButton(ControlId parent, std::string caption, std::function<void()> action);
  // The user chose `control`: its CommandBarEvents raise Click, synchronously, in connection
  // order; then the control's own action. Failures of an add-in's handler come back here: the
  // first one ends the click, later sinks and the action do not run.
  automation::Status click(ControlId control);

  // Tool windows.
  std::vector<ToolWindowInfo> toolWindows() const;
  // The user hid or showed a window through the view (closing a dock hides it).
  void setToolWindowVisible(ToolWindowId window, bool visible);

  // Add-ins. Failures name the programmatic identifier: "'Prog.Id' : description".
  std::vector<AddInRecord> registeredAddIns() const;  // from the registry, read afresh; throws automation::Error
  automation::Status setLoadAtStartup(std::string_view progId, bool atStartup);
  bool isConnected(std::string_view progId) const;
  std::vector<std::string> connectedAddIns() const;  // in connection order
  // Creates the add-in's class, keeps it, raises OnConnection. On a failure the object is let
  // go (with the tool windows it created) and the Status names the programmatic identifier and
  // the error's description. An add-in that is connected already is left as it is.
  automation::Status connect(std::string_view progId, ConnectMode mode);
  // Raises OnDisconnection; whether it returns or fails, closes the tool windows that add-in
  // created and lets its object go. Its library stays loaded.
  automation::Status disconnect(std::string_view progId, DisconnectMode mode);
  // Every connected add-in, in reverse order of connection; the failures, in that order.
  std::vector<automation::Status> disconnectAll(DisconnectMode mode);
  // Connects with mode Startup every registered add-in whose load behaviour asks for it.
  std::vector<automation::Status> connectStartupAddIns();

  void setObserver(Observer* observer);  // not owned; null: none

  class Impl;

private:
  friend class MemoryEnvironment;  // installs its test hooks in the model

  std::unique_ptr<Impl> impl_;
};

}  // namespace environment
