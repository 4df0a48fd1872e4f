// A C++ client's handle on a dispatch object: members by name (identifiers looked up once and
// kept), failures thrown as automation::Error with the code and description of the call; and
// the pieces it is made of, for clients that report failures their own way: the object a
// variant holds, and a cache of dispatch identifiers by name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch.h"
#include "automation/registry.h"

namespace automation {

// The dispatch interface of the object `value` holds; null when it holds no object, or one
// without that interface.
AUTOMATION_API Ref<Dispatch> objectOf(const Variant& value);

// Dispatch identifiers by member name, each asked of the object the first time it is named and
// kept, names compared without regard to ASCII letter case. A refused name is not kept. One
// cache serves one object, or objects that share one interface.
class AUTOMATION_API DispIdCache {
public:
  Status find(Dispatch& object, std::string_view name, DispId& id);

private:
  std::map<std::string, DispId, NoCaseLess> ids_;
};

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
  DispIdCache ids_;
};

}  // namespace automation
