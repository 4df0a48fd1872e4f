// A command button of the graphical style: no caption, a picture whose pixels of the mask
// colour are drawn transparent, a tool tip, a Click event (mouse, Space, or the Enter of a
// default button).
#pragma once

#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/control.h"
#include "forms/picture.h"

namespace forms {

class FORMS_API CommandButton final : public Control {
public:
  // The platform's default mask colour (forms/picture.h).
  static constexpr std::uint32_t defaultMaskColor = forms::defaultMaskColor;

  ~CommandButton() override;

  // The picture as it was set (its masked pixels included); drawn at one screen pixel per
  // picture pixel of the design, centred. An empty picture removes it. Throws
  // Error(InvalidArgument) for pixels that do not match the size.
  const Picture& picture() const noexcept { return picture_; }
  void setPicture(const Picture& picture);

  void onClick(std::function<void()> handler) { click_ = std::move(handler); }

private:
  friend class Document;
  CommandButton(Document& document, std::string name);

  Picture picture_;
  std::function<void()> click_;
  QMetaObject::Connection clicked_;
};

}  // namespace forms
