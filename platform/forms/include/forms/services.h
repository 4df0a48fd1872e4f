// What a document or an add-in asks of the desktop, behind one Qt-free interface: the modal
// input and message boxes, the beep, the clipboard and the screen's metrics. The desktop
// installs its Qt implementation (forms/qt_services.h); tests install the scripted one
// (forms/scripted_services.h). One instance serves the whole process: the libraries that a
// client loads reach the same one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/export.h"
#include "forms/message_style.h"
#include "forms/picture.h"

namespace forms {

// Everything the clipboard offered at one moment: each format (a MIME type) with its bytes.
struct ClipboardCopy {
  std::vector<std::pair<std::string, std::string>> formats;
  bool empty() const noexcept { return formats.empty(); }
};

class FORMS_API Services {
public:
  virtual ~Services() = default;

  // Modal. Texts are shown byte for byte as plain text; a carriage return alone, a line feed
  // alone or both are a line break; an empty title shows the application's name. The input box
  // answers an empty text on Cancel, Escape or closing; the message box answers the button
  // pressed (forms/message_style.h), for Escape or closing MessageStyle::dismissed, and throws
  // Error(InvalidArgument) for a style that names no box.
  virtual std::string inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) = 0;
  virtual std::int32_t messageBox(std::string_view prompt, std::int32_t style, std::string_view title) = 0;
  virtual void beep() = 0;

  // The clipboard's picture, if it holds one; putting a picture replaces its whole content
  // (Error(InvalidArgument) for an empty picture or pixels that do not match its size).
  virtual std::optional<Picture> clipboardPicture() = 0;
  virtual void setClipboardPicture(const Picture& picture) = 0;
  // A copy of every format it offers (none when it is empty), and putting such a copy back
  // (an empty copy empties it).
  virtual ClipboardCopy copyClipboard() = 0;
  virtual void restoreClipboard(const ClipboardCopy& copy) = 0;

  // 1440 / (logical dots per inch x device pixel ratio): 15 at 100 %, 12 at 125 %.
  virtual float twipsPerPixelX() = 0;
  virtual float twipsPerPixelY() = 0;
};

// The process's services. Throws std::logic_error when none is installed.
FORMS_API Services& services();
// Installs `s` (not owned) for the whole process, or none with nullptr; answers the previous one.
FORMS_API Services* installServices(Services* s) noexcept;

}  // namespace forms
