/*
 * Converts with explicit lengths both ways, so inputs need no terminating zero and zeros inside a
 * text survive.
 */
#include "qt_text.h"

#include <QStringDecoder>

#include "forms/error.h"

namespace forms::detail {

QString qtText(std::string_view utf8) {
  // Stateless makes a sequence cut off at the end, such as a lone C3 byte, an error instead of the
  // start of a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
  if (decoder.hasError()) throw Error(ErrorKind::InvalidArgument, "texte qui n'est pas en UTF-8");
  return text;
}

QString shownText(std::string_view utf8) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Pairs go first; otherwise "\r\n" would end as two line breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

std::string utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace forms::detail
