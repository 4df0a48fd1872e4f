// Texts between the runtime's UTF-8 strings and Qt's.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace forms::detail {

// For a control's contents, which must come back as they went in: throws
// Error(InvalidArgument) for bytes that are not UTF-8.
QString qtText(std::string_view utf8);
// For what is only shown (prompts, captions): invalid bytes show as U+FFFD, and a carriage
// return alone, a line feed alone or both become one line break.
QString shownText(std::string_view utf8);
std::string utf8(const QString& text);

}  // namespace forms::detail
