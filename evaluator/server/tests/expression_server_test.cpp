/*
 * Drives Zentrix.Expression as an automation client would: by name, by dispatch identifier,
 * through the typed interface and through the predeclared instance. The fixture creates one object
 * per test, and sink() connects a handler that records the reports and may then alter the
 * arguments or fail. Results are checked together with the text left in the Expression property,
 * because evaluation rewrites it. After each test the count of live objects must be back where it
 * started.
 */
#include <gtest/gtest.h>

#include <functional>

#include "automation/client.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "zentrix/zentrix.h"
#include "zentrix_test_support.h"

namespace zentrix {
namespace {

using automation::DispId;
using automation::Error;
using automation::EventConnection;
using automation::LateBound;
using automation::Status;
using automation::Variant;

struct Report {
  std::string FonctionName, errDesc, strExpression;
  bool operator==(const Report&) const = default;
};

class ExpressionServer : public testing::Registered {
protected:
  void SetUp() override {
    Registered::SetUp();
    // Taken before the object is created, so that TearDown can tell whether it and its sink were
    // released.
    baseline = automation::liveObjects();
    expression = LateBound::create("Zentrix.Expression");
  }
  void TearDown() override {
    // Connection and object must go before the count is compared. Both steps also work when the
    // test has already disconnected or reset them.
    connection.disconnect();
    expression.reset();
    EXPECT_EQ(automation::liveObjects(), baseline) << "objects left alive";
    Registered::TearDown();
  }

  // Advises a sink that records every report and then lets `react` change the arguments.
  void sink(const std::function<Status(Variant* args)>& react = {}) {
    // `react` is captured by copy because the handler outlives this call; `this` stays valid since
    // TearDown disconnects before the fixture dies.
    const auto handler = [this, react](DispId id, std::span<Variant> args) {
      EXPECT_EQ(id, dispid::evalError);
      // Recorded before `react` runs, so a report holds the texts as they were sent, not as the
      // sink left them.
      reports.push_back({*args[0].ifString(), *args[1].ifString(), *args[2].ifString()});
      return react ? react(args.data()) : Status();
    };
    const automation::InterfaceInfo* events = automation::defaultEventInterface(expression->object());
    // A failed ASSERT leaves only this helper; the calling test goes on without a sink.
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->name, "__Expression");
    const Status s = automation::connectEvents(expression->object(), expressionEventsIid,
                                               automation::makeEventSink(events, handler), connection);
    ASSERT_TRUE(s.ok()) << s.description();
  }

  // Afterwards the property holds the rewritten text rather than `text`, which stored() lets a
  // test inspect.
  Variant evaluate(const std::string& text) {
    expression->put("Expression", text);
    return expression->call("Evaluer");
  }
  std::string stored() { return *expression->get("Expression").ifString(); }

  std::int64_t baseline = 0;
  std::optional<LateBound> expression;
  EventConnection connection;
  std::vector<Report> reports;
};

TEST_F(ExpressionServer, ByNameAndByIdentifier) {
  EXPECT_EQ(stored(), "0");
  EXPECT_EQ(evaluate("2+3*4"), Variant(14.0));
  // The lower-case name must reach the same property as "Expression".
  expression->put("expression", "(1+2)*(3+4)");
  Variant result;
  ASSERT_TRUE(expression->object()->invoke(dispid::evaluer, automation::InvokeKind::Method, {}, result).ok());
  EXPECT_EQ(result, Variant(21.0));
  ASSERT_TRUE(expression->object()->invoke(dispid::expression, automation::InvokeKind::PropertyGet, {}, result).ok());
  // The parentheses were replaced by their values, 3 and 7, but the final product is only
  // returned, not written back.
  EXPECT_EQ(result, Variant("3*7"));
}

// The typed call defines x as 5, and the late-bound call then reads it: "x*2" becomes "5*2" and
// gives 10. Both roads thus share one evaluation state.
TEST_F(ExpressionServer, TheTypedInterfaceServesTheSameObject) {
  const auto typed = expression->object().query<IExpression>();
  ASSERT_TRUE(typed);
  ASSERT_TRUE(typed->setExpression("x=2+3").ok());
  double value = 0;
  ASSERT_TRUE(typed->Evaluer(value).ok());
  EXPECT_EQ(value, 5.0);
  EXPECT_EQ(evaluate("x*2"), Variant(10.0));
  std::string text;
  ASSERT_TRUE(typed->expression(text).ok());
  EXPECT_EQ(text, "5*2");
}

// A failed division does not stop the evaluation: each parenthesis is reported, left to right, and
// replaced by 0, leaving "0+0".
TEST_F(ExpressionServer, ReportsReachTheSinkInOrder) {
  sink();
  EXPECT_EQ(evaluate("(1/0)+(2/0)"), Variant(0.0));
  EXPECT_EQ(stored(), "0+0");
  EXPECT_EQ(reports, (std::vector<Report>{{"traiterOpBinaire", "Division par zéro", "1/0"},
                                          {"traiterOpBinaire", "Division par zéro", "2/0"}}));
}

TEST_F(ExpressionServer, ASinkThatChangesStrExpressionChangesTheEvaluation) {
  sink([](Variant* args) {
    // deref() reaches the text behind the by-reference argument, which is what the server reads
    // back once the sinks have run.
    if (*args[0].ifString() == "traiterParenthese") args[2].deref() = std::string("5");
    return Status();
  });
  // The unclosed parenthesis is reported with its whole text; the sink's "5" takes its place and
  // becomes the result.
  EXPECT_EQ(evaluate("(1+2"), Variant(5.0));
  EXPECT_EQ(stored(), "5");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].FonctionName, "traiterParenthese");
  EXPECT_EQ(reports[0].strExpression, "(1+2");
}

// A failing Status from the sink crosses the evaluation as an exception and reaches the client
// with its own code and description.
TEST_F(ExpressionServer, ASinkThatFailsEndsEvaluerWithItsError) {
  sink([](Variant*) { return Status(automation::code::application(77), "the sink gives up"); });
  try {
    evaluate("(1/0)+1");
    ADD_FAILURE() << "Evaluer returned";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), automation::code::application(77));
    EXPECT_STREQ(e.what(), "the sink gives up");
  }
  EXPECT_EQ(reports.size(), 1u);
  connection.disconnect();
  EXPECT_EQ(evaluate("1+1"), Variant(2.0));  // the object is still usable

  // An integer is not converted to text: the server requires strExpression to remain a String and
  // ends Evaluer with a type mismatch.
  sink([](Variant* args) {
    args[2].deref() = std::int32_t{5};
    return Status();
  });
  try {
    evaluate("(1/0)+1");
    ADD_FAILURE() << "Evaluer returned";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), automation::code::typeMismatch);
  }
}

// The sink drops the client's only reference in the middle of Evaluer, so the server must hold one
// itself until the result, 0+1, is stored.
TEST_F(ExpressionServer, ASinkMayReleaseTheLastReferenceDuringTheEvaluation) {
  sink([this](Variant*) {
    expression.reset();
    return Status();
  });
  // A plain pointer, since the sink destroys the LateBound that would otherwise be making the
  // call. It must not be used after Evaluer returns.
  automation::Dispatch* raw = expression->object().get();
  Variant text("(1/0)+1"), ignored, result;
  ASSERT_TRUE(raw->invoke(dispid::expression, automation::InvokeKind::PropertyPut, {&text, 1}, ignored).ok());
  ASSERT_TRUE(raw->invoke(dispid::evaluer, automation::InvokeKind::Method, {}, result).ok());
  EXPECT_EQ(result, Variant(1.0));
  EXPECT_FALSE(expression);
}

TEST_F(ExpressionServer, FailuresOfEvaluerCarryKorvelsCodeAndDescription) {
  EXPECT_EQ(evaluate("f(x)=x*x"), Variant(0.0));
  try {
    // Another parameter name does not make another function: f is already defined, and f(3) below
    // still gives 9 from the first definition.
    evaluate("f(y)=y");
    ADD_FAILURE() << "a second definition was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), code::duplicateKey);
    EXPECT_STREQ(e.what(), "Cette clé est déjà associée à un élément de cette collection");
  }
  EXPECT_EQ(evaluate("f(3)"), Variant(9.0));
}

TEST_F(ExpressionServer, ThePredeclaredInstanceServesUnqualifiedCalls) {
  const automation::TypeLibraryInfo* lib = nullptr;
  ASSERT_TRUE(automation::loadTypeLibrary(libid, versionMajor, lib).ok());
  automation::Ref<automation::Dispatch> target;
  DispId put = 0, evaluer = 0;
  ASSERT_TRUE(automation::resolveUnqualified(*lib, "Expression", target, put).ok());
  Variant text("x=4"), ignored, result;
  ASSERT_TRUE(target->invoke(put, automation::InvokeKind::PropertyPut, {&text, 1}, ignored).ok());
  // Resolving a second name must give the same instance, or the x set through the first would be
  // unknown here.
  ASSERT_TRUE(automation::resolveUnqualified(*lib, "evaluer", target, evaluer).ok());
  ASSERT_TRUE(target->invoke(evaluer, automation::InvokeKind::Method, {}, ignored).ok());
  text = Variant("x+1");
  ASSERT_TRUE(target->invoke(put, automation::InvokeKind::PropertyPut, {&text, 1}, ignored).ok());
  ASSERT_TRUE(target->invoke(evaluer, automation::InvokeKind::Method, {}, result).ok());
  EXPECT_EQ(result, Variant(5.0));  // one instance kept x between the calls

  automation::Ref<automation::Dispatch> same;
  ASSERT_TRUE(automation::predeclaredInstance(expressionClsid, same).ok());
  EXPECT_EQ(same.get(), target.get());
  EXPECT_FALSE(same.sameObject(expression->object()));  // created objects are separate
  target = nullptr;
  same = nullptr;
  // The shared instance would otherwise outlive the test and be counted by TearDown as an object
  // left alive.
  automation::releasePredeclaredInstances();
}

}  // namespace
}  // namespace zentrix
