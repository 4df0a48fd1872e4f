/*
 * Calls the members of an object by name. LateBound turns a name into a dispatch identifier
 * through its DispIdCache, passes that to the object's invoke, and throws when the Status is a
 * failure.
 */
#include "automation/late_bound.h"

#include "automation/client.h"

namespace automation {

Ref<Dispatch> objectOf(const Variant& value) {
  const Ref<Unknown>* object = value.ifObject();
  return object ? object->query<Dispatch>() : Ref<Dispatch>();
}

// Only successes are kept, so an unknown name is asked for again each time, and `id` is left alone
// on failure. Entries are keyed by name and not by object, so one cache must not serve objects
// that number their members differently.
Status DispIdCache::find(Dispatch& object, std::string_view name, DispId& id) {
  if (const auto it = ids_.find(name); it != ids_.end()) {
    id = it->second;
    return {};
  }
  DispId found = 0;
  if (Status s = object.idOfName(name, found); !s) return s;
  ids_.emplace(std::string(name), found);
  id = found;
  return {};
}

LateBound::LateBound(Ref<Dispatch> object) : object_(std::move(object)) {
  if (!object_) throw Error(code::invalidOperation, Failure::lateBoundWithoutObject, {});
}

LateBound LateBound::create(std::string_view progId) {
  Ref<Dispatch> object;
  check(createObject(progId, object));
  return LateBound(std::move(object));
}

DispId LateBound::id(std::string_view name) {
  DispId found = 0;
  check(ids_.find(*object_, name, found));
  return found;
}

Variant LateBound::invoke(DispId member, InvokeKind kind, std::vector<Variant> args) {
  Variant result;
  check(object_->invoke(member, kind, args, result));
  return result;
}

Variant LateBound::call(std::string_view name, std::vector<Variant> args) {
  // A call by name does not show whether it means a method or a property read, so both kinds are
  // offered.
  return invoke(id(name), InvokeKind::Method | InvokeKind::PropertyGet, std::move(args));
}

Variant LateBound::get(std::string_view name, std::vector<Variant> args) {
  return invoke(id(name), InvokeKind::PropertyGet, std::move(args));
}

void LateBound::put(std::string_view name, Variant value) {
  invoke(id(name), InvokeKind::PropertyPut, {std::move(value)});
}

void LateBound::putRef(std::string_view name, Variant value) {
  invoke(id(name), InvokeKind::PropertyPutRef, {std::move(value)});
}

}  // namespace automation
