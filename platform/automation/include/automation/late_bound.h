// A C++ client's handle on a dispatch object: members by name (identifiers looked up once and
// kept), failures thrown as automation::Error with the code and description of the call.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch.h"
#include "automation/registry.h"

namespace automation {

class AUTOMATION_API LateBound {
public:
  explicit LateBound(Ref<Dispatch> object);
  // Creates the class registered under `progId`.
  static LateBound create(std::string_view progId);

  DispId id(std::string_view name);
  Variant call(std::string_view name, std::vector<Variant> args = {});
  Variant get(std::string_view name, std::vector<Variant> args = {});
  void put(std::string_view name, Variant value);
  void putRef(std::string_view name, Variant value);
  Variant invoke(DispId id, InvokeKind kind, std::vector<Variant> args);

  const Ref<Dispatch>& object() const noexcept { return object_; }

private:
  Ref<Dispatch> object_;
  std::map<std::string, DispId, NoCaseLess> ids_;
};

}  // namespace automation
