// The comparison target: short inputs (see expression_input.h), each on three roads, the one-pass
// evaluation, the stages alone, and the stages with the tests' literal operator and substitution
// stages; once on fresh objects, once on objects whose stores hold kOverlappingStores. Their
// digests must agree: the same values to the bit, the same errors, stored texts and reports in
// the same order, under the lowered bounds of kPathsBounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "expression_impl.h"
#include "expression_input.h"
#include "reference_stages.h"

using korvel::detail::ExpressionImpl;
using korvel::detail::Path;
using namespace korvel::fuzzing;

namespace {

void compare(std::string_view input, bool filled) {
  Run stages(std::make_unique<ExpressionImpl>(Path::StagesAlone, kPathsBounds), abortOnViolation);
  Run onePass(std::make_unique<ExpressionImpl>(Path::OnePass, kPathsBounds), abortOnViolation);
  Run reference(korvel::testing::makeReferenceImpl(kPathsBounds), abortOnViolation);
  if (filled) {
    for (Run* run : {&stages, &onePass, &reference}) fillStores(*run);
  }
  feed(input, kPathsInputWork, stages, {&onePass, &reference});
  if (onePass.digest() != stages.digest()) abortOnViolation("the one-pass road and the stages differ", input);
  if (reference.digest() != stages.digest()) abortOnViolation("the literal stages differ", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  compare(input, false);
  compare(input, true);
  return 0;
}
