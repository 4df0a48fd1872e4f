// A document: the content of a tool window, controls placed in twips on one root widget. A
// server library derives its document class from DocumentObject (forms/document_object.h),
// which makes a Document the automation object that the environment hosts; it creates its
// controls as members, in its constructor, and gives them their handlers.
//
// Events: Initialize once, when the object and its controls exist (created()); Resize on
// every resize of the root widget after that, the first when it is first shown. Handlers of
// the document and of its controls run through guardEvent (forms/event_guard.h): what escapes
// them is shown in a message box and goes no further.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/export.h"

namespace forms {

class CommandButton;
class Control;
class Label;
class ListBox;
class TextBox;

class FORMS_API Document {
public:
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  // Deletes the controls and the root widget, unless Qt did already; while a handler is
  // running (the document let go from its own event), their widgets later, from the event loop.
  virtual ~Document();

  // The document's name, also the accessible name and object name of its root widget.
  const std::string& Name() const noexcept { return name_; }
  QWidget* rootWidget() const noexcept { return root_; }
  std::int32_t designWidth() const noexcept { return designWidth_; }  // twips
  std::int32_t designHeight() const noexcept { return designHeight_; }
  // The inner size of the root widget, in twips; 0 once Qt has deleted it.
  float ScaleWidth() const;
  float ScaleHeight() const;
  // The narrowest width, in twips, at which the document shows all it holds (0, any width, until
  // set): a host keeps a docked document at least this wide while it has room. Throws
  // Error(InvalidPropertyValue) for a negative width.
  std::int32_t MinWidth() const noexcept { return minWidth_; }
  void setMinWidth(std::int32_t twips);

  // Runs Initialize the first time; later calls do nothing. createDocument calls it.
  void created();

protected:
  // The root widget takes the design size; its text is 11 pixels high (8.25 points at 96 per
  // inch) so that it keeps its proportion to controls placed in twips. Throws
  // std::logic_error without a QApplication, and what dipsFromTwips throws for the size.
  Document(std::string name, std::int32_t designWidth, std::int32_t designHeight);

  virtual void Initialize() {}
  virtual void Resize() {}

  // A new control of the document, last in the tab order. What Move throws for the place is
  // thrown, and the document then has no such control.
  TextBox& addTextBox(std::string name, float left, float top, float width, float height);
  ListBox& addListBox(std::string name, float left, float top, float width, float height);
  CommandButton& addCommandButton(std::string name, float left, float top, float width, float height);
  Label& addLabel(std::string name, float left, float top, float width, float height);

private:
  friend class Control;
  friend class DocumentRoot;
  template <class C>
  C& add(std::string name, float left, float top, float width, float height);
  void resized();
  std::int32_t tabIndexOf(const Control& control) const;
  void moveInTabOrder(const Control& control, std::size_t index);
  void applyTabOrder();

  std::string name_;
  std::int32_t designWidth_;
  std::int32_t designHeight_;
  std::int32_t minWidth_ = 0;
  QPointer<QWidget> root_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Control*> tabOrder_;
  bool created_ = false;
  bool closing_ = false;
};

}  // namespace forms
