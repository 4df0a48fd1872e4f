// Places and sizes in twips, the Move that refuses negative sizes, names, tab order, and the
// contents of text boxes and list boxes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <cmath>
#include <limits>
#include <vector>

#include "forms/color.h"
#include "forms/twips.h"
#include "sheet.h"

using forms::ErrorKind;
using forms_test::errorKindOf;

namespace {

// The sheet is declared first because the references after it are bound to controls it makes. The
// controls are made in the order of declaration, which the tab order test relies on. Divided by
// 15, their places and sizes are whole pixels, so a test that wants rounding has to set other
// values.
class Controls : public ::testing::Test {
protected:
  forms_test::Sheet sheet_;
  forms::TextBox& twips_ = sheet_.addTextBox("TXTtwips", 30, 30, 1635, 285);
  forms::TextBox& pixel_ = sheet_.addTextBox("TXTpixel", 2220, 30, 1275, 285);
  forms::ListBox& list_ = sheet_.addListBox("LSTaddTAB", 120, 720, 1815, 2595);
  forms::CommandButton& button_ = sheet_.addCommandButton("Command1", 3660, 30, 315, 285);
};

// Compares floats exactly on purpose: a place must read back as the value given, not as one worked
// out again from pixels.
void expectPlace(const forms::Control& c, float left, float top, float width, float height) {
  EXPECT_EQ(c.Left(), left) << c.Name();
  EXPECT_EQ(c.Top(), top) << c.Name();
  EXPECT_EQ(c.Width(), width) << c.Name();
  EXPECT_EQ(c.Height(), height) << c.Name();
}

}  // namespace

// The cases sit on both sides of each half: 7.5 / 15 = 0.5 goes up to 1 while 7.49 stays at 0, and
// -22.5 / 15 = -1.5 goes to -2. A float cannot hold 251658225 and stores 251658224, which still
// rounds to 16777215.
TEST(Twips, FifteenToAPixelRoundedHalfAwayFromZero) {
  struct Case {
    float twips;
    std::int32_t dips;
  };
  for (const Case& c : {Case{0, 0},
                        {7, 0},
                        {7.49f, 0},
                        {7.5f, 1},
                        {8, 1},
                        {22.5f, 2},
                        {30, 2},
                        {1635, 109},
                        {-7, 0},
                        {-8, -1},
                        {-22.5f, -2},
                        {251658225.0f, 16777215}}) {
    EXPECT_EQ(forms::dipsFromTwips(c.twips), c.dips) << c.twips;
  }
  // 251658240 / 15 is exactly 16777216, one more than the largest result accepted above.
  EXPECT_EQ(errorKindOf([] { forms::dipsFromTwips(251658240); }), ErrorKind::Overflow);
  EXPECT_EQ(errorKindOf([] { forms::dipsFromTwips(-3e30f); }), ErrorKind::Overflow);
  // NaN and infinity are bad arguments, not overflows, so they must be told apart before any range
  // check.
  EXPECT_EQ(errorKindOf([] { forms::dipsFromTwips(std::nanf("")); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(errorKindOf([] { forms::dipsFromTwips(std::numeric_limits<float>::infinity()); }),
            ErrorKind::InvalidArgument);
}

// Dividing by 15 gives the geometry: 1635 is 109 pixels and 285 is 19; for the button, 3660 is 244
// and 315 is 21.
TEST_F(Controls, ADesignReadsBackExactlyAsSetAndIsPlacedInPixels) {
  expectPlace(twips_, 30, 30, 1635, 285);
  EXPECT_EQ(twips_.widget()->geometry(), QRect(2, 2, 109, 19));
  expectPlace(button_, 3660, 30, 315, 285);
  EXPECT_EQ(button_.widget()->geometry(), QRect(244, 2, 21, 19));

  // Values that are no whole number of pixels read back as set while the pixels stay.
  twips_.Move(31, -8, 1634.4f, 292);
  // In pixels these are 2.07, -0.53, 108.96 and 19.47, which round to 2, -1, 109 and 19. The
  // control therefore has to keep the twips beside the widget's geometry.
  expectPlace(twips_, 31, -8, 1634.4f, 292);
  EXPECT_EQ(twips_.widget()->geometry(), QRect(2, -1, 109, 19));
}

// A remembered value holds only while its pixels do. Left 31 stood for pixel 2, so once Qt moves
// the widget to 5 it reads 5 * 15 = 75. Width 1634 still matches its 109 pixels and survives the
// move, until the resize to 100 makes it 1500.
TEST_F(Controls, WhatSomethingElseMovedReadsItsPixels) {
  twips_.setLeft(31);
  twips_.setWidth(1634);
  twips_.widget()->move(5, 2);
  EXPECT_EQ(twips_.Left(), 75);
  EXPECT_EQ(twips_.Width(), 1634) << "the width kept its pixels";
  twips_.widget()->resize(100, 19);
  EXPECT_EQ(twips_.Width(), 1500);
  EXPECT_EQ(twips_.Height(), 285);
}

// Four different values show up any mixed axes: 100, 200, 300 and 400 twips round to 7, 13, 20 and
// 27 pixels.
TEST_F(Controls, EachPropertySetsItsOwnAxis) {
  pixel_.setLeft(100);
  pixel_.setTop(200);
  pixel_.setWidth(300);
  pixel_.setHeight(400);
  expectPlace(pixel_, 100, 200, 300, 400);
  EXPECT_EQ(pixel_.widget()->geometry(), QRect(7, 13, 20, 27));
}

TEST_F(Controls, MoveKeepsWhatItIsNotGiven) {
  twips_.Move(60, 90);
  expectPlace(twips_, 60, 90, 1635, 285);
  twips_.Move(15, 15, 3000);
  expectPlace(twips_, 15, 15, 3000, 285);
}

TEST_F(Controls, MoveRefusesANegativeSizeAndChangesNothing) {
  // 31 and 1634 are not whole pixels. A refused move that rebuilt the place from the geometry
  // would read 30 and 1635, and the test would catch it.
  twips_.Move(31, 30, 1634, 285);
  const QRect before = twips_.widget()->geometry();
  // Each move has a valid left and top, so setting them before checking the sizes would show. The
  // height of -0.5 would round to 0 pixels, which means the sign has to be checked in twips,
  // before rounding.
  for (const auto& move : std::initializer_list<std::function<void()>>{
           [&] { twips_.Move(90, 90, -1); },
           [&] { twips_.Move(90, 90, 100, -0.5f); },
           [&] { twips_.Move(90, 90, -4500, -15); },
       }) {
    try {
      move();
      ADD_FAILURE() << "the move was taken";
    } catch (const forms::Error& e) {
      EXPECT_EQ(e.number(), 5);
      // The text is the one for the kind of error, then a colon and the detail.
      EXPECT_STREQ(e.what(), "Argument ou appel de procédure incorrect : taille négative");
    }
    expectPlace(twips_, 31, 30, 1634, 285);
    EXPECT_EQ(twips_.widget()->geometry(), before);
  }
  // A place beyond a window's reach is refused as a whole too.
  EXPECT_EQ(errorKindOf([&] { twips_.Move(90, 3e9f, 100); }), ErrorKind::Overflow);
  EXPECT_EQ(errorKindOf([&] { twips_.Move(std::nanf(""), 0); }), ErrorKind::InvalidArgument);
  // The calls just refused each held a valid part, such as left 90 or top 0, and none of it was
  // applied.
  expectPlace(twips_, 31, 30, 1634, 285);
  // A zero size is a size.
  twips_.Move(0, 0, 0, 0);
  expectPlace(twips_, 0, 0, 0, 0);
}

// The same negative size that Move reports as error 5 is an invalid property value when set
// through the property. Callers that tell errors apart rely on the difference.
TEST_F(Controls, NegativeSizesSetAsPropertiesAreInvalidValues) {
  EXPECT_EQ(errorKindOf([&] { twips_.setWidth(-1); }), ErrorKind::InvalidPropertyValue);
  EXPECT_EQ(errorKindOf([&] { twips_.setHeight(-1); }), ErrorKind::InvalidPropertyValue);
  expectPlace(twips_, 30, 30, 1635, 285);
  twips_.setLeft(-300);
  EXPECT_EQ(twips_.Left(), -300) << "a place may be negative";
}

TEST_F(Controls, TheControlNameIsTheObjectAndTheAccessibleName) {
  for (const forms::Control* c : std::initializer_list<const forms::Control*>{&twips_, &pixel_, &list_, &button_}) {
    // Looks the widget up by its object name, as a tool outside the runtime would; accessibility
    // clients get the same name.
    auto* found = sheet_.rootWidget()->findChild<QWidget*>(QString::fromStdString(c->Name()));
    EXPECT_EQ(found, c->widget()) << c->Name();
    EXPECT_EQ(found->accessibleName().toStdString(), c->Name());
    EXPECT_EQ(found->parentWidget(), sheet_.rootWidget());
  }
  EXPECT_EQ(sheet_.rootWidget()->accessibleName(), QStringLiteral("Feuille"));
}

TEST_F(Controls, VisibilityAndPlainToolTips) {
  // The sheet has not been shown in this test, so Qt's isVisible would be false here. The property
  // follows the control's own hidden flag instead.
  EXPECT_TRUE(list_.Visible()) << "shown unless hidden, whether the document is shown or not";
  list_.setVisible(false);
  EXPECT_FALSE(list_.Visible());
  EXPECT_TRUE(list_.widget()->isHidden());

  button_.setToolTipText("Tamrin");
  EXPECT_EQ(button_.ToolTipText(), "Tamrin");
  EXPECT_EQ(button_.widget()->toolTip(), QStringLiteral("Tamrin"));
  // Qt takes a tooltip that looks like HTML for rich text. The widget therefore gets the text
  // escaped inside a qt element, with the carriage return as a line break, while the property
  // gives back the original.
  button_.setToolTipText("<b>gras</b>\rligne");
  EXPECT_EQ(button_.ToolTipText(), "<b>gras</b>\rligne");
  EXPECT_EQ(button_.widget()->toolTip(), QStringLiteral("<qt>&lt;b&gt;gras&lt;/b&gt;<br>ligne</qt>"));
}

TEST_F(Controls, TabIndexOrdersTheFocusChain) {
  const auto indexes = [this] {
    std::vector<std::int32_t> all;
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{&twips_, &pixel_, &list_, &button_}) {
      all.push_back(c->TabIndex());
    }
    return all;
  };
  // The controls in the order of the focus chain, from the root round to the root again.
  const auto chain = [this] {
    std::vector<std::string> names;
    for (QWidget* w = sheet_.rootWidget()->nextInFocusChain(); w != sheet_.rootWidget(); w = w->nextInFocusChain()) {
      // Inner widgets, such as a list's viewport, sit in the same chain; only direct children of
      // the root are controls.
      if (w->parentWidget() == sheet_.rootWidget()) names.push_back(w->objectName().toStdString());
    }
    return names;
  };
  EXPECT_EQ(indexes(), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(chain(), (std::vector<std::string>{"TXTtwips", "TXTpixel", "LSTaddTAB", "Command1"}));

  // Moving the last control to 0 pushes the three others back by one, so the indexes stay 0 to 3
  // without gaps or duplicates.
  button_.setTabIndex(0);
  EXPECT_EQ(indexes(), (std::vector<std::int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(chain(), (std::vector<std::string>{"Command1", "TXTtwips", "TXTpixel", "LSTaddTAB"}));

  // 99 is taken as the last place, 3. The controls that came after the moved one step forward: the
  // second box from 2 to 1 and the list from 3 to 2.
  twips_.setTabIndex(99);
  EXPECT_EQ(indexes(), (std::vector<std::int32_t>{3, 1, 2, 0}));
  EXPECT_EQ(chain(), (std::vector<std::string>{"Command1", "TXTpixel", "LSTaddTAB", "TXTtwips"}));
  EXPECT_EQ(errorKindOf([&] { twips_.setTabIndex(-1); }), ErrorKind::InvalidPropertyValue);
}

TEST_F(Controls, TextIsKeptByteForByte) {
  // Covers empty text, characters of two and four UTF-8 bytes, and a tab. The four-byte one
  // becomes a surrogate pair in Qt and must come back as the same bytes.
  for (const char* text : {"", "100/15", "é=\xC3\xA9", "\xF0\x9F\x98\x80 rire", "a\tb"}) {
    twips_.setText(text);
    EXPECT_EQ(twips_.Text(), text);
  }
  // Well past the 32767 characters at which a QLineEdit cuts by default.
  const std::string longText(100000, '7');
  twips_.setText(longText);
  EXPECT_EQ(twips_.Text(), longText) << "no length limit";

  twips_.setText("gardé");
  // 0xC3 opens a two-byte sequence that never ends. The conversion throws before the widget is
  // touched, which is why the earlier text is still there below.
  EXPECT_EQ(errorKindOf([&] { twips_.setText("\xC3"); }), ErrorKind::InvalidArgument);
  // The literal is split because a hex escape takes in all the hex digits after it, and b is one.
  EXPECT_EQ(errorKindOf([&] {
              twips_.setText(
                  "a\xFF"
                  "b");
            }),
            ErrorKind::InvalidArgument);
  EXPECT_EQ(twips_.Text(), "gardé");
}

// A text set shows its start, however long, and a box that was scrolled to its end comes back.
TEST_F(Controls, ASetTextShowsItsStart) {
  // The widget is used directly so that the test can leave the box scrolled to its end: 200 digits
  // do not fit in 1275 / 15 = 85 pixels.
  auto& box = *static_cast<QLineEdit*>(pixel_.widget());
  sheet_.show();
  box.setText(QString(200, u'8'));
  box.end(false);
  pixel_.setText("6,66666666666667" + std::string(50, '6'));
  EXPECT_EQ(box.cursorPosition(), 0);
  EXPECT_EQ(pixel_.SelStart(), 0);
  EXPECT_EQ(pixel_.SelLength(), 0);
  // The first character is drawn at the box's left edge: the cursor's rectangle is there.
  EXPECT_LT(box.inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);
}

// The text's colour: any red, green and blue, or the desktop's colour of window text again.
TEST_F(Controls, ForeColorColoursTheText) {
  auto& box = *static_cast<QLineEdit*>(pixel_.widget());
  // Read before any colour is set, to compare with after the reset and with the other box.
  const QColor desktop = box.palette().color(QPalette::Text);
  EXPECT_EQ(pixel_.ForeColor(), forms::color::windowText);
  // Red is the highest of the three bytes: 0xD93A2B is D9 red, 3A green and 2B blue.
  pixel_.setForeColor(0xD93A2B);
  EXPECT_EQ(pixel_.ForeColor(), 0xD93A2Bu);
  EXPECT_EQ(box.palette().color(QPalette::Text), QColor(0xD9, 0x3A, 0x2B));
  // 0x1000000 is the first value past 24 bits. Refused values leave the colour set before.
  EXPECT_EQ(errorKindOf([&] { pixel_.setForeColor(0x1000000); }), ErrorKind::InvalidPropertyValue);
  EXPECT_EQ(errorKindOf([&] { pixel_.setForeColor(0x80000005); }), ErrorKind::InvalidPropertyValue);
  EXPECT_EQ(pixel_.ForeColor(), 0xD93A2Bu);
  pixel_.setForeColor(forms::color::windowText);
  EXPECT_EQ(box.palette().color(QPalette::Text), desktop);
  EXPECT_EQ(twips_.widget()->palette().color(QPalette::Text), desktop) << "one box's colour is its own";
}

// Qt counts UTF-16 units, where the first character takes two. Character 1 is therefore Qt
// position 2, and selecting two characters from there covers positions 2 to 4, the é and the 1.
TEST_F(Controls, SelectionsCountCharacters) {
  twips_.setText(
      "\xF0\x9F\x98\x80"
      "é12");  // four characters, five UTF-16 units
  twips_.setSelStart(0);
  twips_.setSelLength(4);
  EXPECT_EQ(static_cast<QLineEdit*>(twips_.widget())->selectedText(), QString::fromUtf8("\xF0\x9F\x98\x80"
                                                                                        "é12"));
  EXPECT_EQ(twips_.SelStart(), 0);
  EXPECT_EQ(twips_.SelLength(), 4);

  twips_.setSelStart(1);
  EXPECT_EQ(twips_.SelLength(), 0) << "a new start selects nothing";
  twips_.setSelLength(2);
  EXPECT_EQ(static_cast<QLineEdit*>(twips_.widget())->selectedText(), QStringLiteral("é1"));
  EXPECT_EQ(twips_.SelStart(), 1);

  // Beyond the end is the end: the length of the text in bytes still selects all of it.
  twips_.setSelStart(0);
  // The text is 4 + 2 + 1 + 1 = 8 bytes long but has four characters, so the length is cut to 4.
  twips_.setSelLength(static_cast<std::int32_t>(twips_.Text().size()));
  EXPECT_EQ(twips_.SelLength(), 4);
  twips_.setSelStart(50);
  EXPECT_EQ(twips_.SelStart(), 4);
  // The start is 4, so adding the largest length to it would overflow. The setter limits the
  // length to what still fits above the start, and nothing is left to select.
  twips_.setSelLength(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(twips_.SelLength(), 0);

  EXPECT_EQ(errorKindOf([&] { twips_.setSelStart(-1); }), ErrorKind::InvalidPropertyValue);
  EXPECT_EQ(errorKindOf([&] { twips_.setSelLength(-1); }), ErrorKind::InvalidPropertyValue);
}

TEST_F(Controls, SetFocusIsRefusedToAHiddenOrDisabledBox) {
  pixel_.setVisible(false);
  EXPECT_EQ(errorKindOf([&] { pixel_.SetFocus(); }), ErrorKind::InvalidArgument);
  // Shown again first, so that the second refusal can only come from the box being disabled.
  pixel_.setVisible(true);
  pixel_.widget()->setEnabled(false);
  EXPECT_EQ(errorKindOf([&] { pixel_.SetFocus(); }), ErrorKind::InvalidArgument);
}

TEST_F(Controls, ListRowsWithItemData) {
  EXPECT_EQ(list_.ListCount(), 0);
  list_.AddItem("If ");
  list_.AddItem("Select Case");
  list_.AddItem("Else");
  list_.setItemData(2, -1);
  EXPECT_EQ(list_.ListCount(), 3);
  EXPECT_EQ(list_.List(1), "Select Case");
  EXPECT_EQ(list_.List(0), "If ") << "blanks are kept";
  EXPECT_EQ(list_.ItemData(0), 0) << "a new row's item data";
  EXPECT_EQ(list_.ItemData(2), -1);
  EXPECT_EQ(static_cast<QListWidget*>(list_.widget())->item(1)->text(), QStringLiteral("Select Case"));

  // One row before the first, the first one past the end (three rows make 2 the last), and one far
  // beyond.
  for (std::int32_t row : {-1, 3, 1000}) {
    try {
      list_.ItemData(row);
      ADD_FAILURE() << row;
    } catch (const forms::Error& e) {
      EXPECT_EQ(e.number(), 381);
      EXPECT_EQ(std::string(e.what()), "Index de tableau de propriété incorrect : ligne " + std::to_string(row));
    }
    EXPECT_EQ(errorKindOf([&] { list_.List(row); }), ErrorKind::InvalidPropertyIndex);
    EXPECT_EQ(errorKindOf([&] { list_.setItemData(row, 1); }), ErrorKind::InvalidPropertyIndex);
  }
  // Text that is not UTF-8 must not leave a half-made row, so the count stays at 3.
  EXPECT_EQ(errorKindOf([&] { list_.AddItem("\xC3"); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(list_.ListCount(), 3);

  list_.RemoveItem(0);
  EXPECT_EQ(list_.ListCount(), 2);
  EXPECT_EQ(list_.List(0), "Select Case");
  EXPECT_EQ(list_.ItemData(1), -1) << "item data moves with its row";
  // Two rows are left, so 2, valid before the removal, is now past the end.
  EXPECT_EQ(errorKindOf([&] { list_.RemoveItem(2); }), ErrorKind::InvalidPropertyIndex);

  list_.Clear();
  EXPECT_EQ(list_.ListCount(), 0);
  EXPECT_EQ(errorKindOf([&] { list_.List(0); }), ErrorKind::InvalidPropertyIndex);
}

// One row's colour, the current row and the first row shown, and a Click for each row the user
// chooses, by the mouse or by Enter or Space.
TEST_F(Controls, ListRowsChosenColouredAndScrolled) {
  auto& widget = *static_cast<QListWidget*>(list_.widget());
  std::vector<std::int32_t> clicked;
  // Records the current row from inside the handler, so the list must have moved to the new row
  // before it calls Click.
  list_.onClick([&] { clicked.push_back(list_.ListIndex()); });
  for (int row = 0; row < 100; ++row) list_.AddItem("ligne " + std::to_string(row));
  // Shown before any scrolling or clicking, which need the rows laid out in a real viewport.
  sheet_.show();
  EXPECT_EQ(list_.ListIndex(), -1);
  EXPECT_EQ(list_.TopIndex(), 0);

  list_.setItemForeColor(3, 0xD93A2B);
  EXPECT_EQ(list_.ItemForeColor(3), 0xD93A2Bu);
  EXPECT_EQ(widget.item(3)->foreground().color(), QColor(0xD9, 0x3A, 0x2B));
  EXPECT_EQ(list_.ItemForeColor(4), forms::color::windowText);
  EXPECT_EQ(errorKindOf([&] { list_.setItemForeColor(3, 0x1000000); }), ErrorKind::InvalidPropertyValue);
  // The colour is valid here, so the error can only come from the row: with 100 rows, 99 is the
  // last.
  EXPECT_EQ(errorKindOf([&] { list_.setItemForeColor(100, 0); }), ErrorKind::InvalidPropertyIndex);
  list_.setItemForeColor(3, forms::color::windowText);
  EXPECT_EQ(list_.ItemForeColor(3), forms::color::windowText);

  list_.setTopIndex(40);
  EXPECT_EQ(list_.TopIndex(), 40);
  list_.setTopIndex(99);  // the last row: as near the top as the list allows
  EXPECT_GT(list_.TopIndex(), 40);
  EXPECT_TRUE(widget.viewport()->rect().contains(widget.visualItemRect(widget.item(99))));
  EXPECT_TRUE(clicked.empty()) << "scrolling chooses nothing";

  // Row 98 is clicked twice and must report both times, though the second click changes nothing.
  // Up only moves to 97; Return and Space then each choose it, which gives 98, 98, 97, 97.
  QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, widget.visualItemRect(widget.item(98)).center());
  QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, widget.visualItemRect(widget.item(98)).center());
  QTest::keyClick(&widget, Qt::Key_Up);
  QTest::keyClick(&widget, Qt::Key_Return);
  QTest::keyClick(&widget, Qt::Key_Space);
  EXPECT_EQ(clicked, (std::vector<std::int32_t>{98, 98, 97, 97}));
  EXPECT_EQ(errorKindOf([&] { list_.setTopIndex(100); }), ErrorKind::InvalidPropertyIndex);
}
