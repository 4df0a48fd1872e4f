/*
 * Wraps a QPushButton as a control. Its clicks run the document's handler while the document still
 * listens, and its picture becomes the button's icon.
 */
#include "forms/command_button.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "forms/document.h"
#include "forms/error.h"
#include "handlers.h"

namespace forms {

CommandButton::CommandButton(Document& document, std::string name)
    : Control(document, std::move(name), new QPushButton(document.rootWidget())) {
  auto& button = static_cast<QPushButton&>(live());
  button.setFocusPolicy(Qt::StrongFocus);
  // The lambda captures this and the button can outlive the control when its deletion is deferred,
  // so the destructor has to cut this connection.
  clicked_ = QObject::connect(&button, &QPushButton::clicked, [this] {
    if (listening()) detail::runHandler(click_);
  });
}

CommandButton::~CommandButton() { QObject::disconnect(clicked_); }

void CommandButton::setPicture(const Picture& picture) {
  auto& button = static_cast<QPushButton&>(live());
  if (picture.empty() && picture.pixels.empty()) {
    button.setIcon(QIcon());
    picture_ = picture;
    return;
  }
  // A picture without a size that still carries pixels also ends here, before the button has
  // changed.
  if (!picture.wellFormed()) throw Error(ErrorKind::InvalidArgument, "image");
  const Picture drawn = transparentMask(picture);
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::copy_n(drawn.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width, picture.width,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  button.setIcon(QIcon(QPixmap::fromImage(image)));
  // Without this, a picture larger than the style's icon size would be drawn shrunk.
  button.setIconSize(QSize(picture.width, picture.height));
  // Keeps the pixels as given; only the drawn copy is masked.
  picture_ = picture;
}

}  // namespace forms
