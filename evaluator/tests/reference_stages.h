// The references for the stages that the library reads with indexes and views: an Expression on
// the stages alone whose traiterOpBinaire is the literal walk, every left side copied and sent
// through Eval's steps, every split found by DernierePosition and the sign tests on the level's
// own text; and whose TraiterFonction and TraiterVariable are the literal passes over the stores,
// every stored name searched in the whole text for every occurrence replaced. Slow on long chains
// and large stores, and plainly right; the comparison tests and the expression fuzzer check the
// library's stages against them.
#pragma once

#include <memory>

#include "expression_impl.h"

namespace korvel::testing {

std::unique_ptr<detail::ExpressionImpl> makeReferenceImpl(const detail::Bounds& bounds = detail::kDefaultBounds);

}  // namespace korvel::testing
