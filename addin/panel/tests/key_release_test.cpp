#include "key_release.h"

#include <gtest/gtest.h>

namespace ardemix {
namespace {

constexpr std::int32_t kShift = 16;
constexpr std::int32_t kZero = 48;
constexpr std::int32_t kLeftArrow = 37;
constexpr std::int32_t kX = 88;

TEST(KeyRelease, DefinitionTextIsTheEvaluatorsTest) {
  const struct {
    std::string_view text;
    bool definition;
  } cases[] = {
      {"f(x)=x*x", true}, {"(=", true}, {"f(x)=/15", true}, {"=(", false},      {"x=f(2)", false},  {"x=2+3", false},
      {"f(x", false},     {"", false},  {"a)=b(", false},   {"(1+2)*3", false}, {"g(a,b)=a", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isDefinitionText(c.text), c.definition) << c.text;
}

struct Case {
  Zone zone;
  std::int32_t key;
  std::string_view text;
  std::string_view coefficient;
  std::optional<std::string_view> evaluated;  // nothing: the release sets and evaluates nothing
  bool label1Visible;
};

std::string where(const Case& c) {
  return std::string(c.zone == Zone::TXTtwips ? "TXTtwips" : "TXTpixel") + " key " + std::to_string(c.key) + " text '" +
         std::string(c.text) + "' coefficient '" + std::string(c.coefficient) + "'";
}

void expectPlan(const Case& c, const ZoneMemory& memory) {
  const auto plan = planKeyRelease(c.zone, c.key, c.text, c.coefficient, memory);
  ASSERT_EQ(plan.has_value(), c.evaluated.has_value()) << where(c);
  if (!plan) return;
  EXPECT_EQ(plan->text, *c.evaluated) << where(c);
  EXPECT_EQ(plan->label1Visible, c.label1Visible) << where(c);
}

// Releases after the text changed: the zone remembers another text.
TEST(KeyRelease, WhatAReleaseThatChangedTheTextEvaluates) {
  const Case cases[] = {
      // Every key but Enter converts, with the texts joined as they stand.
      {Zone::TXTtwips, kZero, "100", "15", "100/15", true},
      {Zone::TXTtwips, kShift, "8-2", "15", "8-2/15", true},
      {Zone::TXTtwips, kZero, "100", "", "100/", true},
      {Zone::TXTtwips, kZero, "100", "abc", "100/abc", true},
      // Enter in the left zone shows the value undivided and hides the coefficient.
      {Zone::TXTtwips, kEnterKey, "100", "15", "100", false},
      // The right zone converts whatever the key.
      {Zone::TXTpixel, kZero, "20", "15", "20*15", true},
      {Zone::TXTpixel, kEnterKey, "20", "15", "20*15", true},
      {Zone::TXTpixel, kShift, "1+2", "15", "1+2*15", true},
      // Assignments keep the conversion on every key.
      {Zone::TXTtwips, kZero, "x=2+3", "15", "x=2+3/15", true},
      {Zone::TXTtwips, kZero, "x=f(2)", "15", "x=f(2)/15", true},
      {Zone::TXTpixel, kEnterKey, "y=4", "15", "y=4*15", true},
      // A definition is left alone until Enter, then stored as typed.
      {Zone::TXTtwips, kX, "f(x)=x*x", "15", std::nullopt, false},
      {Zone::TXTtwips, kShift, "f(x)=", "15", std::nullopt, false},
      {Zone::TXTpixel, kX, "g(y)=y+1", "15", std::nullopt, false},
      {Zone::TXTtwips, kEnterKey, "f(x)=x*x", "15", "f(x)=x*x", false},
      {Zone::TXTpixel, kEnterKey, "g(y)=y+1", "15", "g(y)=y+1", false},
      // Before its "=" is typed, a definition is an ordinary text.
      {Zone::TXTtwips, kX, "f(x", "15", "f(x/15", true},
      // The joined text is what is judged: a coefficient may complete a definition.
      {Zone::TXTtwips, kZero, "f(x", "=2", std::nullopt, false},
  };
  for (const Case& c : cases) expectPlan(c, {"autre", std::string(c.coefficient)});
}

// The zone's text as the last evaluation or write left it: only Enter evaluates, and in the left
// zone a coefficient other than the one it last divided by.
TEST(KeyRelease, AReleaseThatChangedNothingEvaluatesNothing) {
  const Case cases[] = {
      {Zone::TXTtwips, kLeftArrow, "(100+50)*2", "15", std::nullopt, false},
      {Zone::TXTtwips, kShift, "x=3", "15", std::nullopt, false},
      {Zone::TXTtwips, kLeftArrow, "", "15", std::nullopt, false},
      {Zone::TXTpixel, kShift, "20", "15", std::nullopt, false},
      // The right zone multiplies by whatever the coefficient says: no memory of it.
      {Zone::TXTpixel, kLeftArrow, "20", "4", std::nullopt, false},
      {Zone::TXTtwips, kEnterKey, "x=3", "15", "x=3", false},
      {Zone::TXTpixel, kEnterKey, "20", "15", "20*15", true},
      {Zone::TXTpixel, kEnterKey, "g(y)=y+1", "15", "g(y)=y+1", false},
      // The coefficient changed since the left zone last divided by it.
      {Zone::TXTtwips, kLeftArrow, "100", "4", "100/4", true},
      {Zone::TXTtwips, kShift, "100", "", "100/", true},
      {Zone::TXTtwips, kShift, "f(x", "=2", std::nullopt, false},
  };
  for (const Case& c : cases) expectPlan(c, {std::string(c.text), "15"});
}

}  // namespace
}  // namespace ardemix
