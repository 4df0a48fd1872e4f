// Evaluates each argument on one Expression through Korvel's C++ interface and prints the value
// in the regional form, one line each.
#include <iostream>

#include "korvel/expression.h"
#include "korvel/number_text.h"

int main(int argc, char** argv) {
  korvel::Expression expression;
  for (int i = 1; i < argc; ++i) {
    expression.setExpression(argv[i]);
    std::cout << korvel::regionalNumberText(expression.Evaluer()) << '\n';
  }
}
