// Predeclared instances of application objects, one per class and thread: objects live on the
// thread that made them, so each thread gets its own, released when the thread ends.
#include <map>

#include "automation/client.h"

namespace automation {

// The reference is to the calling thread's own table and must not be handed to another thread.
static std::map<Guid, Ref<Dispatch>>& instances() {
  thread_local std::map<Guid, Ref<Dispatch>> perThread;
  return perThread;
}

Status predeclaredInstance(const Guid& clsid, Ref<Dispatch>& object) noexcept {
  return guarded([&] {
    auto& table = instances();
    if (const auto it = table.find(clsid); it != table.end()) {
      object = it->second;
      return;
    }
    Ref<Unknown> created;
    // A new object is entered in the table only after both checks below have passed, so a class
    // that is refused is created and checked afresh on the next request.
    check(createObject(clsid, created));
    const auto described = created.query<ClassDescription>();
    if (!described || !described->classInfo().appObject)
      throw Error(code::invalidOperation, Failure::notAnApplicationObject, {.name = clsid.toString()});
    Ref<Dispatch> dispatch = created.query<Dispatch>();
    if (!dispatch) throw Error(code::noInterface, Failure::classNotDispatchable, {.name = clsid.toString()});
    table.emplace(clsid, dispatch);
    object = std::move(dispatch);
  });
}

Status resolveUnqualified(const TypeLibraryInfo& library, std::string_view name, Ref<Dispatch>& object,
                          DispId& id) noexcept {
  return guarded([&] {
    // The first application class, in library order, whose default interface has the name wins,
    // and only that class is instantiated. `id` is set after the instance has been obtained, so a
    // failed creation leaves it unchanged.
    for (const ClassInfo& c : library.classes) {
      if (!c.appObject) continue;
      const InterfaceInfo* info = library.findInterface(c.defaultInterface);
      const MemberInfo* member = info ? info->findByName(name) : nullptr;
      if (!member) continue;
      check(predeclaredInstance(c.clsid, object));
      id = member->id;
      return;
    }
    throw Error(code::unknownName, Failure::noApplicationMember, {.name = library.name, .member = std::string(name)});
  });
}

// Empties the calling thread's table only; a later request on this thread creates new instances.
void releasePredeclaredInstances() noexcept { instances().clear(); }

}  // namespace automation
