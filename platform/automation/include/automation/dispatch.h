// Late-bound access to an object: member names to dispatch identifiers, and invocation by
// identifier as a method, a property get, a put or a put by reference. A dual interface
// derives from Dispatch, so one object serves both its typed C++ members and these calls.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "automation/status.h"
#include "automation/type_info.h"
#include "automation/unknown.h"
#include "automation/variant.h"

namespace automation {

class Dispatch : public Unknown {
public:
  static constexpr Guid iid = dispatchIid;
  using Base = Unknown;

  // Letter case of `name` is ignored.
  virtual Status idOfName(std::string_view name, DispId& id) noexcept = 0;
  // `args` in parameter order; a by-reference argument is a Variant::byRef whose target the
  // callee may change. `result` is left empty by members that return nothing.
  virtual Status invoke(DispId id, InvokeKind kind, std::span<Variant> args, Variant& result) noexcept = 0;
  // The description of the interface that invoke serves; null when the object has none.
  virtual const InterfaceInfo* interfaceInfo() noexcept = 0;

protected:
  ~Dispatch() = default;
};

// What a server object says about its class and its type library, for clients that need the
// class's event interface or the library's other descriptions.
class ClassDescription : public Unknown {
public:
  static constexpr Guid iid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E03}");
  using Base = Unknown;

  virtual const ClassInfo& classInfo() noexcept = 0;
  virtual const TypeLibraryInfo& typeLibrary() noexcept = 0;

protected:
  ~ClassDescription() = default;
};

// A collection's enumerator, as NewEnum (dispatch identifier -4) hands it out.
class EnumVariant : public Unknown {
public:
  static constexpr Guid iid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E04}");
  using Base = Unknown;

  // The next record into `out`; false once every record has been given.
  virtual bool next(Variant& out) noexcept = 0;
  virtual void reset() noexcept = 0;

protected:
  ~EnumVariant() = default;
};

// An enumerator over a snapshot of `items`, given in their order.
AUTOMATION_API Ref<EnumVariant> makeEnumerator(std::vector<Variant> items);

}  // namespace automation
