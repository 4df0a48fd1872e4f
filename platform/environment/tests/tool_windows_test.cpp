// Tool windows: CreateToolWindow makes the document by its programmatic identifier, hands it
// back by reference and tells the view; a creation that fails changes nothing; the Window
// shows, hides, renames and closes its window.
#include <gtest/gtest.h>

#include "automation/client.h"
#include "environment/memory_environment.h"
#include "environment/vbide_interfaces.h"
#include "fixture_ids.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::LateBound;
using automation::Ref;
using automation::Variant;
using testing::handle;
using testing::isFailure;
using testing::statusOf;

// Drives a tool window's whole life against an in-memory environment, both through late-bound
// calls, as an add-in makes them, and through the typed interfaces. Each test gets a fresh
// environment, its Windows collection and one add-in to act as creator. The tests then compare
// three views of the same state: what the window object answers, what toolWindows() lists, and the
// events gathered by the observer.
class ToolWindows : public testing::RegistryTest {
protected:
  void SetUp() override {
    RegistryTest::SetUp();
    registerFixtures();
    env_ = std::make_unique<MemoryEnvironment>();
    env_->environment().setObserver(&seen_);
    vbe_ = std::make_unique<LateBound>(env_->vbe());
    windows_ = std::make_unique<LateBound>(handle(vbe_->get("Windows")));
    addIn_ = handle(vbe_->get("Addins")).get("Item", {std::string(fixture::secondProgId)});
  }
  // Client handles go before the environment they came from. Resetting env_ here also destroys it
  // while seen_ still exists; plain member destruction would take seen_ first, since it is
  // declared after env_, and leave the environment with a dangling observer.
  void TearDown() override {
    windows_.reset();
    vbe_.reset();
    addIn_ = Variant();
    env_.reset();
    RegistryTest::TearDown();
  }

  // CreateToolWindow as an add-in calls it, DocObj by reference.
  Variant create(const Variant& addIn, std::string_view progId, Variant& docObj) {
    // The last argument refers to the caller's variable, so docObj must outlive the call; that is
    // how the new document comes back beside the returned window.
    std::vector<Variant> args{addIn, progId, "Essai", fixture::toolWindowPosition, Variant::byRef(docObj)};
    return windows_->call("CreateToolWindow", std::move(args));
  }

  std::unique_ptr<MemoryEnvironment> env_;
  testing::RecordingObserver seen_;
  std::unique_ptr<LateBound> vbe_;
  std::unique_ptr<LateBound> windows_;
  Variant addIn_;
};

TEST_F(ToolWindows, CreationMakesTheDocumentHandsItBackAndTellsTheView) {
  Variant docObj;
  LateBound window = handle(create(addIn_, fixture::documentProgId, docObj));
  LateBound document = handle(docObj);
  document.put("Text", "dans la fenêtre");

  // A local copy of the list: info remains a snapshot from just after creation, so later checks of
  // the current state call toolWindows() again.
  const std::vector<ToolWindowInfo> windows = env_->environment().toolWindows();
  ASSERT_EQ(windows.size(), 1u);
  const ToolWindowInfo& info = windows[0];
  EXPECT_EQ(info.caption, "Essai");
  EXPECT_EQ(info.positionId, fixture::toolWindowPosition);
  EXPECT_FALSE(info.visible);
  EXPECT_TRUE(info.document.sameObject(document.object()));
  EXPECT_EQ(LateBound(info.document).get("Text"), Variant("dans la fenêtre"));
  EXPECT_EQ(windows_->get("Count"), Variant(std::int32_t{1}));
  const std::string id = std::to_string(info.id);
  EXPECT_EQ(seen_.events, std::vector<std::string>{"created window " + id + " Essai"});

  EXPECT_EQ(window.get("Caption"), Variant("Essai"));
  EXPECT_EQ(window.get("Visible"), Variant(false));
  window.put("Visible", true);
  window.put("Visible", true);  // no change, nothing told
  EXPECT_TRUE(env_->environment().toolWindows()[0].visible);
  env_->environment().setToolWindowVisible(info.id, false);  // the user closed the dock
  EXPECT_EQ(window.get("Visible"), Variant(false));
  window.put("Caption", "Renommée");
  EXPECT_EQ(env_->environment().toolWindows()[0].caption, "Renommée");
  window.call("Close");
  EXPECT_TRUE(env_->environment().toolWindows().empty());
  EXPECT_EQ(windows_->get("Count"), Variant(std::int32_t{0}));
  // The whole log in order: setting Visible to true twice yields a single "shown" entry, and the
  // hide made on the environment itself is logged like a change made through the window.
  EXPECT_EQ(seen_.events,
            (std::vector<std::string>{"created window " + id + " Essai", "shown window " + id, "hidden window " + id,
                                      "renamed window " + id, "closed window " + id}));
  // The client's reference outlives the window, so its members must answer with the "gone" failure
  // after Close.
  for (const char* member : {"Visible", "Caption", "Close"})
    EXPECT_TRUE(isFailure(statusOf([&] { window.call(member); }), vbide::failure::gone)) << member;
}

TEST_F(ToolWindows, TypedCreationGivesTheSameWindowObjectAsTheModelKeeps) {
  const Ref<vbide::IWindows> windows = windows_->object().query<vbide::IWindows>();
  Ref<automation::Dispatch> document;
  Ref<vbide::IWindow> window;
  // Asserted rather than expected, because window is dereferenced below and is only filled by a
  // successful call.
  ASSERT_TRUE(windows->CreateToolWindow(addIn_.ifObject()->query<automation::Dispatch>(), fixture::documentProgId,
                                        "Typée", fixture::toolWindowPosition, document, window));
  ASSERT_TRUE(document);
  ASSERT_TRUE(window->setVisible(true));
  bool visible = false;
  ASSERT_TRUE(window->Visible(visible));
  EXPECT_TRUE(visible);
  std::int32_t count = 0;
  ASSERT_TRUE(windows->Count(count));
  EXPECT_EQ(count, 1);
}

TEST_F(ToolWindows, AFailedCreationLeavesDocObjAndTheModelAsTheyWere) {
  // A non-empty starting value, so that a variable wrongly cleared by the failure can be told from
  // one left alone.
  Variant docObj("avant");
  automation::Ref<automation::Dispatch> unused;
  // Asking for the same identifier directly supplies the reference error; CreateToolWindow must
  // pass on its code and description unchanged.
  const automation::Status expected = automation::createObject("AtelierEssai.Inconnu", unused);
  ASSERT_FALSE(expected.ok());

  const automation::Status s = statusOf([&] { create(addIn_, "AtelierEssai.Inconnu", docObj); });
  EXPECT_EQ(s.code(), expected.code());
  EXPECT_EQ(s.description(), expected.description());
  EXPECT_EQ(docObj, Variant("avant"));
  EXPECT_TRUE(env_->environment().toolWindows().empty());
  EXPECT_TRUE(seen_.events.empty());

  // The creator must be an add-in of this environment.
  const Variant notAnAddIn[] = {Variant(automation::Ref<automation::Unknown>()), Variant(env_->vbe())};
  // The document identifier is valid here, so the refusal comes from the creator: first a null
  // object, then an object that is no add-in.
  for (const Variant& creator : notAnAddIn) {
    EXPECT_TRUE(isFailure(statusOf([&] { create(creator, fixture::documentProgId, docObj); }),
                          vbide::failure::invalidArgument));
  }
  // A genuine add-in, but one belonging to a second environment, must be refused too.
  MemoryEnvironment other;
  const Variant foreign = handle(LateBound(other.vbe()).get("Addins")).get("Item", {std::int16_t{1}});
  EXPECT_TRUE(
      isFailure(statusOf([&] { create(foreign, fixture::documentProgId, docObj); }), vbide::failure::invalidArgument));
  EXPECT_EQ(docObj, Variant("avant"));
  EXPECT_TRUE(env_->environment().toolWindows().empty());
}

}  // namespace
}  // namespace environment
