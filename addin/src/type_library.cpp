/*
 * Describes the Ardemix library in memory and answers lookups from that single description.
 * describe() assembles the interfaces and classes, ardemixLibrary() keeps the result for the life
 * of the program, and interfaceOf() and classOf() return references into it.
 */
#include "type_library.h"

#include "ardemix.h"

namespace ardemix {

using automation::ClassInfo;
using automation::InterfaceInfo;
using automation::InvokeKind;
using automation::MemberInfo;
using automation::VarType;

static MemberInfo member(const char* name, automation::DispId id, InvokeKind kind,
                         std::vector<automation::ParamInfo> params, VarType result) {
  return MemberInfo{name, id, kind, std::move(params), result, false};
}

static automation::TypeLibraryInfo describe() {
  automation::TypeLibraryInfo lib;
  lib.name = std::string(libraryName);
  lib.libid = libid;
  lib.major = versionMajor;
  lib.minor = versionMinor;

  // The handler is an object of the environment, CommandBarEvents; it is set by reference so
  // that the class connects to its Click.
  InterfaceInfo connection{"_MaConnection", IMaConnection::iid, false, automation::Dispatch::iid, {}};
  // MenuHandler is listed twice under one identifier because reading it and setting it by
  // reference are separate kinds of invocation.
  connection.members = {
      member("MenuHandler", dispid::menuHandler, InvokeKind::PropertyGet, {}, VarType::Object),
      member("MenuHandler", dispid::menuHandler, InvokeKind::PropertyPutRef,
             {automation::param("MenuHandler", VarType::Object)}, VarType::Empty),
      member("AfficheComplement", dispid::afficheComplement, InvokeKind::Method,
             {automation::optionalParam("bAffiche", VarType::Bool, true, automation::Variant(true))}, VarType::Variant),
  };
  InterfaceInfo panel{"_UDZuradid", IUDZuradid::iid, false, automation::Dispatch::iid, {}};

  // The list takes copies, so the members of an interface must be filled in before this line.
  lib.interfaces = {connection, panel};
  // The interface identifier given for a class must be one of those listed above, or interfaceOf()
  // would not find it.
  lib.classes = {
      ClassInfo{"MaConnection", maConnectionClsid, std::string(maConnectionProgId), true, false, IMaConnection::iid,
                std::nullopt},
      ClassInfo{"UDZuradid", udZuradidClsid, std::string(udZuradidProgId), true, false, IUDZuradid::iid, std::nullopt},
  };
  return lib;
}

// Built on the first call, and once only even if threads race for it. An exception while building
// would end the program, as the function is noexcept.
const automation::TypeLibraryInfo& ardemixLibrary() noexcept {
  static const automation::TypeLibraryInfo lib = describe();
  return lib;
}

// The identifier must be one that describe() lists, since the result of the search is dereferenced
// directly.
const InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept { return *ardemixLibrary().findInterface(iid); }

// Has the same precondition as interfaceOf(), for the two class identifiers.
const ClassInfo& classOf(const automation::Guid& clsid) noexcept { return *ardemixLibrary().findClass(clsid); }

}  // namespace ardemix
