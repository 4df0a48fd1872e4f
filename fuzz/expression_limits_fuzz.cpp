// The limits target: long inputs (see expression_input.h) under the bounds of kLimitsBounds, on
// the one-pass road and on the stages alone, whose digests must agree. Inputs of 64 KiB reach the
// 16-bit positions, the nesting limit, the one-pass limits and the size cap of a working text;
// libFuzzer's timeout is the bound on the time an input may take.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "expression_impl.h"
#include "expression_input.h"

using korvel::detail::ExpressionImpl;
using korvel::detail::Path;
using namespace korvel::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Run stages(std::make_unique<ExpressionImpl>(Path::StagesAlone, kLimitsBounds), abortOnViolation);
  Run onePass(std::make_unique<ExpressionImpl>(Path::OnePass, kLimitsBounds), abortOnViolation);
  feed(input, kLimitsInputWork, stages, {&onePass});
  if (onePass.digest() != stages.digest()) abortOnViolation("the one-pass road and the stages differ", input);
  return 0;
}
