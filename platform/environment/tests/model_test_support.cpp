/*
 * Sets up isolated registries for a test and reaches the fixture add-ins through late-bound calls.
 * SetUp must have run before registerFixtures, and registerFixtures before journal or failNext,
 * because those create the journal object by its ProgID. Each of them creates its own handle, so
 * the entries and the failure to come belong to the journal, not to a handle.
 */
#include "model_test_support.h"

#include "automation/client.h"
#include "fixture_ids.h"

namespace environment::testing {

using automation::LateBound;
using automation::Variant;

void RegistryTest::SetUp() { registries_.emplace(); }

void RegistryTest::TearDown() { registries_.reset(); }

void RegistryTest::registerFixtures() {
  for (const char* library : {ENV_DOCUMENT_SERVER, ENV_ADDIN_SERVER}) {
    const automation::Status s = automation::registerLibrary(library);
    // ASSERT_TRUE returns from this function only, so a test that calls it goes on unless it
    // checks for the failure itself.
    ASSERT_TRUE(s.ok()) << s.description();
  }
  // Comes after the registrations, since the ProgID is looked up here; it drops entries left by an
  // earlier test.
  LateBound::create(fixture::journalProgId).call("Clear");
}

LateBound handle(const Variant& value) {
  const automation::Ref<automation::Unknown>* object = value.ifObject();
  // Refuses both a value of another type and an object value whose reference is null.
  if (!object || !*object) throw std::runtime_error("an object was expected, not " + value.debugText());
  return LateBound(object->query<automation::Dispatch>());
}

LateBound menus(const automation::Ref<automation::Dispatch>& vbe) {
  return handle(handle(handle(LateBound(vbe).get("CommandBars")).get("Item", {1})).get("Controls"));
}

std::vector<std::string> journal() {
  std::vector<std::string> entries;
  const Variant all = LateBound::create(fixture::journalProgId).get("Entries");
  for (const Variant& entry : *all.ifArray()) entries.push_back(*entry.ifString());
  return entries;
}

void failNext(const std::string& operation) { LateBound::create(fixture::journalProgId).call("FailOn", {operation}); }

::testing::AssertionResult isFailure(const automation::Status& status, const vbide::ModelFailure& failure) {
  // Both must match: a right number with another description is a failure too.
  if (status.code() == failure.number && status.description() == failure.description)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << status.code() << " \"" << status.description() << "\", expected "
                                       << failure.number << " \"" << failure.description << "\"";
}

void RecordingObserver::controlAdded(ControlId parent, ControlId control) {
  // The parent comes last: control 7 put under 3 gives "added 7 to 3".
  events.push_back("added " + std::to_string(control) + " to " + std::to_string(parent));
}
void RecordingObserver::controlRemoved(ControlId parent, ControlId control) {
  events.push_back("removed " + std::to_string(control) + " from " + std::to_string(parent));
}
void RecordingObserver::controlChanged(ControlId control) { events.push_back("changed " + std::to_string(control)); }
void RecordingObserver::toolWindowCreated(const ToolWindowInfo& window) {
  events.push_back("created window " + std::to_string(window.id) + " " + window.caption);
}
void RecordingObserver::toolWindowShown(ToolWindowId window, bool visible) {
  events.push_back(std::string(visible ? "shown" : "hidden") + " window " + std::to_string(window));
}
void RecordingObserver::toolWindowCaptionChanged(ToolWindowId window) {
  events.push_back("renamed window " + std::to_string(window));
}
void RecordingObserver::toolWindowClosed(ToolWindowId window) {
  events.push_back("closed window " + std::to_string(window));
}

}  // namespace environment::testing
