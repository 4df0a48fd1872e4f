// The add-in lifecycle over the fixture add-ins: connection by programmatic identifier with
// the connect modes, AddInInst as the add-in's AddIn, disconnection in reverse order with the
// tool windows closed and the object let go, also when the add-in fails.
#include <gtest/gtest.h>

#include "environment/memory_environment.h"
#include "environment/vbide_interfaces.h"
#include "fixture_ids.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::LateBound;
using automation::Status;
using automation::Variant;
using testing::handle;
using testing::journal;

// Connects and disconnects the fixture add-ins in an in-memory environment built afresh for each
// test. The add-ins' calls land in a journal and the environment's notices in a recording
// observer; the tests compare both with what the environment reports about connections, menu
// entries and tool windows. Registration has to come before connection, because the add-ins are
// found by their programmatic identifiers.
const std::string premier(fixture::premierProgId);
const std::string second(fixture::secondProgId);

class AddInLifecycle : public testing::RegistryTest {
protected:
  // The observer is set before a test connects anything, so the windows opened on connection are
  // seen too.
  void SetUp() override {
    RegistryTest::SetUp();
    registerFixtures();
    env_ = std::make_unique<MemoryEnvironment>();
    env_->environment().setObserver(&seen_);
  }
  // Members are destroyed in reverse order, so without this reset seen_ would go before env_, and
  // the disconnections that env_ makes as it closes could reach a dead observer. It also lets the
  // add-ins go while the registry fixture is still in place.
  void TearDown() override {
    env_.reset();
    RegistryTest::TearDown();
  }

  Environment& environment() { return env_->environment(); }
  // The add-ins' entries sit in the eleventh menu, index 10. The index is not checked, so this
  // helper needs a menu bar with at least eleven menus.
  std::vector<std::string> entriesOfTheAddInsMenu() {
    std::vector<std::string> captions;
    for (ControlId id : environment().controls(environment().controls(environment().menuBar())[10]))
      captions.push_back(environment().caption(id));
    return captions;
  }
  // Visibility is folded into the text: "Premier+" is a visible window, "Premier-" a hidden one.
  std::vector<std::string> toolWindowCaptions() {
    std::vector<std::string> captions;
    for (const ToolWindowInfo& w : environment().toolWindows()) captions.push_back(w.caption + (w.visible ? "+" : "-"));
    return captions;
  }
  std::size_t closedWindows() const {
    return static_cast<std::size_t>(std::count_if(seen_.events.begin(), seen_.events.end(),
                                                  [](const std::string& e) { return e.starts_with("closed window"); }));
  }

  std::unique_ptr<MemoryEnvironment> env_;
  testing::RecordingObserver seen_;
};

TEST_F(AddInLifecycle, ConnectionsInOrderDisconnectionsInReverse) {
  ASSERT_TRUE(environment().connect(premier, ConnectMode::AfterStartup));
  ASSERT_TRUE(environment().connect(second, ConnectMode::CommandLine));
  EXPECT_TRUE(environment().connect(second, ConnectMode::External));  // connected already: nothing happens
  EXPECT_EQ(environment().connectedAddIns(), (std::vector<std::string>{premier, second}));
  // The lower-case spelling must find the add-in too: identifiers compare without regard to case.
  EXPECT_TRUE(environment().isConnected("atelieressai.premier"));
  EXPECT_EQ(entriesOfTheAddInsMenu().size(), 2u);
  EXPECT_EQ(toolWindowCaptions(), (std::vector<std::string>{"Premier+", "Second+"}));

  EXPECT_TRUE(environment().disconnectAll(DisconnectMode::HostShutdown).empty());
  // The first number is the connect mode, 0 for AfterStartup and 3 for CommandLine. The repeated
  // External connection would have added a line with 2. Each release follows its own
  // OnDisconnection directly, before the next add-in is told.
  EXPECT_EQ(journal(), (std::vector<std::string>{
                           "Premier.OnConnection(0, AtelierEssai.Premier, 0)",
                           "Second.OnConnection(3, AtelierEssai.Second, 0)",
                           "Second.OnDisconnection(0)",
                           "Second.release",
                           "Premier.OnDisconnection(0)",
                           "Premier.release",
                       }));
  EXPECT_TRUE(environment().connectedAddIns().empty());
  EXPECT_TRUE(entriesOfTheAddInsMenu().empty());
  EXPECT_TRUE(environment().toolWindows().empty());
  EXPECT_EQ(closedWindows(), 2u);
}

// Only the first fixture's record asks to load at startup; the second's load behaviour is 0, so it
// stays out of the list and the journal. Startup shows as connect mode 1.
TEST_F(AddInLifecycle, StartupConnectsTheRecordsThatAskForIt) {
  EXPECT_TRUE(environment().connectStartupAddIns().empty());
  EXPECT_EQ(environment().connectedAddIns(), std::vector<std::string>{premier});
  EXPECT_EQ(journal(), std::vector<std::string>{"Premier.OnConnection(1, AtelierEssai.Premier, 0)"});
}

TEST_F(AddInLifecycle, AddInConnectConnectsExternallyAndObjectIsTheAddInsObject) {
  LateBound addins = handle(LateBound(env_->vbe()).get("Addins"));
  // Both registered add-ins are counted although neither is connected yet.
  EXPECT_EQ(addins.get("Count"), Variant(std::int32_t{2}));
  // Item takes an identifier or a position counted from 1, so position 2 must give the same object
  // as this lookup.
  LateBound addIn = handle(addins.get("Item", {second}));
  EXPECT_EQ(addins.get("Item", {std::int16_t{2}}), Variant(addIn.object()));  // one AddIn per add-in
  EXPECT_EQ(addIn.get("ProgId"), Variant(second));
  EXPECT_EQ(addIn.get("Description"), Variant("Complément d'essai chargé à la demande"));
  EXPECT_EQ(addIn.get("Connect"), Variant(false));
  // Before connection Object is an object value holding null, hence the dereference inside the
  // check.
  EXPECT_FALSE(*addIn.get("Object").ifObject());

  addIn.put("Connect", true);
  EXPECT_EQ(addIn.get("Connect"), Variant(true));
  // Answering for AddInConnection shows that this is the add-in's own object and not a wrapper
  // around it.
  EXPECT_TRUE(addIn.get("Object").ifObject()->query<AddInConnection>());
  addIn.putRef("Object", Variant(env_->vbe()));  // what the add-in puts there comes first
  EXPECT_EQ(addIn.get("Object"), Variant(env_->vbe()));

  addIn.put("Connect", false);
  addIn.put("Connect", false);  // not connected: nothing to do
  EXPECT_EQ(journal(), (std::vector<std::string>{"Second.OnConnection(2, AtelierEssai.Second, 0)",
                                                 "Second.OnDisconnection(1)", "Second.release"}));
  // Disconnection clears the object put there by hand as well as the add-in's own.
  EXPECT_FALSE(*addIn.get("Object").ifObject());
  // Position 3 is one past the two records; an unknown identifier fails in the same way as a
  // position out of range.
  for (const Variant& index : {Variant(std::int16_t{3}), Variant("Essai.Absent")})
    EXPECT_TRUE(
        testing::isFailure(testing::statusOf([&] { addins.get("Item", {index}); }), vbide::failure::outOfRange));
}

TEST_F(AddInLifecycle, AFailingOnDisconnectionStillClosesItsWindowsAndLetsItGo) {
  ASSERT_TRUE(environment().connect(premier, ConnectMode::AfterStartup));
  testing::failNext("Premier.OnDisconnection");
  // The add-in's failure is reported, with its identifier put in front of the text, yet the
  // disconnection is carried through to the end.
  const Status s = environment().disconnect(premier, DisconnectMode::UserClosed);
  EXPECT_EQ(s.code(), automation::code::application(7));
  EXPECT_EQ(s.description(), "'AtelierEssai.Premier' : Premier.OnDisconnection échoue comme demandé");
  EXPECT_FALSE(environment().isConnected(premier));
  EXPECT_TRUE(environment().toolWindows().empty());
  EXPECT_EQ(closedWindows(), 1u);
  EXPECT_EQ(journal().back(), "Premier.release");
  // A second disconnect is an error here, whereas putting false into Connect twice is accepted.
  EXPECT_TRUE(testing::isFailure(
      environment().disconnect(premier, DisconnectMode::UserClosed),
      {vbide::failure::notConnected.number, "'AtelierEssai.Premier' : Le complément n'est pas connecté"}));
}

TEST_F(AddInLifecycle, AFailingOnConnectionLeavesNothingConnected) {
  testing::failNext("Second.OnConnection");
  const Status s = environment().connect(second, ConnectMode::AfterStartup);
  EXPECT_EQ(s.code(), automation::code::application(7));
  EXPECT_EQ(s.description(), "'AtelierEssai.Second' : Second.OnConnection échoue comme demandé");
  EXPECT_FALSE(environment().isConnected(second));
  EXPECT_TRUE(environment().toolWindows().empty());  // the window it had opened went with it
  // Release as the last entry shows that the object was let go even though its connection never
  // completed.
  EXPECT_EQ(journal().back(), "Second.release");
  // The arranged failure applies to one call only, so the same add-in now connects.
  ASSERT_TRUE(environment().connect(second, ConnectMode::AfterStartup));  // and it may come again
}

TEST_F(AddInLifecycle, ClassesThatCannotBeAddInsAreRefusedByName) {
  const Status unknown = environment().connect("AtelierEssai.Inconnu", ConnectMode::AfterStartup);
  EXPECT_EQ(unknown.code(), automation::code::unknownClass);
  // Only the prefix is compared, which leaves the wording of the unknown-class text open.
  EXPECT_TRUE(unknown.description().starts_with("'AtelierEssai.Inconnu' : ")) << unknown.description();
  // This class can be found, but its object is no add-in, so it fails with a different code from
  // the unknown class.
  const Status document = environment().connect(fixture::documentProgId, ConnectMode::AfterStartup);
  EXPECT_EQ(document.code(), vbide::failure::notAnAddIn.number);
  EXPECT_EQ(document.description(), "'AtelierEssai.Document' : " + std::string(vbide::failure::notAnAddIn.description));
  EXPECT_TRUE(environment().connectedAddIns().empty());
}

TEST_F(AddInLifecycle, TheLogShowsWhatTheAddInLetsGoAndTheEnvironmentDisconnectsAsItCloses) {
  ASSERT_TRUE(environment().connect(premier, ConnectMode::AfterStartup));
  // Started after the connection, so the log holds only what disconnecting causes.
  env_->startLog();
  ASSERT_TRUE(environment().disconnect(premier, DisconnectMode::UserClosed));
  EXPECT_EQ(env_->loggedOperations(), (std::vector<std::string>{"CommandBarControl.Delete", "release CommandBarControl",
                                                                "release Window", "release VBE"}));

  ASSERT_TRUE(environment().connect(second, ConnectMode::AfterStartup));
  // Destroys the environment with an add-in still connected; the journal outlives it and must end
  // with that add-in's disconnection, mode 0 as for HostShutdown, and its release. TearDown then
  // resets an already empty pointer, which does nothing.
  env_.reset();
  EXPECT_EQ(journal().back(), "Second.release");
  EXPECT_EQ(journal()[journal().size() - 2], "Second.OnDisconnection(0)");
}

TEST_F(AddInLifecycle, WithFewerThanElevenMenusTheAddInStillConnects) {
  EnvironmentOptions few;
  // Two menus mean there is no index 10, so the test looks through each menu for entries instead
  // of using the helper above.
  few.menuCaptions = {"&Fichier", "&Edition"};
  MemoryEnvironment small(few);
  ASSERT_TRUE(small.environment().connect(premier, ConnectMode::AfterStartup));
  EXPECT_EQ(small.environment().toolWindows().size(), 1u);
  for (ControlId menu : small.environment().controls(small.environment().menuBar()))
    EXPECT_TRUE(small.environment().controls(menu).empty());
}

}  // namespace
}  // namespace environment
