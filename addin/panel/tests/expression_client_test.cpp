/*
 * Runs the client against a Korvel server registered in a temporary registry. Each test calls
 * registerKorvel() itself, because one of them needs the class to be unknown at first. The fixture
 * compares the number of live automation objects before and after, so an object that outlives the
 * client fails the test.
 */
#include "expression_client.h"

#include <gtest/gtest.h>

#include "automation/object.h"
#include "automation/status.h"
#include "temp_registry.h"

namespace ardemix {
namespace {

// Korvel's code for a key already in a store: a second definition of one name.
constexpr automation::Code kDuplicateKey = automation::code::application(4);

class ExpressionClientTest : public automation::testing::TempRegistry {
protected:
  void SetUp() override {
    TempRegistry::SetUp();
    baseline = automation::liveObjects();
  }
  void TearDown() override {
    // Destroyed before the count: an object the client still holds would show up as a leak.
    client.reset();
    EXPECT_EQ(automation::liveObjects(), baseline) << "the client left objects alive";
    TempRegistry::TearDown();
  }
  void registerKorvel() { registerServer(KORVEL_LIBRARY); }

  std::int64_t baseline = 0;
  std::optional<ExpressionClient> client{std::in_place};
};

TEST_F(ExpressionClientTest, OneObjectServesEveryEvaluation) {
  registerKorvel();
  client->create();
  ASSERT_TRUE(client->exists());
  EXPECT_DOUBLE_EQ(client->evaluate("100/15"), 100.0 / 15);
  EXPECT_EQ(client->evaluate("1+2*15"), 31.0);
  // Variables and functions stay from one evaluation to the next.
  EXPECT_EQ(client->evaluate("x=2+3"), 5.0);
  EXPECT_EQ(client->evaluate("x*2"), 10.0);
  EXPECT_EQ(client->evaluate("f(a)=a*a"), 0.0);
  // 9 from f(3) plus the 5 that x still holds, since x*2 assigned nothing.
  EXPECT_EQ(client->evaluate("f(3)+x"), 14.0);
  EXPECT_TRUE(client->reports().empty());
}

TEST_F(ExpressionClientTest, KeepsTheReportsOfTheLastEvaluationOnly) {
  registerKorvel();
  // Neither division stops the evaluation: each adds its own report, identical ones included, and
  // the sum comes back as 0.
  EXPECT_EQ(client->evaluate("(1/0)+(2/0)"), 0.0);
  ASSERT_EQ(client->reports().count(), 2u);
  EXPECT_EQ(client->reports().shown()[0], (EvalReport{"traiterOpBinaire", "Division par zéro"}));
  EXPECT_EQ(client->reports().shown()[1], (EvalReport{"traiterOpBinaire", "Division par zéro"}));
  EXPECT_EQ(client->evaluate("2+2"), 4.0);
  EXPECT_TRUE(client->reports().empty());
}

TEST_F(ExpressionClientTest, AnOutrightFailureReachesTheCaller) {
  registerKorvel();
  EXPECT_EQ(client->evaluate("f(x)=x"), 0.0);
  try {
    client->evaluate("f(x)=x+1");
    FAIL() << "a second definition of f was accepted";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.code(), kDuplicateKey);
  }
  // The object is still the same one: the first definition holds.
  EXPECT_EQ(client->evaluate("f(4)"), 4.0);
}

TEST_F(ExpressionClientTest, TriesAgainUntilKorvelCanBeCreated) {
  try {
    client->evaluate("1+1");
    FAIL() << "an evaluation without Korvel answered";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.code(), automation::code::unknownClass);
  }
  EXPECT_FALSE(client->exists());
  registerKorvel();
  // The same client recovers: its failed attempt does not block a later one, and evaluate()
  // creates the object without a call to create().
  EXPECT_EQ(client->evaluate("1+1"), 2.0);
  EXPECT_TRUE(client->exists());
}

}  // namespace
}  // namespace ardemix
