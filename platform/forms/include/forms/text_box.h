// A one-line text box. Its text is UTF-8, kept byte for byte; selections count characters
// (code points).
//
// Events:
// - GotFocus when the focus comes to the box from elsewhere: another control, a widget of
//   another window of the application, or the first time. Not when the focus merely comes
//   back to the box that had it last (the application or the window activated again). When a
//   mouse press gives the focus, GotFocus comes after the press has placed the cursor, so that
//   a selection made by the handler stands. A window that the platform leaves inactive (no
//   window manager, once a menu was closed) sends no focus events: there the press, or the
//   release of the key (Tab) that brought the focus, raises GotFocus when it reaches a box other
//   than the one that had the focus last.
// - KeyUp(keyCode, shift) once per physical release of a key that the box receives, never for
//   the releases of auto-repeat; codes and shift states of forms/key_codes.h.
// - Click on a release of the left button inside the box after a press inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

namespace detail {
class TextBoxWidget;
}

class FORMS_API TextBox final : public Control {
public:
  ~TextBox() override;

  std::string Text() const;
  // Shows the text from its start, the cursor before its first character. Throws
  // Error(InvalidArgument) for bytes that are not UTF-8, and keeps its text then.
  void setText(std::string_view text);
  // Setting a start puts the cursor there, selecting nothing; setting a length selects that
  // many characters from the start. Beyond the end is the end; negative values throw
  // Error(InvalidPropertyValue).
  std::int32_t SelStart() const;
  void setSelStart(std::int32_t start);
  std::int32_t SelLength() const;
  void setSelLength(std::int32_t length);
  // Throws Error(InvalidArgument) when the box is hidden or disabled.
  void SetFocus();

  void onGotFocus(std::function<void()> handler) { gotFocus_ = std::move(handler); }
  void onKeyUp(std::function<void(std::int32_t keyCode, std::int32_t shift)> handler) { keyUp_ = std::move(handler); }
  void onClick(std::function<void()> handler) { click_ = std::move(handler); }

private:
  friend class Document;
  friend class detail::TextBoxWidget;
  TextBox(Document& document, std::string name);
  detail::TextBoxWidget& box() const;

  std::function<void()> gotFocus_;
  std::function<void(std::int32_t, std::int32_t)> keyUp_;
  std::function<void()> click_;
};

}  // namespace forms
