// What the environment asks of a document object that a tool window hosts: the widget to put
// in the window and the size it was designed at. The environment queries the object created by
// CreateToolWindow for this interface; a document of the forms runtime implements it through
// forms::DocumentObject (forms/document_object.h). Qt appears here by name only, so that
// Qt-free code can include it.
#pragma once

#include <cstdint>

#include "automation/unknown.h"

class QWidget;

namespace forms {

class HostedDocument : public automation::Unknown {
public:
  static constexpr automation::Guid iid = automation::guid("{EB9AAC5F-EC35-4E90-8ABB-6B25701C98B2}");
  using Base = automation::Unknown;

  // The document's widget, owned by the document. The environment may put it into a window of
  // its own (reparenting it); before it lets the document go, it takes the widget out again
  // (setParent(nullptr)), so that the document deletes it with itself.
  virtual QWidget* widget() noexcept = 0;
  virtual std::int32_t designWidth() noexcept = 0;   // twips
  virtual std::int32_t designHeight() noexcept = 0;  // twips
  // The narrowest width, in twips, at which the document shows all it holds; 0 when any will
  // do. The environment keeps a docked document at least this wide while it has room.
  virtual std::int32_t minWidth() noexcept = 0;

protected:
  ~HostedDocument() = default;
};

}  // namespace forms
