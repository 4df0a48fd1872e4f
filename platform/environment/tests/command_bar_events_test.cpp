// Click events of command bar controls: every sink of every CommandBarEvents of a control, in
// connection order, with handled and CancelDefault passed on by reference, then the control's
// own action unless a sink cancelled it.
#include <gtest/gtest.h>

#include "automation/events.h"
#include "environment/memory_environment.h"
#include "environment/vbide_interfaces.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::EventConnection;
using automation::LateBound;
using automation::Ref;
using automation::Status;
using automation::Variant;
using testing::handle;
using testing::isFailure;
using testing::statusOf;

// A view button under the first menu, and its automation object.
struct Fixture {
  // The members below are initialised from env in declaration order, so env has to stay first;
  // being first it is also destroyed last, after the handles on its objects.
  MemoryEnvironment env;
  int actions = 0;
  // The action captures this, so a Fixture has to stay at the address where it was built and is
  // never copied or moved.
  ControlId button = env.environment().addViewButton(env.environment().controls(env.environment().menuBar())[0],
                                                     "&Enregistrer", [this] { ++actions; });
  // Reaches the same button through automation. Positions count from 1 here and from 0 in
  // controls(), so Item(1) of the menus is controls(...)[0], and the button is Item(1) of that
  // menu only while no entry stands before it.
  Variant control = handle(handle(testing::menus(env.vbe()).get("Item", {std::int16_t{1}})).get("Controls"))
                        .get("Item", {std::int16_t{1}});
  LateBound events = handle(LateBound(env.vbe()).get("Events"));

  // Asks Events again at each call, so a test can hold two sources for one control; once the
  // control is deleted the call throws.
  Variant source() { return events.get("CommandBarEvents", {control}); }

  // A sink that writes "name: handled/cancel as it found them" and applies `change`.
  EventConnection connect(const Variant& source, std::vector<std::string>& heard, const std::string& name,
                          const std::function<Status(std::span<Variant>)>& change = {}) {
    // The sink keeps this and heard by reference, so both must outlive the connection; the tests
    // therefore declare heard before their connections. name and change are copied into it.
    const Ref<automation::Dispatch> sink = automation::makeEventSink(
        nullptr, [this, &heard, name, change](automation::DispId id, std::span<Variant> args) -> Status {
          EXPECT_EQ(id, vbide::clickDispId);
          EXPECT_EQ(args[0], control);  // the clicked control, the same object
          // Written before change runs, so an entry shows what earlier sinks left in the two flags
          // and not what this one sets.
          heard.push_back(name + ": " + args[1].debugText() + "/" + args[2].debugText());
          // Without a change the sink answers a default Status, which counts as success and lets
          // the click go on.
          return change ? change(args) : Status();
        });
    EventConnection connection;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a connection.
    EXPECT_TRUE(automation::connectEvents(*source.ifObject(), vbide::iid::CommandBarEventsEvents, sink, connection));
    return connection;
  }
};

// The sinks are connected to the first source, the second and the first again, so calling them
// source by source would give a, c, b and fail the comparison.
TEST(CommandBarEvents, SinksOfEverySourceHearAClickInConnectionOrderThenTheActionRuns) {
  Fixture f;
  std::vector<std::string> heard;
  const Variant first = f.source();
  const Variant second = f.source();
  EventConnection a = f.connect(first, heard, "a", [](std::span<Variant> args) {
    // deref() reaches the variable that this click shares among its sinks, which is why b and c
    // find True where a found False.
    args[1].deref() = true;  // handled
    return Status();
  });
  EventConnection b = f.connect(second, heard, "b");
  EventConnection c = f.connect(first, heard, "c");
  ASSERT_TRUE(f.env.environment().click(f.button));
  EXPECT_EQ(heard, (std::vector<std::string>{"a: Boolean False/Boolean False", "b: Boolean True/Boolean False",
                                             "c: Boolean True/Boolean False"}));
  // A handled click still runs the action; only the third argument holds it back.
  EXPECT_EQ(f.actions, 1);

  // An unadvised sink hears nothing more; a click with no sink left runs the action alone.
  b.disconnect();
  heard.clear();
  ASSERT_TRUE(f.env.environment().click(f.button));
  // The first sink finds False again although it set True during the last click: the flags start
  // afresh with each click.
  EXPECT_EQ(heard, (std::vector<std::string>{"a: Boolean False/Boolean False", "c: Boolean True/Boolean False"}));
  a.disconnect();
  c.disconnect();
  ASSERT_TRUE(f.env.environment().click(f.button));
  // One run for each of the three clicks, whether two sinks, three or none were connected.
  EXPECT_EQ(f.actions, 3);
}

TEST(CommandBarEvents, CancelDefaultStopsTheViewsActionAndAFailingSinkStopsTheClick) {
  Fixture f;
  std::vector<std::string> heard;
  const Variant source = f.source();
  EventConnection cancel = f.connect(source, heard, "cancel", [](std::span<Variant> args) {
    // Cancelling does not end the round of sinks: the next one is still called and finds True in
    // the third argument, and only then is the action left out.
    args[2].deref() = true;
    return Status();
  });
  EventConnection after = f.connect(source, heard, "after");
  ASSERT_TRUE(f.env.environment().click(f.button));
  EXPECT_EQ(heard,
            (std::vector<std::string>{"cancel: Boolean False/Boolean False", "after: Boolean False/Boolean True"}));
  EXPECT_EQ(f.actions, 0);

  cancel.disconnect();
  after.disconnect();
  heard.clear();
  // A sink's failure does end the round. Its code and description come back from click()
  // unchanged, the sink connected after it is not called and the action does not run.
  EventConnection failing = f.connect(source, heard, "failing", [](std::span<Variant>) {
    return Status(automation::code::application(3), "le gestionnaire échoue");
  });
  EventConnection never = f.connect(source, heard, "never");
  const Status s = f.env.environment().click(f.button);
  EXPECT_EQ(s.code(), automation::code::application(3));
  EXPECT_EQ(s.description(), "le gestionnaire échoue");
  EXPECT_EQ(heard, std::vector<std::string>{"failing: Boolean False/Boolean False"});
  // Still 0 over both clicks of the test: the first was cancelled, the second failed.
  EXPECT_EQ(f.actions, 0);
}

TEST(CommandBarEvents, ASinkMayDeleteTheControlItHears) {
  Fixture f;
  std::vector<std::string> heard;
  // The source is a temporary that is gone when this statement ends, yet the sink goes on hearing
  // the control. statusOf turns an exception from Delete into the Status the sink returns.
  EventConnection deleting = f.connect(f.source(), heard, "deleting", [&](std::span<Variant>) {
    return statusOf([&] { handle(f.control).call("Delete"); });
  });
  // The click itself succeeds although its control disappears in the middle of it; only the next
  // click finds the control gone.
  ASSERT_TRUE(f.env.environment().click(f.button));
  EXPECT_FALSE(f.env.environment().exists(f.button));
  EXPECT_EQ(f.actions, 0);  // its action went with it
  EXPECT_TRUE(isFailure(f.env.environment().click(f.button), vbide::failure::gone));
}

TEST(CommandBarEvents, SourcesComeFromControlsOnlyAndDescribeTheirEvents) {
  Fixture f;
  const Variant source = f.source();
  const automation::InterfaceInfo* events = automation::defaultEventInterface(*source.ifObject());
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->iid, vbide::iid::CommandBarEventsEvents);
  const automation::MemberInfo* click = events->findByName("Click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->id, vbide::clickDispId);

  Ref<automation::ConnectionPoint> point;
  const auto container = source.ifObject()->query<automation::ConnectionPointContainer>();
  // The container answers for the events interface alone; the id of another interface, here
  // Window's, gets noConnection.
  EXPECT_EQ(container->findConnectionPoint(vbide::iid::Window, point).code(), automation::code::noConnection);

  // An object of the wrong kind and a value that is no object fail differently: VBE itself is an
  // invalid argument, while a caption is a type mismatch.
  EXPECT_TRUE(isFailure(statusOf([&] { f.events.get("CommandBarEvents", {Variant(f.env.vbe())}); }),
                        vbide::failure::invalidArgument));
  EXPECT_TRUE(
      isFailure(statusOf([&] { f.events.get("CommandBarEvents", {"&Enregistrer"}); }), vbide::failure::typeMismatch));
  handle(f.control).call("Delete");
  EXPECT_TRUE(isFailure(statusOf([&] { f.source(); }), vbide::failure::gone));
  // container was obtained before the deletion and keeps its object alive, but the same lookup
  // that serves a living control now fails with gone.
  EXPECT_TRUE(
      isFailure(container->findConnectionPoint(vbide::iid::CommandBarEventsEvents, point), vbide::failure::gone));
}

}  // namespace
}  // namespace environment
