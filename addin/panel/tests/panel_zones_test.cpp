// The two zones: what each key release evaluates and where its value goes, the coefficient box
// shown or hidden, the whole text selected on entering a zone, and the definitions that wait
// for Enter.
#include <QClipboard>

#include "panel_fixture.h"

namespace ardemix::testing {
namespace {

class Zones : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    registerKorvel();
    showPanel();
  }
};

TEST_F(Zones, LeftZoneDividesOnEveryChangeAndShowsTheValueOnEnter) {
  retype(TXTtwips(), "100");
  EXPECT_EQ(text(TXTpixel()), "6,66666666666667");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "100");
  EXPECT_FALSE(Label1().isVisible());
  // Keys that change nothing bring back neither the division nor the coefficient box.
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Shift, Qt::Key_Home, Qt::Key_End, Qt::Key_Control}) {
    QTest::keyClick(&TXTtwips(), key);
    EXPECT_EQ(text(TXTpixel()), "100") << "key " << key;
    EXPECT_FALSE(Label1().isVisible()) << "key " << key;
  }
  QTest::keyClicks(&TXTtwips(), "0");
  EXPECT_EQ(text(TXTpixel()), "66,6666666666667");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "1000");  // Enter evaluates, changed or not
}

// The right zone converts whatever key changed its text, and on Enter; the others leave the left
// zone alone.
TEST_F(Zones, RightZoneMultipliesOnEveryChangeAndOnEnter) {
  retype(TXTpixel(), "20");
  EXPECT_EQ(text(TXTtwips()), "300");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());  // hides the coefficient box
  ASSERT_FALSE(Label1().isVisible());
  TXTpixel().setText("20");
  pressEnter(TXTpixel());
  EXPECT_EQ(text(TXTtwips()), "300");
  EXPECT_TRUE(Label1().isVisible());
  TXTtwips().setText("gardé");
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Shift, Qt::Key_End}) {
    QTest::keyClick(&TXTpixel(), key);
    EXPECT_EQ(text(TXTtwips()), "gardé") << "key " << key;
  }
  QTest::keyClick(&TXTpixel(), Qt::Key_Backspace);
  EXPECT_EQ(text(TXTtwips()), "30");
}

// Moving between the zones and copying a result keep the expression as typed; an assignment is
// not made again by releases that change nothing.
TEST_F(Zones, MovingAndCopyingLeaveBothZonesAsTheyAre) {
  retype(TXTtwips(), "(100+50)*2");
  ASSERT_EQ(text(TXTpixel()), "20");
  QTest::keyClick(&TXTtwips(), Qt::Key_Tab);
  ASSERT_TRUE(TXTpixel().hasFocus());
  QTest::keyClick(&TXTpixel(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "20");
  QTest::keyClick(&TXTpixel(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(TXTtwips().hasFocus());
  // Shift+Tab from the coefficient box arrives in the right zone.
  Label1().setFocus();
  QTest::keyClick(&Label1(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(TXTpixel().hasFocus());
  QTest::keyClick(&TXTpixel(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(text(TXTtwips()), "(100+50)*2");
  EXPECT_EQ(text(TXTpixel()), "20");

  retype(TXTtwips(), "x=3");
  pressEnter(TXTtwips());
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Shift, Qt::Key_Right}) QTest::keyClick(&TXTtwips(), key);
  EXPECT_EQ(text(TXTpixel()), "3");
  retype(TXTpixel(), "x");
  EXPECT_EQ(text(TXTtwips()), "45");  // x is 3, not 3/15
}

// A coefficient changed since the left zone divided by it: the next release divides by the new
// one, into the right zone only.
TEST_F(Zones, ANewCoefficientConvertsOnTheNextRelease) {
  retype(TXTtwips(), "100");
  Label1().setText("4");
  QTest::keyClick(&TXTtwips(), Qt::Key_End);
  EXPECT_EQ(text(TXTpixel()), "25");
  EXPECT_EQ(text(TXTtwips()), "100");
  TXTpixel().setText("gardé");
  QTest::keyClick(&TXTtwips(), Qt::Key_End);
  EXPECT_EQ(text(TXTpixel()), "gardé");
}

// A written value shows its start, the caret before its first character.
TEST_F(Zones, AWrittenValueShowsItsStart) {
  retype(TXTtwips(), "100");
  ASSERT_EQ(text(TXTpixel()), "6,66666666666667");
  EXPECT_EQ(TXTpixel().cursorPosition(), 0);
  retype(TXTpixel(), "123456789012");
  EXPECT_EQ(TXTtwips().cursorPosition(), 0);
  EXPECT_EQ(TXTpixel().cursorPosition(), 12);  // the zone typed into keeps its caret
}

TEST_F(Zones, TextsAreJoinedWithoutParentheses) {
  retype(TXTpixel(), "1+2");
  EXPECT_EQ(text(TXTtwips()), "31");
  retype(TXTtwips(), "8-2");
  EXPECT_EQ(text(TXTpixel()), "7,86666666666667");  // 8-2/15, not 6/15
}

TEST_F(Zones, TheCoefficientIsJoinedAsItStands) {
  Label1().setText("4");
  retype(TXTtwips(), "10");
  EXPECT_EQ(text(TXTpixel()), "2,5");
  Label1().setText("2+1");
  retype(TXTpixel(), "3");
  EXPECT_EQ(text(TXTtwips()), "7");  // 3*2+1
}

TEST_F(Zones, VariablesAndFunctionsStayFromOneEvaluationToTheNext) {
  retype(TXTtwips(), "x=5");
  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "5");
  retype(TXTtwips(), "x*3");
  EXPECT_EQ(text(TXTpixel()), "1");
  // Both zones feed the same object.
  retype(TXTpixel(), "x");
  EXPECT_EQ(text(TXTtwips()), "75");
}

// A definition typed key by key: once its "=" is there, releases leave both zones and the
// coefficient box alone; Enter stores it as typed, so that the function has the body the user
// wrote.
TEST_F(Zones, ADefinitionWaitsForEnterInTheLeftZone) {
  TXTtwips().setText("f(x)");
  pressEnter(TXTtwips());
  ASSERT_FALSE(Label1().isVisible());
  TXTpixel().setText("avant");
  QTest::keyClicks(&TXTtwips(), "=x*x");
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Shift, Qt::Key_End}) QTest::keyClick(&TXTtwips(), key);
  EXPECT_EQ(text(TXTtwips()), "f(x)=x*x");
  EXPECT_EQ(text(TXTpixel()), "avant");
  EXPECT_FALSE(Label1().isVisible());

  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "0");
  EXPECT_FALSE(Label1().isVisible());
  retype(TXTtwips(), "f(3)");
  EXPECT_EQ(text(TXTpixel()), "0,6");  // 9/15: f was stored as x*x, not as /15
}

TEST_F(Zones, ADefinitionWaitsForEnterInTheRightZone) {
  retype(TXTtwips(), "7");
  pressEnter(TXTtwips());
  ASSERT_FALSE(Label1().isVisible());
  TXTpixel().setText("g(y)");
  QTest::keyClicks(&TXTpixel(), "=y+1");
  QTest::keyClick(&TXTpixel(), Qt::Key_Home);
  EXPECT_EQ(text(TXTtwips()), "7");
  EXPECT_FALSE(Label1().isVisible());

  pressEnter(TXTpixel());
  EXPECT_EQ(text(TXTtwips()), "0");
  EXPECT_FALSE(Label1().isVisible());
  retype(TXTpixel(), "g(1)");
  EXPECT_EQ(text(TXTtwips()), "30");  // (1+1)*15
}

TEST_F(Zones, AnAssignmentConvertsOnEveryChange) {
  retype(TXTtwips(), "y=30");
  EXPECT_EQ(text(TXTpixel()), "2");  // y=30/15
  retype(TXTtwips(), "y");
  EXPECT_EQ(text(TXTpixel()), "0,133333333333333");
}

// Evaluer fails outright on a second definition of one name: the other zone keeps its text, and
// the coefficient box is still shown or hidden.
TEST_F(Zones, AFailingEvaluationLeavesTheOtherZoneAsItWas) {
  retype(TXTtwips(), "f(x)=x");
  pressEnter(TXTtwips());
  ASSERT_EQ(text(TXTpixel()), "0");
  retype(TXTpixel(), "2");
  ASSERT_EQ(text(TXTtwips()), "30");
  ASSERT_TRUE(Label1().isVisible());

  TXTtwips().setText("f(x)=x+1");
  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "2");
  EXPECT_FALSE(Label1().isVisible());

  TXTpixel().setText("f(y)=y");
  pressEnter(TXTpixel());
  EXPECT_EQ(text(TXTtwips()), "f(x)=x+1");
  EXPECT_FALSE(Label1().isVisible());

  retype(TXTtwips(), "f(2)");
  EXPECT_EQ(text(TXTpixel()), "0,133333333333333");  // the first definition holds
}

TEST_F(Zones, EnteringAZoneSelectsItsWholeText) {
  TXTtwips().setText("123+4");
  TXTpixel().setText("été");
  // The window's first focus went to TXTtwips: enter the other zone first.
  for (QLineEdit* zone : {&TXTpixel(), &TXTtwips(), &TXTpixel()}) {
    QTest::mouseClick(zone, Qt::LeftButton, {}, QPoint(3, zone->height() / 2));
    ASSERT_TRUE(zone->hasFocus()) << zone->objectName().toStdString();
    EXPECT_EQ(zone->selectedText(), zone->text()) << zone->objectName().toStdString();
  }
}

}  // namespace
}  // namespace ardemix::testing
