// The report mark: the zone that shows the result of an evaluation that raised EvalError
// reports is underlined and lists them in its tool tip; values, focus and boxes are untouched.
#include "panel_fixture.h"

namespace ardemix::testing {
namespace {

constexpr const char* kDivisionByZero = "traiterOpBinaire : Division par zéro";
const QColor kRed(0xD9, 0x3A, 0x2B);

class ReportMarkTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    registerKorvel();
    showPanel();
    QTest::mouseClick(&TXTtwips(), Qt::LeftButton);
  }
  static QWidget* line(QLineEdit& zone) { return zone.findChild<QWidget*>("reportMark"); }
  static bool marked(QLineEdit& zone) { return line(zone) && line(zone)->isVisible(); }
};

TEST_F(ReportMarkTest, MarksTheZoneThatShowsTheResult) {
  const QColor desktop = TXTpixel().palette().color(QPalette::Text);
  retype(TXTtwips(), "1/0");
  EXPECT_EQ(text(TXTpixel()), "0");  // the value as Korvel gives it
  EXPECT_TRUE(marked(TXTpixel()));
  EXPECT_EQ(TXTpixel().palette().color(QPalette::Text), kRed) << "written in red";
  EXPECT_EQ(TXTtwips().palette().color(QPalette::Text), desktop);
  EXPECT_EQ(TXTpixel().toolTip().toStdString(), kDivisionByZero);
  EXPECT_FALSE(marked(TXTtwips()));
  EXPECT_TRUE(TXTtwips().hasFocus());
  EXPECT_TRUE(services.questions().empty());
  // A thin line inside the zone's bottom edge.
  const QRect r = line(TXTpixel())->geometry();
  EXPECT_GT(r.width(), TXTpixel().width() / 2);
  EXPECT_LE(r.height(), 3);
  EXPECT_LE(r.bottom(), TXTpixel().height() - 1);

  // The next evaluation without a report clears it.
  retype(TXTtwips(), "2");
  EXPECT_FALSE(marked(TXTpixel()));
  EXPECT_TRUE(TXTpixel().toolTip().isEmpty());
  EXPECT_EQ(TXTpixel().palette().color(QPalette::Text), desktop);
}

TEST_F(ReportMarkTest, FollowsTheLastEvaluationFromEitherZone) {
  retype(TXTtwips(), "1/0");
  ASSERT_TRUE(marked(TXTpixel()));
  retype(TXTpixel(), "1/0");  // 1/0*15
  EXPECT_TRUE(marked(TXTtwips()));
  EXPECT_EQ(TXTtwips().toolTip().toStdString(), kDivisionByZero);
  EXPECT_EQ(TXTtwips().palette().color(QPalette::Text), kRed);
  EXPECT_FALSE(marked(TXTpixel()));
  EXPECT_NE(TXTpixel().palette().color(QPalette::Text), kRed);
  EXPECT_TRUE(TXTpixel().toolTip().isEmpty());
}

TEST_F(ReportMarkTest, ListsFiveReportsThenAnEllipsis) {
  TXTtwips().setText("(1/0)+(1/0)+(1/0)+(1/0)+(1/0)+(1/0)");
  pressEnter(TXTtwips());
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += std::string(kDivisionByZero) + "\n";
  EXPECT_EQ(TXTpixel().toolTip().toStdString(), expected + "…");
}

// A release that evaluates nothing (a definition being typed) or an evaluation that fails
// outright (its value is not shown) leaves the mark with the text it describes.
TEST_F(ReportMarkTest, StaysWhenNothingNewIsShown) {
  TXTtwips().setText("f(x)=x");
  pressEnter(TXTtwips());
  retype(TXTtwips(), "1/0");
  ASSERT_TRUE(marked(TXTpixel()));
  TXTtwips().setText("h(a)");
  QTest::keyClicks(&TXTtwips(), "=a");
  EXPECT_TRUE(marked(TXTpixel()));
  TXTtwips().setText("f(x)=2");
  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "0");
  EXPECT_TRUE(marked(TXTpixel()));
  EXPECT_EQ(TXTpixel().toolTip().toStdString(), kDivisionByZero);
}

}  // namespace
}  // namespace ardemix::testing
