/*
 * Builds the description of the Zentrix type library once and answers lookups from it. describe()
 * fills in the version, interfaces and classes, zentrixLibrary() keeps the result, and the two
 * lookups by identifier search that same object.
 */
#include "zentrix_library.h"

#include "zentrix/zentrix.h"

namespace zentrix::server {

using automation::ClassInfo;
using automation::param;
using automation::VarType;
using namespace automation::builders;

static automation::TypeLibraryInfo describe() {
  automation::TypeLibraryInfo lib;
  lib.name = "Zentrix";
  lib.libid = libid;
  lib.major = versionMajor;
  lib.minor = versionMinor;

  const auto text = [] { return param("text", VarType::String); };
  // Order matters: the registration test compares the members in sequence. A put and its get share
  // one dispatch identifier, and true as the third argument of param makes the parameter byref.
  lib.interfaces = {
      dual("_Expression", IExpression::iid,
           {put("Expression", dispid::expression, text()), get("Expression", dispid::expression, VarType::String),
            method("Evaluer", dispid::evaluer, {}, VarType::R8)}),
      dispatchOnly("__Expression", expressionEventsIid,
                   {method("EvalError", dispid::evalError,
                           {param("FonctionName", VarType::String, true), param("errDesc", VarType::String, true),
                            param("strExpression", VarType::String, true)})}),
      dual("_Fonction", IFonction::iid,
           {put("implementation", dispid::implementation, text()),
            get("implementation", dispid::implementation, VarType::String), put("param", dispid::param, text()),
            get("param", dispid::param, VarType::String), put("nom", dispid::nom, text()),
            get("nom", dispid::nom, VarType::String)}),
      dual("_Fonctions", IFonctions::iid,
           {method("Add", dispid::add,
                   {param("nom", VarType::String, true), param("param", VarType::String, true),
                    param("implementation", VarType::String, true)},
                   VarType::Object),
            get("Item", dispid::item, VarType::Object, {param("nom", VarType::String, true)}),
            get("Count", dispid::count, VarType::I4),
            method("Remove", dispid::remove, {param("nom", VarType::String, true)}),
            hidden(get("NewEnum", dispid::newEnum, VarType::Object))}),
  };
  // The two flags are creatable and application: Expression sets both, the other classes only the
  // first. Expression alone names an events interface; the others pass nullopt.
  lib.classes = {
      ClassInfo{"Expression", expressionClsid, "Zentrix.Expression", true, true, IExpression::iid, expressionEventsIid},
      ClassInfo{"Fonction", fonctionClsid, "Zentrix.Fonction", true, false, IFonction::iid, std::nullopt},
      ClassInfo{"Fonctions", fonctionsClsid, "Zentrix.Fonctions", true, false, IFonctions::iid, std::nullopt},
  };
  return lib;
}

const automation::TypeLibraryInfo& zentrixLibrary() noexcept {
  // Initialised on the first call, and only once even with concurrent callers. An exception
  // leaving describe() would meet noexcept and end the process.
  static const automation::TypeLibraryInfo lib = describe();
  return lib;
}

const automation::InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept {
  // The result is dereferenced directly, so iid must be one of the four interfaces that describe()
  // lists.
  return *zentrixLibrary().findInterface(iid);
}

const ClassInfo& classOf(const automation::Guid& clsid) noexcept { return *zentrixLibrary().findClass(clsid); }

}  // namespace zentrix::server
