// MaConnection driven by the in-memory environment as a separate client drives it: libtamrin.so
// registered in a temporary registry, created and connected by the environment, its tool window
// holding the real panel, its clipboard and boxes scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ardemix.h"
#include "automation/client.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "environment/memory_environment.h"
#include "environment/vbide.h"
#include "forms/scripted_services.h"
#include "temp_registry.h"

namespace ardemix {
namespace {

using automation::LateBound;
using automation::objectOf;
using automation::Ref;
using automation::Status;
using automation::Variant;
using environment::ConnectMode;
using environment::ControlId;
using environment::DisconnectMode;
using environment::MemoryEnvironment;
using environment::Refusal;
using forms::ScriptedServices;

const std::string kProgId(maConnectionProgId);

// The object that a member of `from` answers, called by name.
Ref<automation::Dispatch> member(const Ref<automation::Dispatch>& from, std::string_view name,
                                 std::vector<Variant> args = {}) {
  return objectOf(LateBound(from).call(name, std::move(args)));
}

class Connection : public automation::testing::TempRegistry {
protected:
  void SetUp() override {
    TempRegistry::SetUp();
    registerServer(TAMRIN_LIBRARY);
    previous_ = forms::installServices(&services);
    makeEnvironment();
  }

  void TearDown() override {
    env_.reset();
    forms::installServices(previous_);
    TempRegistry::TearDown();
  }

  void makeEnvironment(std::vector<std::string> menus = {std::begin(environment::kMenuCaptions),
                                                         std::end(environment::kMenuCaptions)}) {
    env_.reset();
    environment::EnvironmentOptions options;
    options.menuCaptions = std::move(menus);
    options.services = &services;
    env_.emplace(std::move(options));
  }

  MemoryEnvironment& env() { return *env_; }
  environment::Environment& model() { return env_->environment(); }

  void connect(ConnectMode mode) {
    const Status s = model().connect(kProgId, mode);
    ASSERT_TRUE(s.ok()) << s.description();
  }
  void disconnect() {
    const Status s = model().disconnect(kProgId, DisconnectMode::UserClosed);
    ASSERT_TRUE(s.ok()) << s.description();
  }

  // The controls whose caption is the add-in's, wherever they are.
  std::vector<ControlId> entries() {
    std::vector<ControlId> found;
    std::vector<ControlId> pending = model().controls(model().menuBar());
    while (!pending.empty()) {
      const ControlId control = pending.back();
      pending.pop_back();
      if (model().caption(control) == kCaption) found.push_back(control);
      if (model().kind(control) == environment::ControlKind::Popup) {
        for (const ControlId child : model().controls(control)) pending.push_back(child);
      }
    }
    return found;
  }

  // The entry at the end of the 11th menu, the one the add-in adds.
  std::optional<ControlId> entry() {
    const std::vector<ControlId> menus = model().controls(model().menuBar());
    if (menus.size() < 11) return std::nullopt;
    const std::vector<ControlId> items = model().controls(menus[10]);
    if (items.empty()) return std::nullopt;
    return items.back();
  }

  bool windowVisible() {
    const auto windows = model().toolWindows();
    return windows.size() == 1 && windows[0].visible;
  }
  void hideWindow() { model().setToolWindowVisible(model().toolWindows().at(0).id, false); }

  // The add-in's object as another client reaches it: VBE.Addins(progid).Object.
  LateBound addInObject() {
    return LateBound(member(member(member(env().vbe(), "Addins"), "Item", {kProgId}), "Object"));
  }

  forms::Picture menuFace() {
    const std::optional<ControlId> added = entry();
    const forms::Picture* face = added ? model().face(*added) : nullptr;
    return face ? *face : forms::Picture{};
  }

  ScriptedServices services;

private:
  std::optional<MemoryEnvironment> env_;
  forms::Services* previous_ = nullptr;
};

// The tool window is created with the panel and shown in every mode; the entry is added in all
// modes but the external one.
TEST_F(Connection, EveryConnectModeShowsTheWindowAndAllButExternalAddTheEntry) {
  for (const ConnectMode mode :
       {ConnectMode::AfterStartup, ConnectMode::Startup, ConnectMode::External, ConnectMode::CommandLine}) {
    SCOPED_TRACE(static_cast<int>(mode));
    connect(mode);
    const auto windows = model().toolWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].caption, "Zuradid & Tamrin");
    EXPECT_EQ(windows[0].positionId, "22B51A40-AD71-11d3-B4CA-00105AB0D2BD");
    EXPECT_TRUE(windows[0].visible);
    ASSERT_TRUE(windows[0].document);
    EXPECT_TRUE(windows[0].document.query<IUDZuradid>());

    const std::vector<ControlId> added = entries();
    if (mode == ConnectMode::External) {
      EXPECT_TRUE(added.empty());
    } else {
      ASSERT_EQ(added.size(), 1u);
      EXPECT_EQ(entry(), added[0]);
      EXPECT_EQ(model().kind(added[0]), environment::ControlKind::Button);
      const forms::Picture face = menuFace();  // bitmap resource 101
      EXPECT_EQ(face.width, 15);
      EXPECT_EQ(face.height, 13);
      EXPECT_TRUE(face.wellFormed());
      // Its grey, the mask colour, is transparent; every other pixel is opaque.
      const auto transparent = std::count(face.pixels.begin(), face.pixels.end(), 0u);
      EXPECT_GT(transparent, 0);
      for (const std::uint32_t pixel : face.pixels) {
        if (pixel != 0) {
          EXPECT_EQ(pixel >> 24, 0xFFu) << std::hex << pixel;
        }
        EXPECT_NE(pixel & 0xFFFFFFu, forms::defaultMaskColor) << std::hex << pixel;
      }
    }
    disconnect();
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(model().toolWindows().empty());
  }
}

TEST_F(Connection, AMenuBarWithoutAnEleventhMenuGetsNoEntry) {
  makeEnvironment({"&Fichier", "&Edition", "&Affichage"});
  connect(ConnectMode::AfterStartup);
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(windowVisible());
  env().startLog();
  disconnect();
  const auto operations = env().loggedOperations();
  EXPECT_EQ(std::count(operations.begin(), operations.end(), "CommandBarControl.Delete"), 0);
}

// The entry shows the window, hidden or not, and leaves the click's by-reference Booleans as
// they came: a sink connected after the add-in's sees them untouched.
TEST_F(Connection, TheEntryShowsTheWindowAndChangesNothingElse) {
  connect(ConnectMode::AfterStartup);
  const ControlId added = entry().value();
  hideWindow();
  ASSERT_TRUE(model().click(added).ok());
  EXPECT_TRUE(windowVisible());

  // The same control as the add-in's, found through the object model.
  const Ref<automation::Dispatch> bar = member(member(env().vbe(), "CommandBars"), "Item", {std::int16_t{1}});
  const Ref<automation::Dispatch> menu = member(member(bar, "Controls"), "Item", {std::int16_t{11}});
  const Ref<automation::Dispatch> items = member(menu, "Controls");
  const Ref<automation::Dispatch> control = member(items, "Item", {LateBound(items).get("Count")});
  const Ref<automation::Dispatch> events = member(member(env().vbe(), "Events"), "CommandBarEvents", {control});
  std::vector<std::pair<bool, bool>> seen;
  const Ref<automation::Dispatch> sink =
      automation::makeEventSink(nullptr, [&](automation::DispId, std::span<Variant> args) {
        seen.emplace_back(*args[1].ifBool(), *args[2].ifBool());
        return Status();
      });
  automation::EventConnection connection;
  const Status advised =
      automation::connectEvents(events, environment::vbide::iid::CommandBarEventsEvents, sink, connection);
  ASSERT_TRUE(advised.ok()) << advised.description();

  env().startLog();
  ASSERT_TRUE(model().click(added).ok());
  EXPECT_TRUE(windowVisible());
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}}));
  const auto operations = env().loggedOperations();
  EXPECT_EQ(std::count(operations.begin(), operations.end(), "Window.Visible="), 1);
}

TEST_F(Connection, MenuHandlerIsTheEntrysEventSource) {
  connect(ConnectMode::AfterStartup);
  const Ref<automation::Dispatch> handler = objectOf(addInObject().get("MenuHandler"));
  ASSERT_TRUE(handler);
  EXPECT_TRUE(handler.query<automation::ConnectionPointContainer>());

  // Put by reference to nothing, the handler lets go of the entry's click.
  hideWindow();
  addInObject().putRef("MenuHandler", Ref<automation::Unknown>());
  EXPECT_FALSE(objectOf(addInObject().get("MenuHandler")));
  ASSERT_TRUE(model().click(entry().value()).ok());
  EXPECT_FALSE(windowVisible());
}

TEST_F(Connection, AfficheComplementShowsTheWindowUnlessAskedNotTo) {
  connect(ConnectMode::External);
  LateBound connection = addInObject();

  hideWindow();
  Variant no(false);
  const Variant nothing = connection.call("AfficheComplement", {Variant::byRef(no)});
  EXPECT_TRUE(nothing.isEmpty());
  EXPECT_FALSE(windowVisible());
  EXPECT_EQ(no, Variant(false));

  const Variant shown = connection.call("AfficheComplement");
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(windowVisible());

  hideWindow();
  Variant yes(true);
  EXPECT_TRUE(connection.call("AfficheComplement", {Variant::byRef(yes)}).isEmpty());
  EXPECT_TRUE(windowVisible());
}

// Before any connection there is no window to show: the caller gets a clear error; asked not to
// show it, nothing happens.
TEST_F(Connection, AfficheComplementBeforeAnyConnection) {
  LateBound connection = LateBound::create(kProgId);
  try {
    connection.call("AfficheComplement");
    FAIL() << "no error";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.code(), automation::code::invalidOperation);
    EXPECT_STREQ(e.what(), "Tamrin n'est pas connecté à l'environnement : sa fenêtre n'existe pas");
  }
  EXPECT_TRUE(connection.call("AfficheComplement", {false}).isEmpty());
}

// The entry goes first, then the add-in's references in the order of the steps: the entry, (the
// panel, which is the add-in's own,) the window, the environment. The entry's event source goes
// last, with the connection object.
TEST_F(Connection, DisconnectionDeletesTheEntryThenLetsGoInOrder) {
  connect(ConnectMode::AfterStartup);
  env().startLog();
  disconnect();
  EXPECT_EQ(env().loggedOperations(),
            (std::vector<std::string>{"CommandBarControl.Delete", "release CommandBarControl", "release Window",
                                      "release VBE", "release CommandBarEvents"}));
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(model().toolWindows().empty());
}

TEST_F(Connection, AReconnectionCreatesANewWindowAndANewEntry) {
  connect(ConnectMode::AfterStartup);
  const auto firstWindow = model().toolWindows().at(0).id;
  const ControlId firstEntry = entry().value();
  disconnect();
  connect(ConnectMode::AfterStartup);
  const auto windows = model().toolWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0].id, firstWindow);
  EXPECT_TRUE(windows[0].visible);
  EXPECT_FALSE(model().exists(firstEntry));
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_NE(entries()[0], firstEntry);
  hideWindow();
  ASSERT_TRUE(model().click(entries()[0]).ok());
  EXPECT_TRUE(windowVisible());
}

// Whatever the user had copied is there again once the entry has its face.
TEST_F(Connection, TheClipboardIsPutBack) {
  const forms::ClipboardCopy copied{{{"text/plain", "Dim x As Long"}, {"text/html", "<b>x</b>"}}};
  services.clipboard() = copied;
  connect(ConnectMode::AfterStartup);
  EXPECT_EQ(services.clipboard().formats, copied.formats);
  EXPECT_FALSE(menuFace().empty());
  disconnect();

  services.clipboard() = {};
  connect(ConnectMode::AfterStartup);
  EXPECT_TRUE(services.clipboard().empty());
  EXPECT_FALSE(menuFace().empty());
}

// PasteFace refused: the entry stays without a face and without its click, and the clipboard is
// put back all the same.
TEST_F(Connection, TheClipboardIsPutBackWhenPasteFaceFails) {
  const forms::ClipboardCopy copied{{{"text/plain", "copie"}}};
  services.clipboard() = copied;
  env().refuse("CommandBarControl.PasteFace");
  connect(ConnectMode::AfterStartup);
  EXPECT_EQ(services.clipboard().formats, copied.formats);
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_TRUE(menuFace().empty());
  EXPECT_TRUE(windowVisible());
  hideWindow();
  ASSERT_TRUE(model().click(entries()[0]).ok());
  EXPECT_FALSE(windowVisible());
}

// The copy and the restoration are silent: the entry is made whole either way.
TEST_F(Connection, FailuresOfTheClipboardCopyOrRestorationChangeNothing) {
  for (const ScriptedServices::Call call :
       {ScriptedServices::Call::CopyClipboard, ScriptedServices::Call::RestoreClipboard}) {
    SCOPED_TRACE(static_cast<int>(call));
    services.fail(call);
    connect(ConnectMode::AfterStartup);
    services.heal(call);
    EXPECT_FALSE(menuFace().empty());
    hideWindow();
    ASSERT_TRUE(model().click(entry().value()).ok());
    EXPECT_TRUE(windowVisible());
    disconnect();
  }
}

// Any step of AjouteMenu failing leaves what was done before it: the connection goes on and the
// window is shown; the entry exists from Add on, has its caption, its face and its click from
// the steps that did them.
TEST_F(Connection, EachStepOfAjouteMenuFailingOnDemand) {
  struct Step {
    const char* operation;
    bool entry, caption, face, click;
  };
  const Step steps[] = {
      {"VBE.CommandBars", false, false, false, false},
      {"CommandBars.Item", false, false, false, false},
      {"CommandBar.Controls", false, false, false, false},
      {"CommandBarControls.Item", false, false, false, false},
      {"CommandBarControl.Controls", false, false, false, false},
      {"CommandBarControls.Add", false, false, false, false},
      {"CommandBarControl.Caption=", true, false, false, false},
      {"CommandBarControl.PasteFace", true, true, false, false},
      {"VBE.Events", true, true, true, false},
      {"Events.CommandBarEvents", true, true, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.operation);
    env().refuse(step.operation);
    connect(ConnectMode::AfterStartup);
    env().allowAll();
    EXPECT_TRUE(windowVisible());
    const std::optional<ControlId> added = entry();
    ASSERT_EQ(added.has_value() && model().kind(*added) == environment::ControlKind::Button, step.entry);
    if (step.entry) {
      EXPECT_EQ(model().caption(*added) == kCaption, step.caption);
      EXPECT_EQ(model().face(*added) != nullptr, step.face);
      hideWindow();
      ASSERT_TRUE(model().click(*added).ok());
      EXPECT_EQ(windowVisible(), step.click);
    }
    disconnect();
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(Connection, AFailedConnectionLeavesNothingBehind) {
  for (const char* operation : {"Windows.CreateToolWindow", "Window.Visible="}) {
    SCOPED_TRACE(operation);
    env().refuse(operation);
    const Status s = model().connect(kProgId, ConnectMode::AfterStartup);
    env().allowAll();
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.description().find(environment::vbide::failure::refused.description), std::string::npos)
        << s.description();
    EXPECT_FALSE(model().isConnected(kProgId));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(model().toolWindows().empty());

    connect(ConnectMode::AfterStartup);
    EXPECT_TRUE(windowVisible());
    EXPECT_EQ(entries().size(), 1u);
    disconnect();
  }
}

// A refused Delete is reported, and the add-in is let go all the same: the next connection
// starts afresh.
TEST_F(Connection, ARefusedDeleteIsReportedAndTheAddInStillLetGo) {
  connect(ConnectMode::AfterStartup);
  env().refuse("CommandBarControl.Delete");
  const Status s = model().disconnect(kProgId, DisconnectMode::UserClosed);
  env().allowAll();
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.description().find(environment::vbide::failure::refused.description), std::string::npos);
  EXPECT_FALSE(model().isConnected(kProgId));
  EXPECT_TRUE(model().toolWindows().empty());
  ASSERT_EQ(entries().size(), 1u);  // the entry that could not be deleted

  connect(ConnectMode::AfterStartup);
  EXPECT_TRUE(windowVisible());
  EXPECT_EQ(entries().size(), 2u);
}

}  // namespace
}  // namespace ardemix
