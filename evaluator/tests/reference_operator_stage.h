// The reference for the operator stage: an Expression on the stages alone whose traiterOpBinaire
// is the literal walk, every left side copied and sent through Eval's steps, every split found
// by DernierePosition and the sign tests on the level's own text. Slow on long chains and plainly
// right; the comparison tests and the expression fuzzer check the operator stage against it.
#pragma once

#include <memory>

#include "expression_impl.h"

namespace korvel::testing {

std::unique_ptr<detail::ExpressionImpl> makeReferenceImpl(const detail::Bounds& bounds = detail::kDefaultBounds);

}  // namespace korvel::testing
