// What every control of a document has: a control name (also its widget's object name and
// accessible name, by which screen readers and black-box tests find it), a place and a size in
// twips (forms/twips.h), visibility, a tool tip, the colour of its text and a place in the
// document's tab order. A
// control belongs to its document, which creates it (Document::addTextBox, ...) and deletes it
// with itself.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/export.h"

namespace forms {

class Document;

class FORMS_API Control {
public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const noexcept { return name_; }

  // In twips. Each reads back the value last set as long as the widget keeps the pixels it was
  // rounded to; once something else moved or sized the widget, its pixels times 15.
  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  // Throw Error(InvalidPropertyValue) for a negative width or height, and what dipsFromTwips
  // throws for a value beyond a window's reach; nothing changes then.
  void setLeft(float twips);
  void setTop(float twips);
  void setWidth(float twips);
  void setHeight(float twips);
  // Throws Error(InvalidArgument) for a negative width or height, and then changes nothing.
  void Move(float left, float top);
  void Move(float left, float top, float width);
  void Move(float left, float top, float width, float height);

  // Whether the control is to be shown; the document itself may be hidden.
  bool Visible() const;
  void setVisible(bool visible);
  // Plain text, read back as it was set.
  const std::string& ToolTipText() const noexcept { return toolTip_; }
  void setToolTipText(std::string_view text);
  // The colour of the control's text (forms/color.h), forms::color::windowText until set.
  // Throws Error(InvalidPropertyValue) for a colour the runtime does not know.
  std::uint32_t ForeColor() const noexcept { return foreColor_; }
  void setForeColor(std::uint32_t color);
  // The control's place in the document's tab order, from 0. Setting it moves the control
  // there and the ones in between by one place; beyond the last place is the last place.
  // Throws Error(InvalidPropertyValue) for a negative index.
  std::int32_t TabIndex() const;
  void setTabIndex(std::int32_t index);

  // Null once Qt has deleted the widget (with a window that still held the document).
  QWidget* widget() const noexcept { return widget_; }

protected:
  // `widget` is a new child of the document's root widget.
  Control(Document& document, std::string name, QWidget* widget);
  // The widget; throws std::logic_error once Qt has deleted it.
  QWidget& live() const;
  // Whether the control's handlers may run: not any more once its document is being deleted.
  bool listening() const noexcept;
  // After every change of place or size: a control that sizes itself does it here.
  virtual void placed() {}

private:
  struct Axis {
    float twips = 0;
    std::int32_t dips = 0;
    bool set = false;
  };
  static float read(const Axis& axis, int dips) noexcept;
  void place(std::optional<float> left, std::optional<float> top, std::optional<float> width,
             std::optional<float> height, bool asMove);

  Document& document_;
  std::string name_;
  QPointer<QWidget> widget_;
  Axis left_, top_, width_, height_;
  std::string toolTip_;
  std::uint32_t foreColor_;
};

}  // namespace forms
