/*
 * Formats an identifier in braces as uppercase hexadecimal, in stored byte order, with dashes
 * before bytes 4, 6, 8 and 10.
 */
#include "automation/guid.h"

namespace automation {

std::string Guid::toString() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text = "{";
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += digits[bytes_[i] >> 4];
    text += digits[bytes_[i] & 0xF];
  }
  text += '}';
  return text;
}

}  // namespace automation
