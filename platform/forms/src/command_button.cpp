/*
 * Presents a QPushButton as a control: a click runs the handler held in click_, and a Picture
 * becomes the icon, with its mask colour turned transparent. Clicks pass through listening()
 * first, so none reaches a document that is closing.
 */
#include "forms/command_button.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "forms/document.h"
#include "forms/error.h"
#include "handlers.h"

namespace forms {

CommandButton::CommandButton(Document& document, std::string name)
    : Control(document, std::move(name), new QPushButton(document.rootWidget())) {
  auto& button = static_cast<QPushButton&>(live());
  button.setFocusPolicy(Qt::StrongFocus);
  clicked_ = QObject::connect(&button, &QPushButton::clicked, [this] {
    if (listening()) detail::runHandler(click_);
  });
}

// The lambda holds this, and the base destructor may leave the widget to the event loop, so the
// connection is cut before the control goes.
CommandButton::~CommandButton() { QObject::disconnect(clicked_); }

void CommandButton::setPicture(const Picture& picture) {
  auto& button = static_cast<QPushButton&>(live());
  if (picture.empty() && picture.pixels.empty()) {
    button.setIcon(QIcon());
    picture_ = picture;
    return;
  }
  // Checked before the icon is touched: a refused picture leaves the previous one in place.
  if (!picture.wellFormed()) throw Error(ErrorKind::InvalidArgument, "image");
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.pixels[row + static_cast<std::size_t>(x)];
      // The comparison ignores the alpha byte, so the mask colour turns fully transparent at
      // whatever opacity it came.
      line[x] = (pixel & 0xFFFFFFu) == defaultMaskColor ? 0u : pixel;
    }
  }
  button.setIcon(QIcon(QPixmap::fromImage(image)));
  button.setIconSize(QSize(picture.width, picture.height));
  picture_ = picture;
}

}  // namespace forms
