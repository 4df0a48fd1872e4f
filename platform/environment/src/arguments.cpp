#include "arguments.h"

#include <stdexcept>

namespace environment::model {

using automation::Variant;

namespace {
const Variant s_missing{automation::Missing{}};
}

bool Arguments::layOutParameters(const automation::MemberInfo& member, std::span<Variant> args) {
  const auto& params = member.params;
  const std::size_t count = params.size();
  if (count > capacity) throw std::logic_error("'" + member.name + "' takes more parameters than a call lays out");
  if (args.size() > count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const automation::ParamInfo& param = params[i];
    const bool omitted = i >= args.size() || args[i].isMissing();
    if (omitted && !param.optional) return false;
    byRef_[i] = param.byRef;
    if (param.byRef && (omitted || !args[i].isRef())) {
      // The callee may write: into a copy, so that the caller's value stays as it was.
      if (!copies_) copies_.emplace();
      Variant& copy = (*copies_)[copied_++];
      copy = omitted ? (param.defaultValue ? *param.defaultValue : s_missing) : args[i];
      values_[i] = &copy;
    } else if (omitted) {
      // Read only (operator[] is const; out() refuses a by-value parameter).
      values_[i] = const_cast<Variant*>(param.defaultValue ? &*param.defaultValue : &s_missing);
    } else {
      values_[i] = &args[i].deref();
    }
  }
  size_ = count;
  return true;
}

Variant& Arguments::out(std::size_t i) {
  if (!byRef_[i]) throw std::logic_error("a parameter passed by value cannot be written back");
  return *values_[i];
}

}  // namespace environment::model
