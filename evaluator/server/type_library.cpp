/*
 * Builds the in-memory description of the Zentrix type library and serves lookups into it.
 * `describe` fills the four interfaces, then the three classes that refer to them by identifier;
 * `zentrixLibrary` keeps the single result, and the two lookup functions return references into
 * it. Member order is part of the description: the registration test compares it position by
 * position.
 */
#include "type_library.h"

#include "zentrix/zentrix.h"

namespace zentrix::server {

using automation::ClassInfo;
using automation::InterfaceInfo;
using automation::InvokeKind;
using automation::MemberInfo;
using automation::param;
using automation::VarType;

// `hidden` defaults to false, so only a member that must be kept out of sight has to pass it.
static MemberInfo member(const char* name, automation::DispId id, InvokeKind kind,
                         std::vector<automation::ParamInfo> params, VarType result, bool hidden = false) {
  return MemberInfo{name, id, kind, std::move(params), result, hidden};
}

static automation::TypeLibraryInfo describe() {
  automation::TypeLibraryInfo lib;
  lib.name = "Zentrix";
  lib.libid = libid;
  lib.major = versionMajor;
  lib.minor = versionMinor;

  InterfaceInfo expression{"_Expression", IExpression::iid, true, automation::Dispatch::iid, {}};
  expression.members = {
      member("Expression", dispid::expression, InvokeKind::PropertyPut, {param("text", VarType::String)},
             VarType::Empty),
      member("Expression", dispid::expression, InvokeKind::PropertyGet, {}, VarType::String),
      member("Evaluer", dispid::evaluer, InvokeKind::Method, {}, VarType::R8),
  };

  // Not dual, unlike the other three. The event's three arguments are declared by reference, which
  // the trailing `true` in `param` says.
  InterfaceInfo events{"__Expression", expressionEventsIid, false, automation::Dispatch::iid, {}};
  events.members = {
      member("EvalError", dispid::evalError, InvokeKind::Method,
             {param("FonctionName", VarType::String, true), param("errDesc", VarType::String, true),
              param("strExpression", VarType::String, true)},
             VarType::Empty),
  };

  // Each property takes two entries with one identifier, the put before the get; the put has a
  // text parameter and no result, the get the reverse.
  InterfaceInfo fonction{"_Fonction", IFonction::iid, true, automation::Dispatch::iid, {}};
  fonction.members = {
      member("implementation", dispid::implementation, InvokeKind::PropertyPut, {param("text", VarType::String)},
             VarType::Empty),
      member("implementation", dispid::implementation, InvokeKind::PropertyGet, {}, VarType::String),
      member("param", dispid::param, InvokeKind::PropertyPut, {param("text", VarType::String)}, VarType::Empty),
      member("param", dispid::param, InvokeKind::PropertyGet, {}, VarType::String),
      member("nom", dispid::nom, InvokeKind::PropertyPut, {param("text", VarType::String)}, VarType::Empty),
      member("nom", dispid::nom, InvokeKind::PropertyGet, {}, VarType::String),
  };

  // Add, Item and Remove declare their text parameters by reference, whereas the property puts
  // above take theirs by value. NewEnum is the one hidden member.
  InterfaceInfo fonctions{"_Fonctions", IFonctions::iid, true, automation::Dispatch::iid, {}};
  fonctions.members = {
      member("Add", dispid::add, InvokeKind::Method,
             {param("nom", VarType::String, true), param("param", VarType::String, true),
              param("implementation", VarType::String, true)},
             VarType::Object),
      member("Item", dispid::item, InvokeKind::PropertyGet, {param("nom", VarType::String, true)}, VarType::Object),
      member("Count", dispid::count, InvokeKind::PropertyGet, {}, VarType::I4),
      member("Remove", dispid::remove, InvokeKind::Method, {param("nom", VarType::String, true)}, VarType::Empty),
      member("NewEnum", dispid::newEnum, InvokeKind::PropertyGet, {}, VarType::Object, true),
  };

  // The interfaces are copied here, so their members have to be filled in before this line.
  lib.interfaces = {expression, events, fonction, fonctions};
  // The two flags are creatable and application object, in that order. The record and store
  // classes raise no events, hence the empty last field.
  lib.classes = {
      ClassInfo{"Expression", expressionClsid, "Zentrix.Expression", true, true, IExpression::iid, expressionEventsIid},
      ClassInfo{"Fonction", fonctionClsid, "Zentrix.Fonction", true, false, IFonction::iid, std::nullopt},
      ClassInfo{"Fonctions", fonctionsClsid, "Zentrix.Fonctions", true, false, IFonctions::iid, std::nullopt},
  };
  return lib;
}

// The description is built on the first call, once even if several threads arrive together, and
// then shared. An exception while building it would end the program, because the function is
// noexcept.
const automation::TypeLibraryInfo& zentrixLibrary() noexcept {
  static const automation::TypeLibraryInfo lib = describe();
  return lib;
}

// The lookup result is dereferenced unchecked, so `iid` must be one of the four interfaces
// described above. The reference points into the shared description and must not be freed.
const InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept { return *zentrixLibrary().findInterface(iid); }

// The same precondition holds here: `clsid` must belong to one of the three classes.
const ClassInfo& classOf(const automation::Guid& clsid) noexcept { return *zentrixLibrary().findClass(clsid); }

}  // namespace zentrix::server
