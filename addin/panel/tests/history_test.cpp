/*
 * Checks, without a panel, that a history line joins a text to its value and that a full history
 * drops its oldest entry for each new one.
 */
#include "history.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ardemix {
namespace {

TEST(History, LinesGiveTheTextAndItsRegionalValue) {
  EXPECT_EQ(historyLine("(100+50)*2", 300), "(100+50)*2 = 300");
  EXPECT_EQ(historyLine("20*15", 300), "20*15 = 300");
  // Values carry fifteen significant digits and a decimal comma; the zero before the comma in
  // -0,333333333333333 does not count.
  EXPECT_EQ(historyLine("100/15", 100.0 / 15), "100/15 = 6,66666666666667");
  EXPECT_EQ(historyLine("-1/3", -1.0 / 3), "-1/3 = -0,333333333333333");
}

TEST(History, KeepsTheNewestTwoHundred) {
  History history;
  for (int n = 1; n <= 205; ++n) {
    HistoryEntry entry{Zone::TXTpixel, std::to_string(n), {}, {}, n % 2 == 0};
    entry.plan.text = entry.zoneText + "*15";
    entry.plan.label1Visible = true;
    entry.line = historyLine(entry.zoneText, n);
    const bool dropped = history.add(std::move(entry));
    EXPECT_EQ(dropped, n > 200) << n;
  }
  ASSERT_EQ(history.size(), History::kCapacity);
  // 205 entries in 200 places push out 1 to 5, so index 0 holds 6, which is even and therefore
  // reported.
  EXPECT_EQ(history.at(0).zoneText, "6");
  EXPECT_EQ(history.at(0).plan.text, "6*15");
  EXPECT_TRUE(history.at(0).reported);
  EXPECT_EQ(history.at(199).line, "205 = 205");
  EXPECT_THROW(history.at(200), std::out_of_range);
}

}  // namespace
}  // namespace ardemix
