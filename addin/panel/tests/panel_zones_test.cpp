// The two zones: what each key release evaluates and where its value goes, the coefficient box
// shown or hidden, the whole text selected on entering a zone, and the definitions that wait
// for Enter.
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

TEST_F(Zones, LeftZoneDividesOnEveryKeyAndShowsTheValueOnEnter) {
  retype(TXTtwips(), "100");
  EXPECT_EQ(text(TXTpixel()), "6,66666666666667");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());
  EXPECT_EQ(text(TXTpixel()), "100");
  EXPECT_FALSE(Label1().isVisible());
  // Any other key converts again, arrows and Shift included.
  QTest::keyClick(&TXTtwips(), Qt::Key_Left);
  EXPECT_EQ(text(TXTpixel()), "6,66666666666667");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());
  QTest::keyClick(&TXTtwips(), Qt::Key_Shift);
  EXPECT_TRUE(Label1().isVisible());
}

TEST_F(Zones, RightZoneMultipliesWhateverTheKey) {
  retype(TXTpixel(), "20");
  EXPECT_EQ(text(TXTtwips()), "300");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());  // hides the coefficient box
  TXTpixel().setText("20");
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Right, Qt::Key_Shift}) {
    TXTtwips().clear();
    QTest::keyClick(&TXTpixel(), key);
    EXPECT_EQ(text(TXTtwips()), "300") << "key " << key;
    EXPECT_TRUE(Label1().isVisible()) << "key " << key;
  }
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

TEST_F(Zones, AnAssignmentConvertsOnEveryKey) {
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
