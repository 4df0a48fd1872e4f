/*
 * Fills one collector step by step and checks that the tool tip follows the stored reports, from
 * empty through overflow to cleared.
 */
#include "eval_reports.h"

#include <gtest/gtest.h>

namespace ardemix {
namespace {

TEST(EvalReports, ToolTipListsFiveThenAnEllipsis) {
  EvalReports reports;
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(reports.toolTip(), "");

  reports.add("traiterOpBinaire", "Division par zéro");
  EXPECT_EQ(reports.toolTip(), "traiterOpBinaire : Division par zéro");

  for (int i = 2; i <= 5; ++i) reports.add("stage" + std::to_string(i), "desc");
  EXPECT_EQ(reports.toolTip(),
            "traiterOpBinaire : Division par zéro\nstage2 : desc\nstage3 : desc\nstage4 : desc\nstage5 : desc");

  // Past five, count() still rises to 7 while shown() stays at 5, and the two hidden reports share
  // a single "…" line.
  reports.add("stage6", "desc");
  reports.add("stage7", "desc");
  EXPECT_EQ(reports.count(), 7u);
  EXPECT_EQ(reports.shown().size(), 5u);
  EXPECT_EQ(reports.toolTip(),
            "traiterOpBinaire : Division par zéro\nstage2 : desc\nstage3 : desc\nstage4 : desc\nstage5 : desc\n…");

  reports.clear();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(reports.toolTip(), "");
}

}  // namespace
}  // namespace ardemix
