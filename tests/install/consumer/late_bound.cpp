// Evaluates its argument on a Zentrix.Expression created through the registry and driven by
// dispatch with the client header's identifiers, and prints the value as the shortest text that
// reads back to it.
#include <charconv>
#include <iostream>
#include <string_view>

#include "automation/late_bound.h"
#include "zentrix/zentrix.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: late_bound TEXT\n";
    return 2;
  }
  try {
    auto expression = automation::LateBound::create("Zentrix.Expression");
    expression.invoke(zentrix::dispid::expression, automation::InvokeKind::PropertyPut, {automation::Variant(argv[1])});
    const auto value = expression.invoke(zentrix::dispid::evaluer, automation::InvokeKind::Method, {}).number();
    if (!value) {
      std::cerr << "late_bound: Evaluer returned no number\n";
      return 1;
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
    std::cout << std::string_view(text, end - text) << '\n';
  } catch (const automation::Error& e) {
    std::cerr << "late_bound: " << e.what() << '\n';
    return 1;
  }
}
