/*
 * Builds the description of the Ardemix type library once and answers lookups into it by
 * identifier; the panel and the connection class each take their interface's description from here
 * when constructed.
 */
#include "ardemix_library.h"

#include "ardemix.h"

namespace ardemix {

using automation::ClassInfo;
using automation::VarType;
using namespace automation::builders;

static automation::TypeLibraryInfo describe() {
  automation::TypeLibraryInfo lib;
  lib.name = std::string(libraryName);
  lib.libid = libid;
  lib.major = versionMajor;
  lib.minor = versionMinor;

  // The handler is an object of the environment, CommandBarEvents; it is set by reference so
  // that the class connects to its Click.
  lib.interfaces = {
      dispatchOnly("_MaConnection", IMaConnection::iid,
                   {get("MenuHandler", dispid::menuHandler, VarType::Object),
                    putRef("MenuHandler", dispid::menuHandler, VarType::Object),
                    method("AfficheComplement", dispid::afficheComplement,
                           {automation::optionalParam("bAffiche", VarType::Bool, true, automation::Variant(true))},
                           VarType::Variant)}),
      dispatchOnly("_UDZuradid", IUDZuradid::iid, {}),
  };
  // Each class names its interface by an iid entered in lib.interfaces above, so the two lists
  // change together.
  lib.classes = {
      ClassInfo{"MaConnection", maConnectionClsid, std::string(maConnectionProgId), true, false, IMaConnection::iid,
                std::nullopt},
      ClassInfo{"UDZuradid", udZuradidClsid, std::string(udZuradidProgId), true, false, IUDZuradid::iid, std::nullopt},
  };
  return lib;
}

const automation::TypeLibraryInfo& ardemixLibrary() noexcept {
  // Built on the first call and kept until exit, so references into it stay valid; under noexcept,
  // an exception while building ends the process.
  static const automation::TypeLibraryInfo lib = describe();
  return lib;
}

const automation::InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept {
  // The result is dereferenced untested: iid must be one that describe() lists.
  return *ardemixLibrary().findInterface(iid);
}

const ClassInfo& classOf(const automation::Guid& clsid) noexcept { return *ardemixLibrary().findClass(clsid); }

}  // namespace ardemix
