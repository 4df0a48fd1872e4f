#include "arguments.h"

#include <stdexcept>

namespace environment::model {

using automation::Variant;

namespace {
const Variant s_missing{automation::Missing{}};
}

bool Arguments::layOutParameters(const automation::MemberInfo& member, std::span<Variant> args) {
  const auto& params = member.params;
  if (params.size() > capacity)
    throw std::logic_error("'" + member.name + "' takes more parameters than a call lays out");
  if (args.size() > params.size()) return false;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const automation::ParamInfo& param = params[i];
    const bool omitted = i >= args.size() || args[i].isMissing();
    if (omitted && !param.optional) return false;
    byRef_[i] = param.byRef;
    if (param.byRef && (omitted || !args[i].isRef())) {
      // The callee may write: into a copy, so that the caller's value stays as it was.
      if (copies_.empty()) copies_.reserve(capacity);
      values_[i] = &copies_.emplace_back(omitted ? (param.defaultValue ? *param.defaultValue : s_missing) : args[i]);
    } else if (omitted) {
      // Read only (operator[] is const; out() refuses a by-value parameter).
      values_[i] = const_cast<Variant*>(param.defaultValue ? &*param.defaultValue : &s_missing);
    } else {
      values_[i] = &args[i].deref();
    }
  }
  size_ = params.size();
  return true;
}

Variant& Arguments::out(std::size_t i) {
  if (!byRef_[i]) throw std::logic_error("a parameter passed by value cannot be written back");
  return *values_[i];
}

}  // namespace environment::model
