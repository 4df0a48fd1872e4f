// The coefficient in Label1: set from the screen when the panel is made, changed through the
// input box, and the statements of the set-up standing alone.
#include "panel_fixture.h"

namespace ardemix::testing {
namespace {

using Question = forms::ScriptedServices::Question;

constexpr const char* kPrompt =
    "Lors de la frappe on divise la zone de gauche par ce nombre\r"
    "Frapper \"Entrée\" permet d'afficher le résultat sans cette conversion";
constexpr const char* kTitle = "Coefficient de conversion implicite:";

class Coefficient : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    registerKorvel();
  }
  void clickLabel1() { QTest::mouseClick(&Label1(), Qt::LeftButton, {}, QPoint(3, Label1().height() / 2)); }
};

// The screen's twips per pixel, written as the runtime writes a single.
TEST_F(Coefficient, SetUpTakesTheScreensTwipsPerPixel) {
  const struct {
    float twipsPerPixel;
    const char* text;
  } cases[] = {{15.0f, "15"}, {12.0f, "12"}, {1440.0f / 132.0f, "10,90909"}, {1440.0f / 168.0f, "8,571428"}};
  for (const auto& c : cases) {
    services.setTwipsPerPixel(c.twipsPerPixel, c.twipsPerPixel);
    makePanel();
    EXPECT_EQ(text(Label1()), c.text);
  }
}

TEST_F(Coefficient, TheInputBoxProposesTheScreensValueAndReplacesTheCoefficient) {
  services.setTwipsPerPixel(12.0f, 12.0f);
  showPanel();
  retype(TXTtwips(), "10");
  services.queueInput("4");
  clickLabel1();
  ASSERT_EQ(services.questions().size(), 1u);
  EXPECT_EQ(services.questions()[0], (Question{Question::Box::Input, kPrompt, kTitle, "12", 0}));
  EXPECT_EQ(text(Label1()), "4");
  EXPECT_EQ(text(TXTpixel()), "0,833333333333333");  // nothing is evaluated again until a key
  retype(TXTtwips(), "10");
  EXPECT_EQ(text(TXTpixel()), "2,5");

  // Always the screen's value, not the coefficient in use.
  services.queueInput("abc");
  clickLabel1();
  ASSERT_EQ(services.questions().size(), 2u);
  EXPECT_EQ(services.questions()[1].defaultText, "12");
  EXPECT_EQ(text(Label1()), "abc");  // taken as it stands
}

// Cancel, Escape and closing answer an empty text, and so does OK on an empty one: the
// coefficient stays, and conversions go on with it.
TEST_F(Coefficient, AnEmptyAnswerKeepsTheCoefficient) {
  showPanel();
  services.queueInput("4");
  clickLabel1();
  services.queueInput("");
  clickLabel1();
  clickLabel1();  // nothing queued: the box was closed
  EXPECT_EQ(services.questions().size(), 3u);
  EXPECT_EQ(text(Label1()), "4");
  retype(TXTpixel(), "2");
  EXPECT_EQ(text(TXTtwips()), "8");
}

// Showing the window again shows the same panel: the set-up ran once, when it was made, so the
// user's coefficient and Korvel's variables stay.
TEST_F(Coefficient, ShowingThePanelAgainKeepsItsState) {
  showPanel();
  services.queueInput("4");
  clickLabel1();
  retype(TXTtwips(), "x=8");
  pressEnter(TXTtwips());
  root()->hide();
  services.setTwipsPerPixel(12.0f, 12.0f);
  showPanel();
  EXPECT_EQ(text(Label1()), "4");
  retype(TXTtwips(), "x");
  EXPECT_EQ(text(TXTpixel()), "2");
}

using SetUpStatements = PanelTest;

// Korvel missing when the panel is made: the coefficient is still set, key releases change
// nothing but the coefficient box, and the first release after Korvel is registered evaluates.
TEST_F(SetUpStatements, KorvelRegisteredAfterThePanelIsMade) {
  services.setTwipsPerPixel(12.0f, 12.0f);
  showPanel();
  EXPECT_EQ(text(Label1()), "12");
  TXTpixel().setText("avant");
  retype(TXTtwips(), "24");
  EXPECT_EQ(text(TXTpixel()), "avant");
  EXPECT_TRUE(Label1().isVisible());
  pressEnter(TXTtwips());
  EXPECT_FALSE(Label1().isVisible());

  registerKorvel();
  QTest::keyClicks(&TXTtwips(), "0");
  EXPECT_EQ(text(TXTpixel()), "20");
  EXPECT_TRUE(Label1().isVisible());
}

// The screen's metrics refused: the coefficient keeps its designed "15", and Korvel was created
// all the same (it serves the panel after its registration is gone).
TEST_F(SetUpStatements, TheCoefficientFailingLeavesKorvelCreated) {
  registerKorvel();
  services.setTwipsPerPixel(12.0f, 12.0f);
  services.fail(forms::ScriptedServices::Call::TwipsPerPixelX);
  showPanel();
  EXPECT_EQ(text(Label1()), "15");
  unregisterKorvel();
  retype(TXTtwips(), "30");
  EXPECT_EQ(text(TXTpixel()), "2");
}

// The input box is not a key handler: its failure is not swallowed but shown, once, and the
// coefficient stays.
TEST_F(SetUpStatements, AFailingInputBoxIsShown) {
  registerKorvel();
  showPanel();
  services.fail(forms::ScriptedServices::Call::InputBox, 1);
  QTest::mouseClick(&Label1(), Qt::LeftButton, {}, QPoint(3, Label1().height() / 2));
  ASSERT_EQ(services.questions().size(), 1u);
  EXPECT_EQ(services.questions()[0].box, Question::Box::Message);
  EXPECT_EQ(text(Label1()), "15");
}

}  // namespace
}  // namespace ardemix::testing
