// The texts of doubles in both forms, 15 significant digits, plain between the decimal
// exponents -4 and 14: the regional one and the invariant one, whose sign place is a blank for a
// value that is not negative. The regional library writes them and the evaluator's number texts
// are these, so both tests read this one table.
#pragma once

namespace regional::cases {

struct DoubleTextCase {
  double value;
  const char* regional;
  const char* invariant;
};

inline constexpr DoubleTextCase kDoubleTexts[] = {
    {3, "3", " 3"},
    {-2.5, "-2,5", "-2.5"},
    {0.5, "0,5", " 0.5"},
    {-0.5, "-0,5", "-0.5"},
    {0, "0", " 0"},
    {-0.0, "0", " 0"},  // negative zero is written as zero
    {1e20, "1E+20", " 1E+20"},
    {-1.5e-7, "-1,5E-07", "-1.5E-07"},
    {1.5e-7, "1,5E-07", " 1.5E-07"},
    {1.0 / 3, "0,333333333333333", " 0.333333333333333"},
    {100.0 / 15, "6,66666666666667", " 6.66666666666667"},
    {0.0001, "0,0001", " 0.0001"},
    {0.00012345, "0,00012345", " 0.00012345"},
    {0.00001, "1E-05", " 1E-05"},
    {123456789012345, "123456789012345", " 123456789012345"},
    {1e15, "1E+15", " 1E+15"},
    {999999999999999.4, "999999999999999", " 999999999999999"},
    {999999999999999.9, "1E+15", " 1E+15"},  // the exponent is the rounded value's
    {1234567890123456789.0, "1,23456789012346E+18", " 1.23456789012346E+18"},
    {1e100, "1E+100", " 1E+100"},
    {-1.7976931348623157e308, "-1,79769313486232E+308", "-1.79769313486232E+308"},
    {5e-324, "4,94065645841247E-324", " 4.94065645841247E-324"},
    // Just below a power of ten the 15th digit survives (not 1E-07).
    {9.9999999999999943e-08, "9,99999999999999E-08", " 9.99999999999999E-08"},
    {100, "100", " 100"},
    {12.5, "12,5", " 12.5"},
};

}  // namespace regional::cases
