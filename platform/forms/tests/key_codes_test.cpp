// The key codes that KeyUp hands to a document: from the parts of a key event, and from key
// events sent into a text box, once per physical release.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "forms/key_codes.h"
#include "sheet.h"

using forms::keyCode;

namespace {

struct KeyCase {
  int qtKey;
  bool keypad;
  std::uint32_t place;
  std::uint32_t nativeKey;
  std::int32_t code;
};

void expectCodes(std::initializer_list<KeyCase> cases) {
  for (const KeyCase& c : cases) {
    EXPECT_EQ(keyCode(c.qtKey, c.keypad, c.place, c.nativeKey), c.code)
        << "Qt key 0x" << std::hex << c.qtKey << (c.keypad ? " (keypad)" : "") << std::dec << " place " << c.place
        << " native 0x" << std::hex << c.nativeKey;
  }
}

}  // namespace

TEST(KeyCodes, FixedKeysHaveTheirOwnCodes) {
  expectCodes({
      {Qt::Key_Backspace, false, 0, 0, 8},
      {Qt::Key_Tab, false, 0, 0, 9},
      {Qt::Key_Backtab, false, 0, 0, 9},
      {Qt::Key_Return, false, 0, 0, 13},
      {Qt::Key_Enter, true, 0, 0, 13},
      {Qt::Key_Shift, false, 0, 0, 16},
      {Qt::Key_Control, false, 0, 0, 17},
      {Qt::Key_Alt, false, 0, 0, 18},
      {Qt::Key_AltGr, false, 0, 0, 18},
      {Qt::Key_Pause, false, 0, 0, 19},
      {Qt::Key_CapsLock, false, 0, 0, 20},
      {Qt::Key_Escape, false, 0, 0, 27},
      {Qt::Key_Space, false, 0, 0, 32},
      {Qt::Key_PageUp, false, 0, 0, 33},
      {Qt::Key_PageDown, false, 0, 0, 34},
      {Qt::Key_End, false, 0, 0, 35},
      {Qt::Key_Home, false, 0, 0, 36},
      {Qt::Key_Left, false, 0, 0, 37},
      {Qt::Key_Up, false, 0, 0, 38},
      {Qt::Key_Right, false, 0, 0, 39},
      {Qt::Key_Down, false, 0, 0, 40},
      {Qt::Key_Print, false, 0, 0, 44},
      {Qt::Key_Insert, false, 0, 0, 45},
      {Qt::Key_Delete, false, 0, 0, 46},
      {Qt::Key_Meta, false, 0, 0, 91},
      {Qt::Key_Menu, false, 0, 0, 93},
      {Qt::Key_F1, false, 0, 0, 112},
      {Qt::Key_F12, false, 0, 0, 123},
      {Qt::Key_F24, false, 0, 0, 135},
      {Qt::Key_NumLock, false, 0, 0, 144},
      {Qt::Key_ScrollLock, false, 0, 0, 145},
      {Qt::Key_VolumeUp, false, 0, 0, 175},
      // A fixed key keeps its code whatever its place says.
      {Qt::Key_Escape, false, 24, 0, 27},
  });
}

TEST(KeyCodes, LettersAndDigitsGiveTheirCharacterCodes) {
  expectCodes({
      {Qt::Key_A, false, 0, 0, 65},
      {Qt::Key_M, false, 0, 0, 77},
      {Qt::Key_Z, false, 0, 0, 90},
      {Qt::Key_0, false, 0, 0, 48},
      {Qt::Key_9, false, 0, 0, 57},
      // The layout's letter, not the place: the A of a French keyboard sits where a US one has Q.
      {Qt::Key_A, false, 24, 0, 65},
  });
}

TEST(KeyCodes, TheKeypadHasCodesOfItsOwnAndItsNavigationKeysTheirs) {
  expectCodes({
      {Qt::Key_0, true, 0, 0, 96},
      {Qt::Key_5, true, 0, 0, 101},
      {Qt::Key_9, true, 0, 0, 105},
      {Qt::Key_Asterisk, true, 0, 0, 106},
      {Qt::Key_Plus, true, 0, 0, 107},
      {Qt::Key_Minus, true, 0, 0, 109},
      {Qt::Key_Period, true, 0, 0, 110},
      {Qt::Key_Comma, true, 0, 0, 110},
      {Qt::Key_Slash, true, 0, 0, 111},
      // Without NumLock.
      {Qt::Key_Home, true, 0, 0, 36},
      {Qt::Key_Left, true, 0, 0, 37},
      {Qt::Key_Clear, true, 0, 0, 12},
      {Qt::Key_Insert, true, 0, 0, 45},
  });
}

TEST(KeyCodes, PunctuationByItsPlaceOrByWhatAUSLayoutPrints) {
  expectCodes({
      {Qt::Key_Semicolon, false, 0, 0, 186},
      {Qt::Key_Equal, false, 0, 0, 187},
      {Qt::Key_Comma, false, 0, 0, 188},
      {Qt::Key_Minus, false, 0, 0, 189},
      {Qt::Key_Period, false, 0, 0, 190},
      {Qt::Key_Slash, false, 0, 0, 191},
      {Qt::Key_QuoteLeft, false, 0, 0, 192},
      {Qt::Key_BracketLeft, false, 0, 0, 219},
      {Qt::Key_Backslash, false, 0, 0, 220},
      {Qt::Key_BracketRight, false, 0, 0, 221},
      {Qt::Key_Apostrophe, false, 0, 0, 222},
      // Shifted symbols give their key's code.
      {Qt::Key_Colon, false, 0, 0, 186},
      {Qt::Key_Plus, false, 0, 0, 187},
      {Qt::Key_Question, false, 0, 0, 191},
      {Qt::Key_Exclam, false, 0, 0, 49},
      {Qt::Key_ParenRight, false, 0, 0, 48},
      // The place wins over the symbol: the unshifted digit row of a French keyboard, its
      // dead circumflex beside P, the extra key of ISO keyboards.
      {Qt::Key_Ampersand, false, 10, 0, 49},
      {Qt::Key_Eacute, false, 11, 0, 50},
      {Qt::Key_Dead_Circumflex, false, 34, 0, 219},
      {Qt::Key_Less, false, 94, 0, 226},
  });
}

TEST(KeyCodes, NonLatinLettersByPlaceOrNativeKeyAndOtherwiseZero) {
  expectCodes({
      {0x0424, false, 38, 0x6c6, 65},  // a Cyrillic letter where a US keyboard has A
      {0x0399, false, 31, 0x7e9, 73},  // a Greek letter where it has I
      {0x03A0, false, 0, 'p', 80},     // no place, a Latin native key
      {0x03A0, false, 0, 0, 0},
      {Qt::Key_Dead_Circumflex, false, 0, 0, 0},
      {Qt::Key_unknown, false, 0, 0, 0},
      {0, false, 0, 0, 0},
  });
}

class KeyUpOfATextBox : public ::testing::Test {
protected:
  void SetUp() override {
    box_.onKeyUp([this](std::int32_t code, std::int32_t shift) { released_.emplace_back(code, shift); });
    sheet_.show();
    box_.SetFocus();
  }

  QWidget* box() { return box_.widget(); }
  // One key event as the platform sends it, without the presses of its modifiers that QTest adds.
  void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false,
            const QString& text = {}) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(box(), &event);
  }

  forms_test::Sheet sheet_;
  forms::TextBox& box_ = sheet_.addTextBox("TXTtwips", 30, 30, 1635, 285);
  std::vector<std::pair<std::int32_t, std::int32_t>> released_;
};

TEST_F(KeyUpOfATextBox, EachReleaseGivesItsCodeAndTheShiftStateAfterIt) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t code;
    std::int32_t shift;
  };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, 13, 0},
      {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
      {Qt::Key_A, Qt::NoModifier, 65, 0},
      {Qt::Key_A, Qt::ShiftModifier, 65, 1},
      {Qt::Key_7, Qt::KeypadModifier, 103, 0},
      {Qt::Key_7, Qt::NoModifier, 55, 0},
      {Qt::Key_Semicolon, Qt::NoModifier, 186, 0},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 37, 3},
      {Qt::Key_F5, Qt::AltModifier, 116, 4},
      {Qt::Key_Backspace, Qt::NoModifier, 8, 0},
      // Releasing a modifier leaves it out of the state.
      {Qt::Key_Shift, Qt::ShiftModifier, 16, 0},
      {Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier, 17, 1},
      {Qt::Key_Alt, Qt::AltModifier, 18, 0},
  };
  for (const Case& c : cases) {
    released_.clear();
    send(QEvent::KeyPress, c.key, c.modifiers);
    send(QEvent::KeyRelease, c.key, c.modifiers);
    ASSERT_EQ(released_.size(), 1u) << "key 0x" << std::hex << c.key;
    EXPECT_EQ(released_[0], std::make_pair(c.code, c.shift)) << "key 0x" << std::hex << c.key;
  }
}

TEST_F(KeyUpOfATextBox, ModifierKeysAreReleasedToo) {
  // Shift goes down, then A, A comes up, then Shift: two releases.
  QTest::keyClick(box(), Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(released_, (std::vector<std::pair<std::int32_t, std::int32_t>>{{65, 1}, {16, 0}}));
}

TEST_F(KeyUpOfATextBox, AutoRepeatReleasesAreNotKeyUps) {
  send(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, false, QStringLiteral("x"));
  for (int i = 0; i < 3; ++i) {
    send(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, true, QStringLiteral("x"));
    send(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, true, QStringLiteral("x"));
  }
  send(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, false, QStringLiteral("x"));
  EXPECT_EQ(released_, (std::vector<std::pair<std::int32_t, std::int32_t>>{{88, 0}}));
  EXPECT_EQ(box_.Text(), "xxxx") << "the repeats typed, only the last release counts";
}
