/*
 * Follows an event from its source to the connected sinks and back to the caller. `connectEvents`
 * attaches a sink to the panel, and Raise then passes its text by reference to the sinks in turn
 * and returns what they left in it. The tests read the order of delivery, the effect of a failure
 * and the effect of a disconnection from that result and from a log the sinks write. The refusals
 * of the connection point and the name lookup of a sink are checked directly.
 */
#include <gtest/gtest.h>

#include "automation/client.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

class Events : public testing::TempRegistry {
protected:
  void SetUp() override {
    TempRegistry::SetUp();
    registerPanelServer();
    panel = LateBound::create("Fixturia.Panel");
    events = defaultEventInterface(panel->object());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `events`
    // without checking it again.
    ASSERT_NE(events, nullptr);
  }
  void TearDown() override {
    panel.reset();
    TempRegistry::TearDown();
  }

  // A sink that appends `tag` to the event's by-reference text.
  EventConnection connect(const std::string& tag, std::vector<std::string>* log = nullptr) {
    // `tag` is captured by copy because the sink outlives this call. `log` is a bare pointer, so
    // the caller's vector must last as long as events can arrive.
    const auto sink = makeEventSink(events, [tag, log](DispId id, std::span<Variant> args) {
      EXPECT_EQ(id, 1);
      // The argument is a reference to the source's variable. Assigning through `deref()` changes
      // that variable, which the next sink and the source then read.
      Variant& text = args[0].deref();
      if (log) log->push_back(tag + " saw " + *text.ifString());
      text = *text.ifString() + tag;
      return Status();
    });
    EventConnection c;
    const Status s = connectEvents(panel->object(), fixture::panelEventsIid, sink, c);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns a connection.
    EXPECT_TRUE(s.ok()) << s.description();
    return c;
  }

  std::optional<LateBound> panel;
  const InterfaceInfo* events = nullptr;
};

TEST_F(Events, SinksRunInAdviseOrderAndTheirChangesReachTheSource) {
  std::vector<std::string> log;
  EventConnection a = connect("A", &log);
  EventConnection b = connect("B", &log);
  EXPECT_NE(a.cookie(), b.cookie());
  // "x" becomes "xA" in the first sink and "xAB" in the second; the log confirms that B was given
  // A's change.
  EXPECT_EQ(panel->call("Raise", {"x"}), Variant("xAB"));
  EXPECT_EQ(log, (std::vector<std::string>{"A saw x", "B saw xA"}));

  a.disconnect();
  EXPECT_EQ(panel->call("Raise", {"x"}), Variant("xB"));
  b.disconnect();
  EXPECT_EQ(panel->call("Raise", {"x"}), Variant("x"));
}

TEST_F(Events, AFailingSinkEndsTheDeliveryAndItsErrorReachesTheCaller) {
  std::vector<std::string> log;
  const auto failing =
      makeEventSink(events, [](DispId, std::span<Variant>) { return Status(code::application(9), "sink refuses"); });
  EventConnection first;
  ASSERT_TRUE(connectEvents(panel->object(), fixture::panelEventsIid, failing, first).ok());
  // Connected after the failing sink, so its empty log at the end shows that delivery stopped
  // before its turn.
  EventConnection later = connect("B", &log);
  try {
    panel->call("Raise", {"x"});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), code::application(9));
    EXPECT_STREQ(e.what(), "sink refuses");
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(Events, ASinkMayUnadviseItselfAndOthersDuringTheEvent) {
  // Declared ahead of the sink, whose handler captures both connections by reference and ends them
  // from inside the event.
  EventConnection self, other;
  std::vector<std::string> log;
  const auto sink = makeEventSink(events, [&](DispId, std::span<Variant>) {
    log.emplace_back("self");
    self.disconnect();
    other.disconnect();
    return Status();
  });
  ASSERT_TRUE(connectEvents(panel->object(), fixture::panelEventsIid, sink, self).ok());
  other = connect("B", &log);
  // B was connected when the event began, but it is disconnected before its turn, so the text
  // returns without its tag.
  EXPECT_EQ(panel->call("Raise", {"x"}), Variant("x"));
  EXPECT_EQ(log, (std::vector<std::string>{"self"}));
  EXPECT_FALSE(self.connected());
}

TEST_F(Events, AdviseAndUnadviseRefuseWhatTheyCannotDo) {
  Ref<ConnectionPoint> point;
  const auto container = panel->object().query<ConnectionPointContainer>();
  // An identifier that is a real interface, but not one the panel raises events on, is refused
  // like an unknown one.
  EXPECT_EQ(container->findConnectionPoint(Dispatch::iid, point).code(), code::noConnection);
  ASSERT_TRUE(container->findConnectionPoint(fixture::panelEventsIid, point).ok());
  EXPECT_EQ(point->eventInterface(), fixture::panelEventsIid);
  EXPECT_EQ(point->unadvise(12345).code(), code::noConnection);
  std::uint32_t cookie = 0;
  EXPECT_EQ(point->advise(Ref<Dispatch>(), cookie).code(), code::invalidOperation);

  EventConnection none;
  // An enumerator is no event source at all, hence `noInterface` here instead of the
  // `noConnection` above.
  const Ref<Unknown> silent = makeEnumerator({}).query<Unknown>();
  EXPECT_EQ(connectEvents(silent, fixture::panelEventsIid, makeEventSink(nullptr, {}), none).code(), code::noInterface);
}

TEST_F(Events, TheSinkAnswersNameLookupsFromTheEventInterface) {
  const auto sink = makeEventSink(events, [](DispId, std::span<Variant>) { return Status(); });
  DispId id = 0;
  ASSERT_TRUE(sink->idOfName("changed", id).ok());
  EXPECT_EQ(id, 1);
  // Names are looked up in the event interface, not in the panel's own members, and an unknown one
  // fails as it does on the panel.
  EXPECT_EQ(sink->idOfName("Click", id).code(), code::unknownName);
}

}  // namespace
}  // namespace automation
