/*
 * Keeps a plain-text QLabel in step with the caption and font set on it. The font setters copy the
 * live widget's font, change it and write it back, so the widget holds the font state. The caption
 * is held twice: as given in caption_, and with uniform line breaks in the widget. Changes of
 * text, font or place end in fit(), which sizes the widget to its hint while AutoSize is on.
 */
#include "forms/label.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

#include "forms/document.h"
#include "forms/error.h"
#include "qt_text.h"

namespace forms {
namespace {

constexpr double pixelsPerPoint = 96.0 / 72.0;
constexpr float maxPoints = 2048.0f;

QFont::StyleHint styleHintOf(const QString& family) {
  const auto has = [&family](const char* word) { return family.contains(QLatin1String(word), Qt::CaseInsensitive); };
  // Order matters for names with several of these words: "DejaVu Sans Mono" must stop here, and
  // "MS Sans Serif" at the next test, before "Serif" is looked for.
  if (has("Courier") || has("Mono") || has("Console")) return QFont::TypeWriter;
  if (has("Sans")) return QFont::SansSerif;
  if (has("Times") || has("Roman") || has("Serif")) return QFont::Serif;
  return QFont::SansSerif;
}

}  // namespace

Label::Label(Document& document, std::string name)
    : Control(document, std::move(name), new QLabel(document.rootWidget())) {
  auto& label = static_cast<QLabel&>(live());
  label.setTextFormat(Qt::PlainText);
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(std::string_view caption) {
  // Called for its check alone: bad UTF-8 throws before the widget or caption_ changes.
  detail::qtText(caption);
  static_cast<QLabel&>(live()).setText(detail::shownText(caption));
  caption_ = caption;
  fit();
}

void Label::setAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  fit();
}

std::string Label::FontName() const { return detail::utf8(live().font().family()); }

void Label::setFontName(std::string_view family) {
  QWidget& w = live();
  QFont font = w.font();
  const QString name = detail::qtText(family);
  font.setFamily(name);
  font.setStyleHint(styleHintOf(name));
  w.setFont(font);
  fit();
}

float Label::FontSize() const {
  const QFont font = live().font();
  // Qt gives -1 as the pixel size of a font that was sized in points.
  return font.pixelSize() > 0 ? static_cast<float>(font.pixelSize() / pixelsPerPoint)
                              : static_cast<float>(font.pointSizeF());
}

void Label::setFontSize(float points) {
  // Written as a negation so that NaN is refused too.
  if (!(points > 0 && points <= maxPoints)) throw Error(ErrorKind::InvalidPropertyValue, "FontSize");
  QWidget& w = live();
  QFont font = w.font();
  // 13.5 points give 18 pixels; tiny sizes that round to 0 become 1, as Qt takes no pixel size of
  // 0.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * pixelsPerPoint))));
  w.setFont(font);
  fit();
}

bool Label::FontBold() const { return live().font().bold(); }

void Label::setFontBold(bool bold) {
  QWidget& w = live();
  QFont font = w.font();
  font.setBold(bold);
  w.setFont(font);
  fit();
}

void Label::placed() { fit(); }

void Label::fit() {
  if (autoSize_) live().resize(live().sizeHint());
}

}  // namespace forms
