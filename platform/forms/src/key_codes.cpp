/*
 * Translates Qt key events into the numeric key codes and shift masks that handlers receive. The
 * event overload of keyCode gathers what Qt knows of the key, and the other one tries its sources
 * in a fixed order: keypad, keys independent of the layout, letters and digits, the key's place,
 * the native key and finally the printed symbol. The first source that knows the key wins, so
 * reordering them changes results.
 */
#include "forms/key_codes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <iterator>
#include <utility>

namespace forms {
namespace {

using KeyPair = std::pair<int, std::int32_t>;

// Keys whose code does not depend on the layout.
constexpr KeyPair s_fixed[] = {
    {Qt::Key_Cancel, 3},        {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},  // Shift+Tab
    {Qt::Key_Clear, 12},                               // keypad 5 without NumLock
    {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},          {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
    {Qt::Key_Hangul, 21},       {Qt::Key_Kana_Lock, 21},
    {Qt::Key_Hangul_Hanja, 25}, {Qt::Key_Kanji, 25},
    {Qt::Key_Escape, 27},       {Qt::Key_Henkan, 28},
    {Qt::Key_Muhenkan, 29},     {Qt::Key_Mode_switch, 31},
    {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},
    {Qt::Key_Home, 36},         {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},           {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},         {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},      {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},        {Qt::Key_SysReq, 44},
    {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},         {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},      {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},         {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
    {Qt::Key_Back, 166},        {Qt::Key_Forward, 167},
    {Qt::Key_Refresh, 168},     {Qt::Key_Stop, 169},
    {Qt::Key_Search, 170},      {Qt::Key_Favorites, 171},
    {Qt::Key_HomePage, 172},    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},  {Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, 176},   {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},   {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaPause, 179},  {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_LaunchMail, 180},  {Qt::Key_LaunchMedia, 181},
    {Qt::Key_Launch0, 182},     {Qt::Key_Launch1, 183},
    {Qt::Key_Play, 250},        {Qt::Key_Zoom, 251},
};

// Consulted only for events with the keypad modifier: plus gives 107 there, but 187 through the
// tables for the main keys.
constexpr KeyPair s_keypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110},  // the decimal key prints a comma in some regions
    {Qt::Key_Slash, 111},
};

// Key places, as X key codes, of the keys whose symbols depend on the layout.
constexpr KeyPair
    s_places[] =
        {
            {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'},
            {19, '0'}, {20, 189}, {21, 187}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'},
            {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'}, {34, 219}, {35, 221}, {38, 'A'}, {39, 'S'}, {40, 'D'},
            {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'}, {47, 186}, {48, 222}, {49, 192},
            {51, 220}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, 188},
            {60, 190}, {61, 191}, {94, 226},  // the extra key beside the left Shift of ISO keyboards
};

// What a US layout prints on its keys, shifted or not.
constexpr KeyPair s_printed[] = {
    {';', 186},  {':', 186}, {'=', 187}, {'+', 187}, {',', 188},  {'<', 188}, {'-', 189}, {'_', 189},
    {'.', 190},  {'>', 190}, {'/', 191}, {'?', 191}, {'`', 192},  {'~', 192}, {'[', 219}, {'{', 219},
    {'\\', 220}, {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222}, {'!', '1'}, {'@', '2'},
    {'#', '3'},  {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'},  {'*', '8'}, {'(', '9'}, {')', '0'},
};

// Zero stands for "not found", and callers test for it to go on to the next source, so no table
// may hold 0 as a code.
template <std::size_t N>
std::int32_t lookUp(const KeyPair (&table)[N], long key) noexcept {
  const auto found =
      std::find_if(std::begin(table), std::end(table), [key](const KeyPair& p) { return p.first == key; });
  return found == std::end(table) ? 0 : found->second;
}

}  // namespace

// Answers 0 when no source knows the key.
std::int32_t keyCode(int qtKey, bool keypad, std::uint32_t place, std::uint32_t nativeKey) noexcept {
  if (keypad) {
    // The keypad's digits have codes of their own: 7 gives 96 + 7 = 103, where the 7 of the main
    // row gives 55.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    // Keypad keys missing from this table go on to the next ones: Enter becomes 13 and, without
    // NumLock, Home becomes 36.
    if (const std::int32_t code = lookUp(s_keypad, qtKey)) return code;
  }
  if (const std::int32_t code = lookUp(s_fixed, qtKey)) return code;
  // Qt numbers the function keys consecutively, so F5 gives 112 + 4 = 116 and F24 gives 135.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  // Qt's values for these keys are their ASCII codes, which are the codes wanted. This comes
  // before the places so that the layout decides for letters: the key printing A on a French
  // keyboard gives 65, although its place, 24, is listed as Q.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  // For a key that yields a symbol the place decides: the first key of the digit row prints & on a
  // French keyboard, yet place 10 gives the code of 1. A place of 0 matches no entry.
  if (const std::int32_t code = lookUp(s_places, static_cast<long>(place))) return code;
  if ((nativeKey >= '0' && nativeKey <= '9') || (nativeKey >= 'A' && nativeKey <= 'Z')) {
    return static_cast<std::int32_t>(nativeKey);
  }
  // Codes for letters are those of the capitals: a native q, 113, becomes 81.
  if (nativeKey >= 'a' && nativeKey <= 'z') return static_cast<std::int32_t>(nativeKey - 'a' + 'A');
  // Last resort, as if the layout were a US one: a colon gives 186, the code of the key it shares
  // with the semicolon.
  return lookUp(s_printed, qtKey);
}

std::int32_t keyCode(const QKeyEvent& event) {
  // Places are X key codes on the platforms that number them so; elsewhere they mean nothing.
  const QString platform = QGuiApplication::platformName();
  // Elsewhere a scan code could match an entry by chance and name the wrong key, so 0 is passed
  // instead, which skips that step.
  const bool xPlaces = platform == QLatin1String("xcb") || platform == QLatin1String("wayland");
  return keyCode(event.key(), event.modifiers().testFlag(Qt::KeypadModifier), xPlaces ? event.nativeScanCode() : 0,
                 event.nativeVirtualKey());
}

std::int32_t shiftState(const QKeyEvent& event) {
  Qt::KeyboardModifiers modifiers = event.modifiers();
  // The release of a modifier key still carries the modifier on some platforms; the
  // platform reports the state after the key went up.
  if (event.type() == QEvent::KeyRelease) {
    // Releasing Shift while Control stays down thus reports Control alone. A press keeps the
    // modifiers as Qt gives them.
    if (event.key() == Qt::Key_Shift) modifiers &= ~Qt::ShiftModifier;
    if (event.key() == Qt::Key_Control) modifiers &= ~Qt::ControlModifier;
    if (event.key() == Qt::Key_Alt) modifiers &= ~Qt::AltModifier;
  }
  // Only Shift, Control and Alt are reported; other modifiers, such as the keypad's, leave no
  // trace in the state.
  std::int32_t state = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) state |= shift::shiftMask;
  if (modifiers.testFlag(Qt::ControlModifier)) state |= shift::ctrlMask;
  if (modifiers.testFlag(Qt::AltModifier)) state |= shift::altMask;
  return state;
}

}  // namespace forms
