/*
 * Rounds a double or a float, widened to double, to the digits of its precision and writes the
 * regional form; a value that roundNumber refuses throws std::overflow_error.
 */
#include "regional/number_text.h"

#include <stdexcept>
#include <string>

namespace regional {

static std::string regionalText(double value, Precision precision) {
  RoundedNumber rounded;
  if (!roundNumber(value, precision, rounded)) throw std::overflow_error("Dépassement de capacité");
  TextBuffer buffer;
  return std::string(writeNumber(rounded, kRegionalForm, buffer));
}

std::string doubleText(double value) { return regionalText(value, Precision::Double); }

std::string singleText(float value) { return regionalText(value, Precision::Single); }

}  // namespace regional
