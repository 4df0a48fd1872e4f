// The automation surface of Korvel, type library Zentrix 5.0, for C++ clients: identifiers,
// dispatch identifiers, the codes of Korvel's failures, and the typed side of the three dual
// interfaces. Including it links nothing of Korvel (its table of failure kinds is constexpr);
// objects come from the registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "korvel/error_kinds.h"

namespace zentrix {

using automation::guid;

inline constexpr automation::Guid libid = guid("{CD74C9EC-CCB8-11D2-904B-0000C91A4B46}");
inline constexpr std::uint16_t versionMajor = 5;
inline constexpr std::uint16_t versionMinor = 0;

inline constexpr automation::Guid expressionClsid = guid("{CD74C9F3-CCB8-11D2-904B-0000C91A4B46}");
inline constexpr automation::Guid expressionEventsIid = guid("{9CBC1F54-ACB3-11D3-B4C9-00105AB0D2BD}");
inline constexpr automation::Guid fonctionClsid = guid("{E1E875F8-537A-11D3-AB14-444553540000}");
inline constexpr automation::Guid fonctionsClsid = guid("{E1E875FA-537A-11D3-AB14-444553540000}");

namespace dispid {
inline constexpr automation::DispId expression = 0x68030000;  // _Expression: Expression, get and put
inline constexpr automation::DispId evaluer = 0x60030003;
inline constexpr automation::DispId evalError = 1;     // __Expression
inline constexpr automation::DispId add = 0x60030001;  // _Fonctions
inline constexpr automation::DispId item = 0;          // the default member
inline constexpr automation::DispId count = 0x68030000;
inline constexpr automation::DispId remove = 0x60030002;
inline constexpr automation::DispId newEnum = -4;
inline constexpr automation::DispId implementation = 0x68030002;  // _Fonction
inline constexpr automation::DispId param = 0x68030001;
inline constexpr automation::DispId nom = 0x68030000;
}  // namespace dispid

// The automation error codes of Korvel's failure kinds: application codes numbered in Korvel's
// table of kinds. The description that comes with each is the kind's fixed French text.
namespace code {
constexpr automation::Code of(korvel::ErrorKind kind) noexcept {
  return automation::code::application(korvel::rowOf(kind).applicationCode);
}
inline constexpr automation::Code invalidArgument = of(korvel::ErrorKind::InvalidArgument);
inline constexpr automation::Code overflow = of(korvel::ErrorKind::Overflow);
inline constexpr automation::Code divisionByZero = of(korvel::ErrorKind::DivisionByZero);
inline constexpr automation::Code duplicateKey = of(korvel::ErrorKind::DuplicateKey);
inline constexpr automation::Code outOfMemory = of(korvel::ErrorKind::OutOfMemory);
}  // namespace code

class IExpression : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = guid("{9CBC1F53-ACB3-11D3-B4C9-00105AB0D2BD}");
  using Base = automation::Dispatch;

  virtual automation::Status setExpression(std::string_view text) noexcept = 0;
  virtual automation::Status expression(std::string& text) noexcept = 0;
  virtual automation::Status Evaluer(double& result) noexcept = 0;

protected:
  ~IExpression() = default;
};

class IFonction : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = guid("{9CBC1F51-ACB3-11D3-B4C9-00105AB0D2BD}");
  using Base = automation::Dispatch;

  virtual automation::Status setImplementation(std::string_view text) noexcept = 0;
  virtual automation::Status implementation(std::string& text) noexcept = 0;
  virtual automation::Status setParam(std::string_view text) noexcept = 0;
  virtual automation::Status param(std::string& text) noexcept = 0;
  virtual automation::Status setNom(std::string_view text) noexcept = 0;
  virtual automation::Status nom(std::string& text) noexcept = 0;

protected:
  ~IFonction() = default;
};

class IFonctions : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = guid("{9CBC1F52-ACB3-11D3-B4C9-00105AB0D2BD}");
  using Base = automation::Dispatch;

  virtual automation::Status Add(std::string_view nom, std::string_view param, std::string_view implementation,
                                 automation::Ref<IFonction>& added) noexcept = 0;
  virtual automation::Status Item(std::string_view nom, automation::Ref<IFonction>& found) noexcept = 0;
  virtual automation::Status Count(std::int32_t& count) noexcept = 0;
  virtual automation::Status Remove(std::string_view nom) noexcept = 0;
  virtual automation::Status NewEnum(automation::Ref<automation::EnumVariant>& records) noexcept = 0;

protected:
  ~IFonctions() = default;
};

}  // namespace zentrix
