// What the model's tests share: a fresh registry per test with the fixture libraries, late-bound
// handles on the model's objects, the fixture add-ins' journal, an observer that writes down
// what it is told, and comparisons of failures with vbide's.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/late_bound.h"
#include "environment/environment.h"
#include "environment/vbide.h"
#include "temporary_registries.h"

namespace environment::testing {

// Both registries in places of the test's own for its length (TemporaryRegistries).
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Registers the document server and the add-in server, and clears the add-ins' journal.
  void registerFixtures();

private:
  std::optional<automation::testing::TemporaryRegistries> registries_;
};

// A handle on the object that `value` holds; fails the test (throws) when it holds none.
automation::LateBound handle(const automation::Variant& value);
// VBE.CommandBars.Item(1).Controls, the menus.
automation::LateBound menus(const automation::Ref<automation::Dispatch>& vbe);

// The fixture add-ins' journal, and an operation ("Premier.OnConnection") to fail once.
std::vector<std::string> journal();
void failNext(const std::string& operation);

// Whether `status` is `failure`, number and description.
::testing::AssertionResult isFailure(const automation::Status& status, const vbide::ModelFailure& failure);
// The Status of what `body` throws.
template <class Body>
automation::Status statusOf(Body&& body) {
  return automation::guarded(std::forward<Body>(body));
}

class RecordingObserver final : public Observer {
public:
  std::vector<std::string> events;

  void controlAdded(ControlId parent, ControlId control) override;
  void controlRemoved(ControlId parent, ControlId control) override;
  void controlChanged(ControlId control) override;
  void toolWindowCreated(const ToolWindowInfo& window) override;
  void toolWindowShown(ToolWindowId window, bool visible) override;
  void toolWindowCaptionChanged(ToolWindowId window) override;
  void toolWindowClosed(ToolWindowId window) override;
};

}  // namespace environment::testing
