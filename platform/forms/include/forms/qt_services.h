// The desktop's services over Qt Widgets. Input and message boxes are modal dialogs with French
// buttons; the message box's style numbers are those of forms/message_style.h. The clipboard is
// the application's QClipboard: its picture is its image, and a copy holds every format of its
// data (an image that Qt holds as such is copied as "image/png"). The metrics are the primary
// screen's (forms/screen.h). Runs on the thread of the QApplication.
#pragma once

#include <QPointer>
#include <QWidget>

#include "forms/export.h"
#include "forms/services.h"

namespace forms {

class FORMS_API QtServices final : public Services {
public:
  // Boxes are modal over `dialogParent` (not owned), or over the active window when there is
  // none or it is gone.
  explicit QtServices(QWidget* dialogParent = nullptr) : dialogParent_(dialogParent) {}
  void setDialogParent(QWidget* dialogParent) { dialogParent_ = dialogParent; }

  std::string inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) override;
  std::int32_t messageBox(std::string_view prompt, std::int32_t style, std::string_view title) override;
  void beep() override;
  std::optional<Picture> clipboardPicture() override;
  void setClipboardPicture(const Picture& picture) override;
  ClipboardCopy copyClipboard() override;
  void restoreClipboard(const ClipboardCopy& copy) override;
  float twipsPerPixelX() override;
  float twipsPerPixelY() override;

private:
  QWidget* dialogParent() const;

  QPointer<QWidget> dialogParent_;
};

}  // namespace forms
