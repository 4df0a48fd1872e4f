// GotFocus: when the focus comes to a text box from elsewhere, not when it only comes back to
// the box that had it; after the press when the mouse gives it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <vector>

#include "sheet.h"

namespace {

class GotFocus : public ::testing::Test {
protected:
  void SetUp() override {
    for (forms::TextBox* box : {&twips_, &pixel_}) {
      box->onGotFocus([this, box] { got_.push_back(box->Name()); });
    }
    sheet_.show();
  }

  void activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  forms_test::Sheet sheet_;
  forms::TextBox& twips_ = sheet_.addTextBox("TXTtwips", 30, 30, 1635, 285);
  forms::TextBox& pixel_ = sheet_.addTextBox("TXTpixel", 2220, 30, 1275, 285);
  std::vector<std::string> got_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(GotFocus, FromAnotherControlByCodeAndByTab) {
  twips_.SetFocus();
  EXPECT_EQ(got_, Names{"TXTtwips"}) << "the first focus of a box is news";
  twips_.SetFocus();
  EXPECT_EQ(got_, Names{"TXTtwips"}) << "a focus it has already";
  pixel_.SetFocus();
  twips_.SetFocus();
  EXPECT_EQ(got_, (Names{"TXTtwips", "TXTpixel", "TXTtwips"}));

  got_.clear();
  QTest::keyClick(twips_.widget(), Qt::Key_Tab);
  EXPECT_EQ(got_, Names{"TXTpixel"});
  EXPECT_TRUE(pixel_.widget()->hasFocus());
  QTest::keyClick(pixel_.widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(got_, (Names{"TXTpixel", "TXTtwips"}));
}

TEST_F(GotFocus, FromAWidgetOfAnotherWindowButNotOnAMereReactivation) {
  twips_.SetFocus();
  got_.clear();

  // Another application is active for a while (here a window of no focus): the box had the
  // focus all along.
  QWidget elsewhere;
  elsewhere.show();
  activate(&elsewhere);
  EXPECT_FALSE(twips_.widget()->hasFocus());
  activate(sheet_.rootWidget());
  EXPECT_TRUE(twips_.widget()->hasFocus());
  EXPECT_TRUE(got_.empty());

  // The focus goes to a code window of the desktop and comes back with the tool window.
  QWidget code;
  auto* editor = new QLineEdit(&code);
  code.show();
  activate(&code);
  editor->setFocus();
  ASSERT_TRUE(editor->hasFocus());
  activate(sheet_.rootWidget());
  EXPECT_TRUE(twips_.widget()->hasFocus());
  EXPECT_EQ(got_, Names{"TXTtwips"});
}

TEST_F(GotFocus, AfterTheMousePressSoThatTheHandlersSelectionStands) {
  pixel_.setText("12345");
  pixel_.onGotFocus([this] {
    pixel_.setSelStart(0);
    pixel_.setSelLength(5);
  });
  int clicks = 0;
  pixel_.onClick([&] { ++clicks; });
  twips_.SetFocus();

  QTest::mouseClick(pixel_.widget(), Qt::LeftButton, {}, QPoint(4, pixel_.widget()->height() / 2));
  EXPECT_TRUE(pixel_.widget()->hasFocus());
  EXPECT_EQ(pixel_.SelStart(), 0);
  EXPECT_EQ(pixel_.SelLength(), 5) << "the press placed the cursor first, then the handler selected";
  EXPECT_EQ(clicks, 1);

  // A click in the box that has the focus is a click and no focus.
  QTest::mouseClick(pixel_.widget(), Qt::LeftButton, {}, QPoint(4, pixel_.widget()->height() / 2));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(pixel_.SelLength(), 0);
}

// A window that is not active gets no focus events (so it is with no window manager once a menu
// was closed): the press that moves its focus, or the release of the Tab that did, tells the box.
TEST_F(GotFocus, InAWindowThatIsNotActive) {
  twips_.SetFocus();
  got_.clear();
  QWidget elsewhere;
  elsewhere.show();
  activate(&elsewhere);
  ASSERT_FALSE(sheet_.rootWidget()->isActiveWindow());

  pixel_.setText("12345");
  pixel_.onGotFocus([this] {
    got_.emplace_back("TXTpixel");
    pixel_.setSelStart(0);
    pixel_.setSelLength(5);
  });
  QTest::mouseClick(pixel_.widget(), Qt::LeftButton, {}, QPoint(4, pixel_.widget()->height() / 2));
  EXPECT_EQ(got_, Names{"TXTpixel"});
  EXPECT_EQ(pixel_.SelLength(), 5) << "after the press, as in an active window";
  QTest::mouseClick(pixel_.widget(), Qt::LeftButton, {}, QPoint(4, pixel_.widget()->height() / 2));
  EXPECT_EQ(got_, Names{"TXTpixel"}) << "a click in the box that has the focus";

  // Keys go to the window's focus widget: Tab is pressed in one box and released in the next.
  QWindow* window = sheet_.rootWidget()->windowHandle();
  QTest::keyPress(window, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyRelease(window, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(sheet_.rootWidget()->focusWidget(), twips_.widget());
  EXPECT_EQ(got_, (Names{"TXTpixel", "TXTtwips"}));
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_EQ(got_, (Names{"TXTpixel", "TXTtwips"}));

  // Activated again, the window gives the focus back to the box that had it: no news.
  activate(sheet_.rootWidget());
  EXPECT_EQ(got_, (Names{"TXTpixel", "TXTtwips"}));
}
