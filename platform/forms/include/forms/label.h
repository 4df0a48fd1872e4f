// A label: a caption in plain text (a carriage return, a line feed or both break the line),
// drawn from the top left, in the document's font or its own.
//
// Fonts: a family that the machine lacks falls back by style hint to an installed one of the
// same kind: fixed pitch for names with "Courier", "Mono" or "Console", serif for names with
// "Times", "Roman" or "Serif" (but not "Sans Serif"), sans serif for all others (so "MS Sans
// Serif" becomes the machine's sans serif). Sizes are in points of the design, 96 pixels to
// the inch, like the places in twips. With AutoSize the label takes the size of its caption in
// the font it got, whatever size it was designed or later set at.
#pragma once

#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms {

class FORMS_API Label final : public Control {
public:
  const std::string& Caption() const noexcept { return caption_; }
  // Throws Error(InvalidArgument) for bytes that are not UTF-8.
  void setCaption(std::string_view caption);
  bool AutoSize() const noexcept { return autoSize_; }
  void setAutoSize(bool autoSize);

  // The family as it was set, and its size and weight.
  std::string FontName() const;
  void setFontName(std::string_view family);
  float FontSize() const;
  // Throws Error(InvalidPropertyValue) for a size that is not above 0 and at most 2048.
  void setFontSize(float points);
  bool FontBold() const;
  void setFontBold(bool bold);

private:
  friend class Document;
  Label(Document& document, std::string name);
  void placed() override;
  void fit();

  std::string caption_;
  bool autoSize_ = false;
};

}  // namespace forms
