// The platform's virtual key codes and shift states, from Qt key events: what a KeyUp handler
// receives. Letters give their capital's code (65-90) and digits theirs (48-57) whatever the
// shift state; keypad digits 96-105 and operators 106-111; fixed keys their own codes (Enter 13,
// Escape 27, arrows 37-40, F1-F24 112-135, ...). Any other key is taken by its place on the
// keyboard, so punctuation and the letters of non-Latin layouts give the code of the key at
// that place on a US layout (; 186, = 187, , 188, - 189, . 190, / 191, ` 192, [ 219, \ 220,
// ] 221, ' 222); without a known place, the punctuation a US layout prints on its keys gives
// the code of that key. A key without a code gives 0.
#pragma once

#include <cstdint>

#include "forms/export.h"

class QKeyEvent;

namespace forms {

// The `shift` argument: a sum of these, as the modifiers stand after the event.
namespace shift {
inline constexpr std::int32_t shiftMask = 1;
inline constexpr std::int32_t ctrlMask = 2;
inline constexpr std::int32_t altMask = 4;
}  // namespace shift

FORMS_API std::int32_t keyCode(const QKeyEvent& event);
FORMS_API std::int32_t shiftState(const QKeyEvent& event);

// The parts keyCode reads: the Qt key (Qt::Key), whether it comes from the keypad, the key's
// place as an X key code (the kernel's key number plus 8; 0 when unknown), and the native
// virtual key (an X key symbol; 0 when unknown).
FORMS_API std::int32_t keyCode(int qtKey, bool keypad, std::uint32_t place, std::uint32_t nativeKey) noexcept;

}  // namespace forms
