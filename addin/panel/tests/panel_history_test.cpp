// The history beneath the row: each evaluation confirmed with Enter, from either zone, as its
// text and value; red when it raised reports; newest last and in view; at most 200. Choosing an
// entry puts its text back into its zone and evaluates it as its Enter did.
#include "panel_fixture.h"

namespace ardemix::testing {
namespace {

class HistoryTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    registerKorvel();
    showPanel();
  }
  QStringList lines() const {
    QStringList all;
    for (int row = 0; row < Historique().count(); ++row) all << Historique().item(row)->text();
    return all;
  }
  void choose(int row) {
    QListWidget& list = Historique();
    list.scrollToItem(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
  }
  bool inView(int row) const {
    const QListWidget& list = Historique();
    return list.viewport()->rect().contains(list.visualItemRect(list.item(row)));
  }
};

TEST_F(HistoryTest, KeepsWhatEnterEvaluatedInEitherZone) {
  retype(TXTtwips(), "(100+50)*2");
  EXPECT_TRUE(lines().isEmpty()) << "typing confirms nothing";
  pressEnter(TXTtwips());
  retype(TXTpixel(), "20");
  pressEnter(TXTpixel());
  retype(TXTtwips(), "7/2");
  pressEnter(TXTtwips());
  pressEnter(TXTtwips());  // every Enter is recorded
  EXPECT_EQ(lines(), (QStringList{"(100+50)*2 = 300", "20*15 = 300", "7/2 = 3,5", "7/2 = 3,5"}));

  const QColor plain = Historique().item(0)->foreground().color();
  retype(TXTtwips(), "1/0");
  pressEnter(TXTtwips());
  EXPECT_EQ(lines().last(), "1/0 = 0");
  EXPECT_EQ(Historique().item(4)->foreground().color(), QColor(0xD9, 0x3A, 0x2B));
  EXPECT_NE(Historique().item(3)->foreground().color(), QColor(0xD9, 0x3A, 0x2B));
  EXPECT_EQ(Historique().item(0)->foreground().color(), plain);
}

// An Enter whose evaluation fails outright shows nothing and records nothing.
TEST_F(HistoryTest, AFailedEvaluationIsNotRecorded) {
  retype(TXTtwips(), "f(x)=x");
  pressEnter(TXTtwips());
  TXTtwips().setText("f(x)=2");
  pressEnter(TXTtwips());
  EXPECT_EQ(lines(), QStringList{"f(x)=x = 0"});
}

TEST_F(HistoryTest, HoldsTwoHundredTheNewestLastAndInView) {
  for (int n = 1; n <= 205; ++n) {
    TXTtwips().setText(QString::number(n));
    pressEnter(TXTtwips());
  }
  const QStringList all = lines();
  ASSERT_EQ(all.size(), 200);
  EXPECT_EQ(all.first(), "6 = 6");
  EXPECT_EQ(all.last(), "205 = 205");
  EXPECT_TRUE(inView(199));
  EXPECT_FALSE(inView(0));
}

TEST_F(HistoryTest, ChoosingAnEntryEvaluatesItAgainInItsZone) {
  retype(TXTtwips(), "(100+50)*2");
  pressEnter(TXTtwips());
  retype(TXTpixel(), "20");
  pressEnter(TXTpixel());
  retype(TXTtwips(), "x=4");
  pressEnter(TXTtwips());
  Label1().setText("4");
  retype(TXTtwips(), "1");
  ASSERT_EQ(text(TXTpixel()), "0,25");

  choose(0);
  EXPECT_EQ(text(TXTtwips()), "(100+50)*2");
  EXPECT_TRUE(TXTtwips().hasFocus());
  EXPECT_EQ(TXTtwips().selectedText(), TXTtwips().text());
  EXPECT_EQ(text(TXTpixel()), "300");
  EXPECT_FALSE(Label1().isVisible());

  // The right zone's entry as its Enter evaluated it, by the coefficient of then.
  choose(1);
  EXPECT_EQ(text(TXTpixel()), "20");
  EXPECT_TRUE(TXTpixel().hasFocus());
  EXPECT_EQ(TXTpixel().selectedText(), "20");
  EXPECT_EQ(text(TXTtwips()), "300");
  EXPECT_TRUE(Label1().isVisible());
  EXPECT_EQ(lines().size(), 3) << "choosing records nothing";

  // What was put back counts as evaluated: a key that changes nothing evaluates nothing.
  QTest::keyClick(&TXTpixel(), Qt::Key_End);
  EXPECT_EQ(text(TXTtwips()), "300");
  // The same Expression: the assignment holds.
  retype(TXTpixel(), "x");
  EXPECT_EQ(text(TXTtwips()), "16");
}

// Beneath the row, the panel's width and the height left, whatever the width.
TEST_F(HistoryTest, TakesTheWidthAndTheHeightBeneathTheRow) {
  for (const int pixels : {444, 900, 200}) {
    resizeTo(pixels);
    const QListWidget& list = Historique();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.x(), 2) << pixels;
    EXPECT_EQ(list.y(), 23) << pixels;  // 345 twips: the row's 30 + 285 + 30
    EXPECT_EQ(list.x() + list.width(), root()->width() - 2) << pixels;
    EXPECT_EQ(list.y() + list.height(), root()->height() - 2) << pixels;
  }
}

}  // namespace
}  // namespace ardemix::testing
