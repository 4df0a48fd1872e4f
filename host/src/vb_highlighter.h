// The colours of a code editor's Visual Basic: the formats of a block's pieces, taken from the
// editor's palette, light or dark. The editor applies them as blocks come into view.
#pragma once

#include <QPalette>
#include <QTextCharFormat>
#include <QTextLayout>

#include <array>

#include "vb_syntax.h"

class QTextBlock;

namespace atelier {

class VbHighlighter {
public:
  explicit VbHighlighter(const QPalette& palette) { usePalette(palette); }

  // Takes the colours of `palette`.
  void usePalette(const QPalette& palette);
  const QTextCharFormat& format(VbTokenKind kind) const { return formats_[static_cast<std::size_t>(kind)]; }

  // The formats of `block`'s pieces.
  QList<QTextLayout::FormatRange> rangesOf(const QTextBlock& block) const;

private:
  std::array<QTextCharFormat, 5> formats_;
};

}  // namespace atelier
