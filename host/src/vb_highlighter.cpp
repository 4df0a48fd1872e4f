#include "vb_highlighter.h"

#include <QTextBlock>

namespace atelier {
namespace {

// Whether the palette draws light text on a dark ground.
bool isDark(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QTextCharFormat coloured(const QColor& colour) {
  QTextCharFormat format;
  format.setForeground(colour);
  return format;
}

}  // namespace

void VbHighlighter::usePalette(const QPalette& palette) {
  const bool dark = isDark(palette);
  // Keywords take the palette's link colour, the dimmed lines its placeholder colour; strings,
  // comments and numbers a hue of their own, lighter on a dark ground.
  formats_[static_cast<std::size_t>(VbTokenKind::Keyword)] = coloured(palette.color(QPalette::Link));
  formats_[static_cast<std::size_t>(VbTokenKind::String)] =
      coloured(dark ? QColor(0xCE, 0x91, 0x78) : QColor(0xA3, 0x15, 0x15));
  formats_[static_cast<std::size_t>(VbTokenKind::Comment)] =
      coloured(dark ? QColor(0x6A, 0x99, 0x55) : QColor(0x00, 0x80, 0x00));
  formats_[static_cast<std::size_t>(VbTokenKind::Number)] =
      coloured(dark ? QColor(0xB5, 0xCE, 0xA8) : QColor(0x09, 0x86, 0x58));
  formats_[static_cast<std::size_t>(VbTokenKind::HiddenLine)] = coloured(palette.color(QPalette::PlaceholderText));
}

QList<QTextLayout::FormatRange> VbHighlighter::rangesOf(const QTextBlock& block) const {
  QList<QTextLayout::FormatRange> ranges;
  const QString text = block.text();
  for (const VbToken& token : vbTokens(text)) ranges.append({token.start, token.length, format(token.kind)});
  return ranges;
}

}  // namespace atelier
